/*
 * Wraps a reference-counted TextureData, which holds the CPU pixels, the sampler settings and the
 * GL texture id, and which several textures may share. Edits work on the CPU pixels and mark the
 * record dirty; the next bind() sends marked pixels to the GPU. upload() creates the GPU texture
 * through the renderer call that suits its type. The record can be missing, so methods test data_
 * and fall back to false, null or a default. When the last texture lets go of a record, it is
 * unloaded, if a renderer is given, and deleted.
 */
#include <omrin/gpu/texture.h>

#include "core/checked.h"
#include "gpu/pixel_layout.h"
#include "gpu/texture_upload.h"

#include <omrin/renderer/render_target.h>
#include <omrin/renderer/renderer.h>

#include <algorithm>
#include <climits>
#include <utility>

namespace omrin {
namespace {

/// For sizes and indices on their way to the renderer, which refuses INT_MAX as it would anything larger.
int to_int(size_t value) {
    // 4096 passes unchanged, while 5,000,000,000 becomes INT_MAX instead of wrapping to a small or
    // negative number that could pass for a real size.
    return static_cast<int>(std::min<size_t>(value, INT_MAX));
}

/// Passes on the result of an edit, having marked the pixels if it succeeded.
bool edited(TextureData& data, bool success, bool dirty = true) {
    // A failed edit leaves the flag alone, so an earlier edit that still waits for its upload
    // isn't forgotten.
    if (success) data.dirty = dirty;
    return success;
}

/// False when memory ran out for the pixels.
bool copy_image(const Image& source, Image& destination) {
    destination = source;
    // The copy failed if the source has pixels and the destination has none. A source without
    // pixels, which carries just a size and format, counts as copied.
    return destination.get_pixels() || !source.get_pixels();
}

// Shared by the three flat types. The type is set only after the image was created, so a failed
// call doesn't relabel the texture.
bool create_flat(TextureData* data, TEXTURE_TYPE type, size_t width, size_t height, PIXEL_FORMAT format,
                 bool allocate) {
    if (!data || !edited(*data, data->create(width, height, 1, format, true, allocate))) return false;
    data->type = type;
    return true;
}

// Makes the record refer to a GL texture that belongs to a render target. An id of 0 means there
// is none, and the record is left untouched.
bool borrow(TextureData* data, const RenderTarget& target, u32 gl_texture_id) {
    if (!data || gl_texture_id == 0) return false;
    // This also clears the dirty flag; otherwise the next bind() would send CPU pixels over what
    // the target has rendered.
    data->set_opengl_texture_id(gl_texture_id);
    // Records that the GL texture isn't this record's own.
    data->borrows_gl_texture = true;
    data->has_gpu_mipmaps = false;
    data->type = TEXTURE_TYPE_2D;
    data->width = static_cast<size_t>(target.get_width());
    data->height = static_cast<size_t>(target.get_height());
    data->pixel_format = target.get_pixel_format();
    data->set_loaded_in_gpu_memory_state(true);
    return true;
}

/// Where a read-back of this size and 8-bit format may write, recreating the image if need be; else null.
u8* read_back_buffer(TextureData* data, i64 width, i64 height, PIXEL_FORMAT format) {
    // The i64 parameters hold both signed sizes and the full range of the u32 framebuffer size, so
    // one test covers zero and negative values.
    if (!data || width <= 0 || height <= 0) return nullptr;
    const auto columns = static_cast<size_t>(width);
    const auto rows = static_cast<size_t>(height);
    // A buffer of the right size and number of byte channels is used again, which spares an
    // allocation when a caller reads back every frame. Anything else, such as a float image or one
    // without pixels, is recreated.
    const bool suits = data->width == columns && data->height == rows && data->get_pixels() &&
                       pixel_layout(data->pixel_format).is_bytes(pixel_layout(format).channels);
    if (!suits) {
        if (!data->create(columns, rows, 1, format, true, true)) return nullptr;
        if (format == PF_RGBA_U8) data->type = TEXTURE_TYPE_2D;
    }
    return data->get_u8_ptr();
}

/// Without a GL texture of its own, a sampler setting would change whichever texture is bound.
bool reaches_gpu(const Renderer* renderer, const TextureData& data) {
    return renderer && data.gl_texture_id != 0;
}

} // namespace

// The type of the record picks the renderer call. A type with no case here, such as
// TEXTURE_TYPE_2D_RECTANGLE, gives false.
bool upload_texture(Renderer* renderer, TextureData* texture, int unit) {
    if (!renderer || !texture) return false;
    switch (texture->type) {
    case TEXTURE_TYPE_1D: return renderer->texture_1d_create(texture, unit);
    case TEXTURE_TYPE_2D: return renderer->texture_2d_create(texture, unit);
    case TEXTURE_TYPE_CUBE: return renderer->texture_cube_create(texture, unit);
    default: return false;
    }
}

// Starts with an empty record of its own. If memory runs out for it, data_ stays null, which is
// one reason for the null tests in the methods.
Texture::Texture() {
    set_type(NODE_TYPE_TEXTURE);
    init_texture_data(nullptr);
}

// There is no renderer here, so a record still held at this point is dropped without
// texture_unload(). A texture whose _cleanup() has run holds none any more.
Texture::~Texture() {
    cleanup_texture_data(nullptr);
}

bool Texture::_init(Renderer* renderer) {
    return init_texture_data(renderer);
}

bool Texture::_cleanup(Renderer* renderer) {
    return cleanup_texture_data(renderer);
}

// Swaps the record and drops the old one if this was its last holder. Setting the same record
// again takes its count from 1 to 2 and back to 1; counting down first would reach 0 and delete
// the record still in use.
bool Texture::_set_texture_data(Renderer* renderer, TextureData* data) {
    // Reference the new record first: it may be the one we already hold.
    if (data) data->inc_ref();
    TextureData* old = std::exchange(data_, data);
    if (!old) return true;
    old->dec_ref();
    if (old->get_ref() == 0) {
        // The unload needs the record, so it has to come before the delete.
        if (renderer) renderer->texture_unload(old);
        delete old;
    }
    return true;
}

// Afterwards both textures use one record: pixels, sampler settings and the dirty flag are common
// to them, and an edit through one shows in the other. If the other has no record, this one loses
// its own.
bool Texture::share_texture_data(Renderer* renderer, const Texture* other) {
    return other && _set_texture_data(renderer, other->data_);
}

// Replaces the present record with an empty one. False means memory ran out, and then the old
// record is still in place.
bool Texture::init_texture_data(Renderer* renderer) {
    return try_allocate([&] { _set_texture_data(renderer, new TextureData()); });
}

bool Texture::cleanup_texture_data(Renderer* renderer) {
    return _set_texture_data(renderer, nullptr);
}

// The texture gets its own copy of the image. The type isn't changed here; TextureMgr sets it when
// it loads a file.
bool Texture::load_from_image(const Image* image) {
    return data_ && image && edited(*data_, copy_image(*image, *data_));
}

bool Texture::load_cubemap_face_image(CUBEMAP_FACE face, const Image* image) {
    // Null for a missing record or a face out of range, so the next line can use data_ without
    // testing it again.
    Image* face_image = get_cubemap_image_ptr(face);
    // The pixels go into the face, but the mark goes on the whole record, because bind() looks
    // only there.
    return face_image && image && edited(*data_, copy_image(*image, *face_image));
}

// A 1D texture is stored as an image with a height of 1.
bool Texture::create_1d(size_t width, PIXEL_FORMAT format, bool allocate) {
    return create_flat(data_, TEXTURE_TYPE_1D, width, 1, format, allocate);
}

bool Texture::create_2d(size_t width, size_t height, PIXEL_FORMAT format, bool allocate) {
    return create_flat(data_, TEXTURE_TYPE_2D, width, height, format, allocate);
}

bool Texture::create_2d_rectangle(size_t width, size_t height, PIXEL_FORMAT format, bool allocate) {
    return create_flat(data_, TEXTURE_TYPE_2D_RECTANGLE, width, height, format, allocate);
}

// Faces are square, and each has its own image. The pixels live in these six images and not in the
// record's own image.
bool Texture::create_cubemap(size_t size, PIXEL_FORMAT format, bool allocate) {
    if (!data_) return false;
    for (TextureCubeMapFace& face : data_->faces)
        edited(*data_, face.image.create(size, size, 1, format, true, allocate));
    data_->type = TEXTURE_TYPE_CUBE;
    return true;
}

bool Texture::init_color_texture_from_render_target(RenderTarget* target, size_t index) {
    return target && borrow(data_, *target, target->get_color_texture_id(to_int(index)));
}

bool Texture::init_depth_texture_from_render_target(RenderTarget* target) {
    return target && borrow(data_, *target, target->get_depth_texture_id());
}

bool Texture::upload(Renderer* renderer) {
    return upload_texture(renderer, data_, 0);
}

bool Texture::unload(Renderer* renderer) {
    return renderer && data_ && renderer->texture_unload(data_);
}

// Sends the full image from the origin. The flag is cleared first, so the pixels are not sent
// again at the next bind unless another edit marks them.
bool Texture::gpu_memory_update(Renderer* renderer) {
    if (!renderer || !data_) return false;
    data_->dirty = false;
    const int width = to_int(data_->width);
    switch (data_->type) {
    case TEXTURE_TYPE_1D: return renderer->texture_1d_update(data_, 0, width);
    case TEXTURE_TYPE_2D: return renderer->texture_2d_update(data_, 0, 0, width, to_int(data_->height), true);
    case TEXTURE_TYPE_CUBE: return renderer->texture_cube_update(data_);
    default: return false;
    }
}

// Binding comes before the update, so edits made without a renderer at hand reach the GPU here.
// The result tells of the binding alone, not of the update.
bool Texture::bind(Renderer* renderer, int unit) {
    if (!renderer || !data_ || !renderer->texture_bind(data_, unit)) return false;
    if (data_->dirty) gpu_memory_update(renderer);
    return true;
}

// Binds null to the unit, whichever texture is there, so it needs no record.
bool Texture::unbind(Renderer* renderer, int unit) {
    return renderer && renderer->texture_bind(nullptr, unit);
}

bool Texture::activate(Renderer* renderer, int unit) {
    return bind(renderer, unit);
}

bool Texture::image_bind(Renderer* renderer, int unit, DATA_ACCESS_TYPE access) {
    return renderer && data_ && renderer->texture_image_bind(data_, unit, access);
}

bool Texture::image_unbind(Renderer* renderer, int unit) {
    return renderer && renderer->texture_image_bind(nullptr, unit, DATA_ACCESS_WRITE_ONLY);
}

// The setting is stored even without a renderer or GL texture, so it can be made before the
// upload. The two setters below work the same way.
void Texture::set_filtering_mode(Renderer* renderer, SAMPLER_FILTERING_MODE mode) {
    if (!data_) return;
    data_->filtering_mode = mode;
    if (reaches_gpu(renderer, *data_)) renderer->texture_set_filtering_mode(data_, mode);
}

void Texture::set_addressing_mode(Renderer* renderer, SAMPLER_ADDRESSING_MODE mode) {
    if (!data_) return;
    data_->addressing_mode = mode;
    if (reaches_gpu(renderer, *data_)) renderer->texture_set_addressing_mode(data_, mode);
}

void Texture::set_anisotropy(Renderer* renderer, float anisotropy) {
    if (!data_) return;
    data_->anisotropy = anisotropy;
    if (reaches_gpu(renderer, *data_)) renderer->texture_set_anisotropy(data_, anisotropy);
}

bool Texture::update_pixel_format(PIXEL_FORMAT format) {
    return data_ && edited(*data_, data_->update_pixel_format(format));
}

// Pass false for dirty when the GPU copy should not be updated at the next bind().
bool Texture::flip_vertical(bool dirty) {
    return data_ && edited(*data_, data_->flip_vertical(), dirty);
}

bool Texture::flip_horizontal(bool dirty) {
    return data_ && edited(*data_, data_->flip_horizontal(), dirty);
}

bool Texture::fill_with_noise(size_t count, const vec4& background, const vec4& foreground, unsigned seed) {
    return data_ && edited(*data_, data_->fill_with_noise(count, background, foreground, seed));
}

bool Texture::set_texel_1d(size_t index, const vec4& color) {
    return data_ && edited(*data_, data_->set_pixel_1d(index, color));
}

bool Texture::set_texel_2d(size_t x, size_t y, const vec4& color) {
    return data_ && edited(*data_, data_->set_pixel_2d(x, y, color));
}

bool Texture::set_texel_1d_v2(size_t index, const float values[]) {
    return data_ && edited(*data_, data_->set_pixel_1d_v2(index, values));
}

bool Texture::set_texel_2d_v2(size_t x, size_t y, const float values[]) {
    return data_ && edited(*data_, data_->set_pixel_2d_v2(x, y, values));
}

bool Texture::update_pixmap_rgb_u8(const u8* pixels) {
    return data_ && edited(*data_, data_->update_pixmap_rgb_u8(pixels));
}

bool Texture::update_pixmap_rgba_u8(const u8* pixels) {
    return data_ && edited(*data_, data_->update_pixmap_rgba_u8(pixels));
}

bool Texture::update_pixmap_rgb_f32(const float* pixels) {
    return data_ && edited(*data_, data_->update_pixmap_rgb_f32(pixels));
}

bool Texture::update_pixmap_rgba_f32(const float* pixels) {
    return data_ && edited(*data_, data_->update_pixmap_rgba_f32(pixels));
}

bool Texture::inject_opacity_map_to_alpha_channel(const Texture* map) {
    return data_ && map && edited(*data_, data_->inject_opacity_map_to_alpha_channel(map->data_));
}

// Fits the image to the target's size first, which may replace the pixel buffer, so pointers to
// the old pixels must not be kept across the call.
bool Texture::update_pixmap_rgb_u8_from_render_target(RenderTarget* target, size_t /*index*/) {
    if (!target) return false;
    u8* pixels = read_back_buffer(data_, target->get_width(), target->get_height(), PF_RGB_U8);
    return pixels && target->read_color_texture_rgb_u8(pixels);
}

bool Texture::update_pixmap_rgba_u8_from_render_target(RenderTarget* target, size_t /*index*/) {
    if (!target) return false;
    u8* pixels = read_back_buffer(data_, target->get_width(), target->get_height(), PF_RGBA_U8);
    return pixels && target->read_color_texture_rgba_u8(pixels);
}

bool Texture::update_pixmap_rgba_u8_from_framebuffer(Renderer* renderer) {
    if (!renderer) return false;
    u32 bytes = 0;
    u32 width = 0;
    u32 height = 0;
    // The sizes start at 0, so if the renderer fills in nothing, read_back_buffer() gets an empty
    // size and the call returns false.
    renderer->get_framebuffer_rgba_u8_size(&bytes, &width, &height);
    u8* pixels = read_back_buffer(data_, width, height, PF_RGBA_U8);
    if (pixels) renderer->read_framebuffer_rgba_u8(pixels);
    return pixels != nullptr;
}

// Only stores the wish in the record; no mipmaps are made by this call.
void Texture::gen_mipmaps(bool state) {
    if (data_) data_->generate_mipmaps = state;
}

void Texture::set_pixmap_u8_ptr(u8* pixels) {
    if (data_) data_->set_pixmap_u8_ptr(pixels);
}

void Texture::set_pixmap_f32_ptr(float* pixels) {
    if (data_) data_->set_pixmap_f32_ptr(pixels);
}

void Texture::set_mipmap_levels(int base_level, int max_level) {
    if (data_) data_->set_mipmap_levels(base_level, max_level);
}

void Texture::set_gpu_compression_state(bool state) {
    if (data_) data_->set_gpu_compression_state(state);
}

// Without a record the id is 0, which ResourceMgr::may_release() reads as having no owner.
int Texture::get_renderer_id() const {
    return data_ ? data_->renderer_id : 0;
}

SAMPLER_FILTERING_MODE Texture::get_filtering_mode() const {
    return data_ ? data_->filtering_mode : SAMPLER_FILTERING_LINEAR;
}

SAMPLER_ADDRESSING_MODE Texture::get_addressing_mode() const {
    return data_ ? data_->addressing_mode : SAMPLER_ADDRESSING_REPEAT;
}

float Texture::get_anisotropy() const {
    return data_ ? data_->anisotropy : 1.0f;
}

TEXTURE_TYPE Texture::get_type() const {
    return data_ ? data_->get_type() : TEXTURE_TYPE_2D;
}

size_t Texture::get_width() const {
    return data_ ? data_->get_width() : 0;
}

size_t Texture::get_height() const {
    return data_ ? data_->get_height() : 0;
}

size_t Texture::get_depth() const {
    return data_ ? data_->get_depth() : 0;
}

size_t Texture::get_cubemap_size() const {
    return data_ ? data_->get_cubemap_size() : 0;
}

PIXEL_FORMAT Texture::get_pixel_format() const {
    return data_ ? data_->get_pixel_format() : PF_NONE;
}

u8* Texture::get_pixmap_u8_ptr() const {
    return data_ ? data_->get_pixmap_u8_ptr() : nullptr;
}

float* Texture::get_pixmap_f32_ptr() const {
    return data_ ? data_->get_pixmap_f32_ptr() : nullptr;
}

int Texture::get_max_number_of_mipmaps() const {
    return data_ ? data_->get_max_number_of_mipmaps() : 0;
}

int Texture::get_mipmap_base_level() const {
    return data_ ? data_->get_mipmap_base_level() : 0;
}

int Texture::get_mipmap_max_level() const {
    return data_ ? data_->get_mipmap_max_level() : -1;
}

size_t Texture::get_gpu_memory_size() const {
    return data_ ? data_->get_gpu_memory_size() : 0;
}

size_t Texture::get_gpu_memory_size_compressed() const {
    return data_ ? data_->get_gpu_memory_size_compressed() : 0;
}

bool Texture::get_gpu_compression_state() const {
    return data_ && data_->get_gpu_compression_state();
}

bool Texture::is_loaded_in_gpu_memory() const {
    return data_ && data_->is_loaded_in_gpu_memory();
}

// The pointer leads into the record and lives as long as that does. The range is tested because an
// enum can hold a value that names no face.
Image* Texture::get_cubemap_image_ptr(CUBEMAP_FACE face) const {
    return data_ && face >= 0 && face < TextureData::num_cubemap_faces ? &data_->faces[face].image : nullptr;
}

} // namespace omrin
