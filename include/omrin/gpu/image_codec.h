/// \file
/// The interface of plug-ins that decode and encode image files.
#pragma once

#include <omrin/core/plugin.h>

namespace omrin {

class Image;
enum PIXEL_FORMAT : int;

/// A plug-in that the texture manager reads and writes images with. An implementation sets its type to
/// `PLUGIN_TYPE_IMAGE_CODEC`, and is chosen by its plug-in name.
class OMRIN_API ImageCodec : public Plugin {
public:
    ImageCodec();
    ~ImageCodec() override;

    /// \name Decoding
    /// Fills the image, converting towards the requested format; false on failure. With `copy` the image gets
    /// pixels of its own. Without, it points at the codec's buffer until `free_image_resources`.
    ///@{
    virtual bool load_image_from_file(Image* image, const char* filename, bool copy,
                                      PIXEL_FORMAT requested) = 0;
    virtual bool load_image_from_memory(Image* image, unsigned char* data, size_t size, bool copy,
                                        PIXEL_FORMAT requested) = 0;
    ///@}

    /// Encodes the image into a file, row 0 at the top; false on failure.
    virtual bool save_image_to_file(Image* image, const char* filename) = 0;

    /// Frees the buffer that a load without copy left in the image.
    virtual bool free_image_resources(Image* image) = 0;
};

} // namespace omrin
