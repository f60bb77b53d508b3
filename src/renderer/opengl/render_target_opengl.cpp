/*
 * Builds framebuffers out of textures, cube maps or renderbuffers, and resizes, clears, reads back
 * and deletes their buffers. Each kind of creation starts in begin_build, which binds the
 * framebuffer and drops the old buffers; new ones are then attached and given storage, and
 * finish_build checks the result and unbinds. Size, format, sample count and buffer names stay in
 * members, so a resize can allocate storage again under the same names. Drawing, clearing and
 * choosing a cube face act on the bound framebuffer, so bind() must come first.
 */
#include "renderer/opengl/render_target_opengl.h"

#include "renderer/opengl/gl_helpers.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace omrin {

/// How one kind of buffer is stored, as a texture and as a renderbuffer.
struct TexelFormat {
    GLenum internal_format;
    // The format and type describe pixels in client memory. No pixels are handed over here, yet
    // OpenGL still refuses a pair that does not suit the internal format, such as a colour format
    // with depth storage.
    GLenum format;
    GLenum type;
    GLenum renderbuffer_format;
};

namespace {

// Also the size of the array in select_draw_buffers, so no target may have more colour buffers
// than this.
constexpr int max_color_buffers = 8;
constexpr int num_cube_faces = 6;
// The texture asks for 32 bits of depth, while the renderbuffer leaves the precision to the
// driver.
constexpr TexelFormat depth_format = {GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_FLOAT, GL_DEPTH_COMPONENT};

TexelFormat color_format(PIXEL_FORMAT format) {
    switch (format) {
    // The three-channel 8-bit formats get an alpha channel as textures but not as renderbuffers.
    // The BGR order lives in the client format alone; the internal format is the same as for RGB.
    case PF_RGB_U8: return {GL_RGBA8, GL_RGB, GL_UNSIGNED_BYTE, GL_RGB8};
    case PF_BGR_U8: return {GL_RGBA8, GL_BGR, GL_UNSIGNED_BYTE, GL_RGB8};
    case PF_BGRA_U8: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, GL_RGBA8};
    case PF_RGB_F32: return {GL_RGB32F, GL_RGB, GL_FLOAT, GL_RGB32F};
    case PF_RGBA_F32: return {GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_RGBA32F};
    case PF_R_F32: return {GL_R32F, GL_RED, GL_FLOAT, GL_R32F};
    case PF_RGB_F16: return {GL_RGB16F, GL_RGB, GL_FLOAT, GL_RGB16F};
    case PF_RGBA_F16: return {GL_RGBA16F, GL_RGBA, GL_FLOAT, GL_RGBA16F};
    case PF_R_F16: return {GL_R16F, GL_RED, GL_FLOAT, GL_R16F};
    // Any format not listed above is stored as 8-bit RGBA.
    default: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_RGBA8};
    }
}

// A request for 12 buffers gives 8 where the context allows 8 or more, and a negative one gives 0.
int limit_color_count(int requested) {
    return std::clamp(requested, 0, std::min(get_gl_integer(GL_MAX_COLOR_ATTACHMENTS), max_color_buffers));
}

// The limit is the constant to ask the context about, not the number itself. Zero and negative
// sizes fail before the query.
bool is_within(int size, GLenum limit) {
    return size > 0 && size <= get_gl_integer(limit);
}

GLint texture_filter(bool linear) {
    return linear ? GL_LINEAR : GL_NEAREST;
}

// The six face constants follow one another: face 0 is positive X, 1 is negative X, and 5 is
// negative Z.
GLenum cube_face(int face) {
    return GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face);
}

// The new texture is still bound on return, and callers count on that: the cube map and shadow
// texture helpers go on to set more parameters on it.
GLuint bind_new_texture(GLenum target, GLint filter, GLint wrap) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(target, texture);

    // A multisample texture has no sampler state, and a rectangle texture cannot repeat.
    if (target == GL_TEXTURE_2D_MULTISAMPLE) return texture;
    if (target == GL_TEXTURE_RECTANGLE && wrap == GL_REPEAT) wrap = GL_CLAMP_TO_EDGE;
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
    // A 2D or cube texture starts with a minifying filter that wants mipmaps. With level 0 alone
    // it would be incomplete for sampling, so the filter is always set.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    return texture;
}

// The null pointer reserves storage without filling it; the contents are undefined until something
// is drawn or cleared.
void allocate_image(GLenum target, const TexelFormat& format, int width, int height) {
    glTexImage2D(target, 0, static_cast<GLint>(format.internal_format), width, height, 0, format.format,
                 format.type, nullptr);
}

} // namespace

// Makes no OpenGL call; the framebuffer itself comes into being in the first bind().
RenderTargetOpenGL::RenderTargetOpenGL(const GLFunctionTable& gl, RendererOpenGLStateCache& state_cache)
    : gl_(gl), state_cache_(state_cache) {
    api3d_ = OMRIN_API3D_OPENGL;
}

bool RenderTargetOpenGL::create_with_renderbuffers(int width, int height, PIXEL_FORMAT format, bool color,
                                                   int num_color_buffers, bool depth, int samples) {
    if (!begin_build(GL_TEXTURE_2D, width, height, format, samples)) return false;
    // Too high a sample count is lowered here, so 16 becomes 8 where 8 is the limit. Multisample
    // textures are treated differently: build_textures keeps the count, and can_store then refuses
    // it.
    if (samples_ > 0) samples_ = std::min(samples_, get_gl_integer(GL_MAX_SAMPLES));

    // With neither colour nor depth nothing is attached, and finish_build reports the framebuffer
    // as incomplete.
    const int count = color ? limit_color_count(num_color_buffers) : 0;
    for (int i = 0; i < count; ++i)
        color_renderbuffer_ids_.push_back(attach_new_renderbuffer(color_attachment(i)));
    if (depth) depth_renderbuffer_id_ = attach_new_renderbuffer(GL_DEPTH_ATTACHMENT);

    if (can_store(width, height)) allocate_storage();
    return finish_build(count, Contents::color);
}

bool RenderTargetOpenGL::create(int width, int height, PIXEL_FORMAT format, bool reserved,
                                bool linear_filtering, bool clamp_to_edge, int samples) {
    return create_mrt(width, height, format, 1, reserved, linear_filtering, clamp_to_edge, samples);
}

bool RenderTargetOpenGL::create_mrt(int width, int height, PIXEL_FORMAT format, int num_color_textures,
                                    bool /*reserved*/, bool linear_filtering, bool clamp_to_edge,
                                    int samples) {
    // Checked before begin_build, so this refusal leaves the buffers of an earlier build in place.
    if (samples > 0 && !gl_.glTexImage2DMultisample) return false;
    return build_textures(samples > 0 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D, width, height, format,
                          num_color_textures, linear_filtering, clamp_to_edge, samples);
}

bool RenderTargetOpenGL::create_rect(int width, int height, PIXEL_FORMAT format, bool reserved,
                                     bool linear_filtering, bool clamp_to_edge, int samples) {
    return create_rect_mrt(width, height, format, 1, reserved, linear_filtering, clamp_to_edge, samples);
}

bool RenderTargetOpenGL::create_rect_mrt(int width, int height, PIXEL_FORMAT format, int num_color_textures,
                                         bool /*reserved*/, bool linear_filtering, bool clamp_to_edge,
                                         int samples) {
    return build_textures(GL_TEXTURE_RECTANGLE, width, height, format, num_color_textures, linear_filtering,
                          clamp_to_edge, samples);
}

bool RenderTargetOpenGL::create_cubemap(int size, PIXEL_FORMAT format, bool color, int depth_mode,
                                        bool linear_filtering) {
    // The 2D target serves the optional depth texture; the cube maps name their own target. The
    // size is stored as both width and height, and attach_new_cube_map reads it from there.
    if (!begin_build(GL_TEXTURE_2D, size, size, format, 0)) return false;
    const GLint filter = texture_filter(linear_filtering);

    gl_.glActiveTexture(GL_TEXTURE0);
    if (color)
        color_cube_texture_id_ = attach_new_cube_map(GL_COLOR_ATTACHMENT0, filter, color_format(format));
    // A depth_mode that matches none of the three leaves the target without a depth buffer.
    if (depth_mode == CUBEMAP_DEPTH_CUBE_TEXTURE)
        depth_cube_texture_id_ = attach_new_cube_map(GL_DEPTH_ATTACHMENT, filter, depth_format);
    else if (depth_mode == CUBEMAP_DEPTH_RENDERBUFFER)
        depth_renderbuffer_id_ = attach_new_renderbuffer(GL_DEPTH_ATTACHMENT);
    else if (depth_mode == CUBEMAP_DEPTH_TEXTURE_2D)
        attach_new_shadow_texture(filter, GL_CLAMP_TO_EDGE);

    // The cube maps already have their storage by now. This call serves the depth renderbuffer or
    // 2D depth texture, and sets has_storage_.
    if (can_store(size, size)) allocate_storage();
    unbind_texture(GL_TEXTURE_CUBE_MAP);
    return finish_build(color ? 1 : 0, Contents::color);
}

bool RenderTargetOpenGL::create_depth(int width, int height, bool linear_filtering, bool /*reserved*/) {
    return build_depth_only(GL_TEXTURE_2D, width, height, linear_filtering);
}

bool RenderTargetOpenGL::create_depth_rect(int width, int height, bool linear_filtering, bool /*reserved*/) {
    return build_depth_only(GL_TEXTURE_RECTANGLE, width, height, linear_filtering);
}

bool RenderTargetOpenGL::build_textures(GLenum texture_target, int width, int height, PIXEL_FORMAT format,
                                        int count, bool linear_filtering, bool clamp_to_edge, int samples) {
    const bool rectangle = texture_target == GL_TEXTURE_RECTANGLE;
    // A rectangle target records 0 samples whatever was asked. The caller's count is looked at
    // again before storage is allocated, so create_rect with 4 samples ends as an incomplete
    // framebuffer and returns false.
    if (!begin_build(texture_target, width, height, format, rectangle ? 0 : samples)) return false;
    const GLint filter = texture_filter(linear_filtering);
    const GLint wrap = clamp_to_edge ? GL_CLAMP_TO_EDGE : GL_REPEAT;

    // From here on the count is the one the context can attach, and finish_build selects exactly
    // that many draw buffers.
    count = limit_color_count(count);
    for (int i = 0; i < count; ++i) {
        gl_.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
        color_texture_ids_.push_back(attach_new_texture(color_attachment(i), filter, wrap));
    }
    // Must precede can_store, which goes by the texture size limits once depth_texture_id_ is set
    // and by the renderbuffer limit otherwise.
    depth_texture_id_ = attach_new_texture(GL_DEPTH_ATTACHMENT, filter, GL_CLAMP_TO_EDGE);
    if (samples_ == 0) glTexParameteri(texture_target, GL_TEXTURE_MAX_LEVEL, 0);

    // There is no such thing as a multisample rectangle texture.
    if (can_store(width, height) && !(rectangle && samples > 0)) allocate_storage();
    unbind_texture(texture_target);
    return finish_build(count, Contents::color);
}

bool RenderTargetOpenGL::build_depth_only(GLenum texture_target, int width, int height,
                                          bool linear_filtering) {
    // With no colour buffer the pixel format is recorded but gives nothing its storage.
    if (!begin_build(texture_target, width, height, PF_R_F32, 0)) return false;

    gl_.glActiveTexture(GL_TEXTURE0);
    // GL_CLAMP does not exist in a core profile and would raise an error there.
    attach_new_shadow_texture(texture_filter(linear_filtering),
                              gl_.core_profile ? GL_CLAMP_TO_EDGE : GL_CLAMP);

    if (can_store(width, height)) allocate_storage();
    unbind_texture(texture_target);
    return finish_build(0, Contents::depth_only);
}

bool RenderTargetOpenGL::begin_build(GLenum texture_target, int width, int height, PIXEL_FORMAT format,
                                     int samples) {
    // Bind first: deleting a buffer detaches it from the bound framebuffer only.
    if (!bind()) return false;
    // The old buffers are gone from here on, even if the new build fails later. A failed bind()
    // returns before this and leaves them alone.
    delete_buffers();

    texture_target_ = texture_target;
    width_ = width;
    height_ = height;
    pixel_format_ = format;
    // A negative count becomes 0, which stands for a target without multisampling in all the later
    // tests of samples_.
    samples_ = std::max(samples, 0);
    return true;
}

// Buffers that were left without storage make the framebuffer incomplete, so a size that cannot be had is
// reported here like any other failure, and OpenGL raises no error.
bool RenderTargetOpenGL::finish_build(int num_color_buffers, Contents contents) {
    // The bind() in begin_build selected draw buffers by the count of the earlier build. They are
    // chosen again for the new count before the check, since a draw buffer with nothing attached
    // can itself make the framebuffer incomplete.
    num_draw_buffers_ = num_color_buffers;
    select_draw_buffers();

    const GLenum status = gl_.glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Unbinding before looking at the status leaves the default framebuffer bound after success
    // and failure alike. A failed build keeps its buffers until the next build or release().
    unbind();
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;

    char line[128];
    // The status is written as hexadecimal: GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, 0x8CD6, ends the
    // line as 8CD6.
    std::snprintf(line, sizeof line,
                  contents == Contents::depth_only
                      ? "RenderTargetOpenGL::create_target_depth() - FBO creation error: %.4X"
                      : "RenderTargetOpenGL - FBO creation error: %.4X",
                  status);
    // Messages add up over several failed builds until clear_error_log is called.
    error_log_.append(line).append("\r\n");
    return false;
}

GLuint RenderTargetOpenGL::attach_new_texture(GLenum attachment, GLint filter, GLint wrap) {
    const GLuint texture = bind_new_texture(texture_target_, filter, wrap);
    // The attachment refers to the texture object, so storage may follow later and may be replaced
    // without attaching again.
    gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, texture_target_, texture, 0);
    return texture;
}

// Cube maps get their storage here, since they are never resized.
GLuint RenderTargetOpenGL::attach_new_cube_map(GLenum attachment, GLint filter, const TexelFormat& format) {
    const GLuint texture = bind_new_texture(GL_TEXTURE_CUBE_MAP, filter, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    // Past the limit the faces stay without storage, so finish_build returns false.
    if (is_within(width_, GL_MAX_CUBE_MAP_TEXTURE_SIZE)) {
        for (int face = 0; face < num_cube_faces; ++face)
            allocate_image(cube_face(face), format, width_, width_);
    }
    // Face 0 is attached so that completeness can be checked; bind_cube_face swaps in the others.
    gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, cube_face(0), texture, 0);
    return texture;
}

GLuint RenderTargetOpenGL::attach_new_renderbuffer(GLenum attachment) {
    GLuint renderbuffer = 0;
    gl_.glGenRenderbuffers(1, &renderbuffer);
    // A generated name becomes a renderbuffer object when it is first bound, so this must come
    // before the attachment.
    gl_.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    gl_.glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, renderbuffer);
    return renderbuffer;
}

// A depth texture that samples as grey, where the profile offers the choice.
void RenderTargetOpenGL::attach_new_shadow_texture(GLint filter, GLint wrap) {
    // The texture is still bound after this call, which is what lets the next line set a parameter
    // on it.
    depth_texture_id_ = attach_new_texture(GL_DEPTH_ATTACHMENT, filter, wrap);
    if (!gl_.core_profile) glTexParameteri(texture_target_, GL_DEPTH_TEXTURE_MODE, GL_LUMINANCE);
}

bool RenderTargetOpenGL::can_store(int width, int height) const {
    // The renderbuffer limit also applies to a target whose buffers are all cube maps; those check
    // their own limit in attach_new_cube_map.
    GLenum limit = GL_MAX_RENDERBUFFER_SIZE;
    if (depth_texture_id_ != 0) limit = is_rectangle() ? GL_MAX_RECTANGLE_TEXTURE_SIZE : GL_MAX_TEXTURE_SIZE;
    return is_within(width, limit) && is_within(height, limit) &&
           (samples_ == 0 || is_within(samples_, GL_MAX_SAMPLES));
}

// Reads the size, format and sample count from the members, so they must be set first. Storage is
// replaced under the same names, which keeps the attachments but loses the contents.
void RenderTargetOpenGL::allocate_storage() {
    const TexelFormat color = color_format(pixel_format_);
    for (const GLuint id : color_renderbuffer_ids_) allocate_renderbuffer(id, color.renderbuffer_format);
    if (depth_renderbuffer_id_ != 0)
        allocate_renderbuffer(depth_renderbuffer_id_, depth_format.renderbuffer_format);
    for (const GLuint id : color_texture_ids_) allocate_texture(id, color);
    if (depth_texture_id_ != 0) allocate_texture(depth_texture_id_, depth_format);
    has_storage_ = true;
}

void RenderTargetOpenGL::allocate_texture(GLuint texture, const TexelFormat& format) {
    glBindTexture(texture_target_, texture);
    // Colour and depth textures pass the same value for fixed sample locations, as a multisample
    // framebuffer needs matching settings to be complete.
    if (samples_ > 0)
        gl_.glTexImage2DMultisample(texture_target_, samples_, format.internal_format, width_, height_,
                                    GL_FALSE);
    else
        allocate_image(texture_target_, format, width_, height_);
}

void RenderTargetOpenGL::allocate_renderbuffer(GLuint renderbuffer, GLenum internal_format) {
    gl_.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    // The sample count has to be equal across all attachments, which holds because each allocation
    // reads samples_.
    if (samples_ > 0)
        gl_.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, internal_format, width_, height_);
    else
        gl_.glRenderbufferStorage(GL_RENDERBUFFER, internal_format, width_, height_);
}

void RenderTargetOpenGL::unbind_texture(GLenum texture_target) {
    glBindTexture(texture_target, 0);
    // The binding was changed by a direct OpenGL call, so the first entry of the cache is cleared
    // by hand.
    state_cache_.bound_texture_ids.front() = 0;
}

bool RenderTargetOpenGL::resize(int width, int height) {
    // The test comes before the members change, so a refused size such as 0 x 600 leaves the
    // target as it was, with its old storage.
    if (!gl_.ready(gl_.glBindFramebuffer) || !can_store(width, height)) return false;
    width_ = width;
    height_ = height;
    // The old picture is lost; the target has to be drawn or cleared before its contents mean
    // anything again.
    allocate_storage();
    return true;
}

bool RenderTargetOpenGL::release() {
    if (!gl_.ready(gl_.glDeleteFramebuffers)) return false;
    delete_buffers();
    gl_.glDeleteFramebuffers(1, &framebuffer_id_);
    // With the name back at 0, a later bind() or create call generates a new framebuffer, so the
    // object can be used again.
    framebuffer_id_ = 0;
    return true;
}

// OpenGL passes over the names that are 0.
void RenderTargetOpenGL::delete_buffers() {
    for (const GLuint id : color_renderbuffer_ids_) gl_.glDeleteRenderbuffers(1, &id);
    gl_.glDeleteRenderbuffers(1, &depth_renderbuffer_id_);
    for (const GLuint id : color_texture_ids_) glDeleteTextures(1, &id);
    for (const GLuint id : {depth_texture_id_, color_cube_texture_id_, depth_cube_texture_id_})
        glDeleteTextures(1, &id);

    color_renderbuffer_ids_.clear();
    color_texture_ids_.clear();
    // The zeros matter beyond deletion: can_store, allocate_storage and bind_cube_face take a name
    // other than 0 to mean that the buffer exists.
    depth_renderbuffer_id_ = depth_texture_id_ = color_cube_texture_id_ = depth_cube_texture_id_ = 0;
    has_storage_ = false;
}

bool RenderTargetOpenGL::bind() {
    if (!gl_.ready(gl_.glBindFramebuffer)) return false;
    // Generated on first use and kept across rebuilds, so building again changes the buffers but
    // not the framebuffer's name.
    if (framebuffer_id_ == 0) gl_.glGenFramebuffers(1, &framebuffer_id_);
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_id_);
    // Whatever chose other buffers since, a bound target draws into all of its colour buffers.
    select_draw_buffers();
    return true;
}

void RenderTargetOpenGL::select_draw_buffers() {
    // Two colour buffers give attachments 0 and 1. With none, the single GL_NONE entry is sent and
    // is also the read buffer, so a depth-only target neither writes nor reads colour. The choice
    // belongs to the bound framebuffer, which therefore must be this one.
    std::array<GLenum, max_color_buffers> draw_buffers{GL_NONE};
    for (int i = 0; i < num_draw_buffers_; ++i) draw_buffers[static_cast<size_t>(i)] = color_attachment(i);
    gl_.glDrawBuffers(std::max(num_draw_buffers_, 1), draw_buffers.data());
    glReadBuffer(draw_buffers.front());
}

bool RenderTargetOpenGL::unbind() {
    if (!gl_.ready(gl_.glBindFramebuffer)) return false;
    // Goes back to the default framebuffer, not to a target that was bound before this one.
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

// Returns true without attaching anything if the target has no cube maps. A depth renderbuffer or
// 2D depth texture stays attached for all faces, so its depth must be cleared between them.
bool RenderTargetOpenGL::bind_cube_face(int face) {
    if (face < 0 || face >= num_cube_faces || !gl_.ready(gl_.glFramebufferTexture2D)) return false;
    // The face would otherwise take the place of another target's buffer.
    if (static_cast<GLuint>(get_gl_integer(GL_DRAW_FRAMEBUFFER_BINDING)) != framebuffer_id_) return false;

    const auto attach = [&](GLenum attachment, GLuint cube_map) {
        if (cube_map != 0)
            gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, cube_face(face), cube_map, 0);
    };
    // Colour and depth move to the same face together, so each face keeps its own depth when the
    // depth is a cube map too.
    attach(GL_COLOR_ATTACHMENT0, color_cube_texture_id_);
    attach(GL_DEPTH_ATTACHMENT, depth_cube_texture_id_);
    return true;
}

// Clears whichever framebuffer is bound. The index counts draw buffers, and since
// select_draw_buffers puts attachment i in place i, it is also the number of the colour texture.
// The colour set by glClearColor is left untouched.
bool RenderTargetOpenGL::clear_color_buffer(int draw_buffer, float r, float g, float b, float a) {
    if (!gl_.ready(gl_.glClearBufferfv)) return false;
    if (draw_buffer < 0 || draw_buffer >= get_gl_integer(GL_MAX_DRAW_BUFFERS)) return false;
    const float color[] = {r, g, b, a};
    gl_.glClearBufferfv(GL_COLOR, draw_buffer, color);
    return true;
}

bool RenderTargetOpenGL::clear_depth_buffer(float depth) {
    if (!gl_.ready(gl_.glClearBufferfv)) return false;
    // The draw buffer index must be 0 for depth, or OpenGL raises an error.
    gl_.glClearBufferfv(GL_DEPTH, 0, &depth);
    return true;
}

bool RenderTargetOpenGL::read_color_texture_rgb_u8(unsigned char* dst) {
    return read_color_texture(GL_RGB, dst);
}

bool RenderTargetOpenGL::read_color_texture_rgba_u8(unsigned char* dst) {
    return read_color_texture(GL_RGBA, dst);
}

bool RenderTargetOpenGL::read_color_texture(GLenum format, unsigned char* dst) {
    // A multisample texture cannot be read by glGetTexImage, and one without storage has no pixels
    // to give. The destination needs width x height x 3 bytes for RGB and x 4 for RGBA.
    if (!dst || samples_ > 0 || color_texture_ids_.empty() || !has_storage_ || !gl_.ready()) return false;
    // Packs the rows without padding. An RGB image 5 pixels wide has rows of 15 bytes, which an
    // alignment of 4 would stretch to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(texture_target_, color_texture_ids_.front());
    glGetTexImage(texture_target_, 0, format, GL_UNSIGNED_BYTE, dst);
    return true;
}

u32 RenderTargetOpenGL::get_color_texture_id(int index) const {
    if (color_texture_ids_.empty()) return 0;
    // A negative index turns into a very large number, so -1 fails the range test and gives the
    // first texture, as does any index past the end.
    const auto position = static_cast<size_t>(index);
    return color_texture_ids_[position < color_texture_ids_.size() ? position : 0];
}

bool RenderTargetOpenGL::clear_error_log() {
    error_log_.clear();
    return true;
}

} // namespace omrin
