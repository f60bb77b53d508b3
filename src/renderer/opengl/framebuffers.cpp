// Sampling from render targets, and copying between framebuffers.
#include "renderer/opengl/gl_helpers.h"
#include "renderer/opengl/render_target_opengl.h"
#include "renderer/opengl/renderer_opengl.h"

#include <algorithm>
#include <array>

namespace omrin {
namespace {

// OpenGL binds a texture only as the kind that it was made.
void bind_flat_texture(Renderer& renderer, const RenderTarget& target, u32 texture, int unit) {
    // Null for a target of another class, which is then treated as an ordinary 2D texture. Samples
    // are tested first, so a multisampled target never reaches the rectangle case.
    const auto* own = dynamic_cast<const RenderTargetOpenGL*>(&target);
    if (target.get_samples() > 0)
        renderer.gl_texture_2d_multisample_bind(texture, unit);
    else if (own && own->is_rectangle())
        renderer.gl_texture_rect_bind(texture, unit);
    else
        renderer.gl_texture_2d_bind(texture, unit);
}

// With a limit of 8, indices 0 to 7 pass. The limit is asked from the driver, so a context is
// needed.
bool is_color_attachment(int index) {
    return index >= 0 && index < get_gl_integer(GL_MAX_COLOR_ATTACHMENTS);
}

/// How the framebuffer bound to `binding` stores depth. OpenGL copies depth only between buffers stored
/// alike, and passes over a depth buffer that one side lacks.
struct DepthStorage {
    GLint object = GL_NONE; ///< What holds it: GL_NONE when there is no depth buffer.
    // The sizes and the component type are filled in only if a depth buffer exists, so they mean
    // nothing while object is GL_NONE.
    GLint bits = 0;
    GLint stencil_bits = 0;
    GLint component_type = GL_NONE;

    // Leaves object out on purpose: a texture and a renderbuffer can be copied to each other if
    // their format agrees. 24 bits with 8 stencil bits don't match 24 bits without stencil, nor
    // does a 32-bit float match a 32-bit integer format.
    bool is_like(const DepthStorage& other) const {
        return bits == other.bits && stencil_bits == other.stencil_bits &&
               component_type == other.component_type;
    }
};

// The framebuffer must already be bound to `binding`, as the queries go through the binding. Its
// name is needed only to tell the window, framebuffer 0, which calls its depth buffer GL_DEPTH
// instead of GL_DEPTH_ATTACHMENT.
DepthStorage depth_storage(const GLFunctionTable& gl, GLenum binding, u32 framebuffer) {
    const GLenum attachment = framebuffer == 0 ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
    const auto ask = [&](GLenum name, GLint& value) {
        gl.glGetFramebufferAttachmentParameteriv(binding, attachment, name, &value);
    };
    DepthStorage storage;
    ask(GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, storage.object);
    // Stops here because asking for the sizes of an attachment that doesn't exist is an OpenGL
    // error.
    if (storage.object == GL_NONE) return storage;
    ask(GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, storage.bits);
    ask(GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, storage.stencil_bits);
    ask(GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE, storage.component_type);
    return storage;
}

/// The buffers that a framebuffer reads from and draws into belong to it, and a blit that selects others
/// puts them back: a target with several colour buffers goes on drawing into all of them.
class SelectedBuffers {
public:
    // Must be created after both framebuffers are bound and before other buffers are selected,
    // since the queries answer for the framebuffers bound at that moment. Only the sides that will
    // be changed are read.
    SelectedBuffers(const GLFunctionTable& gl, bool read, bool draw) : gl_(gl), read_(read), draw_(draw) {
        if (read_) read_buffer_ = static_cast<GLenum>(get_gl_integer(GL_READ_BUFFER));
        if (!draw_) return;
        // Limited to the size of the array below; a driver may offer more draw buffers than that.
        num_draw_buffers_ = std::min(get_gl_integer(GL_MAX_DRAW_BUFFERS), max_draw_buffers);
        for (int i = 0; i < num_draw_buffers_; ++i)
            draw_buffers_[static_cast<size_t>(i)] = static_cast<GLenum>(get_gl_integer(GL_DRAW_BUFFER0 + i));
    }
    // A copy would restore the selection a second time, possibly into a different framebuffer.
    SelectedBuffers(const SelectedBuffers&) = delete;
    SelectedBuffers& operator=(const SelectedBuffers&) = delete;

    // Writes to the framebuffers bound when it runs, so the object's scope has to end before they
    // are unbound.
    ~SelectedBuffers() {
        if (read_) glReadBuffer(read_buffer_);
        if (draw_) gl_.glDrawBuffers(num_draw_buffers_, draw_buffers_.data());
    }

private:
    static constexpr int max_draw_buffers = 8;

    // Held by reference, so the function table must outlive the object.
    const GLFunctionTable& gl_;
    const bool read_;
    const bool draw_;
    GLenum read_buffer_ = GL_NONE;
    int num_draw_buffers_ = 0;
    std::array<GLenum, max_draw_buffers> draw_buffers_{};
};

} // namespace

void RendererOpenGL::render_target_bind_color_texture(RenderTarget* target, int color_index,
                                                      int texture_unit) {
    if (target) bind_flat_texture(*this, *target, target->get_color_texture_id(color_index), texture_unit);
}

void RendererOpenGL::render_target_bind_depth_texture(RenderTarget* target, int texture_unit) {
    if (target) bind_flat_texture(*this, *target, target->get_depth_texture_id(), texture_unit);
}

// Cube textures have a binding of their own, so the choice made by bind_flat_texture doesn't
// apply.
void RendererOpenGL::render_target_bind_color_cube_texture(RenderTarget* target, int texture_unit) {
    if (target) gl_texture_cube_bind(target->get_color_cube_texture_id(), texture_unit);
}

void RendererOpenGL::render_target_bind_depth_cube_texture(RenderTarget* target, int texture_unit) {
    if (target) gl_texture_cube_bind(target->get_depth_cube_texture_id(), texture_unit);
}

// Sets the framebuffer for reading and for drawing at once; 0 is the window.
void RendererOpenGL::framebuffer_bind(u32 framebuffer) {
    if (gl_.ready()) gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

// Reports the framebuffer for drawing, which may differ from the one bound for reading.
u32 RendererOpenGL::get_current_framebuffer() const {
    return static_cast<u32>(query_integers(GL_DRAW_FRAMEBUFFER_BINDING)[0]);
}

// Copies between the buffers that each framebuffer currently has selected, at the same size and
// without depth. On success the window is left bound, not the framebuffer from before; when it
// returns false, the bindings are unchanged.
bool RendererOpenGL::framebuffer_blit_color(u32 src, u32 dst, int width, int height) {
    if (src == dst || !gl_.ready(gl_.glBlitFramebuffer)) return false;
    gl_.glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
    gl_.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst);
    gl_.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

// The current framebuffer is looked up before the copy, but the copy leaves the window bound, so a
// caller that wants to go on drawing must bind its framebuffer again.
bool RendererOpenGL::framebuffer_blit_color_to_current(u32 src, int width, int height) {
    return framebuffer_blit_color(src, get_current_framebuffer(), width, height);
}

// Uses colour attachment 0 on both sides.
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
    // Both checks come before the first bind, so a refused index leaves the bindings as they were.
    if (selects_src && !is_color_attachment(src_attachment)) return false;
    if (selects_dst && !is_color_attachment(dst_attachment)) return false;

    // Bound before the depth query and before SelectedBuffers, as both read their state through
    // these two bindings.
    gl_.glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
    gl_.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst);

    // Copying depth between buffers stored differently is an error that copies nothing at all, the colour
    // included: the colour goes alone, and the result says that the depth did not.
    bool depth_refused = false;
    if (depth) {
        const DepthStorage from = depth_storage(gl_, GL_READ_FRAMEBUFFER, src);
        const DepthStorage to = depth_storage(gl_, GL_DRAW_FRAMEBUFFER, dst);
        depth_refused = !gl_.glGetFramebufferAttachmentParameteriv ||
                        (from.object != GL_NONE && to.object != GL_NONE && !from.is_like(to));
        depth = !depth_refused;
    }

    // Nothing remains to copy if depth was refused and no colour was asked for. The block also
    // ends the life of `kept`, which restores the selected buffers while src and dst are still
    // bound.
    if (color || depth) {
        const SelectedBuffers kept(gl_, selects_src, selects_dst);
        if (selects_src) glReadBuffer(color_attachment(src_attachment));
        if (selects_dst) glDrawBuffer(color_attachment(dst_attachment));

        const GLbitfield mask = (color ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT : 0);
        const bool same_corner = src_x1 == dst_x1 && src_y1 == dst_y1;
        // OpenGL rejects a blit that includes depth with GL_LINEAR. Shrinking 800x600 to 400x300
        // from the origin is therefore smooth for colour alone, but uses GL_NEAREST when depth
        // goes along.
        const GLenum filter = depth || same_corner ? GL_NEAREST : GL_LINEAR;
        gl_.glBlitFramebuffer(src_x0, src_y0, src_x1, src_y1, dst_x0, dst_y0, dst_x1, dst_y1, mask, filter);
    }
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // False at this point doesn't mean that nothing happened: the colour may have been copied
    // while the depth was refused. The earlier returns, by contrast, copy nothing.
    return !depth_refused;
}

bool RendererOpenGL::framebuffer_blit_all(u32 src, int src_width, int src_height, u32 dst, int dst_width,
                                          int dst_height) {
    return framebuffer_blit(src, src_width, src_height, dst, dst_width, dst_height, true, true);
}

// Both rectangles start at the origin, so different sizes scale the picture.
bool RendererOpenGL::framebuffer_blit(u32 src, int src_width, int src_height, u32 dst, int dst_width,
                                      int dst_height, bool color, bool depth) {
    return framebuffer_blit_rect(src, 0, 0, src_width, src_height, dst, 0, 0, dst_width, dst_height, color,
                                 depth);
}

// Works like framebuffer_blit, but with a chosen colour attachment on each side. An index is
// ignored where its side is the window or no colour is copied.
bool RendererOpenGL::framebuffer_blit_attachments(u32 src, int src_width, int src_height, u32 dst,
                                                  int dst_width, int dst_height, bool color, bool depth,
                                                  int src_attachment, int dst_attachment) {
    return framebuffer_blit_rect_attachments(src, 0, 0, src_width, src_height, dst, 0, 0, dst_width,
                                             dst_height, color, depth, src_attachment, dst_attachment);
}

} // namespace omrin
