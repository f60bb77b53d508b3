#include "gpu/codec_pixels.h"

#include <omrin/gpu/image_codec.h>

#include <algorithm>
#include <new>
#include <utility>

namespace omrin {

void CodecPixels::set_owner(ImageCodec& codec, const Image& decoded) {
    owner_ = &codec;
    shape_.create(decoded.width, decoded.height, decoded.depth, decoded.pixel_format, false, false);
    shape_.set_codec_id(codec.get_id());
}

u8* CodecPixels::take() {
    return std::exchange(lent_, nullptr);
}

void CodecPixels::part_from_owner() {
    if (lent_) {
        copy_.reset(new (std::nothrow) u8[size_]);
        if (copy_) std::copy_n(lent_, size_, copy_.get());
    }
    give_back();
}

void CodecPixels::give_back() {
    if (owner_ && lent_) {
        // The destructor comes here too, so the image gets a pointer that owns nothing.
        of(shape_) = std::shared_ptr<CodecPixels>(std::shared_ptr<void>(), this);
        owner_->free_image_resources(&shape_);
        of(shape_).reset();
    }
    owner_ = nullptr;
    lent_ = nullptr;
}

} // namespace omrin
