/// \file
/// The built-in image codec.
#pragma once

#include <omrin/core/base.h>
#include <omrin/gpu/image_codec.h>

namespace omrin {

/// The codec named "stb": reads JPEG, PNG, TGA, BMP, PSD, GIF, HDR and PIC, and writes JPEG.
///
/// Pictures are decoded to 8 bits a channel, top row first: as `PF_RGBA_U8`, `PF_R_U8` (grey) or `PF_RG_U8`
/// (grey and alpha) when that is the requested format, and as `PF_RGB_U8` otherwise. A file that ends before
/// its picture does, or announces more pixels than it could hold, is refused. A GIF gives its whole screen,
/// its background colour around the first frame (transparent black for colour 0), and is refused when the
/// screen has 2^29 pixels or more. Nothing is logged.
class OMRIN_API ImageCodecStb : public ImageCodec {
public:
    ImageCodecStb();

    bool load_image_from_file(Image* image, const char* filename, bool copy, PIXEL_FORMAT requested) override;
    bool load_image_from_memory(Image* image, u8* data, size_t size, bool copy,
                                PIXEL_FORMAT requested) override;

    /// Writes a baseline JPEG of quality 90 whatever the extension. Takes the RGB and RGBA formats of 8 and
    /// 32 bits and `PF_R_U8`, up to 65535 pixels a side; alpha is dropped, and BGR is written as if it were
    /// RGB.
    bool save_image_to_file(Image* image, const char* filename) override;

    /// False when the image has no codec-held pixels.
    bool free_image_resources(Image* image) override;
};

} // namespace omrin
