#pragma once

#include <omrin/gpu/image.h>

#include <memory>

namespace omrin {

class ImageCodec;

/// A buffer that a codec decoded and still owns. The images that use it share one of these, so that the
/// buffer goes back exactly once, when the last of them lets go.
class CodecPixels {
public:
    CodecPixels(u8* pixels, size_t size) : lent_(pixels), size_(size) {}
    CodecPixels(const CodecPixels&) = delete;
    CodecPixels& operator=(const CodecPixels&) = delete;
    ~CodecPixels() { give_back(); }

    /// Null when the image has none.
    static std::shared_ptr<CodecPixels>& of(Image& image) { return image.codec_pixels_; }

    u8* data() const { return lent_ ? lent_ : copy_.get(); }
    size_t size() const { return size_; }

    /// Until it is told its owner, the buffer is for whoever called the codec to give back.
    void set_owner(ImageCodec& codec, const Image& decoded);
    const ImageCodec* owner() const { return owner_; }

    /// Forgets the codec's buffer and returns it.
    u8* take();

    /// Gives the buffer back now and goes on with a copy, for when the codec may be about to go.
    void part_from_owner();

private:
    void give_back();

    u8* lent_;
    size_t size_;
    std::unique_ptr<u8[]> copy_;
    ImageCodec* owner_ = nullptr;
    Image shape_; // What the owner is shown when it gets the buffer back.
};

} // namespace omrin
