// Sampling from render targets, and copying between framebuffers.
#include "renderer/opengl/gl_helpers.h"
#include "renderer/opengl/render_target_opengl.h"
#include "renderer/opengl/renderer_opengl.h"

namespace omrin {
namespace {

// OpenGL binds a texture only as the kind that it was made.
void bind_flat_texture(Renderer& renderer, const RenderTarget& target, u32 texture, int unit) {
    const auto* own = dynamic_cast<const RenderTargetOpenGL*>(&target);
    if (target.get_samples() > 0)
        renderer.gl_texture_2d_multisample_bind(texture, unit);
    else if (own && own->is_rectangle())
        renderer.gl_texture_rect_bind(texture, unit);
    else
        renderer.gl_texture_2d_bind(texture, unit);
}

bool is_color_attachment(int index) {
    return index >= 0 && index < get_gl_integer(GL_MAX_COLOR_ATTACHMENTS);
}

} // namespace

void RendererOpenGL::render_target_bind_color_texture(RenderTarget* target, int color_index,
                                                      int texture_unit) {
    if (target) bind_flat_texture(*this, *target, target->get_color_texture_id(color_index), texture_unit);
}

void RendererOpenGL::render_target_bind_depth_texture(RenderTarget* target, int texture_unit) {
    if (target) bind_flat_texture(*this, *target, target->get_depth_texture_id(), texture_unit);
}

void RendererOpenGL::render_target_bind_color_cube_texture(RenderTarget* target, int texture_unit) {
    if (target) gl_texture_cube_bind(target->get_color_cube_texture_id(), texture_unit);
}

void RendererOpenGL::render_target_bind_depth_cube_texture(RenderTarget* target, int texture_unit) {
    if (target) gl_texture_cube_bind(target->get_depth_cube_texture_id(), texture_unit);
}

void RendererOpenGL::framebuffer_bind(u32 framebuffer) {
    if (gl_.ready()) gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

u32 RendererOpenGL::get_current_framebuffer() const {
    return static_cast<u32>(query_integers(GL_DRAW_FRAMEBUFFER_BINDING)[0]);
}

bool RendererOpenGL::framebuffer_blit_color(u32 src, u32 dst, int width, int height) {
    if (src == dst || !gl_.ready(gl_.glBlitFramebuffer)) return false;
    gl_.glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
    gl_.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst);
    gl_.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

bool RendererOpenGL::framebuffer_blit_color_to_current(u32 src, int width, int height) {
    return framebuffer_blit_color(src, get_current_framebuffer(), width, height);
}

bool RendererOpenGL::framebuffer_blit_rect(u32 src, int src_x0, int src_y0, int src_x1, int src_y1, u32 dst,
                                           int dst_x0, int dst_y0, int dst_x1, int dst_y1, bool color,
                                           bool depth) {
    return framebuffer_blit_rect_attachments(src, src_x0, src_y0, src_x1, src_y1, dst, dst_x0, dst_y0, dst_x1,
                                             dst_y1, color, depth, 0, 0);
}

bool RendererOpenGL::framebuffer_blit_rect_attachments(u32 src, int src_x0, int src_y0, int src_x1,
                                                       int src_y1, u32 dst, int dst_x0, int dst_y0,
                                                       int dst_x1, int dst_y1, bool color, bool depth,
                                                       int src_attachment, int dst_attachment) {
    if (src == dst || !gl_.ready(gl_.glBlitFramebuffer)) return false;

    // The window has no attachments, and a target that holds depth alone must not be given one to use.
    const bool selects_src = color && src != 0;
    const bool selects_dst = color && dst != 0;
    if (selects_src && !is_color_attachment(src_attachment)) return false;
    if (selects_dst && !is_color_attachment(dst_attachment)) return false;

    gl_.glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
    if (selects_src) glReadBuffer(color_attachment(src_attachment));
    gl_.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst);
    if (selects_dst) glDrawBuffer(color_attachment(dst_attachment));

    const GLbitfield mask = (color ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT : 0);
    const bool same_corner = src_x1 == dst_x1 && src_y1 == dst_y1;
    const GLenum filter = depth || same_corner ? GL_NEAREST : GL_LINEAR;
    gl_.glBlitFramebuffer(src_x0, src_y0, src_x1, src_y1, dst_x0, dst_y0, dst_x1, dst_y1, mask, filter);
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

bool RendererOpenGL::framebuffer_blit_all(u32 src, int src_width, int src_height, u32 dst, int dst_width,
                                          int dst_height) {
    return framebuffer_blit(src, src_width, src_height, dst, dst_width, dst_height, true, true);
}

bool RendererOpenGL::framebuffer_blit(u32 src, int src_width, int src_height, u32 dst, int dst_width,
                                      int dst_height, bool color, bool depth) {
    return framebuffer_blit_rect(src, 0, 0, src_width, src_height, dst, 0, 0, dst_width, dst_height, color,
                                 depth);
}

bool RendererOpenGL::framebuffer_blit_attachments(u32 src, int src_width, int src_height, u32 dst,
                                                  int dst_width, int dst_height, bool color, bool depth,
                                                  int src_attachment, int dst_attachment) {
    return framebuffer_blit_rect_attachments(src, 0, 0, src_width, src_height, dst, 0, 0, dst_width,
                                             dst_height, color, depth, src_attachment, dst_attachment);
}

} // namespace omrin
