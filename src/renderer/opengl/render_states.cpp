// Clears, read-back, waiting for the GPU, camera matrices, and the render states of a frame with its clip
// distances.
#include "core/hot_path.h"
#include "renderer/opengl/gl_helpers.h"
#include "renderer/opengl/renderer_opengl.h"

#include <cstring>
#include <limits>

namespace omrin {
namespace {

// The position in the list is the offset from GL_CLIP_DISTANCE0, so the order matters:
// "GL_CLIP_DISTANCE2" is found at i = 2 and gives GL_CLIP_DISTANCE0 + 2.
constexpr const char* clip_distance_names[] = {"GL_CLIP_DISTANCE0", "GL_CLIP_DISTANCE1", "GL_CLIP_DISTANCE2",
                                               "GL_CLIP_DISTANCE3"};

/// GL_CLIP_DISTANCE0 + i for one of the four names, else 0.
GLenum clip_distance(const char* name) {
    // 0 can stand for "no such distance" because no clip distance constant has that value; the two
    // callers test for it before they touch OpenGL.
    if (!name) return 0;
    for (GLenum i = 0; i < 4; ++i) {
        if (std::strcmp(name, clip_distance_names[i]) == 0) return GL_CLIP_DISTANCE0 + i;
    }
    return 0;
}

// Each table is indexed by the library's code for the setting.
constexpr GLenum blend_factors[] = {GL_ZERO,
                                    GL_ONE,
                                    GL_SRC_ALPHA,
                                    GL_ONE_MINUS_DST_ALPHA,
                                    GL_ONE_MINUS_DST_COLOR,
                                    GL_ONE_MINUS_SRC_ALPHA,
                                    GL_DST_COLOR,
                                    GL_DST_ALPHA,
                                    GL_SRC_COLOR,
                                    GL_ONE_MINUS_SRC_COLOR};
// The order is what gives a caller's number its meaning: code 2 is GL_LEQUAL, code 7 is GL_ALWAYS.
// A new entry belongs at the end, or the existing codes shift.
constexpr GLenum depth_funcs[] = {GL_NEVER,  GL_LESS,  GL_LEQUAL,   GL_GREATER,
                                  GL_GEQUAL, GL_EQUAL, GL_NOTEQUAL, GL_ALWAYS};
// GL_FRONT_AND_BACK and GL_FILL are not in these two tables; they come in as the last argument of
// look_up.
constexpr GLenum polygon_faces[] = {GL_BACK, GL_FRONT};
constexpr GLenum polygon_modes[] = {GL_POINT, GL_LINE};

// A core profile sets the polygon mode of both faces together, and refuses to set that of one alone.
void send_rasterizer_state(const Renderer_Rasterizer_State& state, bool core_profile) {
    set_gl_capability(GL_CULL_FACE, state.cull_face_state);
    glCullFace(look_up(polygon_faces, state.cull_face, GL_FRONT_AND_BACK));
    const GLenum mode_face =
        core_profile ? GL_FRONT_AND_BACK : look_up(polygon_faces, state.polygon_mode_face, GL_FRONT_AND_BACK);
    glPolygonMode(mode_face, look_up(polygon_modes, state.fill_mode, GL_FILL));
    set_gl_capability(GL_MULTISAMPLE, state.multisample_state);
    // These values have no effect on drawing until one of the GL_POLYGON_OFFSET capabilities is
    // enabled, which is done separately by set_polygon_offset_fill_state.
    glPolygonOffset(state.polygon_offset_factor, state.polygon_offset_units);
}

// A viewport may be 32768 pixels square, and its size in bytes would then wrap to a buffer far too small.
bool byte_count_fits(int width, int height) {
    // Widening the first factor makes the whole product 64-bit. For 32768 x 32768 it is
    // 4294967296, one more than a u32 can hold, and would wrap to 0.
    return i64{width} * height * 4 <= std::numeric_limits<u32>::max();
}

// The matrix mode stays at the given mode afterwards, so later fixed-pipeline matrix calls act on
// that stack.
void load_matrix(GLenum mode, const mat4& matrix) {
    glMatrixMode(mode);
    glLoadMatrixf(matrix.m);
}

} // namespace

bool RendererOpenGL::reset_render_states() {
    if (!gl_.ready()) return false;

    // A default-constructed state is sent, not pending_rasterizer_. Settings collected there
    // survive the reset and return with the next rasterizer_apply_state.
    send_rasterizer_state({}, gl_.core_profile);
    glFrontFace(GL_CCW);
    glDisable(GL_POLYGON_OFFSET_POINT);
    glDisable(GL_POLYGON_OFFSET_LINE);
    glDisable(GL_POLYGON_OFFSET_FILL);

    // The calls below go straight to OpenGL and past the setters that record into state_cache_, so
    // the values that reset() leaves in the cache have to agree with them.
    state_cache_.reset();
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_DITHER);
    gl_.glUseProgram(0);

    // These limits are asked of the current context, which is why they come after the readiness
    // check at the top.
    state_cache_.set_texture_unit_count(get_max_texture_size(), get_max_texture_image_units());
    max_vertex_attribs_ = get_max_vertex_attribs();
    return true;
}

// Blocks until the GPU has completed all earlier commands, whereas flush() submits them and
// returns without waiting.
void RendererOpenGL::finish() {
    if (gl_.ready()) glFinish();
}

void RendererOpenGL::flush() {
    if (gl_.ready()) glFlush();
}

void RendererOpenGL::clear_color_buffer(const vec4& color) {
    clear_color_buffer_rgba(color.x, color.y, color.z, color.w);
}

// glClear obeys the scissor test and the colour mask: with the scissor test on, just the rectangle
// is cleared, and after set_color_mask_state(false) nothing is.
void RendererOpenGL::clear_color_buffer_rgba(float r, float g, float b, float a) {
    if (!gl_.ready()) return;
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
}

// The depth mask applies to clears too, so after set_depth_mask_state(false) this leaves the depth
// buffer as it was.
void RendererOpenGL::clear_depth_buffer(float depth) {
    if (!gl_.ready()) return;
    glClearDepth(depth);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void RendererOpenGL::clear_color_depth_buffers(const vec4& color, float depth) {
    clear_color_depth_buffers_rgba(color.x, color.y, color.z, color.w, depth);
}

void RendererOpenGL::clear_color_depth_buffers_rgba(float r, float g, float b, float a, float depth) {
    if (!gl_.ready()) return;
    glClearColor(r, g, b, a);
    glClearDepth(depth);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The size follows the current viewport, not the framebuffer: 800 x 600 gives 1920000 bytes at
// four per pixel. A viewport whose byte count does not fit in a u32 is reported as 0 x 0 with 0
// bytes, which read_framebuffer_rgba_u8 takes as nothing to read.
u32 RendererOpenGL::get_framebuffer_rgba_u8_size(u32* bytes, u32* width, u32* height) const {
    int columns = 0;
    int rows = 0;
    get_viewport(nullptr, nullptr, &columns, &rows);
    if (!byte_count_fits(columns, rows)) columns = rows = 0;

    const u32 size = static_cast<u32>(columns) * static_cast<u32>(rows) * 4;
    store_if_wanted(bytes, size);
    store_if_wanted(width, static_cast<u32>(columns));
    store_if_wanted(height, static_cast<u32>(rows));
    return size;
}

// The destination must hold the size reported by get_framebuffer_rgba_u8_size. The viewport is
// queried again here, so it must not grow between asking for the size and reading. Pixels come
// from the lower left corner of the framebuffer, whatever the viewport's x and y.
void RendererOpenGL::read_framebuffer_rgba_u8(void* dst) {
    u32 width = 0;
    u32 height = 0;
    if (!dst || get_framebuffer_rgba_u8_size(nullptr, &width, &height) == 0) return;

    set_pack_alignment_for_width(static_cast<int>(width));
    // A row length or skip left over from other code would space out or shift the rows, and the
    // pixels would run past the size that was reported.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // A bound render target has no back buffer to select, and is read as it stands.
    if (!gl_.glBindFramebuffer || get_gl_integer(GL_READ_FRAMEBUFFER_BINDING) == 0) glReadBuffer(GL_BACK);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                 dst);
    // The pack alignment is left at 1, not put back to what it was before the call.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

// The cached copy is stored even without a context; just the load into the fixed pipeline depends
// on one.
void RendererOpenGL::set_projection_matrix(const mat4& matrix, bool load_fixed_pipeline) {
    state_cache_.projection_matrix = matrix;
    if (load_fixed_pipeline && gl_.fixed_pipeline_ready()) load_matrix(GL_PROJECTION, matrix);
}

// Writing through the reference changes the cached matrix alone. The fixed pipeline sees the
// change after the next set_projection_matrix that asks for the load.
OMRIN_HOT mat4& RendererOpenGL::get_projection_matrix() {
    return state_cache_.projection_matrix;
}

void RendererOpenGL::set_view_matrix(const mat4& matrix, bool load_fixed_pipeline) {
    state_cache_.view_matrix = matrix;
    // The view matrix replaces the whole model-view matrix, so a model transform has to be
    // multiplied in afterwards.
    if (load_fixed_pipeline && gl_.fixed_pipeline_ready()) load_matrix(GL_MODELVIEW, matrix);
}

OMRIN_HOT mat4& RendererOpenGL::get_view_matrix() {
    return state_cache_.view_matrix;
}

void RendererOpenGL::set_viewport(int x, int y, int width, int height) {
    if (gl_.ready()) glViewport(x, y, width, height);
}

void RendererOpenGL::get_viewport(int* x, int* y, int* width, int* height) const {
    store_if_wanted(query_integers(GL_VIEWPORT), x, y, width, height);
}

// The pointer leads into a member that the next call overwrites; copy the four values (x, y,
// width, height) to keep them.
int* RendererOpenGL::get_viewport_ptr() {
    viewport_ = query_integers(GL_VIEWPORT);
    return viewport_.data();
}

void RendererOpenGL::set_scissor(int x, int y, int width, int height) {
    if (gl_.ready()) glScissor(x, y, width, height);
}

void RendererOpenGL::set_scissor_test_state(bool state) {
    if (!gl_.ready()) return;
    // Recorded after the readiness check, so that the cache does not claim a state that was never
    // sent. The depth and blending setters keep the same order.
    state_cache_.scissor_test = state;
    set_gl_capability(GL_SCISSOR_TEST, state);
}

void RendererOpenGL::set_color_mask_state(bool state) {
    if (gl_.ready()) glColorMask(state, state, state, state);
}

// With the depth test off OpenGL writes no depth either, whatever the depth mask says.
void RendererOpenGL::set_depth_test_state(bool state) {
    if (!gl_.ready()) return;
    state_cache_.depth_test = state;
    set_gl_capability(GL_DEPTH_TEST, state);
}

void RendererOpenGL::set_depth_mask_state(bool state) {
    if (!gl_.ready()) return;
    state_cache_.depth_mask = state;
    glDepthMask(state);
}

void RendererOpenGL::set_depth_func(int func) {
    if (!gl_.ready()) return;
    // The cache keeps the caller's code, while OpenGL gets the constant found for it: func 1 is
    // stored as 1 and sent as GL_LESS.
    state_cache_.depth_func = func;
    glDepthFunc(look_up(depth_funcs, func, GL_LESS));
}

void RendererOpenGL::set_blending_state(bool state) {
    if (!gl_.ready()) return;
    state_cache_.blend = state;
    set_gl_capability(GL_BLEND, state);
}

// The codes index blend_factors: src 2 with dst 5 gives GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA,
// the usual transparency.
void RendererOpenGL::set_blending_factors(RENDERER_BLEND_FACTOR src, RENDERER_BLEND_FACTOR dst) {
    if (!gl_.ready()) return;
    state_cache_.blend_src = src;
    state_cache_.blend_dst = dst;
    glBlendFunc(look_up(blend_factors, src, GL_ONE), look_up(blend_factors, dst, GL_ONE));
}

// Takes effect at once but bypasses pending_rasterizer_, so the next rasterizer_apply_state
// replaces these values with the pending ones.
void RendererOpenGL::set_polygon_offset(float factor, float units) {
    if (gl_.ready()) glPolygonOffset(factor, units);
}

void RendererOpenGL::set_polygon_offset_fill_state(bool state) {
    if (gl_.ready()) set_gl_capability(GL_POLYGON_OFFSET_FILL, state);
}

// This and the next three setters merely collect values; OpenGL sees them when
// rasterizer_apply_state is called.
void RendererOpenGL::rasterizer_set_cull_face_state(bool state) {
    pending_rasterizer_.cull_face_state = state;
}

void RendererOpenGL::rasterizer_set_cull_face(int face) {
    pending_rasterizer_.cull_face = static_cast<u32>(face);
}

void RendererOpenGL::rasterizer_set_polygon_mode(int face, int mode) {
    pending_rasterizer_.polygon_mode_face = static_cast<u32>(face);
    pending_rasterizer_.fill_mode = static_cast<u32>(mode);
}

void RendererOpenGL::rasterizer_set_multisample_state(bool state) {
    pending_rasterizer_.multisample_state = state;
}

void RendererOpenGL::rasterizer_set_polygon_offset(float factor, float units) {
    pending_rasterizer_.polygon_offset_factor = factor;
    pending_rasterizer_.polygon_offset_units = units;
    // Unlike the other rasterizer setters this one is also sent at once. The pending copy makes a
    // later rasterizer_apply_state send the same offset again.
    if (gl_.ready()) glPolygonOffset(factor, units);
}

// Sends the whole block, not just what changed, and keeps it, so later setters build on the values
// already applied.
bool RendererOpenGL::rasterizer_apply_state() {
    if (!gl_.ready()) return false;
    send_rasterizer_state(pending_rasterizer_, gl_.core_profile);
    return true;
}

void RendererOpenGL::enable_clip_distance(const char* name) {
    const GLenum distance = clip_distance(name);
    // An unknown or null name is passed over without an error.
    if (distance != 0 && gl_.ready()) glEnable(distance);
}

void RendererOpenGL::disable_clip_distance(const char* name) {
    const GLenum distance = clip_distance(name);
    if (distance != 0 && gl_.ready()) glDisable(distance);
}

} // namespace omrin
