/*
 * Declares the OpenGL implementation of the engine's renderer, with windows, targets, buffers,
 * programs, textures, queries and fixed-function state behind one interface. Its operations share
 * the function table that `start` loads, the state cache, and what `start` learned of the driver.
 * The renderer owns the windows and targets that it creates, whereas meshes, programs, textures
 * and GPU buffers come in as the caller's structures. A typical run creates a window, gives it a
 * context, calls `start`, and only then makes targets and draws.
 */
#pragma once

#include "renderer/opengl/gl_function_table.h"
#include "renderer/opengl/state_cache.h"

#include <omrin/renderer/renderer.h>

#include <array>
#include <memory>
#include <vector>

namespace omrin {

// Declarations are enough for the lists of `unique_ptr` below, provided that the constructor and
// destructor are defined where both types are complete: a `unique_ptr` cannot delete an incomplete
// type.
class RenderTargetOpenGL;
class RenderWindowOpenGL;

/// The built-in renderer. Each family of operations has a source file of its own in this folder, and
/// `Renderer` documents them. An operation that reaches OpenGL opens with `if (!gl_.ready(...))` and refuses.
class RendererOpenGL final : public Renderer {
public:
    RendererOpenGL();
    ~RendererOpenGL() override;

    /// False, and not started, without a current context.
    bool start() override;
    // Windows and targets stay in their lists. They go with a kill call or with the renderer
    // itself.
    bool stop() override;

    // Starting, windows and targets
    bool start_with_gl_func_log(bool log_gl_functions) override;
    // The renderer keeps ownership: end the window with `render_window_kill`, not with `delete`.
    RenderWindow* render_window_create() override;
    // False for null or for a window that this renderer does not own. After true, the pointer is
    // dead.
    bool render_window_kill(RenderWindow* window) override;
    bool render_window_kill_all() override;
    // The last step of `start`, which returns this result as its own.
    bool reset_render_states() override;
    // Owned by the renderer, like a window. The target has no framebuffer or attachments until one
    // of its own create functions has run.
    RenderTarget* render_target_create() override;
    bool render_target_kill_by_id(int id) override;
    bool render_target_kill(RenderTarget* target) override;
    bool render_target_kill_all() override;
    // Null when no target has this id. The pointer gives no ownership and ends when the target is
    // killed.
    RenderTarget* render_target_get_by_id(int id) const override;

    // Sampling a render target
    void render_target_bind_color_texture(RenderTarget* target, int color_index, int texture_unit) override;
    // Takes no index, since a target has at most one depth texture, while its colour textures form
    // a list.
    void render_target_bind_depth_texture(RenderTarget* target, int texture_unit) override;
    // Cube maps are bound to a target of their own in OpenGL and sampled by direction, so the
    // shader needs a samplerCube here.
    void render_target_bind_color_cube_texture(RenderTarget* target, int texture_unit) override;
    void render_target_bind_depth_cube_texture(RenderTarget* target, int texture_unit) override;

    // Framebuffers
    void framebuffer_bind(u32 framebuffer) override;
    u32 get_current_framebuffer() const override;
    // One width and height serve both framebuffers, unlike `framebuffer_blit`, which takes a size
    // for each.
    bool framebuffer_blit_color(u32 src, u32 dst, int width, int height) override;
    bool framebuffer_blit_color_to_current(u32 src, int width, int height) override;
    // Each rectangle is two corners, in the manner of glBlitFramebuffer, and not a corner and a
    // size. There, x0 = 0 and x1 = 64 cover columns 0 to 63, and swapping x0 and x1 on one side
    // mirrors the image.
    bool framebuffer_blit_rect(u32 src, int src_x0, int src_y0, int src_x1, int src_y1, u32 dst, int dst_x0,
                               int dst_y0, int dst_x1, int dst_y1, bool color, bool depth) override;
    // A blit in OpenGL reads from a single colour buffer, so a target with several colour textures
    // needs the attachment chosen on each side.
    bool framebuffer_blit_rect_attachments(u32 src, int src_x0, int src_y0, int src_x1, int src_y1, u32 dst,
                                           int dst_x0, int dst_y0, int dst_x1, int dst_y1, bool color,
                                           bool depth, int src_attachment, int dst_attachment) override;
    bool framebuffer_blit_all(u32 src, int src_width, int src_height, u32 dst, int dst_width,
                              int dst_height) override;
    // OpenGL copies depth only between framebuffers of the same depth format, and only with
    // nearest filtering, even when the sizes differ.
    bool framebuffer_blit(u32 src, int src_width, int src_height, u32 dst, int dst_width, int dst_height,
                          bool color, bool depth) override;
    bool framebuffer_blit_attachments(u32 src, int src_width, int src_height, u32 dst, int dst_width,
                                      int dst_height, bool color, bool depth, int src_attachment,
                                      int dst_attachment) override;

    // Errors and debug output
    bool set_debug_message_callback(RendererDebugCallback callback, void* user_param) override;
    // Reading an error in OpenGL also clears it, so an error taken here is gone for whoever asks
    // next.
    int check_gl_error(bool report, const char* label) override;
    const char* get_gl_error_string(int error) const override;

    // The driver's identity
    const char* get_gl_renderer() const override;
    // The strings of this group are not the caller's to free. They can be null, which is why
    // `describe_driver` tests the version and the renderer's name before logging them.
    const char* get_gl_vendor() const override;
    const char* get_glsl_version() const override;
    const char* get_gl_extensions() const override;
    const char* get_gl_version() const override;
    // `start` calls this before it loads the function table, so it must not depend on that table.
    bool get_gl_version_numbers(int* major, int* minor) const override;
    int get_gl_version_major() const override;
    int get_gl_version_minor() const override;

    // Texture limits and instancing
    int get_max_texture_image_units() const override;
    int get_max_texture_size() const override;
    bool is_instancing_supported() const override;
    float get_max_texture_anisotropy() const override;

    // GPU memory
    int get_gpu_memory_total_kb_nv() const override;
    // Such figures come from vendor extensions and not from OpenGL itself, so a driver may have no
    // answer.
    int get_gpu_memory_available_kb_nv() const override;
    int get_gpu_memory_usage_kb_nv() const override;
    int get_num_gpus_amd() const override;
    int get_gpu_memory_total_kb_amd(int gpu_index) const override;
    int get_gpu_memory_total_kb_ati() const override;
    int get_gpu_memory_usage_kb_amd() const override;
    int get_gpu_memory_texture_free_kb_ati() const override;
    int get_gpu_memory_vbo_free_kb_ati() const override;
    int get_gpu_memory_renderbuffer_free_kb_ati() const override;

    // Limits
    bool get_limit_by_name(const char* name, int* x, int* y, int* z, int* w) const override;
    int get_max_vertex_attribs() const override;
    int get_max_subroutines() const override;
    int get_max_texture_dimension() const override;
    // In OpenGL the combined limit covers all shader stages together, and a unit sampled by two
    // stages counts twice. The separate limits for the stages can therefore add up to more than
    // this.
    int get_max_combined_texture_image_units() const override;
    int get_max_viewport_dims() const override;
    int get_max_vertex_texture_image_units() const override;
    int get_max_color_attachments() const override;
    int get_max_samples() const override;
    bool get_max_compute_work_group_count(int* x, int* y, int* z) const override;
    // The axes have limits of their own, so a size that fits along x may be too large along z.
    // OpenGL also limits the product of the three.
    bool get_max_compute_work_group_size(int* x, int* y, int* z) const override;

    // Clearing
    void clear_color_buffer(const vec4& color) override;
    void clear_color_buffer_rgba(float r, float g, float b, float a) override;
    // Clears in OpenGL obey the scissor test and the write masks. With depth writes turned off, a
    // depth clear changes nothing, and with the scissor test on, only the box is cleared.
    void clear_depth_buffer(float depth) override;
    void clear_color_depth_buffers(const vec4& color, float depth) override;
    void clear_color_depth_buffers_rgba(float r, float g, float b, float a, float depth) override;

    // Reading the frame back
    u32 get_framebuffer_rgba_u8_size(u32* bytes, u32* width, u32* height) const override;
    // `dst` must have room for the whole frame, so ask `get_framebuffer_rgba_u8_size` first. At
    // four bytes a pixel, 640 by 480 takes 1228800 bytes.
    void read_framebuffer_rgba_u8(void* dst) override;

    // Camera matrices
    void set_projection_matrix(const mat4& matrix, bool load_fixed_pipeline) override;
    // The reference is writable. Assigning through it skips `set_projection_matrix`, so nothing
    // reaches the fixed pipeline that way.
    mat4& get_projection_matrix() override;
    void set_view_matrix(const mat4& matrix, bool load_fixed_pipeline) override;
    mat4& get_view_matrix() override;

    // Viewport and scissor
    void set_viewport(int x, int y, int width, int height) override;
    void get_viewport(int* x, int* y, int* width, int* height) const override;
    // Hands out a writable pointer, where `get_viewport` fills the caller's integers. A store
    // through it makes no OpenGL call by itself.
    int* get_viewport_ptr() override;
    void set_scissor(int x, int y, int width, int height) override;
    // The box from `set_scissor` has an effect only while this test is on.
    void set_scissor_test_state(bool state) override;

    // Write masks, depth test and blending
    void set_color_mask_state(bool state) override;
    void set_depth_test_state(bool state) override;
    // With the depth test off OpenGL writes no depth either, whatever this mask says. To write
    // depth for every fragment, keep the test on and let its comparison always pass.
    void set_depth_mask_state(bool state) override;
    void set_depth_func(int func) override;
    void set_blending_state(bool state) override;
    // With OpenGL's default equation the result is source times `src` plus destination times
    // `dst`. A source of 0.8 over 0.4 with both factors at one half gives 0.6. The factors matter
    // only while blending is on.
    void set_blending_factors(RENDERER_BLEND_FACTOR src, RENDERER_BLEND_FACTOR dst) override;

    // Rasterizer
    void rasterizer_set_cull_face_state(bool state) override;
    void rasterizer_set_cull_face(int face) override;
    void rasterizer_set_polygon_mode(int face, int mode) override;
    void rasterizer_set_multisample_state(bool state) override;
    // OpenGL shifts depth by `factor` times the polygon's depth slope plus `units` times the
    // smallest depth step sure to be resolved. With slope 0.01, factor 2 and units 4, that is 0.02
    // plus four such steps.
    void rasterizer_set_polygon_offset(float factor, float units) override;
    bool rasterizer_apply_state() override;

    // Mesh data and vertex buffers
    bool mesh_data_render_prepare(MeshData* data) override;
    bool mesh_data_render_prepare_separate_arrays(MeshData* data) override;
    // Belongs between the prepare and the finish call for the same mesh.
    void mesh_data_render_draw(MeshData* data) override;
    bool mesh_data_reserved() override;
    bool mesh_data_render_finish(MeshData* data) override;
    // Takes a bare buffer id and not a mesh, so a structure that still holds the id is not told of
    // its end.
    bool vertex_buffer_kill(u32 buffer) override;
    bool mesh_data_gpu_free(MeshData* data) override;
    bool mesh_data_vertex_buffer_alloc(MeshData* data) override;
    void set_vertex_index_buffer_usage_override(BUFFER_OBJECT_USAGE vertex_usage,
                                                BUFFER_OBJECT_USAGE index_usage) override;
    u32 vertex_buffer_create(i64 size, BUFFER_OBJECT_USAGE usage) override;
    void vertex_buffer_realloc(u32 buffer, i64 size, BUFFER_OBJECT_USAGE usage) override;
    void* vertex_buffer_map(u32 buffer) override;
    // Names no buffer, unlike the map call, so end one mapping before starting the next. OpenGL
    // refuses to draw from a buffer that is mapped in the ordinary way.
    void vertex_buffer_unmap() override;

    // Shader storage buffers by name, and memory barriers
    void set_shader_storage_buffer_usage_override(BUFFER_OBJECT_USAGE usage) override;
    u32 shader_storage_buffer_create(i64 size, BUFFER_OBJECT_USAGE usage, const void* data) override;
    bool shader_storage_buffer_kill(u32 buffer) override;
    void* shader_storage_buffer_map(u32 buffer) override;
    // Both numbers are in bytes, and the range has to lie inside the buffer. The pointer leads to
    // the byte at `offset`, not to the buffer's start.
    void* shader_storage_buffer_map_range(u32 buffer, i64 offset, i64 length) override;
    bool shader_storage_buffer_unmap() override;
    void shader_storage_buffer_bind(u32 buffer) override;
    // `binding_index` is the slot that a shader's storage block names in its binding.
    // `shader_storage_buffer_bind` takes no slot, so it does not say which block is to see the
    // buffer.
    void shader_storage_buffer_bind_base(u32 buffer, u32 binding_index) override;
    void memory_barrier(u32 flags) override;
    // Shader writes to storage buffers and images are not ordered against later reads by
    // themselves. The bits tell how the data will be used after the barrier, not how it was
    // written.
    void memory_barrier_gl(u32 gl_bits) override;
    u32 get_memory_barrier_bits(const char* names) const override;

    // GPU programs
    bool gpu_program_kill(GpuProgramData* program) override;
    bool gpu_program_shader_load_from_memory(GpuProgramData* program, GPU_SHADER_TYPE type,
                                             const char* source, int size) override;
    bool gpu_program_bind(GpuProgramData* program) override;
    bool gpu_program_unbind() override;
    GpuProgramData* gpu_program_get_current() const override;
    bool gpu_program_bind_std_vertex_attrib_locations(GpuProgramData* program) override;
    bool mesh_data_update_user_vertex_attrib_locations(GpuProgramData* program, MeshData* data) override;
    bool polyline_update_user_vertex_attrib_locations(GpuProgramData* program, PolylineData* data) override;
    bool mesh_data_update_instancing_attrib_locations(GpuProgramData* program, MeshData* data) override;
    bool gpu_program_bind_instancing_attrib_locations(GpuProgramData* program) override;
    // Linking again can move uniforms, so locations fetched earlier must be fetched anew. OpenGL
    // also sets the uniforms back to their initial values.
    bool gpu_program_link(GpuProgramData* program) override;
    // OpenGL validates a program against the state of the moment, so the answer can change once
    // textures or other bindings do.
    bool gpu_program_validate(GpuProgramData* program) override;
    // The three numbers count work groups, not invocations. With a local size of 8 by 8, covering
    // a 64 by 64 image takes x = 8, y = 8 and z = 1. A 0 on any axis runs nothing.
    bool gpu_program_run_compute(GpuProgramData* program, u32 x, u32 y, u32 z) override;
    // Needs no program from the caller, and the compiler's messages have the caller's own buffer
    // of `log_size` to go to.
    bool gpu_shader_check_compile(GPU_SHADER_TYPE type, const char* source, char* log, int log_size) override;
    bool gpu_program_rebuild(GpuProgramData* program) override;
    bool gpu_program_shader_reload_from_memory(GpuProgramData* program, GPU_SHADER_TYPE type,
                                               const char* source, int size) override;
    int gpu_program_get_vertex_attrib_location(GpuProgramData* program, const char* name) override;
    // OpenGL applies a chosen attribute location at the next link. Bind the locations before
    // `gpu_program_link`, as a program already linked keeps its old ones.
    bool gpu_program_bind_vertex_attrib_location(GpuProgramData* program, const char* name,
                                                 int index) override;
    // OpenGL gives -1 for a name that the linked program does not use, even if the source declares
    // it, and it ignores a value set at location -1.
    int gpu_program_get_uniform_location(GpuProgramData* program, const char* name) override;

    // Uniforms
    void gpu_program_set_uniform_1i(GpuProgramData* program, const char* name, int x) override;
    void gpu_program_set_uniform_1f(GpuProgramData* program, const char* name, float x) override;
    void gpu_program_set_uniform_2i(GpuProgramData* program, const char* name, int x, int y) override;
    void gpu_program_set_uniform_2f(GpuProgramData* program, const char* name, float x, float y) override;
    void gpu_program_set_uniform_3i(GpuProgramData* program, const char* name, int x, int y, int z) override;
    // With no program argument, the `_location` forms can only mean the program in use, so the
    // right one has to be bound first. Locations from one program mean nothing in another.
    void gpu_program_set_uniform_3f_location(int location, float x, float y, float z) override;
    void gpu_program_set_uniform_3f(GpuProgramData* program, const char* name, float x, float y,
                                    float z) override;
    void gpu_program_set_uniform_4i(GpuProgramData* program, const char* name, int x, int y, int z,
                                    int w) override;
    void gpu_program_set_uniform_1iv(GpuProgramData* program, const char* name, const int* values,
                                     int count) override;
    void gpu_program_set_uniform_2iv(GpuProgramData* program, const char* name, const int* values,
                                     int count) override;
    // By OpenGL's convention `count` is in vectors and not in integers: a count of 2 reads six
    // values here, and eight in the `4iv` form.
    void gpu_program_set_uniform_3iv(GpuProgramData* program, const char* name, const int* values,
                                     int count) override;
    void gpu_program_set_uniform_4iv(GpuProgramData* program, const char* name, const int* values,
                                     int count) override;
    void gpu_program_set_uniform_4f(GpuProgramData* program, const char* name, float x, float y, float z,
                                    float w) override;
    void gpu_program_set_uniform_1fv(GpuProgramData* program, const char* name, const float* values,
                                     int count) override;
    void gpu_program_set_uniform_2fv(GpuProgramData* program, const char* name, const vec2* values,
                                     int count) override;
    void gpu_program_set_uniform_3fv(GpuProgramData* program, const char* name, const vec3* values,
                                     int count) override;
    void gpu_program_set_uniform_4fv(GpuProgramData* program, const char* name, const vec4* values,
                                     int count) override;
    // OpenGL does not convert between the two precisions: a double uniform set through a float
    // call is an error, and so is the reverse.
    void gpu_program_set_uniform_1dv(GpuProgramData* program, const char* name, const double* values,
                                     int count) override;
    // The values are a flat array of doubles, where the float form takes vec2. With OpenGL's way
    // of counting, a count of 3 reads six doubles.
    void gpu_program_set_uniform_2dv(GpuProgramData* program, const char* name, const double* values,
                                     int count) override;
    void gpu_program_set_uniform_3dv(GpuProgramData* program, const char* name, const double* values,
                                     int count) override;
    void gpu_program_set_uniform_4dv(GpuProgramData* program, const char* name, const double* values,
                                     int count) override;
    // Each matrix is nine floats with no padding in between, so a count of 2 reads 18. A 3 by 3
    // matrix stored as padded rows or columns of four has to be repacked first.
    void gpu_program_set_uniform_3x3fv(GpuProgramData* program, const char* name, const float* matrices,
                                       int count) override;
    // Sixteen floats for each matrix, so a count of 2 reads 32.
    void gpu_program_set_uniform_4x4fv(GpuProgramData* program, const char* name, const float* matrices,
                                       int count) override;
    void gpu_program_set_uniform_1i_location(int location, int x) override;
    void gpu_program_set_uniform_1f_location(int location, float x) override;
    void gpu_program_set_uniform_2i_location(int location, int x, int y) override;
    void gpu_program_set_uniform_2f_location(int location, float x, float y) override;
    void gpu_program_set_uniform_3i_location(int location, int x, int y, int z) override;
    void gpu_program_set_uniform_4i_location(int location, int x, int y, int z, int w) override;
    void gpu_program_set_uniform_4f_location(int location, float x, float y, float z, float w) override;
    void gpu_program_set_uniform_4fv_location(int location, const vec4* values, int count) override;
    void gpu_program_set_uniform_3x3fv_location(int location, const float* matrices, int count) override;
    void gpu_program_set_uniform_4x4fv_location(int location, const float* matrices, int count) override;
    // Takes a 64-bit handle, as bindless textures use. OpenGL requires the texture to be resident
    // while a shader samples through its handle.
    void gpu_program_set_uniform_1ui64(GpuProgramData* program, const char* name, u64 handle) override;
    void gpu_program_set_uniform_1ui64v(GpuProgramData* program, const char* name, const u64* handles,
                                        int count) override;
    void gpu_program_set_uniform_1ui64_location(int location, u64 handle) override;
    // The count comes before the array here, the other way round from the other array setters.
    void gpu_program_set_uniform_1ui64v_location(int location, int count, const u64* handles) override;
    // OpenGL checks the type of the uniform: a `uint` takes these calls, and the signed `i` forms
    // are an error on it.
    void gpu_program_set_uniform_1ui(GpuProgramData* program, const char* name, u32 x) override;
    void gpu_program_set_uniform_2ui(GpuProgramData* program, const char* name, u32 x, u32 y) override;
    void gpu_program_set_uniform_3ui(GpuProgramData* program, const char* name, u32 x, u32 y, u32 z) override;
    void gpu_program_set_uniform_4ui(GpuProgramData* program, const char* name, u32 x, u32 y, u32 z,
                                     u32 w) override;
    void gpu_program_set_uniform_1d(GpuProgramData* program, const char* name, double x) override;
    void gpu_program_set_uniform_2d(GpuProgramData* program, const char* name, double x, double y) override;
    void gpu_program_set_uniform_3d(GpuProgramData* program, const char* name, double x, double y,
                                    double z) override;
    void gpu_program_set_uniform_4d(GpuProgramData* program, const char* name, double x, double y, double z,
                                    double w) override;

    // Uniform blocks, storage blocks and deferred uniforms
    int gpu_program_get_uniform_block_size(GpuProgramData* program, const char* block_name,
                                           u32 block_index) override;
    // In OpenGL 0 is a valid block index, and an unknown name gives GL_INVALID_INDEX, so a test
    // for 0 does not detect failure.
    u32 gpu_program_get_uniform_block_index(GpuProgramData* program, const char* block_name) override;
    // Joins two numberings. `block_index` is the block's place in the program, and `binding` is
    // the slot where a buffer is attached: block 0 with binding 3 reads the buffer bound at index
    // 3.
    bool gpu_program_set_uniform_block_binding(GpuProgramData* program, u32 block_index,
                                               u32 binding) override;
    // Each output array needs room for `count` integers, one for each name.
    bool gpu_program_get_uniform_size_and_offset(GpuProgramData* program, const char** uniform_names,
                                                 int count, int* sizes, int* offsets) override;
    // A stride is the distance in bytes between neighbouring elements, which can be more than an
    // element's size. In the std140 layout an array of float has a stride of 16, not 4.
    bool gpu_program_get_uniform_array_stride(GpuProgramData* program, const char** uniform_names, int count,
                                              int* strides) override;
    bool gpu_program_set_shader_storage_block_binding(GpuProgramData* program, u32 block_index,
                                                      u32 binding) override;
    // Storage blocks are numbered apart from uniform blocks, so an index from here must not go to
    // `gpu_program_set_uniform_block_binding`.
    u32 gpu_program_get_shader_storage_block_index(GpuProgramData* program, const char* block_name) override;
    bool gpu_program_bind_uniforms(GpuProgramData* program) override;
    bool gpu_program_optimize_uniforms(GpuProgramData* program) override;

    // Textures
    bool texture_unbind_all() override;
    bool texture_unbind_unit(int unit) override;
    bool texture_bind(TextureData* texture, int unit) override;
    bool texture_activate(TextureData* texture, int unit) override;
    bool gl_texture_cube_bind(u32 texture, int unit) override;
    // These binding calls take a bare OpenGL id, which does not tell the kind of texture. The
    // function's name has to match the kind that the id was created as.
    bool gl_texture_2d_bind(u32 texture, int unit) override;
    bool gl_texture_2d_multisample_bind(u32 texture, int unit) override;
    bool gl_texture_rect_bind(u32 texture, int unit) override;
    bool texture_unload(TextureData* texture) override;
    bool texture_1d_create(TextureData* texture, int unit) override;
    bool texture_1d_update(TextureData* texture, int x_offset, int width) override;
    bool texture_2d_create(TextureData* texture, int unit) override;
    // The vertical offset comes before the horizontal one, here and in the call below. Both are
    // int, so the compiler does not notice a swap: for a block at column 16, row 4, pass 4 and
    // then 16.
    bool texture_2d_update(TextureData* texture, int y_offset, int x_offset, int width, int height,
                           bool refill_pixel_buffer) override;
    bool texture_2d_update_from_pixels(TextureData* texture, int y_offset, int x_offset, int width,
                                       int height, bool reserved, const void* pixels) override;
    bool texture_cube_create(TextureData* texture, int unit) override;
    bool texture_cube_update(TextureData* texture) override;
    // OpenGL takes values from 1.0, which means no anisotropy. `get_max_texture_anisotropy` is
    // there for the upper limit.
    void texture_set_anisotropy(TextureData* texture, float anisotropy) override;
    void texture_set_addressing_mode(TextureData* texture, SAMPLER_ADDRESSING_MODE mode) override;
    void texture_set_filtering_mode(TextureData* texture, SAMPLER_FILTERING_MODE mode) override;
    bool texture_2d_read_pixels_rgb_u8(TextureData* texture) override;
    bool texture_2d_read_pixels_rgba_u8(TextureData* texture) override;
    int texture_get_gpu_memory_size(TextureData* texture) override;
    void set_texture_1d_state(bool state) override;
    // These switches belong to the fixed pipeline. Shaders sample a bound texture whatever they
    // say, and a core profile rejects glEnable(GL_TEXTURE_2D).
    void set_texture_2d_state(bool state) override;
    void set_texture_3d_state(bool state) override;
    void set_texture_cube_state(bool state) override;
    void set_texture_state(TextureData* texture, bool state) override;
    void gl_texture_kill(u32 texture) override;
    u32 gl_texture_rect_create(int width, int height, PIXEL_FORMAT format, bool compress, bool mipmaps,
                               const void* pixels) override;
    u32 gl_texture_2d_create(int width, int height, PIXEL_FORMAT format, bool compress, bool mipmaps,
                             const void* pixels) override;
    void gl_texture_2d_bind_uncached(u32 texture, int unit) override;
    void gl_texture_rect_bind_uncached(u32 texture, int unit) override;
    // Image units are numbered apart from texture units, so image unit 0 and texture unit 0 can
    // hold different textures. Shader writes through an image need a memory barrier before they
    // are read elsewhere.
    bool texture_image_bind(TextureData* texture, int unit, DATA_ACCESS_TYPE access) override;
    // A resident texture stays so until `texture_bindless_make_non_resident`, and residency
    // belongs to the context in which it was set.
    bool texture_bindless_make_resident(TextureData* texture) override;
    bool texture_bindless_make_non_resident(TextureData* texture) override;

    // Win32 bitmap fonts
    bool bitmap_font_win32_create(FontData* font) override;
    bool bitmap_font_win32_kill(FontData* font) override;
    bool bitmap_font_win32_render(FontData* font, int x, int y, float r, float g, float b, float a,
                                  const char* text, int length) override;
    bool bitmap_font_win32_render_3d(FontData* font, float x, float y, float z, float r, float g, float b,
                                     float a, const char* text, int length) override;
    bool bitmap_font_win32_render_begin(FontData* font) override;
    // For the texts of one run: call it between `bitmap_font_win32_render_begin` and
    // `bitmap_font_win32_render_end`.
    bool bitmap_font_win32_render_text(FontData* font, int x, int y, float r, float g, float b, float a,
                                       const char* text, int length) override;
    bool bitmap_font_win32_render_end() override;
    bool bitmap_font_reserved_a() override;
    bool bitmap_font_reserved_b() override;

    // Synchronisation, the attribute stack, clipping and fixed-function matrices
    void finish() override;
    // A flush sends pending commands on their way and returns. `finish` also waits until they are
    // done, which stalls the caller.
    void flush() override;
    void push_all_attribs() override;
    // Pushes and pops have to balance, as OpenGL's attribute stack has a limited depth. The stack
    // does not exist in a core profile.
    void pop_attribs() override;
    void enable_clip_distance(const char* name) override;
    void disable_clip_distance(const char* name) override;
    void fixed_pipeline_set_matrices(const float* projection, const float* view, const float* model,
                                     const float* texture) override;
    void fixed_pipeline_load_identity(bool projection, bool modelview, bool texture) override;

    // Vertex pools
    bool vertex_pool_render(VertexPoolData* data) override;
    bool vertex_pool_render_prepare(VertexPoolData* data) override;
    bool vertex_pool_render_draw(VertexPoolData* data) override;
    bool vertex_pool_render_finish(VertexPoolData* data) override;
    bool vertex_pool_gpu_free(VertexPoolData* data) override;
    void vertex_pool_memory_barrier() override;

    // Lines, and fixed-function lights and materials
    void set_line_width(float width) override;
    // OpenGL reads the pattern from its lowest bit, and each bit covers `factor` pixels. Pattern
    // 0x00FF with factor 2 draws 16 pixels and then leaves 16 blank.
    void set_line_stipple(int factor, u16 pattern) override;
    void draw_line(const vec4& p0, const vec4& color0, const vec4& p1, const vec4& color1) override;
    void fixed_pipeline_set_light_colors(int light, const vec4& ambient, const vec4& diffuse,
                                         const vec4& specular) override;
    void fixed_pipeline_set_light_ambient(int light, const vec4& color) override;
    void fixed_pipeline_set_light_diffuse(int light, const vec4& color) override;
    void fixed_pipeline_set_light_specular(int light, const vec4& color) override;
    void fixed_pipeline_set_material(const vec4& ambient, const vec4& diffuse, const vec4& specular,
                                     float shininess) override;
    void fixed_pipeline_set_material_ambient(const vec4& color) override;
    void fixed_pipeline_set_material_diffuse(const vec4& color) override;
    void fixed_pipeline_set_material_specular(const vec4& color) override;
    // OpenGL accepts 0 to 128, and the higher the exponent, the smaller the highlight.
    void fixed_pipeline_set_material_shininess(float shininess) override;

    // Polylines
    bool polyline_render_prepare(PolylineData* data) override;
    bool polyline_render_prepare_legacy(PolylineData* data) override;
    void polyline_render_draw(PolylineData* data, int first, int count) override;
    bool polyline_render_finish(PolylineData* data) override;
    void polyline_gpu_free(PolylineData* data) override;

    // Polygon offset and shadow maps
    void set_polygon_offset(float factor, float units) override;
    // The offset from `set_polygon_offset` reaches filled polygons only while this is on.
    void set_polygon_offset_fill_state(bool state) override;
    void shadow_map_bind(RenderTarget* target, int texture_unit, const mat4* light_projection,
                         const mat4* light_view, GpuProgramData* program) override;
    // Goes with `shadow_map_bind`, so pass the same target and texture unit.
    void shadow_map_unbind(RenderTarget* target, int texture_unit) override;
    void shadow_map_depth_pass_begin() override;
    void shadow_map_depth_pass_end() override;
    // With comparison on, a lookup gives the outcome of the depth test and not the depth. The
    // shader must then use a shadow sampler, since OpenGL leaves the result undefined for an
    // ordinary sampler, and for a shadow sampler with comparison off.
    void render_target_depth_compare_enable(RenderTarget* target, int texture_unit) override;
    void render_target_depth_compare_disable(RenderTarget* target, int texture_unit) override;

    // GPU buffers
    bool gpu_buffer_alloc(GpuBufferData* buffer, GPU_BUFFER_TYPE type, BUFFER_OBJECT_USAGE usage, i64 size,
                          const void* data) override;
    bool gpu_buffer_free(GpuBufferData* buffer) override;
    // Offset and size are in bytes, and the range must fit in the storage that the buffer already
    // has: a partial write in OpenGL does not make it grow.
    bool gpu_buffer_sub_data_write(GpuBufferData* buffer, i64 offset, i64 size, const void* src) override;
    bool gpu_buffer_sub_data_read(GpuBufferData* buffer, i64 offset, i64 size, void* dst) override;
    // Source and destination may be one buffer in OpenGL, but then the two ranges must not
    // overlap. Copying 100 bytes from offset 0 to offset 50 of the same buffer is refused.
    bool gpu_buffer_copy(GpuBufferData* src, GpuBufferData* dst, i64 read_offset, i64 write_offset,
                         i64 size) override;
    // The overrides are stored in an array that ends at GPU_BUFFER_TEXTURE, so a type numbered
    // after that one needs a longer array.
    bool set_gpu_buffer_usage_override(GPU_BUFFER_TYPE type, BUFFER_OBJECT_USAGE usage) override;
    BUFFER_OBJECT_USAGE get_gpu_buffer_usage_override(GPU_BUFFER_TYPE type) const override;
    void gpu_buffer_bind(GpuBufferData* buffer) override;
    void gpu_buffer_unbind(GpuBufferData* buffer) override;
    void* gpu_buffer_map(GpuBufferData* buffer, const char* access) override;
    void* gpu_buffer_map_range(GpuBufferData* buffer, i64 offset, i64 length,
                               const char* access_bits) override;
    // Matters for a range mapped with explicit flushing. In OpenGL the offset then counts from the
    // start of the mapped range: with a mapping that begins at byte 256, a change to bytes 300 to
    // 309 is offset 44, length 10.
    void gpu_buffer_flush_mapped_range(GpuBufferData* buffer, i64 offset, i64 length) override;
    // The pointer from the map call is dead after this, so keep no copies of it.
    void gpu_buffer_unmap(GpuBufferData* buffer) override;
    void gpu_buffer_bind_base(GpuBufferData* buffer, u32 index) override;
    // OpenGL wants the offset to be a multiple of an alignment that the driver sets. For uniform
    // buffers with an alignment of 256, blocks of 100 bytes go at 0, 256 and 512.
    void gpu_buffer_bind_range(GpuBufferData* buffer, u32 index, i64 offset, i64 size) override;
    // Takes no size, since the block in the program determines it. The program therefore has to be
    // linked before this call.
    bool gpu_buffer_alloc_uniform_buffer(GpuBufferData* buffer, BUFFER_OBJECT_USAGE usage,
                                         GpuProgramData* program, const char* block_name,
                                         const void* src) override;
    bool gpu_buffer_alloc_uniform_buffer_v2(GpuBufferData* buffer, BUFFER_OBJECT_USAGE usage,
                                            GpuProgramData* program, u32 block_index,
                                            const void* src) override;
    bool gpu_buffer_alloc_shader_storage_buffer(GpuBufferData* buffer, BUFFER_OBJECT_USAGE usage, i64 size,
                                                const void* src) override;
    // An atomic counter in OpenGL takes four bytes, so the counter at index 3 lies at byte 12.
    bool gpu_buffer_atomic_counter_set_value(GpuBufferData* buffer, int index, u32 value) override;
    bool gpu_buffer_atomic_counter_get_value(GpuBufferData* buffer, int index, u32* value) override;

    // Pipeline-statistics queries
    u32 query_create() override;
    void query_kill(u32 query) override;
    // OpenGL allows one active query on a target at a time. End it with the same target name
    // before beginning another there.
    bool query_begin(u32 query, const char* target_name) override;
    bool query_end(u32 query, const char* target_name) override;
    // Results arrive some time after the query ends. Polling here lets the caller go on with other
    // work in the meantime.
    bool query_is_result_available(u32 query) override;
    // Asking before the result is available makes OpenGL wait for the GPU to reach the end of the
    // query.
    u32 query_get_result(u32 query) override;

    /// OpenGL's usage hint for a buffer; GL_STATIC_DRAW for any value it does not know.
    static GLenum gl_buffer_usage(BUFFER_OBJECT_USAGE usage);

private:
    // Besides logging, this sets the flags that rest on extension names, so `start` calls it only
    // when there is a window to ask.
    void describe_driver(RenderWindow& window);
    bool version_at_least(int major, int minor) const;

    // Texture helpers; the unpack and pack alignments go by the row's width in pixels.
    static GLenum gl_texture_target(int texture_type);
    // OpenGL takes each row to start at a multiple of the alignment, which is 4 by default. A row
    // of 5 RGB pixels is 15 bytes and would be read as 16, shifting the rows after it. A width
    // that is a multiple of 4 fits at any whole number of bytes per pixel.
    static void set_unpack_alignment_for_width(int width);
    // The same rule for reading back, where a wrong alignment would also write past a tightly
    // packed destination.
    static void set_pack_alignment_for_width(int width);
    void texture_cube_face_upload(TextureData& texture, int face, GLenum internal_format, GLenum format,
                                  GLenum type);
    bool read_2d_pixels(TextureData* texture, size_t channels, GLenum gl_format);
    u32 create_bare_texture(GLenum target, int width, int height, PIXEL_FORMAT format, bool compress,
                            bool mipmaps, const void* pixels);

    // The texture operations' messages: "OpenGL renderer - " and the text, cut to fit the buffer.
    void trace_error(const char* format, ...) OMRIN_PRINTF(2, 3);
    // The positions count the hidden `this` as the first argument, so the format is 2 and its
    // values start at 3. A static function would need 1 and 2.
    void trace_debug(const char* format, ...) OMRIN_PRINTF(2, 3);

    // The part of a mesh prepare that uploads or sets up; a store on the GPU as it stands does not reach it.
    [[gnu::noinline]] bool prepare_changed_store(MeshData* data, bool vertex_arrays);

    // Programs
    bool compile_shader(GpuProgramData& program, GPU_SHADER_TYPE type, const char* source, u32* shader);
    // OpenGL does not keep subroutine selections with the program: they are lost whenever a
    // program is put in use, so they have to be sent again after each bind.
    void send_subroutine_selections(GpuProgramData& program);

    // Unlike the bare OpenGL queries, these give zeros when the renderer is not ready.
    std::array<int, 4> query_integers(GLenum name) const;
    // Takes the extension's name beside the query, because asking for a value that the driver does
    // not know raises an OpenGL error.
    int query_vendor_integer(const char* extension, GLenum name) const;
    // For limits that OpenGL reports one axis at a time, at index 0, 1 and 2, and not all in one
    // call.
    bool query_per_axis(GLenum name, int* x, int* y, int* z) const;

    // Every target refers to this table and to the cache below. Members are destroyed in reverse
    // order, so both must stay declared before `render_targets_`.
    GLFunctionTable gl_;
    RendererOpenGLStateCache state_cache_;
    Renderer_Rasterizer_State pending_rasterizer_;
    std::array<int, 4> viewport_{};
    std::array<char, 16384> message_buffer_{};

    std::vector<std::unique_ptr<RenderWindowOpenGL>> render_windows_;
    std::vector<std::unique_ptr<RenderTargetOpenGL>> render_targets_;

    // What start() learns of the driver.
    bool log_gl_functions_ = false;
    // 0 until `start` has read the version. `start` fills these before it asks `version_at_least`.
    int gl_version_major_ = 0;
    int gl_version_minor_ = 0;
    // This flag and the next two come from the extension list of the current window, so they stay
    // false if `start` finds no window.
    bool s3tc_supported_ = false;
    bool shader_subroutine_supported_ = false;
    bool bindless_supported_ = false;
    bool rectangle_textures_supported_ = false; ///< OpenGL 3.1, or its extension on 2.1.
    int max_vertex_attribs_ = 0;

    // Reused by every compile and link that fails. They grow, and never shrink.
    std::vector<char> shader_log_;
    std::vector<char> program_log_;

    // Indexed by GPU_BUFFER_TYPE.
    std::array<BUFFER_OBJECT_USAGE, GPU_BUFFER_TEXTURE + 1> buffer_usage_overrides_{};
    bool bitmap_font_run_open_ = false; ///< Between bitmap_font_win32_render_begin and _end.
};

} // namespace omrin
