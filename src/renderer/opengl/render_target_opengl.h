/*
 * Holds the OpenGL names behind a render target: one framebuffer, its colour textures or
 * renderbuffers, a depth texture or renderbuffer, and cube maps. The names start at 0, and the
 * getters hand them out as they stand, without touching the context. The function table and the
 * state cache are references to objects shared with the renderer, so a target must not outlive
 * either. Activating and deactivating a target are the same as binding and unbinding it.
 */
#pragma once

#include "renderer/opengl/gl_function_table.h"
#include "renderer/opengl/state_cache.h"

#include <omrin/renderer/render_target.h>

#include <string>
#include <vector>

namespace omrin {

// Only references to it appear below, so a declaration is enough here.
struct TexelFormat;

// OpenGL numbers its colour attachment points in sequence, so index 2 gives GL_COLOR_ATTACHMENT0 +
// 2, which is GL_COLOR_ATTACHMENT2. The caller keeps the index at 0 or more and below the driver's
// GL_MAX_COLOR_ATTACHMENTS.
constexpr GLenum color_attachment(int index) {
    return GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(index);
}

/// A render target on one framebuffer object.
///
/// Every build runs the same way: `begin_build`, create and attach the objects, `allocate_storage` (which is
/// also all that `resize` does), `finish_build`. The destructor leaves OpenGL alone: call `release` first.
class RenderTargetOpenGL final : public RenderTarget {
public:
    /// Both belong to the renderer, which outlives its targets.
    RenderTargetOpenGL(const GLFunctionTable& gl, RendererOpenGLStateCache& state_cache);

    bool create_with_renderbuffers(int width, int height, PIXEL_FORMAT format, bool color,
                                   int num_color_buffers, bool depth, int samples) override;
    bool create(int width, int height, PIXEL_FORMAT format, bool reserved, bool linear_filtering,
                bool clamp_to_edge, int samples) override;
    bool create_mrt(int width, int height, PIXEL_FORMAT format, int num_color_textures, bool reserved,
                    bool linear_filtering, bool clamp_to_edge, int samples) override;
    bool create_rect(int width, int height, PIXEL_FORMAT format, bool reserved, bool linear_filtering,
                     bool clamp_to_edge, int samples) override;
    bool create_rect_mrt(int width, int height, PIXEL_FORMAT format, int num_color_textures, bool reserved,
                         bool linear_filtering, bool clamp_to_edge, int samples) override;
    // One size does for both directions, because OpenGL requires the faces of a cube map to be
    // square.
    bool create_cubemap(int size, PIXEL_FORMAT format, bool color, int depth_mode,
                        bool linear_filtering) override;
    bool create_depth(int width, int height, bool linear_filtering, bool reserved) override;
    bool create_depth_rect(int width, int height, bool linear_filtering, bool reserved) override;
    bool clear_color_buffer(int draw_buffer, float r, float g, float b, float a) override;
    bool clear_depth_buffer(float depth) override;
    bool read_color_texture_rgb_u8(unsigned char* dst) override;
    bool read_color_texture_rgba_u8(unsigned char* dst) override;
    bool release() override;
    bool bind() override;
    bool unbind() override;
    bool bind_cube_face(int face) override;
    bool resize(int width, int height) override;
    // 0 until there is a framebuffer. In OpenGL, binding 0 selects the window's own framebuffer,
    // so check for it before drawing.
    u32 get_framebuffer_id() const override { return framebuffer_id_; }
    u32 get_color_texture_id(int index) const override;
    u32 get_depth_texture_id() const override { return depth_texture_id_; }
    u32 get_depth_cube_texture_id() const override { return depth_cube_texture_id_; }
    u32 get_color_cube_texture_id() const override { return color_cube_texture_id_; }
    bool clear_error_log() override;
    // Points into `error_log_`, so it holds only until the log next changes or the target is
    // destroyed. An empty log gives an empty text, not null.
    const char* get_error_log() const override { return error_log_.c_str(); }
    // Leaves out the terminating zero: a caller that copies the text as a C string needs one byte
    // more.
    int get_error_log_size() const override { return static_cast<int>(error_log_.size()); }
    bool activate() override { return bind(); }
    bool deactivate() override { return unbind(); }

    // Rectangle textures are sampled in texels, 0 to the width, and not from 0 to 1, so a shader
    // that reads the target has to match the kind.
    bool is_rectangle() const { return texture_target_ == GL_TEXTURE_RECTANGLE; }

private:
    // A scoped enum does not convert to or from int, so it cannot be mixed up with the count
    // beside it in `finish_build`.
    enum class Contents { color, depth_only };

    bool build_textures(GLenum texture_target, int width, int height, PIXEL_FORMAT format, int count,
                        bool linear_filtering, bool clamp_to_edge, int samples);
    bool build_depth_only(GLenum texture_target, int width, int height, bool linear_filtering);
    bool begin_build(GLenum texture_target, int width, int height, PIXEL_FORMAT format, int samples);
    bool finish_build(int num_color_buffers, Contents contents);
    void select_draw_buffers();

    GLuint attach_new_texture(GLenum attachment, GLint filter, GLint wrap);
    GLuint attach_new_cube_map(GLenum attachment, GLint filter, const TexelFormat& format);
    GLuint attach_new_renderbuffer(GLenum attachment);
    void attach_new_shadow_texture(GLint filter, GLint wrap);

    bool can_store(int width, int height) const;
    void allocate_storage();
    void allocate_texture(GLuint texture, const TexelFormat& format);
    void allocate_renderbuffer(GLuint renderbuffer, GLenum internal_format);
    void unbind_texture(GLenum texture_target);
    void delete_buffers();
    bool read_color_texture(GLenum format, unsigned char* dst);

    // The very table that the renderer loads in `start` and clears in `stop`, so a target sees
    // either change at once. Being a reference, it also rules out assigning one target to another.
    const GLFunctionTable& gl_;
    // Bindings belong to the context and not to a target. One cache for the renderer and its
    // targets keeps them agreed on what is bound.
    RendererOpenGLStateCache& state_cache_;

    GLuint framebuffer_id_ = 0;
    GLenum texture_target_ = GL_TEXTURE_2D; ///< Of the colour textures and the depth texture.
    bool has_storage_ = false;
    int num_draw_buffers_ = 0; ///< The colour buffers, all drawn into while the target is bound.
    std::vector<GLuint> color_texture_ids_;
    std::vector<GLuint> color_renderbuffer_ids_;
    GLuint depth_texture_id_ = 0;
    GLuint depth_renderbuffer_id_ = 0;
    // Kept apart from the flat textures, since an OpenGL texture keeps the target it was first
    // bound to: a cube map cannot later be bound to `texture_target_`.
    GLuint color_cube_texture_id_ = 0;
    GLuint depth_cube_texture_id_ = 0;
    std::string error_log_;
};

} // namespace omrin
