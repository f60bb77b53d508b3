/*
 * Keeps the reference count, cube faces and mipmap settings that a texture has beyond its image.
 * For a cube, the format and the conversion go through the face images; other types use the
 * inherited image.
 */
#include <omrin/gpu/texture_data.h>

#include "gpu/pixel_layout.h"

#include <algorithm>

namespace omrin {

void TextureData::inc_ref() {
    ++ref_count_;
}

void TextureData::dec_ref() {
    // Stops at 0 and deletes nothing; Texture::_set_texture_data() tests the count and does that.
    if (ref_count_ > 0) --ref_count_;
}

int TextureData::get_ref() const {
    return ref_count_;
}

bool TextureData::cleanup() {
    cleanup_cubemap_data();
    return Image::cleanup();
}

void TextureData::cleanup_cubemap_data() {
    for (TextureCubeMapFace& face : faces) face.image.cleanup();
}

PIXEL_FORMAT TextureData::get_pixel_format() const {
    return type == TEXTURE_TYPE_CUBE ? faces[0].image.pixel_format : pixel_format;
}

void* TextureData::get_pixmap_ptr() const {
    const PixelLayout layout = pixel_layout(get_pixel_format());
    if (layout.channels != 0 && !layout.is_float) return get_u8_ptr();
    return get_f32_ptr();
}

bool TextureData::update_pixel_format(PIXEL_FORMAT format) {
    if (type != TEXTURE_TYPE_CUBE) return Image::update_pixel_format(format);
    for (TextureCubeMapFace& face : faces) face.image.update_pixel_format(format);
    return true;
}

int TextureData::get_max_number_of_mipmaps() const {
    int levels = 0;
    // Halves the longer side down to 1: 256 × 64 gives 9 levels, 1 × 1 gives 1, and an empty image
    // 0.
    for (size_t size = std::max(width, height); size > 0; size /= 2) ++levels;
    return levels;
}

void TextureData::set_mipmap_levels(int base_level, int max_level) {
    mipmap_base_level = base_level;
    mipmap_max_level = max_level;
}

bool TextureData::set_opengl_texture_id(u32 id) {
    gl_texture_id = id;
    // Edits made before the id was set no longer count as waiting for an upload.
    dirty = false;
    return true;
}

} // namespace omrin
