// A renderer built outside the library, as a plug-in library or a host would build one: it refuses
// everything, answers two questions of its own and says when it is destroyed.
#pragma once

#include <omrin/renderer/renderer.h>

// Its operations ignore what they are given.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace omrin::test {

// Implements the Renderer interface with bodies that make no graphics calls, so code holding a
// Renderer can be exercised against predictable answers. An operation that returns a value returns
// {}, which becomes false, zero or a null pointer according to its return type; the exceptions are
// the vendor string, the maximum texture size and the two camera matrix getters. The overridden
// operations do not read their arguments, write to their output parameters or remember an earlier
// call, so they may be called in any order. The constructor names the renderer through base
// setters and stores the caller's flag, which the destructor raises.
class StubRenderer : public Renderer {
public:
    // The flag is borrowed and is not cleared here, so the caller sets it to false first and keeps
    // it alive until this object is gone. Passing nothing leaves the pointer null and turns the
    // report off. Being explicit, the constructor stops a bare bool* from turning into a renderer
    // unnoticed.
    explicit StubRenderer(bool* destroyed = nullptr) : destroyed_(destroyed) {
        // String literals live for the whole run of the library or program that contains them, so
        // these names do not depend on any temporary buffer built here.
        set_name("Stub");
        set_description("A renderer that draws nothing.");
        // This is only the initial API name. The using-declaration below gives set_api_name public
        // access in this class whatever its access in the base, so a holder of a StubRenderer can
        // replace the name after construction.
        set_api_name("Stub API");
    }

    // The override compiles only because the base destructor is virtual, which means that deleting
    // through a Renderer pointer also arrives here. The body runs before the members and the base
    // are torn down, so the flag turns true while the base destructor has yet to run.
    ~StubRenderer() override {
        // The write goes to memory owned by the creator. A flag that had already left scope would
        // be written through a dangling pointer, so declare the flag before the renderer when both
        // are locals.
        if (destroyed_) *destroyed_ = true;
    }

    using Renderer::set_api_name;

    // Starting, windows and targets
    bool start_with_gl_func_log(bool log_gl_functions) override { return {}; }
    // The null result means there is no window to pass on, and a caller has to check it before
    // use. Nothing is counted either, so a second call gives the same answer as the first.
    RenderWindow* render_window_create() override { return {}; }
    bool render_window_kill(RenderWindow* window) override { return {}; }
    // Returns false although there is nothing to destroy. Cleanup code that treats false as an
    // error will therefore report one even when no window was ever requested.
    bool render_window_kill_all() override { return {}; }
    bool reset_render_states() override { return {}; }
    // Creation yields null and lookup by id yields null for any id, so the two agree: no target
    // ever exists. The kill operations answer false for the same input, including a null target.
    RenderTarget* render_target_create() override { return {}; }
    bool render_target_kill_by_id(int id) override { return {}; }
    bool render_target_kill(RenderTarget* target) override { return {}; }
    bool render_target_kill_all() override { return {}; }
    RenderTarget* render_target_get_by_id(int id) const override { return {}; }

    // Sampling a render target
    void render_target_bind_color_texture(RenderTarget* target, int color_index, int texture_unit) override {}
    void render_target_bind_depth_texture(RenderTarget* target, int texture_unit) override {}
    void render_target_bind_color_cube_texture(RenderTarget* target, int texture_unit) override {}
    void render_target_bind_depth_cube_texture(RenderTarget* target, int texture_unit) override {}

    // Framebuffers
    void framebuffer_bind(u32 framebuffer) override {}
    // Zero is the name of the default framebuffer in OpenGL, so the answer reads as a plausible
    // value and not as a failure. It stays zero after framebuffer_bind: binding 5 and then asking
    // still gives 0.
    u32 get_current_framebuffer() const override { return {}; }
    bool framebuffer_blit_color(u32 src, u32 dst, int width, int height) override { return {}; }
    bool framebuffer_blit_color_to_current(u32 src, int width, int height) override { return {}; }
    // The rectangles are not validated, so an empty, flipped or negative one gets the same false
    // as a well-formed one. A test cannot use this result to tell good coordinates from bad.
    bool framebuffer_blit_rect(u32 src, int src_x0, int src_y0, int src_x1, int src_y1, u32 dst, int dst_x0,
                               int dst_y0, int dst_x1, int dst_y1, bool color, bool depth) override {
        return {};
    }
    // The two attachment indices come last, after the color and depth switches. Integers and bools
    // convert to each other silently, so a misplaced argument still compiles at the call site.
    bool framebuffer_blit_rect_attachments(u32 src, int src_x0, int src_y0, int src_x1, int src_y1, u32 dst,
                                           int dst_x0, int dst_y0, int dst_x1, int dst_y1, bool color,
                                           bool depth, int src_attachment, int dst_attachment) override {
        return {};
    }
    bool framebuffer_blit_all(u32 src, int src_width, int src_height, u32 dst, int dst_width,
                              int dst_height) override {
        return {};
    }
    bool framebuffer_blit(u32 src, int src_width, int src_height, u32 dst, int dst_width, int dst_height,
                          bool color, bool depth) override {
        return {};
    }
    bool framebuffer_blit_attachments(u32 src, int src_width, int src_height, u32 dst, int dst_width,
                                      int dst_height, bool color, bool depth, int src_attachment,
                                      int dst_attachment) override {
        return {};
    }

    // Errors and debug output
    bool set_debug_message_callback(RendererDebugCallback callback, void* user_param) override { return {}; }
    // Zero matches GL_NO_ERROR, so an error check passes even straight after an operation that
    // returned false. Refusals show up only in the return values, and the label is not printed
    // even when report is true.
    int check_gl_error(bool report, const char* label) override { return {}; }
    // The result is null, not an empty string, for any code including zero. Constructing a
    // std::string from it or printing it with %s is undefined, so test the pointer first.
    const char* get_gl_error_string(int error) const override { return {}; }

    // The driver's identity
    const char* get_gl_renderer() const override { return {}; }
    // One of the two distinctive answers. A caller that reads this text knows that the call
    // reached this class, whereas the neighbouring identity queries give null and could not show
    // it.
    const char* get_gl_vendor() const override { return "omrin tests"; }
    const char* get_glsl_version() const override { return {}; }
    const char* get_gl_extensions() const override { return {}; }
    const char* get_gl_version() const override { return {}; }
    // Neither major nor minor is written, so variables passed in keep their previous contents.
    // Initialise them before the call, or look at the false result before using them.
    bool get_gl_version_numbers(int* major, int* minor) const override { return {}; }
    int get_gl_version_major() const override { return {}; }
    int get_gl_version_minor() const override { return {}; }

    // Texture limits and instancing
    int get_max_texture_image_units() const override { return {}; }
    // The other distinctive answer. The queries just before and after it give 0 and false, so 77
    // shows that the call landed on this operation and not on a neighbour.
    int get_max_texture_size() const override { return 77; }
    bool is_instancing_supported() const override { return {}; }
    float get_max_texture_anisotropy() const override { return {}; }

    // GPU memory
    int get_gpu_memory_total_kb_nv() const override { return {}; }
    int get_gpu_memory_available_kb_nv() const override { return {}; }
    int get_gpu_memory_usage_kb_nv() const override { return {}; }
    // With zero GPUs reported, a loop over gpu indices from 0 up to this count runs no iterations.
    // The total query that takes an index gives 0 for any value, so an index out of range is not
    // detected.
    int get_num_gpus_amd() const override { return {}; }
    int get_gpu_memory_total_kb_amd(int gpu_index) const override { return {}; }
    int get_gpu_memory_total_kb_ati() const override { return {}; }
    int get_gpu_memory_usage_kb_amd() const override { return {}; }
    int get_gpu_memory_texture_free_kb_ati() const override { return {}; }
    int get_gpu_memory_vbo_free_kb_ati() const override { return {}; }
    int get_gpu_memory_renderbuffer_free_kb_ati() const override { return {}; }

    // Limits
    bool get_limit_by_name(const char* name, int* x, int* y, int* z, int* w) const override { return {}; }
    int get_max_vertex_attribs() const override { return {}; }
    int get_max_subroutines() const override { return {}; }
    // Stays at zero and does not follow the 77 of get_max_texture_size, so the two must not be
    // expected to agree on this renderer.
    int get_max_texture_dimension() const override { return {}; }
    int get_max_combined_texture_image_units() const override { return {}; }
    int get_max_viewport_dims() const override { return {}; }
    int get_max_vertex_texture_image_units() const override { return {}; }
    int get_max_color_attachments() const override { return {}; }
    int get_max_samples() const override { return {}; }
    // The three counts are not filled in, not even with zeros. A caller that skips the false
    // result reads whatever its own variables held before.
    bool get_max_compute_work_group_count(int* x, int* y, int* z) const override { return {}; }
    bool get_max_compute_work_group_size(int* x, int* y, int* z) const override { return {}; }

    // Clearing
    void clear_color_buffer(const vec4& color) override {}
    void clear_color_buffer_rgba(float r, float g, float b, float a) override {}
    void clear_depth_buffer(float depth) override {}
    void clear_color_depth_buffers(const vec4& color, float depth) override {}
    void clear_color_depth_buffers_rgba(float r, float g, float b, float a, float depth) override {}

    // Reading the frame back
    u32 get_framebuffer_rgba_u8_size(u32* bytes, u32* width, u32* height) const override { return {}; }
    // Agrees with the zero size above: nothing is written to dst, so an empty allocation or a null
    // pointer is enough here.
    void read_framebuffer_rgba_u8(void* dst) override {}

    // Camera matrices
    void set_projection_matrix(const mat4& matrix, bool load_fixed_pipeline) override {}
    // Hands out the object's own storage, so a write through the reference persists and the
    // reference is valid only while this renderer lives. The view getter returns the same storage:
    // after changing an element here, get_view_matrix shows the changed element too.
    mat4& get_projection_matrix() override { return matrix_; }
    void set_view_matrix(const mat4& matrix, bool load_fixed_pipeline) override {}
    mat4& get_view_matrix() override { return matrix_; }

    // Viewport and scissor
    void set_viewport(int x, int y, int width, int height) override {}
    // The four outputs keep their old values and there is no return value to reveal it, so
    // initialise them before calling.
    void get_viewport(int* x, int* y, int* width, int* height) const override {}
    // Null, where a caller might index four integers straight away; the pointer has to be tested
    // before reading element 0.
    int* get_viewport_ptr() override { return {}; }
    void set_scissor(int x, int y, int width, int height) override {}
    void set_scissor_test_state(bool state) override {}

    // Write masks, depth test and blending
    void set_color_mask_state(bool state) override {}
    void set_depth_test_state(bool state) override {}
    void set_depth_mask_state(bool state) override {}
    void set_depth_func(int func) override {}
    void set_blending_state(bool state) override {}
    void set_blending_factors(RENDERER_BLEND_FACTOR src, RENDERER_BLEND_FACTOR dst) override {}

    // Rasterizer
    void rasterizer_set_cull_face_state(bool state) override {}
    void rasterizer_set_cull_face(int face) override {}
    void rasterizer_set_polygon_mode(int face, int mode) override {}
    void rasterizer_set_multisample_state(bool state) override {}
    void rasterizer_set_polygon_offset(float factor, float units) override {}
    // The rasterizer setters above record nothing, so there is no pending state to apply and the
    // answer is false however many of them were called.
    bool rasterizer_apply_state() override { return {}; }

    // Mesh data and vertex buffers
    bool mesh_data_render_prepare(MeshData* data) override { return {}; }
    bool mesh_data_render_prepare_separate_arrays(MeshData* data) override { return {}; }
    void mesh_data_render_draw(MeshData* data) override {}
    bool mesh_data_reserved() override { return {}; }
    bool mesh_data_render_finish(MeshData* data) override { return {}; }
    bool vertex_buffer_kill(u32 buffer) override { return {}; }
    bool mesh_data_gpu_free(MeshData* data) override { return {}; }
    bool mesh_data_vertex_buffer_alloc(MeshData* data) override { return {}; }
    void set_vertex_index_buffer_usage_override(BUFFER_OBJECT_USAGE vertex_usage,
                                                BUFFER_OBJECT_USAGE index_usage) override {}
    // Zero is the name OpenGL reserves for no buffer object, so the result cannot be mistaken for
    // a real buffer. The size is not examined, and a zero or negative size gives the same answer.
    u32 vertex_buffer_create(i64 size, BUFFER_OBJECT_USAGE usage) override { return {}; }
    void vertex_buffer_realloc(u32 buffer, i64 size, BUFFER_OBJECT_USAGE usage) override {}
    // Null means no mapping. Callers must not copy vertices through it; the matching unmap has no
    // effect whether or not a map came first.
    void* vertex_buffer_map(u32 buffer) override { return {}; }
    void vertex_buffer_unmap() override {}

    // Shader storage buffers by name, and memory barriers
    void set_shader_storage_buffer_usage_override(BUFFER_OBJECT_USAGE usage) override {}
    u32 shader_storage_buffer_create(i64 size, BUFFER_OBJECT_USAGE usage, const void* data) override {
        return {};
    }
    bool shader_storage_buffer_kill(u32 buffer) override { return {}; }
    void* shader_storage_buffer_map(u32 buffer) override { return {}; }
    // The range is not checked against any buffer size, so null here says nothing about whether
    // offset and length were acceptable.
    void* shader_storage_buffer_map_range(u32 buffer, i64 offset, i64 length) override { return {}; }
    bool shader_storage_buffer_unmap() override { return {}; }
    void shader_storage_buffer_bind(u32 buffer) override {}
    void shader_storage_buffer_bind_base(u32 buffer, u32 binding_index) override {}
    void memory_barrier(u32 flags) override {}
    void memory_barrier_gl(u32 gl_bits) override {}
    u32 get_memory_barrier_bits(const char* names) const override { return {}; }

    // GPU programs
    bool gpu_program_kill(GpuProgramData* program) override { return {}; }
    // The source is neither read nor compiled, so null text and a size that does not match the
    // text pass unnoticed. The program keeps its previous contents.
    bool gpu_program_shader_load_from_memory(GpuProgramData* program, GPU_SHADER_TYPE type,
                                             const char* source, int size) override {
        return {};
    }
    bool gpu_program_bind(GpuProgramData* program) override { return {}; }
    bool gpu_program_unbind() override { return {}; }
    // Stays null even after gpu_program_bind, which answers false and stores no program. Code that
    // saves the current program and restores it later therefore saves null and must be ready to
    // rebind null.
    GpuProgramData* gpu_program_get_current() const override { return {}; }
    bool gpu_program_bind_std_vertex_attrib_locations(GpuProgramData* program) override { return {}; }
    bool mesh_data_update_user_vertex_attrib_locations(GpuProgramData* program, MeshData* data) override {
        return {};
    }
    bool polyline_update_user_vertex_attrib_locations(GpuProgramData* program, PolylineData* data) override {
        return {};
    }
    bool mesh_data_update_instancing_attrib_locations(GpuProgramData* program, MeshData* data) override {
        return {};
    }
    bool gpu_program_bind_instancing_attrib_locations(GpuProgramData* program) override { return {}; }
    bool gpu_program_link(GpuProgramData* program) override { return {}; }
    bool gpu_program_validate(GpuProgramData* program) override { return {}; }
    bool gpu_program_run_compute(GpuProgramData* program, u32 x, u32 y, u32 z) override { return {}; }
    // The log buffer is not touched, not even with a terminating zero. A caller that prints the
    // log on false should put an empty string in it beforehand.
    bool gpu_shader_check_compile(GPU_SHADER_TYPE type, const char* source, char* log,
                                  int log_size) override {
        return {};
    }
    bool gpu_program_rebuild(GpuProgramData* program) override { return {}; }
    bool gpu_program_shader_reload_from_memory(GpuProgramData* program, GPU_SHADER_TYPE type,
                                               const char* source, int size) override {
        return {};
    }
    // Returns 0 and not the -1 that OpenGL uses for a missing attribute. A test such as location <
    // 0 therefore takes any name as found at location 0.
    int gpu_program_get_vertex_attrib_location(GpuProgramData* program, const char* name) override {
        return {};
    }
    bool gpu_program_bind_vertex_attrib_location(GpuProgramData* program, const char* name,
                                                 int index) override {
        return {};
    }
    // As with attributes, any name resolves to 0, which is a valid uniform location in OpenGL. Two
    // different names get the same location, so a location cache filled from here holds no
    // distinct entries.
    int gpu_program_get_uniform_location(GpuProgramData* program, const char* name) override { return {}; }

    // Uniforms
    void gpu_program_set_uniform_1i(GpuProgramData* program, const char* name, int x) override {}
    void gpu_program_set_uniform_1f(GpuProgramData* program, const char* name, float x) override {}
    void gpu_program_set_uniform_2i(GpuProgramData* program, const char* name, int x, int y) override {}
    void gpu_program_set_uniform_2f(GpuProgramData* program, const char* name, float x, float y) override {}
    void gpu_program_set_uniform_3i(GpuProgramData* program, const char* name, int x, int y, int z) override {
    }
    void gpu_program_set_uniform_3f_location(int location, float x, float y, float z) override {}
    void gpu_program_set_uniform_3f(GpuProgramData* program, const char* name, float x, float y,
                                    float z) override {}
    void gpu_program_set_uniform_4i(GpuProgramData* program, const char* name, int x, int y, int z,
                                    int w) override {}
    // Neither values nor count is examined in this family of array setters, so a null array or a
    // count of zero behaves like any other input.
    void gpu_program_set_uniform_1iv(GpuProgramData* program, const char* name, const int* values,
                                     int count) override {}
    void gpu_program_set_uniform_2iv(GpuProgramData* program, const char* name, const int* values,
                                     int count) override {}
    void gpu_program_set_uniform_3iv(GpuProgramData* program, const char* name, const int* values,
                                     int count) override {}
    void gpu_program_set_uniform_4iv(GpuProgramData* program, const char* name, const int* values,
                                     int count) override {}
    void gpu_program_set_uniform_4f(GpuProgramData* program, const char* name, float x, float y, float z,
                                    float w) override {}
    void gpu_program_set_uniform_1fv(GpuProgramData* program, const char* name, const float* values,
                                     int count) override {}
    void gpu_program_set_uniform_2fv(GpuProgramData* program, const char* name, const vec2* values,
                                     int count) override {}
    void gpu_program_set_uniform_3fv(GpuProgramData* program, const char* name, const vec3* values,
                                     int count) override {}
    void gpu_program_set_uniform_4fv(GpuProgramData* program, const char* name, const vec4* values,
                                     int count) override {}
    void gpu_program_set_uniform_1dv(GpuProgramData* program, const char* name, const double* values,
                                     int count) override {}
    void gpu_program_set_uniform_2dv(GpuProgramData* program, const char* name, const double* values,
                                     int count) override {}
    void gpu_program_set_uniform_3dv(GpuProgramData* program, const char* name, const double* values,
                                     int count) override {}
    void gpu_program_set_uniform_4dv(GpuProgramData* program, const char* name, const double* values,
                                     int count) override {}
    void gpu_program_set_uniform_3x3fv(GpuProgramData* program, const char* name, const float* matrices,
                                       int count) override {}
    void gpu_program_set_uniform_4x4fv(GpuProgramData* program, const char* name, const float* matrices,
                                       int count) override {}
    void gpu_program_set_uniform_1i_location(int location, int x) override {}
    void gpu_program_set_uniform_1f_location(int location, float x) override {}
    void gpu_program_set_uniform_2i_location(int location, int x, int y) override {}
    void gpu_program_set_uniform_2f_location(int location, float x, float y) override {}
    void gpu_program_set_uniform_3i_location(int location, int x, int y, int z) override {}
    void gpu_program_set_uniform_4i_location(int location, int x, int y, int z, int w) override {}
    void gpu_program_set_uniform_4f_location(int location, float x, float y, float z, float w) override {}
    void gpu_program_set_uniform_4fv_location(int location, const vec4* values, int count) override {}
    void gpu_program_set_uniform_3x3fv_location(int location, const float* matrices, int count) override {}
    void gpu_program_set_uniform_4x4fv_location(int location, const float* matrices, int count) override {}
    void gpu_program_set_uniform_1ui64(GpuProgramData* program, const char* name, u64 handle) override {}
    void gpu_program_set_uniform_1ui64v(GpuProgramData* program, const char* name, const u64* handles,
                                        int count) override {}
    void gpu_program_set_uniform_1ui64_location(int location, u64 handle) override {}
    // The count comes before the handles here, while the setter by name takes the handles first.
    // Keep each order as the base declares it, or override stops compiling.
    void gpu_program_set_uniform_1ui64v_location(int location, int count, const u64* handles) override {}
    void gpu_program_set_uniform_1ui(GpuProgramData* program, const char* name, u32 x) override {}
    void gpu_program_set_uniform_2ui(GpuProgramData* program, const char* name, u32 x, u32 y) override {}
    void gpu_program_set_uniform_3ui(GpuProgramData* program, const char* name, u32 x, u32 y,
                                     u32 z) override {}
    void gpu_program_set_uniform_4ui(GpuProgramData* program, const char* name, u32 x, u32 y, u32 z,
                                     u32 w) override {}
    void gpu_program_set_uniform_1d(GpuProgramData* program, const char* name, double x) override {}
    void gpu_program_set_uniform_2d(GpuProgramData* program, const char* name, double x, double y) override {}
    void gpu_program_set_uniform_3d(GpuProgramData* program, const char* name, double x, double y,
                                    double z) override {}
    void gpu_program_set_uniform_4d(GpuProgramData* program, const char* name, double x, double y, double z,
                                    double w) override {}

    // Uniform blocks, storage blocks and deferred uniforms
    int gpu_program_get_uniform_block_size(GpuProgramData* program, const char* block_name,
                                           u32 block_index) override {
        return {};
    }
    // Zero is a valid block index in OpenGL, where a missing block gives GL_INVALID_INDEX.
    // Comparing the result with that constant therefore treats any block name as present.
    u32 gpu_program_get_uniform_block_index(GpuProgramData* program, const char* block_name) override {
        return {};
    }
    bool gpu_program_set_uniform_block_binding(GpuProgramData* program, u32 block_index,
                                               u32 binding) override {
        return {};
    }
    // The sizes and offsets arrays are not written for any entry. With a count of 3, all three
    // slots in both arrays hold what the caller put there, so laying out a buffer must depend on
    // the result.
    bool gpu_program_get_uniform_size_and_offset(GpuProgramData* program, const char** uniform_names,
                                                 int count, int* sizes, int* offsets) override {
        return {};
    }
    bool gpu_program_get_uniform_array_stride(GpuProgramData* program, const char** uniform_names, int count,
                                              int* strides) override {
        return {};
    }
    bool gpu_program_set_shader_storage_block_binding(GpuProgramData* program, u32 block_index,
                                                      u32 binding) override {
        return {};
    }
    u32 gpu_program_get_shader_storage_block_index(GpuProgramData* program, const char* block_name) override {
        return {};
    }
    bool gpu_program_bind_uniforms(GpuProgramData* program) override { return {}; }
    bool gpu_program_optimize_uniforms(GpuProgramData* program) override { return {}; }

    // Textures
    bool texture_unbind_all() override { return {}; }
    bool texture_unbind_unit(int unit) override { return {}; }
    // False is also the answer for a null texture or a negative unit, so the result cannot
    // separate a bad argument from a refused one.
    bool texture_bind(TextureData* texture, int unit) override { return {}; }
    bool texture_activate(TextureData* texture, int unit) override { return {}; }
    bool gl_texture_cube_bind(u32 texture, int unit) override { return {}; }
    bool gl_texture_2d_bind(u32 texture, int unit) override { return {}; }
    bool gl_texture_2d_multisample_bind(u32 texture, int unit) override { return {}; }
    bool gl_texture_rect_bind(u32 texture, int unit) override { return {}; }
    bool texture_unload(TextureData* texture) override { return {}; }
    bool texture_1d_create(TextureData* texture, int unit) override { return {}; }
    bool texture_1d_update(TextureData* texture, int x_offset, int width) override { return {}; }
    bool texture_2d_create(TextureData* texture, int unit) override { return {}; }
    // The vertical offset comes before the horizontal one. Both are ints, so swapping them in a
    // call or in this signature still compiles; for x 4 and y 8 the arguments run 8, 4.
    bool texture_2d_update(TextureData* texture, int y_offset, int x_offset, int width, int height,
                           bool refill_pixel_buffer) override {
        return {};
    }
    // The pixels are not copied or read, so the source memory can be released at once and a null
    // source goes unnoticed. The offset order, vertical first, is the same as in
    // texture_2d_update.
    bool texture_2d_update_from_pixels(TextureData* texture, int y_offset, int x_offset, int width,
                                       int height, bool reserved, const void* pixels) override {
        return {};
    }
    bool texture_cube_create(TextureData* texture, int unit) override { return {}; }
    bool texture_cube_update(TextureData* texture) override { return {}; }
    void texture_set_anisotropy(TextureData* texture, float anisotropy) override {}
    void texture_set_addressing_mode(TextureData* texture, SAMPLER_ADDRESSING_MODE mode) override {}
    void texture_set_filtering_mode(TextureData* texture, SAMPLER_FILTERING_MODE mode) override {}
    // The result is false and the TextureData is unchanged, so any pixels it refers to afterwards
    // are the ones it had before the call and not a fresh readback.
    bool texture_2d_read_pixels_rgb_u8(TextureData* texture) override { return {}; }
    bool texture_2d_read_pixels_rgba_u8(TextureData* texture) override { return {}; }
    int texture_get_gpu_memory_size(TextureData* texture) override { return {}; }
    void set_texture_1d_state(bool state) override {}
    void set_texture_2d_state(bool state) override {}
    void set_texture_3d_state(bool state) override {}
    void set_texture_cube_state(bool state) override {}
    void set_texture_state(TextureData* texture, bool state) override {}
    void gl_texture_kill(u32 texture) override {}
    u32 gl_texture_rect_create(int width, int height, PIXEL_FORMAT format, bool compress, bool mipmaps,
                               const void* pixels) override {
        return {};
    }
    // Zero is not a name OpenGL hands out for a new texture, so a caller can use it as the failure
    // value. Passing it on to the bind and kill operations here has no effect.
    u32 gl_texture_2d_create(int width, int height, PIXEL_FORMAT format, bool compress, bool mipmaps,
                             const void* pixels) override {
        return {};
    }
    void gl_texture_2d_bind_uncached(u32 texture, int unit) override {}
    void gl_texture_rect_bind_uncached(u32 texture, int unit) override {}
    bool texture_image_bind(TextureData* texture, int unit, DATA_ACCESS_TYPE access) override { return {}; }
    bool texture_bindless_make_resident(TextureData* texture) override { return {}; }
    bool texture_bindless_make_non_resident(TextureData* texture) override { return {}; }

    // Win32 bitmap fonts
    bool bitmap_font_win32_create(FontData* font) override { return {}; }
    bool bitmap_font_win32_kill(FontData* font) override { return {}; }
    bool bitmap_font_win32_render(FontData* font, int x, int y, float r, float g, float b, float a,
                                  const char* text, int length) override {
        return {};
    }
    bool bitmap_font_win32_render_3d(FontData* font, float x, float y, float z, float r, float g, float b,
                                     float a, const char* text, int length) override {
        return {};
    }
    bool bitmap_font_win32_render_begin(FontData* font) override { return {}; }
    bool bitmap_font_win32_render_text(FontData* font, int x, int y, float r, float g, float b, float a,
                                       const char* text, int length) override {
        return {};
    }
    bool bitmap_font_win32_render_end() override { return {}; }
    // The override ties this placeholder to a virtual of the same name in the base. Removing or
    // renaming it there makes the line fail to compile, so both declarations change together.
    bool bitmap_font_reserved_a() override { return {}; }
    bool bitmap_font_reserved_b() override { return {}; }

    // Synchronisation, the attribute stack, clipping and fixed-function matrices
    void finish() override {}
    void flush() override {}
    void push_all_attribs() override {}
    // No stack depth is kept, so a pop without a push and a push that is never popped both go
    // unnoticed.
    void pop_attribs() override {}
    void enable_clip_distance(const char* name) override {}
    void disable_clip_distance(const char* name) override {}
    void fixed_pipeline_set_matrices(const float* projection, const float* view, const float* model,
                                     const float* texture) override {}
    void fixed_pipeline_load_identity(bool projection, bool modelview, bool texture) override {}

    // Vertex pools
    bool vertex_pool_render(VertexPoolData* data) override { return {}; }
    bool vertex_pool_render_prepare(VertexPoolData* data) override { return {}; }
    bool vertex_pool_render_draw(VertexPoolData* data) override { return {}; }
    bool vertex_pool_render_finish(VertexPoolData* data) override { return {}; }
    bool vertex_pool_gpu_free(VertexPoolData* data) override { return {}; }
    void vertex_pool_memory_barrier() override {}

    // Lines, and fixed-function lights and materials
    void set_line_width(float width) override {}
    void set_line_stipple(int factor, u16 pattern) override {}
    void draw_line(const vec4& p0, const vec4& color0, const vec4& p1, const vec4& color1) override {}
    void fixed_pipeline_set_light_colors(int light, const vec4& ambient, const vec4& diffuse,
                                         const vec4& specular) override {}
    void fixed_pipeline_set_light_ambient(int light, const vec4& color) override {}
    void fixed_pipeline_set_light_diffuse(int light, const vec4& color) override {}
    void fixed_pipeline_set_light_specular(int light, const vec4& color) override {}
    void fixed_pipeline_set_material(const vec4& ambient, const vec4& diffuse, const vec4& specular,
                                     float shininess) override {}
    void fixed_pipeline_set_material_ambient(const vec4& color) override {}
    void fixed_pipeline_set_material_diffuse(const vec4& color) override {}
    void fixed_pipeline_set_material_specular(const vec4& color) override {}
    void fixed_pipeline_set_material_shininess(float shininess) override {}

    // Polylines
    bool polyline_render_prepare(PolylineData* data) override { return {}; }
    bool polyline_render_prepare_legacy(PolylineData* data) override { return {}; }
    // The first and count values are not checked against the polyline, so a range past its end
    // goes unreported here.
    void polyline_render_draw(PolylineData* data, int first, int count) override {}
    bool polyline_render_finish(PolylineData* data) override { return {}; }
    void polyline_gpu_free(PolylineData* data) override {}

    // Polygon offset and shadow maps
    void set_polygon_offset(float factor, float units) override {}
    void set_polygon_offset_fill_state(bool state) override {}
    void shadow_map_bind(RenderTarget* target, int texture_unit, const mat4* light_projection,
                         const mat4* light_view, GpuProgramData* program) override {}
    void shadow_map_unbind(RenderTarget* target, int texture_unit) override {}
    // Begin and end record no pass in progress, so nesting them, repeating them or leaving one out
    // is not detected.
    void shadow_map_depth_pass_begin() override {}
    void shadow_map_depth_pass_end() override {}
    void render_target_depth_compare_enable(RenderTarget* target, int texture_unit) override {}
    void render_target_depth_compare_disable(RenderTarget* target, int texture_unit) override {}

    // GPU buffers
    bool gpu_buffer_alloc(GpuBufferData* buffer, GPU_BUFFER_TYPE type, BUFFER_OBJECT_USAGE usage, i64 size,
                          const void* data) override {
        return {};
    }
    bool gpu_buffer_free(GpuBufferData* buffer) override { return {}; }
    bool gpu_buffer_sub_data_write(GpuBufferData* buffer, i64 offset, i64 size, const void* src) override {
        return {};
    }
    // The destination is left unwritten, so a caller that compares it with data written earlier is
    // comparing its own initial bytes.
    bool gpu_buffer_sub_data_read(GpuBufferData* buffer, i64 offset, i64 size, void* dst) override {
        return {};
    }
    bool gpu_buffer_copy(GpuBufferData* src, GpuBufferData* dst, i64 read_offset, i64 write_offset,
                         i64 size) override {
        return {};
    }
    bool set_gpu_buffer_usage_override(GPU_BUFFER_TYPE type, BUFFER_OBJECT_USAGE usage) override {
        return {};
    }
    // The value is the enumeration's zero value, whether or not an enumerator has that value. It
    // does not follow set_gpu_buffer_usage_override, which answers false and stores nothing.
    BUFFER_OBJECT_USAGE get_gpu_buffer_usage_override(GPU_BUFFER_TYPE type) const override { return {}; }
    void gpu_buffer_bind(GpuBufferData* buffer) override {}
    void gpu_buffer_unbind(GpuBufferData* buffer) override {}
    // The access text is not parsed, so a misspelt mode gives the same null as a correct one.
    // Check for null before writing through the result.
    void* gpu_buffer_map(GpuBufferData* buffer, const char* access) override { return {}; }
    void* gpu_buffer_map_range(GpuBufferData* buffer, i64 offset, i64 length,
                               const char* access_bits) override {
        return {};
    }
    void gpu_buffer_flush_mapped_range(GpuBufferData* buffer, i64 offset, i64 length) override {}
    void gpu_buffer_unmap(GpuBufferData* buffer) override {}
    void gpu_buffer_bind_base(GpuBufferData* buffer, u32 index) override {}
    void gpu_buffer_bind_range(GpuBufferData* buffer, u32 index, i64 offset, i64 size) override {}
    bool gpu_buffer_alloc_uniform_buffer(GpuBufferData* buffer, BUFFER_OBJECT_USAGE usage,
                                         GpuProgramData* program, const char* block_name,
                                         const void* src) override {
        return {};
    }
    // Takes the block by index where the previous operation takes it by name. An index from
    // gpu_program_get_uniform_block_index would be 0 on this renderer, and this call answers false
    // whatever the index.
    bool gpu_buffer_alloc_uniform_buffer_v2(GpuBufferData* buffer, BUFFER_OBJECT_USAGE usage,
                                            GpuProgramData* program, u32 block_index,
                                            const void* src) override {
        return {};
    }
    bool gpu_buffer_alloc_shader_storage_buffer(GpuBufferData* buffer, BUFFER_OBJECT_USAGE usage, i64 size,
                                                const void* src) override {
        return {};
    }
    bool gpu_buffer_atomic_counter_set_value(GpuBufferData* buffer, int index, u32 value) override {
        return {};
    }
    // The value output is not written, so a counter set to 9 and read back leaves the caller's
    // variable at whatever it held before.
    bool gpu_buffer_atomic_counter_get_value(GpuBufferData* buffer, int index, u32* value) override {
        return {};
    }

    // Pipeline-statistics queries
    u32 query_create() override { return {}; }
    void query_kill(u32 query) override {}
    bool query_begin(u32 query, const char* target_name) override { return {}; }
    bool query_end(u32 query, const char* target_name) override { return {}; }
    // Never turns true, so a loop that polls until the result is ready would not end on this
    // renderer. Such a loop needs a limit on its attempts or an earlier check of query_create,
    // which gives 0.
    bool query_is_result_available(u32 query) override { return {}; }
    // Zero here does not mean that a query measured nothing; the call neither waits for a query
    // nor looks one up.
    u32 query_get_result(u32 query) override { return {}; }

private:
    // Borrowed and possibly null. It is set once in the constructor and used only in the
    // destructor.
    bool* destroyed_;
    // Backs both camera matrix getters, which need an object to refer to because a reference
    // cannot be null. The setters do not write to it, so it changes only through a reference
    // handed out.
    mat4 matrix_;
};

} // namespace omrin::test

#pragma GCC diagnostic pop
