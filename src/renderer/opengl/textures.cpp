// Textures: their creation from the records of the library's textures, updates, sampler state, read-back and
// binding on texture and image units.
#include "renderer/opengl/gl_helpers.h"
#include "renderer/opengl/renderer_opengl.h"

#include "gpu/pixel_layout.h"

#include <omrin/gpu/texture_data.h>

#include <algorithm>

namespace omrin {
namespace {

/// How one PIXEL_FORMAT travels to OpenGL.
struct GlPixelTransfer {
    // With an unsized format the driver picks the stored precision. The float formats have only
    // sized names, so they repeat the same value in sized_format.
    GLenum internal_format;   ///< Unsized, as the 2D creators use it.
    GLenum sized_format;      ///< What the 1D and cube creators store, which is 8-bit for every byte format.
    GLenum compressed_format; ///< With compression asked for; 0 where there is none.
    GLenum s3tc_format;       ///< With S3TC too.
    // Together with type, this describes the CPU side of the transfer. Byte order matters only
    // here: PF_BGRA_U8 uploads as GL_BGRA but is stored as GL_RGBA, so OpenGL swaps the channels
    // while copying.
    GLenum format;
    GLenum type;
};

// Indexed by PIXEL_FORMAT. The 16-bit formats are fed from 32-bit floats.
constexpr GlPixelTransfer pixel_transfers[] = {
    {GL_RGBA, GL_RGBA8, 0, 0, GL_RGBA, GL_UNSIGNED_BYTE},
    {GL_RGB, GL_RGBA8, GL_COMPRESSED_RGB, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_RGB, GL_UNSIGNED_BYTE},
    {GL_RGB, GL_RGBA8, GL_COMPRESSED_RGB, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_BGR, GL_UNSIGNED_BYTE},
    {GL_RGBA, GL_RGBA8, GL_COMPRESSED_RGBA, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_RGBA, GL_UNSIGNED_BYTE},
    {GL_RGBA, GL_RGBA8, GL_COMPRESSED_RGBA, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_BGRA, GL_UNSIGNED_BYTE},
    {GL_RGB32F, GL_RGB32F, 0, 0, GL_RGB, GL_FLOAT},
    {GL_RGBA32F, GL_RGBA32F, 0, 0, GL_RGBA, GL_FLOAT},
    {GL_R32F, GL_R32F, 0, 0, GL_RED, GL_FLOAT},
    {GL_RGB16F, GL_RGB16F, 0, 0, GL_RGB, GL_FLOAT},
    {GL_RGBA16F, GL_RGBA16F, 0, 0, GL_RGBA, GL_FLOAT},
    {GL_R16F, GL_R16F, 0, 0, GL_RED, GL_FLOAT},
    {GL_RED, GL_RGBA8, GL_COMPRESSED_RED, 0, GL_RED, GL_UNSIGNED_BYTE},
    {GL_RG, GL_RGBA8, GL_COMPRESSED_RG, 0, GL_RG, GL_UNSIGNED_BYTE},
};

// A value outside the enum's listed range gets the PF_NONE row instead of indexing past the table.
// That row is plain RGBA bytes, so a creator can still allocate storage with it as long as it
// passes null pixels.
const GlPixelTransfer& pixel_transfer(PIXEL_FORMAT format) {
    const bool listed = format > PF_NONE && format <= PF_RG_U8;
    return pixel_transfers[listed ? format : PF_NONE];
}

/// Whether a format has pixels to send at all.
bool has_pixel_layout(PIXEL_FORMAT format) {
    return pixel_layout(format).channels != 0;
}

/// The 1D and cube creators keep the byte formats with one or two channels out of their storage.
bool has_sized_pixels(PIXEL_FORMAT format) {
    // The 1D and cube creators answer a false here with the PF_NONE row and null pixels, so the
    // texture exists but its contents are undefined. The update methods answer it by returning
    // false.
    return has_pixel_layout(format) && format != PF_R_U8 && format != PF_RG_U8;
}

/// Bytes per pixel as the CPU sends them, the 16-bit formats included.
size_t transfer_pixel_size(PIXEL_FORMAT format) {
    return pixel_layout(format).pixel_size();
}

/// Bytes per pixel as the GPU keeps an uncompressed texture.
size_t stored_pixel_size(PIXEL_FORMAT format) {
    const PixelLayout layout = pixel_layout(format);
    // A three-channel 16-bit format takes 3 * 2 = 6 bytes here, while transfer_pixel_size counts 3
    // * 4 = 12 for the same pixel because it is sent as 32-bit floats. Use this one for memory
    // figures and the other for upload buffers.
    return layout.is_half ? layout.channels * 2 : layout.pixel_size();
}

// Indexed by the texture type, so the order must follow that enum. Two entries give GL_TEXTURE_2D,
// the first and the third.
constexpr GLenum texture_targets[] = {GL_TEXTURE_2D,       GL_TEXTURE_1D,       GL_TEXTURE_2D,
                                      GL_TEXTURE_3D,       GL_TEXTURE_CUBE_MAP, GL_TEXTURE_2D_MULTISAMPLE,
                                      GL_TEXTURE_RECTANGLE};

int to_int(size_t value) {
    // The clamp keeps a large size_t from turning negative: 3000000000 comes back as 2147483647.
    return static_cast<int>(std::min<size_t>(value, 0x7FFFFFFF));
}

/// The 1D and cube uploads stop at 4.
int narrow_row_alignment(int width) {
    return std::min(row_alignment_for_width(width), 4);
}

/// Whether the rectangle lies within the texture's CPU image, which is where its pixels are read from.
bool fits_image(const TextureData& texture, int x_offset, int y_offset, int width, int height) {
    // Negative values must go before the casts below. An offset of -1 with a width of 1 would
    // otherwise wrap to 0 as size_t and pass the test.
    if (x_offset < 0 || y_offset < 0 || width < 0 || height < 0) return false;
    // The end is exclusive: in an image 256 wide, offset 200 with width 56 ends at 256 and passes,
    // while width 57 is refused. An empty rectangle passes as well.
    return static_cast<size_t>(x_offset) + static_cast<size_t>(width) <= texture.width &&
           static_cast<size_t>(y_offset) + static_cast<size_t>(height) <= texture.height;
}

// Texture parameters go to whatever is bound to the target on the active unit, so the texture must
// be bound first. Only the minification filter may name a mipmap mode.
void set_filters(GLenum target, GLenum magnification, GLenum minification) {
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magnification));
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minification));
}

/// The unit that an upload binds on: the last one when the caller's does not exist.
int activate_upload_unit(const GLFunctionTable& gl, RendererOpenGLStateCache& cache, int unit) {
    const int count = cache.texture_unit_count;
    // With 16 units, both 20 and -1 become 15. The count must already have been set through
    // set_texture_unit_count, which keeps it at 1 or more, so that the result is a valid index
    // into bound_texture_ids.
    const int used = unit >= 0 && unit < count ? unit : count - 1;
    gl.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(used));
    cache.current_texture_unit = used;
    return used;
}

// The unit must be the one activate_upload_unit returned, since glBindTexture acts on the active
// unit while the cache entry is chosen by this argument. The record gets its id here, before any
// image exists; the creators set the loaded flag only after the upload.
u32 gen_bound_texture(RendererOpenGLStateCache& cache, TextureData& texture, GLenum target, int unit,
                      int renderer_id) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(target, id);
    cache.bound_texture_ids[static_cast<size_t>(unit)] = id;
    texture.renderer_id = renderer_id;
    texture.gl_texture_id = id;
    return id;
}

/// The mipmap range, the smaller levels and the filters that go with them.
void apply_mipmaps_and_filters(const GLFunctionTable& gl, TextureData& texture) {
    // Works on the GL_TEXTURE_2D binding of the active unit, and level 0 must already hold its
    // pixels because the smaller levels are computed from it.
    const bool linear = texture.filtering_mode == SAMPLER_FILTERING_LINEAR;
    if (texture.generate_mipmaps) {
        // A maximum of -1 means that no limit was chosen. The computed one is written back to the
        // record, so later calls and texture_get_gpu_memory_size use the same range.
        if (texture.mipmap_max_level == -1) texture.mipmap_max_level = texture.get_max_number_of_mipmaps();
        // The range has to be set before glGenerateMipmap, which fills the levels from just above
        // the base up to the maximum.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, texture.mipmap_base_level);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, texture.mipmap_max_level);
        gl.glGenerateMipmap(GL_TEXTURE_2D);
        if (linear)
            set_filters(GL_TEXTURE_2D, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR);
        else
            set_filters(GL_TEXTURE_2D, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST);
        texture.has_gpu_mipmaps = true;
        return;
    }
    // The record and OpenGL both get the range 0 to 0. With the single level declared as the whole
    // chain, the texture stays complete even if a mipmap filter is set on it later.
    texture.set_mipmap_levels(0, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    const GLenum filter = linear ? GL_LINEAR : GL_NEAREST;
    set_filters(GL_TEXTURE_2D, filter, filter);
    texture.has_gpu_mipmaps = false;
}

void send_anisotropy(const Renderer& renderer, GLenum target, float anisotropy) {
    // Without the extension its name is an error, and there is nothing to set.
    if (renderer.get_max_texture_anisotropy() > 0)
        glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
}

/// Puts the pixels into the texture's unpack buffer, when it uses one, and gives what glTex*Image then takes.
const void* fill_unpack_buffer(const GLFunctionTable& gl, TextureData& texture, const void* pixels,
                               size_t size) {
    // Null pixels pass straight through, which makes glTexImage allocate storage without filling
    // it. No buffer is created or bound in that case.
    if (!texture.use_pixel_buffer || !pixels) return pixels;
    // The buffer is created on first use and kept in the record, so later uploads reuse its id and
    // texture_unload deletes it. Each glBufferData call replaces the whole contents.
    if (texture.gl_pixel_buffer_ids[0] == 0) gl.glGenBuffers(1, &texture.gl_pixel_buffer_ids[0]);
    gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, texture.gl_pixel_buffer_ids[0]);
    gl.glBufferData(GL_PIXEL_UNPACK_BUFFER, static_cast<GLsizeiptr>(size), pixels, GL_STREAM_DRAW);
    // While an unpack buffer is bound, OpenGL reads the pixel argument as a byte offset into it,
    // so null means its start. The caller must issue the glTex call before unbinding, then call
    // end_unpack.
    return nullptr;
}

void end_unpack(const GLFunctionTable& gl) {
    // A buffer left bound would make the next upload treat its CPU pointer as an offset into that
    // buffer. The alignment goes back to 1, the value this code leaves between uploads, not
    // OpenGL's own default of 4.
    gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

bool bind_gl_texture(const GLFunctionTable& gl, RendererOpenGLStateCache& cache, GLenum target, u32 texture,
                     int unit) {
    // Name 0 is refused, so this cannot be used to unbind; texture_bind with null or
    // texture_unbind_unit does that. The checks come before the cache is touched, so a refused
    // call leaves it as it was.
    if (!gl.ready() || unit < 0 || unit >= cache.texture_unit_count || texture == 0) return false;
    cache.current_texture_unit = unit;
    cache.bound_texture_ids[static_cast<size_t>(unit)] = texture;
    gl.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(target, texture);
    return true;
}

// The texture must already be bound to GL_TEXTURE_2D on the active unit, since nothing here binds
// it. On success the unpack buffer may still be bound and the alignment changed, so the caller has
// to finish with end_unpack. Note that the vertical offset comes before the horizontal one.
bool send_2d_pixels(const GLFunctionTable& gl, TextureData& texture, int y_offset, int x_offset, int width,
                    int height, const void* pixels, bool refill) {
    const PIXEL_FORMAT format = texture.pixel_format;
    // Refusing before any OpenGL state changes is what lets callers return at once on false,
    // without end_unpack.
    if (!has_pixel_layout(format) || !fits_image(texture, x_offset, y_offset, width, height)) return false;
    const GlPixelTransfer& transfer = pixel_transfer(format);
    glPixelStorei(GL_UNPACK_ALIGNMENT, row_alignment_for_width(width));
    const void* source = pixels;
    // Without a refill, the pixels already in the unpack buffer are sent again and the pixels
    // argument goes unread. If no buffer exists yet, the other branch creates and fills it even
    // though no refill was asked for.
    if (texture.use_pixel_buffer && !refill && texture.gl_pixel_buffer_ids[0] != 0) {
        gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, texture.gl_pixel_buffer_ids[0]);
        source = nullptr;
    } else {
        // The size covers only the rectangle, its rows packed one after another: 64 by 32 pixels
        // of PF_RGBA_U8 make 64 * 32 * 4 = 8192 bytes.
        const size_t size =
            static_cast<size_t>(width) * static_cast<size_t>(height) * transfer_pixel_size(format);
        source = fill_unpack_buffer(gl, texture, pixels, size);
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, x_offset, y_offset, width, height, transfer.format, transfer.type,
                    source);
    return true;
}

} // namespace

bool RendererOpenGL::version_at_least(int major, int minor) const {
    return GlVersion{gl_version_major_, gl_version_minor_}.at_least(major, minor);
}

GLenum RendererOpenGL::gl_texture_target(int type) {
    return look_up(texture_targets, type, GL_TEXTURE_2D);
}

void RendererOpenGL::set_unpack_alignment_for_width(int width) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, row_alignment_for_width(width));
}

void RendererOpenGL::set_pack_alignment_for_width(int width) {
    // This concerns pixels read back from OpenGL, while the unpack setting concerns uploads. The
    // value stays in force until something sets it again, so a reader that needs tight rows must
    // set its own.
    glPixelStorei(GL_PACK_ALIGNMENT, row_alignment_for_width(width));
}

bool RendererOpenGL::texture_unbind_all() {
    if (!gl_.ready()) return false;
    for (int unit = 0; unit < state_cache_.texture_unit_count; ++unit) texture_unbind_unit(unit);
    gl_.glActiveTexture(GL_TEXTURE0);
    state_cache_.current_texture_unit = 0;
    return true;
}

// Clears the unit's texture targets and leaves unit 0 active, whichever unit was asked for. This
// differs from texture_bind with null, which leaves the given unit active.
bool RendererOpenGL::texture_unbind_unit(int unit) {
    if (!gl_.ready() || unit < 0 || unit >= state_cache_.texture_unit_count) return false;
    state_cache_.bound_texture_ids[static_cast<size_t>(unit)] = 0;
    gl_.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    const bool fixed_pipeline = gl_.fixed_pipeline_ready();
    // A unit keeps a separate binding for each target, so each has to be cleared on its own. The
    // rectangle target is skipped where it is unsupported, as its name would raise an OpenGL
    // error.
    for (GLenum target :
         {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_RECTANGLE}) {
        if (target == GL_TEXTURE_RECTANGLE && !rectangle_textures_supported_) continue;
        glBindTexture(target, 0);
        // Only the fixed pipeline has texture targets to switch off; a core profile refuses the names.
        if (fixed_pipeline) glDisable(target);
    }
    // Image units are numbered apart from texture units but are cleared here under the same
    // number. They arrived with OpenGL 4.2, hence the version test before the call.
    if (version_at_least(4, 2))
        gl_.glBindImageTexture(static_cast<GLuint>(unit), 0, 0, GL_FALSE, 0, GL_READ_WRITE, GL_R32F);
    gl_.glActiveTexture(GL_TEXTURE0);
    state_cache_.current_texture_unit = 0;
    // The fixed pipeline has its own, often smaller, number of texture coordinate sets, and
    // glClientActiveTexture refuses a unit beyond it. The order of the test matters too: the limit
    // is queried only where the fixed pipeline exists.
    if (fixed_pipeline && unit < get_gl_integer(GL_MAX_TEXTURE_COORDS)) {
        gl_.glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        gl_.glClientActiveTexture(GL_TEXTURE0);
    }
    return true;
}

// With a texture, only the target of its type is bound and the unit's other targets keep what they
// had. The cache holds one id per unit, so it records the last texture bound there, not one for
// each target.
bool RendererOpenGL::texture_bind(TextureData* texture, int unit) {
    if (!gl_.ready() || unit < 0 || unit >= state_cache_.texture_unit_count) return false;
    const auto slot = static_cast<size_t>(unit);
    if (!texture) {
        state_cache_.current_texture_unit = unit;
        state_cache_.bound_texture_ids[slot] = 0;
        gl_.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_1D, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        // The multisample target exists only from OpenGL 3.2 on; naming it on an older context
        // would raise an error.
        if (version_at_least(3, 2)) glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        glBindTexture(GL_TEXTURE_3D, 0);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        if (rectangle_textures_supported_) glBindTexture(GL_TEXTURE_RECTANGLE, 0);
        return true;
    }
    // A record that was never created on the GPU, or was unloaded, has id 0. It is refused before
    // the cache changes, rather than silently unbinding the unit.
    if (texture->gl_texture_id == 0) return false;
    state_cache_.current_texture_unit = unit;
    state_cache_.bound_texture_ids[slot] = texture->gl_texture_id;
    gl_.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(gl_texture_target(texture->type), texture->gl_texture_id);
    return true;
}

bool RendererOpenGL::texture_activate(TextureData* texture, int unit) {
    return texture_bind(texture, unit);
}

bool RendererOpenGL::gl_texture_cube_bind(u32 texture, int unit) {
    return bind_gl_texture(gl_, state_cache_, GL_TEXTURE_CUBE_MAP, texture, unit);
}

bool RendererOpenGL::gl_texture_2d_bind(u32 texture, int unit) {
    return bind_gl_texture(gl_, state_cache_, GL_TEXTURE_2D, texture, unit);
}

bool RendererOpenGL::gl_texture_2d_multisample_bind(u32 texture, int unit) {
    return bind_gl_texture(gl_, state_cache_, GL_TEXTURE_2D_MULTISAMPLE, texture, unit);
}

bool RendererOpenGL::gl_texture_rect_bind(u32 texture, int unit) {
    return bind_gl_texture(gl_, state_cache_, GL_TEXTURE_RECTANGLE, texture, unit);
}

// Releases the GPU side only: the record stays and can go through a creator again, because the id
// is zeroed and the loaded flag cleared.
bool RendererOpenGL::texture_unload(TextureData* texture) {
    if (!gl_.ready() || !texture || texture->gl_texture_id == 0) return false;
    for (u32& buffer : texture->gl_pixel_buffer_ids) {
        if (buffer != 0) gl_.glDeleteBuffers(1, &buffer);
        buffer = 0;
    }
    // A texture borrowed from a render target stays the target's to delete.
    if (!texture->borrows_gl_texture) glDeleteTextures(1, &texture->gl_texture_id);
    // OpenGL itself drops a deleted texture from the current context's bindings, and this mirrors
    // it in the cache. It has to run before gl_texture_id is zeroed below, since it compares
    // against that id.
    for (u32& bound : state_cache_.bound_texture_ids) {
        if (bound == texture->gl_texture_id) bound = 0;
    }
    texture->gl_texture_id = 0;
    texture->has_gpu_mipmaps = false;
    texture->set_loaded_in_gpu_memory_state(false);
    return true;
}

bool RendererOpenGL::texture_1d_create(TextureData* texture, int unit) {
    if (!gl_.ready() || !texture || texture->type != TEXTURE_TYPE_1D) return false;
    // A loaded texture counts as success and nothing is sent, even if its pixels have changed
    // since. New pixels go through the update method, and a new size needs texture_unload first.
    if (texture->is_loaded_in_gpu_memory()) return true;
    const int max_size = state_cache_.max_texture_size;
    if (texture->width > static_cast<size_t>(max_size)) {
        trace_error("1D texture loading failed (texture size must be <= %d)", max_size);
        return false;
    }
    if (texture->width == 0) {
        trace_error("unable to load a 1D texture with no size (%lu)",
                    static_cast<unsigned long>(texture->width));
        return false;
    }

    const int used = activate_upload_unit(gl_, state_cache_, unit);
    const u32 id = gen_bound_texture(state_cache_, *texture, GL_TEXTURE_1D, used, get_id());
    send_anisotropy(*this, GL_TEXTURE_1D, texture->anisotropy);
    const int width = to_int(texture->width);
    glPixelStorei(GL_UNPACK_ALIGNMENT, narrow_row_alignment(width));
    const PIXEL_FORMAT format = texture->pixel_format;
    // An excluded format, such as PF_R_U8, takes the PF_NONE row, and the next line passes null
    // for its pixels. The two choices must agree, or the CPU data would be read with the wrong
    // pixel size.
    const GlPixelTransfer& transfer = pixel_transfer(has_sized_pixels(format) ? format : PF_NONE);
    const void* pixels = has_sized_pixels(format) ? texture->get_pixels() : nullptr;
    glTexImage1D(GL_TEXTURE_1D, 0, static_cast<GLint>(transfer.sized_format), width, 0, transfer.format,
                 transfer.type, pixels);
    // Only level 0 is ever filled. Without this range OpenGL would expect a full chain of smaller
    // levels whenever a mipmap filter is used.
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    const GLenum filter = texture->filtering_mode == SAMPLER_FILTERING_LINEAR ? GL_LINEAR : GL_NEAREST;
    set_filters(GL_TEXTURE_1D, filter, filter);
    texture->set_loaded_in_gpu_memory_state(true);
    texture->dirty = false;
    trace_debug("texture 1D loaded ok (GL id=%d, size=%d)", static_cast<int>(id), width);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return true;
}

// The texture must be bound to GL_TEXTURE_1D on the active unit before the call, as the upload
// goes to that binding.
bool RendererOpenGL::texture_1d_update(TextureData* texture, int x_offset, int width) {
    if (!gl_.ready() || !texture || texture->type != TEXTURE_TYPE_1D || texture->gl_texture_id == 0)
        return false;
    const PIXEL_FORMAT format = texture->pixel_format;
    const void* pixels = texture->get_pixels();
    // The texture is checked as an image one row high, so its record needs a height of at least 1
    // for any update to pass.
    if (!has_sized_pixels(format) || !pixels || !fits_image(*texture, x_offset, 0, width, 1)) return false;
    const GlPixelTransfer& transfer = pixel_transfer(format);
    glPixelStorei(GL_UNPACK_ALIGNMENT, narrow_row_alignment(width));
    glTexSubImage1D(GL_TEXTURE_1D, 0, x_offset, width, transfer.format, transfer.type, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    texture->dirty = false;
    return true;
}

// The steps depend on each other: the texture is bound first, the unpack buffer stays bound from
// its filling until glTexImage2D has read it, and end_unpack comes last. Failures are all detected
// before a GL texture is generated, so false leaves nothing to free.
bool RendererOpenGL::texture_2d_create(TextureData* texture, int unit) {
    if (!gl_.ready() || !texture || texture->type != TEXTURE_TYPE_2D) return false;
    if (texture->is_loaded_in_gpu_memory()) return true;
    const int max_size = state_cache_.max_texture_size;
    const auto max_side = static_cast<size_t>(max_size);
    if (texture->width > max_side || texture->height > max_side) {
        trace_error("2D texture loading failed (texture size must be <= %dx%d)", max_size, max_size);
        return false;
    }
    if (texture->width == 0 || texture->height == 0) {
        trace_error("unable to load a 2D texture with no size (%lux%lu)",
                    static_cast<unsigned long>(texture->width), static_cast<unsigned long>(texture->height));
        return false;
    }

    const int width = to_int(texture->width);
    const int height = to_int(texture->height);
    set_unpack_alignment_for_width(width);
    const int used = activate_upload_unit(gl_, state_cache_, unit);
    const u32 id = gen_bound_texture(state_cache_, *texture, GL_TEXTURE_2D, used, get_id());

    const PIXEL_FORMAT format = texture->pixel_format;
    const void* pixels = has_pixel_layout(format) ? texture->get_pixels() : nullptr;
    // A format without a layout arrives here with null pixels, and the call then leaves the buffer
    // alone. The storage is still allocated below, with undefined contents.
    pixels = fill_unpack_buffer(gl_, *texture, pixels,
                                texture->width * texture->height * transfer_pixel_size(format));
    send_anisotropy(*this, GL_TEXTURE_2D, texture->anisotropy);

    const GlPixelTransfer& transfer = pixel_transfer(format);
    GLenum internal_format = transfer.internal_format;
    // The most specific format available wins. With S3TC requested and supported, PF_RGB_U8 style
    // formats with a table entry use it; PF_R_U8 has no S3TC entry and falls back to
    // GL_COMPRESSED_RED, and the float formats stay uncompressed.
    if (texture->gpu_compression && transfer.compressed_format != 0) {
        const bool s3tc = texture->s3tc_compression && s3tc_supported_ && transfer.s3tc_format != 0;
        internal_format = s3tc ? transfer.s3tc_format : transfer.compressed_format;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal_format), width, height, 0, transfer.format,
                 transfer.type, pixels);
    apply_mipmaps_and_filters(gl_, *texture);
    texture_set_addressing_mode(texture, texture->addressing_mode);
    // The flag must be set before the trace below, because texture_get_gpu_memory_size answers 0
    // for a texture that is not marked as loaded.
    texture->set_loaded_in_gpu_memory_state(true);
    texture->dirty = false;

    trace_debug("texture loaded ok (GL id=%d, size=%dx%d, gpu mem size: %dKB)", static_cast<int>(id), width,
                height, texture_get_gpu_memory_size(texture) / 1024);
    end_unpack(gl_);
    return true;
}

// Sends a rectangle to the texture bound to GL_TEXTURE_2D on the active unit, so bind it first.
// Sampler settings are left alone, unlike in texture_2d_update_from_pixels. The CPU image must
// exist even when the unpack buffer is to be sent again unchanged.
bool RendererOpenGL::texture_2d_update(TextureData* texture, int y_offset, int x_offset, int width,
                                       int height, bool refill_pixel_buffer) {
    if (!gl_.ready() || !texture || texture->type != TEXTURE_TYPE_2D || texture->gl_texture_id == 0)
        return false;
    const void* pixels = texture->get_pixels();
    if (!pixels) return false;
    if (!send_2d_pixels(gl_, *texture, y_offset, x_offset, width, height, pixels, refill_pixel_buffer))
        return false;
    // The smaller levels would go on showing the old picture.
    if (texture->has_gpu_mipmaps) gl_.glGenerateMipmap(GL_TEXTURE_2D);
    end_unpack(gl_);
    texture->dirty = false;
    return true;
}

// The caller's pixels hold just the rectangle, while its bounds are still checked against the
// record's width and height. The texture must be bound to GL_TEXTURE_2D on the active unit.
bool RendererOpenGL::texture_2d_update_from_pixels(TextureData* texture, int y_offset, int x_offset,
                                                   int width, int height, bool /*reserved*/,
                                                   const void* pixels) {
    if (!gl_.ready() || !texture || !pixels || texture->type != TEXTURE_TYPE_2D ||
        texture->gl_texture_id == 0)
        return false;
    // The refill is forced because the unpack buffer may hold an earlier upload, which would
    // otherwise be sent in place of the caller's pixels.
    if (!send_2d_pixels(gl_, *texture, y_offset, x_offset, width, height, pixels, true)) return false;
    send_anisotropy(*this, GL_TEXTURE_2D, texture->anisotropy);
    // This regenerates the smaller levels and also sets the filters again from the record, so
    // filters set through texture_set_filtering_mode alone are replaced.
    apply_mipmaps_and_filters(gl_, *texture);
    end_unpack(gl_);
    texture->dirty = false;
    return true;
}

void RendererOpenGL::texture_cube_face_upload(TextureData& texture, int face, GLenum internal_format,
                                              GLenum format, GLenum type) {
    const Image& image = texture.faces[face].image;
    const int size = to_int(texture.get_cubemap_size());
    // A face of another size or format would be read past its end.
    const bool matches = image.width == texture.get_cubemap_size() && image.height == image.width &&
                         image.pixel_format == texture.get_pixel_format();
    // A mismatched face still gets its image defined, only without data. OpenGL treats a cube map
    // as incomplete unless all six faces have the same size and format.
    const void* pixels = matches ? image.get_pixels() : nullptr;
    glPixelStorei(GL_UNPACK_ALIGNMENT, narrow_row_alignment(size));
    // The six face targets are consecutive values, so the index selects one directly: face 3 is
    // GL_TEXTURE_CUBE_MAP_NEGATIVE_Y.
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), 0,
                 static_cast<GLint>(internal_format), size, size, 0, format, type, pixels);
}

bool RendererOpenGL::texture_cube_create(TextureData* texture, int unit) {
    if (!gl_.ready() || !texture || texture->type != TEXTURE_TYPE_CUBE) return false;
    if (texture->is_loaded_in_gpu_memory()) return true;
    const int max_size = state_cache_.max_texture_size;
    const size_t size = texture->get_cubemap_size();
    if (size > static_cast<size_t>(max_size)) {
        trace_error("CUBE texture loading failed (texture size must be <= %dx%d)", max_size, max_size);
        return false;
    }
    if (size == 0) {
        trace_error("unable to load a CUBE texture with no size (%lu)", static_cast<unsigned long>(size));
        return false;
    }

    const int used = activate_upload_unit(gl_, state_cache_, unit);
    const u32 id = gen_bound_texture(state_cache_, *texture, GL_TEXTURE_CUBE_MAP, used, get_id());
    send_anisotropy(*this, GL_TEXTURE_CUBE_MAP, texture->anisotropy);
    // All three axes are clamped because a cube map is sampled with a three-part direction.
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        glTexParameteri(GL_TEXTURE_CUBE_MAP, wrap, GL_CLAMP_TO_EDGE);
    // OpenGL's default minification filter expects mipmaps. No smaller levels are made for cubes
    // here, so the filter has to be one that reads level 0 alone.
    set_filters(GL_TEXTURE_CUBE_MAP, GL_NEAREST, GL_NEAREST);

    const PIXEL_FORMAT format = texture->get_pixel_format();
    const GlPixelTransfer& transfer = pixel_transfer(has_sized_pixels(format) ? format : PF_NONE);
    for (int face = 0; face < TextureData::num_cubemap_faces; ++face)
        texture_cube_face_upload(*texture, face, transfer.sized_format, transfer.format, transfer.type);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    texture->set_loaded_in_gpu_memory_state(true);
    texture->dirty = false;
    trace_debug("cube texture loaded ok (GL id=%d, size=%dx%d)", static_cast<int>(id), to_int(size),
                to_int(size));
    return true;
}

// The cube map must be bound on the active unit. Storage is kept, and only faces that match the
// record's size and format are sent.
bool RendererOpenGL::texture_cube_update(TextureData* texture) {
    if (!gl_.ready() || !texture || texture->type != TEXTURE_TYPE_CUBE || texture->gl_texture_id == 0)
        return false;
    const PIXEL_FORMAT format = texture->get_pixel_format();
    if (!has_sized_pixels(format)) return false;
    const GlPixelTransfer& transfer = pixel_transfer(format);
    const size_t size = texture->get_cubemap_size();
    glPixelStorei(GL_UNPACK_ALIGNMENT, narrow_row_alignment(to_int(size)));
    for (int face = 0; face < TextureData::num_cubemap_faces; ++face) {
        const Image& image = texture->faces[face].image;
        const bool matches = image.width == size && image.height == size && image.pixel_format == format;
        const void* pixels = matches ? image.get_pixels() : nullptr;
        // A skipped face keeps its old picture. It cannot be passed on as null the way creation
        // does, since glTexSubImage2D has no allocate-only meaning for a null pointer. The call
        // still returns true and clears dirty.
        if (!pixels) continue;
        glTexSubImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), 0, 0, 0, to_int(size),
                        to_int(size), transfer.format, transfer.type, pixels);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    texture->dirty = false;
    return true;
}

void RendererOpenGL::texture_set_anisotropy(TextureData* texture, float anisotropy) {
    if (!gl_.ready() || !texture) return;
    // The order keeps the result at 1 or more: with a limit of 16, 32 becomes 16 and 0.5 becomes
    // 1. With a limit of 0 it becomes 1, and send_anisotropy then sends nothing.
    const float limited = std::max(std::min(anisotropy, get_max_texture_anisotropy()), 1.0f);
    send_anisotropy(*this, gl_texture_target(texture->type), limited);
}

// The mode reaches the texture bound on the active unit and is not stored in the record. Modes
// other than the two repeating ones clamp to the edge.
void RendererOpenGL::texture_set_addressing_mode(TextureData* texture, SAMPLER_ADDRESSING_MODE mode) {
    if (!gl_.ready() || !texture) return;
    const GLenum target = gl_texture_target(texture->type);
    GLint wrap = GL_CLAMP_TO_EDGE;
    if (mode == SAMPLER_ADDRESSING_REPEAT) wrap = GL_REPEAT;
    if (mode == SAMPLER_ADDRESSING_MIRRORED_REPEAT) wrap = GL_MIRRORED_REPEAT;
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
}

// Applies to the texture bound on the active unit and leaves the record's filtering_mode as it
// was. Linear here reads the base level alone, while the 2D creator pairs linear with mipmap
// filtering when the texture has mipmaps.
void RendererOpenGL::texture_set_filtering_mode(TextureData* texture, SAMPLER_FILTERING_MODE mode) {
    if (!gl_.ready() || !texture) return;
    const GLenum target = gl_texture_target(texture->type);
    if (mode == SAMPLER_FILTERING_NEAREST)
        set_filters(target, GL_NEAREST, GL_NEAREST);
    else if (mode == SAMPLER_FILTERING_TRILINEAR)
        set_filters(target, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR);
    else
        set_filters(target, GL_LINEAR, GL_LINEAR);
}

bool RendererOpenGL::read_2d_pixels(TextureData* texture, size_t channels, GLenum gl_format) {
    if (!gl_.ready() || !texture || texture->type != TEXTURE_TYPE_2D || texture->gl_texture_id == 0)
        return false;
    // The CPU image is written as bytes with this many channels, so a float format or another
    // channel count must be refused before the copy.
    if (!pixel_layout(texture->pixel_format).is_bytes(channels)) return false;
    glBindTexture(GL_TEXTURE_2D, texture->gl_texture_id);
    // The GL image keeps the size it was made with, and that is what arrives.
    GLint width = 0;
    GLint height = 0;
    // glGetTexImage writes the whole level without knowing how large the destination is. If the
    // record was resized after creation, the copy could run past the CPU image, so both sizes have
    // to agree.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    if (static_cast<size_t>(width) != texture->width || static_cast<size_t>(height) != texture->height)
        return false;
    if (!texture->get_pixels() &&
        !texture->create(texture->width, texture->height, 1, texture->pixel_format, true, true))
        return false;
    // Rows must arrive without padding. At an alignment of 4, an RGB row 5 pixels wide would take
    // 16 bytes instead of 15 and the image would overrun its buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, gl_format, GL_UNSIGNED_BYTE, texture->get_u8_ptr());
    return true;
}

bool RendererOpenGL::texture_2d_read_pixels_rgb_u8(TextureData* texture) {
    return read_2d_pixels(texture, 3, GL_RGB);
}

bool RendererOpenGL::texture_2d_read_pixels_rgba_u8(TextureData* texture) {
    return read_2d_pixels(texture, 4, GL_RGBA);
}

// Measures the texture bound to GL_TEXTURE_2D on the active unit, so the given one must be bound
// there. Besides returning the size in bytes, it stores the plain and compressed totals in the
// record.
int RendererOpenGL::texture_get_gpu_memory_size(TextureData* texture) {
    if (!gl_.ready() || !texture || texture->type != TEXTURE_TYPE_2D || !texture->is_loaded_in_gpu_memory())
        return 0;
    texture->gpu_memory_size = 0;
    texture->gpu_memory_size_compressed = 0;
    const size_t pixel_size = stored_pixel_size(texture->pixel_format);
    for (int level = 0; level <= texture->mipmap_max_level; ++level) {
        GLint width = 0;
        GLint height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        if (width <= 0 || height <= 0) break; // Past the last level, where GL stops answering.
        // This is computed from the pixel format, not reported by the driver. For PF_RGBA_U8 at
        // 256 by 256, level 0 adds 262144 bytes and level 1, at 128 by 128, adds 65536.
        texture->gpu_memory_size += static_cast<size_t>(width) * static_cast<size_t>(height) * pixel_size;
        GLint compressed = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_COMPRESSED, &compressed);
        if (compressed != 1) continue;
        GLint compressed_size = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &compressed_size);
        texture->gpu_memory_size_compressed += static_cast<size_t>(compressed_size);
    }
    // The compressed total wins as soon as any level is compressed, because the other sum counts
    // those levels as if they were uncompressed.
    const size_t size = texture->gpu_memory_size_compressed != 0 ? texture->gpu_memory_size_compressed
                                                                 : texture->gpu_memory_size;
    return to_int(size);
}

void RendererOpenGL::set_texture_1d_state(bool state) {
    // Enabling a texture target is a fixed-pipeline notion. With shaders the sampler type decides,
    // and a core profile rejects these names, so the call does nothing there.
    if (gl_.fixed_pipeline_ready()) set_gl_capability(GL_TEXTURE_1D, state);
}

void RendererOpenGL::set_texture_2d_state(bool state) {
    if (gl_.fixed_pipeline_ready()) set_gl_capability(GL_TEXTURE_2D, state);
}

void RendererOpenGL::set_texture_3d_state(bool state) {
    if (gl_.fixed_pipeline_ready()) set_gl_capability(GL_TEXTURE_3D, state);
}

void RendererOpenGL::set_texture_cube_state(bool state) {
    if (gl_.fixed_pipeline_ready()) set_gl_capability(GL_TEXTURE_CUBE_MAP, state);
}

void RendererOpenGL::set_texture_state(TextureData* texture, bool state) {
    if (gl_.fixed_pipeline_ready() && texture) set_gl_capability(gl_texture_target(texture->type), state);
}

void RendererOpenGL::gl_texture_kill(u32 texture) {
    // Takes a bare OpenGL name, so no TextureData and no cache entry is updated. It suits textures
    // from create_bare_texture; one owned by a record goes through texture_unload.
    if (gl_.ready()) glDeleteTextures(1, &texture);
}

// Makes a texture without a TextureData record, so the caller owns the returned name and frees it
// with gl_texture_kill. 0 means failure. It stays bound on unit 0, which is left active, and its
// filters are not set here.
u32 RendererOpenGL::create_bare_texture(GLenum target, int width, int height, PIXEL_FORMAT format,
                                        bool compress, bool mipmaps, const void* pixels) {
    if (!gl_.ready()) return 0;
    const int max_size = state_cache_.max_texture_size;
    if (width > max_size || height > max_size) {
        trace_error("gl_texture_2d_create - 2D texture loading failed (texture size must be <= %dx%d)",
                    max_size, max_size);
        return 0;
    }
    if (width <= 0 || height <= 0) {
        trace_error("gl_texture_2d_create - unable to load a 2D texture with no size (%lux%lu)",
                    static_cast<unsigned long>(std::max(width, 0)),
                    static_cast<unsigned long>(std::max(height, 0)));
        return 0;
    }
    // A rectangle texture has one level, and OpenGL refuses the S3TC formats for it: it would be left with
    // no image at all.
    const bool rectangle = target == GL_TEXTURE_RECTANGLE;
    if (rectangle) mipmaps = false;
    const GlPixelTransfer& transfer = pixel_transfer(format);
    const GLenum internal_format =
        compress && transfer.compressed_format != 0
            ? (s3tc_supported_ && !rectangle && transfer.s3tc_format != 0 ? transfer.s3tc_format
                                                                          : transfer.compressed_format)
            : transfer.internal_format;
    gl_.glActiveTexture(GL_TEXTURE0);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(target, id);
    // Whatever a host or a framebuffer read left set would skew the rows and read past the caller's pixels.
    set_unpack_alignment_for_width(width);
    glTexImage2D(target, 0, static_cast<GLint>(internal_format), width, height, 0, transfer.format,
                 transfer.type, has_pixel_layout(format) ? pixels : nullptr);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    // The maximum is set before glGenerateMipmap, which stops at it. 1000 lies beyond any real
    // chain, so it sets no limit: a texture 1024 wide ends at level 10 anyway.
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, mipmaps ? 1000 : 0);
    if (mipmaps) gl_.glGenerateMipmap(target);
    return id;
}

u32 RendererOpenGL::gl_texture_rect_create(int width, int height, PIXEL_FORMAT format, bool compress,
                                           bool mipmaps, const void* pixels) {
    return create_bare_texture(GL_TEXTURE_RECTANGLE, width, height, format, compress, mipmaps, pixels);
}

u32 RendererOpenGL::gl_texture_2d_create(int width, int height, PIXEL_FORMAT format, bool compress,
                                         bool mipmaps, const void* pixels) {
    return create_bare_texture(GL_TEXTURE_2D, width, height, format, compress, mipmaps, pixels);
}

// The state cache is deliberately bypassed, and the unit is not checked against
// texture_unit_count, so the caller must pass one that exists. Name 0 is accepted and unbinds the
// target.
void RendererOpenGL::gl_texture_2d_bind_uncached(u32 texture, int unit) {
    if (!gl_.ready()) return;
    gl_.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture);
}

void RendererOpenGL::gl_texture_rect_bind_uncached(u32 texture, int unit) {
    if (!gl_.ready()) return;
    gl_.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_RECTANGLE, texture);
}

bool RendererOpenGL::texture_image_bind(TextureData* texture, int unit, DATA_ACCESS_TYPE access) {
    if (!gl_.ready(gl_.glBindImageTexture) || !version_at_least(4, 2) || unit < 0) return false;
    // Null clears the image unit. This comes before the test against texture_unit_count, so the
    // call can reach units that a real texture would be refused on.
    if (!texture) {
        gl_.glBindImageTexture(static_cast<GLuint>(unit), 0, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_R32F);
        return true;
    }
    if (unit >= state_cache_.texture_unit_count || texture->gl_texture_id == 0) return false;
    GLenum format = 0;
    switch (texture->pixel_format) {
    case PF_RGBA_U8:
    // The 2D creator stores PF_BGRA_U8 in RGBA order, having swapped the channels during upload,
    // so both formats share one image format.
    case PF_BGRA_U8: format = GL_RGBA8; break;
    case PF_RGBA_F32: format = GL_RGBA32F; break;
    case PF_R_F32: format = GL_R32F; break;
    case PF_R_U8: format = GL_R8; break;
    case PF_RG_U8: format = GL_RG8; break;
    default: return false; // Three channels and the 16-bit formats are no image format of OpenGL's.
    }
    GLenum gl_access = GL_READ_WRITE;
    if (access == DATA_ACCESS_WRITE_ONLY) gl_access = GL_WRITE_ONLY;
    if (access == DATA_ACCESS_READ_ONLY) gl_access = GL_READ_ONLY;
    // Binds one level, the record's image_unit_level, and no layers. A shader writing through the
    // unit changes that level alone.
    gl_.glBindImageTexture(static_cast<GLuint>(unit), texture->gl_texture_id, texture->image_unit_level,
                           GL_FALSE, 0, gl_access, format);
    return true;
}

// Under the bindless extension, taking a handle freezes the texture's sampler state and image
// sizes, so filters, wrapping and storage must be final first. A handle already resident is
// refused by OpenGL, so pair each call with texture_bindless_make_non_resident.
bool RendererOpenGL::texture_bindless_make_resident(TextureData* texture) {
    if (!gl_.ready(gl_.glMakeTextureHandleResidentARB, gl_.glGetTextureHandleARB) || !bindless_supported_)
        return false;
    if (!texture || texture->gl_texture_id == 0) return false;
    texture->bindless_handle = gl_.glGetTextureHandleARB(texture->gl_texture_id);
    gl_.glMakeTextureHandleResidentARB(texture->bindless_handle);
    return true;
}

bool RendererOpenGL::texture_bindless_make_non_resident(TextureData* texture) {
    if (!gl_.ready(gl_.glMakeTextureHandleNonResidentARB) || !bindless_supported_ || !texture) return false;
    // A handle of 0 means that none was ever taken, which counts as success. The handle stays in
    // the record afterwards.
    if (texture->bindless_handle != 0) gl_.glMakeTextureHandleNonResidentARB(texture->bindless_handle);
    return true;
}

} // namespace omrin
