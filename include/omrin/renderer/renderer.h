/// \file
/// The graphics back end: every GPU operation of the library, as one plug-in interface.
#pragma once

#include <omrin/core/base.h>
#include <omrin/core/matrix.h>
#include <omrin/core/plugin.h>
#include <omrin/core/vector.h>
#include <omrin/renderer/font_data.h>
#include <omrin/renderer/pixel_format.h>
#include <omrin/renderer/render_target.h>
#include <omrin/renderer/render_window.h>
#include <omrin/renderer/types.h>

#include <memory>

namespace omrin {

class GpuBufferData;
class GpuProgramData;
class MeshData;
class PolylineData;
class TextureData;
class VertexPoolData;
struct RendererData;

/// The graphics back end. Resources and drawables never call a graphics API: they hand their data records to
/// one of these.
///
/// `Kernel::load_core_opengl_renderer_plugin` gives the built-in one. Call `initialize`, then
/// `render_window_create` and that window's `create`, then `start`. From then until `stop` the renderer is
/// used from the thread whose context is current; nothing here takes a lock.
///
/// An operation *refuses* (gives false, 0, null or -1, or does nothing) when it is given a null record, when
/// the renderer is not started, when the calling thread has no current context, and when the driver lacks
/// what it needs. Errors that the driver raises are not examined: ask `check_gl_error`.
///
/// A `u32` that stands for an object is the GPU's name for it, 0 meaning none. The order of the virtual
/// operations is a contract with renderer plug-ins: never reorder or insert.
class OMRIN_API Renderer : public Plugin {
public:
    Renderer();
    ~Renderer() override;

    /// \name Starting, windows and targets
    /// The renderer owns the windows and targets that it creates, and ends those left when it is destroyed.
    ///@{

    /// As `start`; the flag logs, and prints, whether the driver offers each function that is asked for.
    virtual bool start_with_gl_func_log(bool log_gl_functions) = 0;
    /// A window with no context yet (see `RenderWindow::create`). It becomes the current render window.
    virtual RenderWindow* render_window_create() = 0;
    /// Destroys and deletes the window. False for one that this renderer does not own.
    virtual bool render_window_kill(RenderWindow* window) = 0;
    /// Kills every window, and returns false all the same.
    virtual bool render_window_kill_all() = 0;
    /// Sets the state that `start` leaves: depth test (less) and depth writes on; blending, culling, scissor,
    /// stencil, multisampling and polygon offset off; no program. Pending rasterizer settings are kept.
    virtual bool reset_render_states() = 0;
    /// An empty target, to be built by one of its `create` operations.
    virtual RenderTarget* render_target_create() = 0;
    /// Releases and deletes the target. False for one that this renderer does not own.
    virtual bool render_target_kill_by_id(int id) = 0;
    /// As `render_target_kill_by_id`.
    virtual bool render_target_kill(RenderTarget* target) = 0;
    /// Kills every target, and returns false all the same.
    virtual bool render_target_kill_all() = 0;
    /// Null when this renderer owns no such target.
    virtual RenderTarget* render_target_get_by_id(int id) const = 0;
    ///@}

    /// \name Sampling a render target
    /// Each binds one of the target's textures on a texture unit.
    ///@{
    virtual void render_target_bind_color_texture(RenderTarget* target, int color_index,
                                                  int texture_unit) = 0;
    virtual void render_target_bind_depth_texture(RenderTarget* target, int texture_unit) = 0;
    virtual void render_target_bind_color_cube_texture(RenderTarget* target, int texture_unit) = 0;
    virtual void render_target_bind_depth_cube_texture(RenderTarget* target, int texture_unit) = 0;
    ///@}

    /// \name Framebuffers
    /// A framebuffer is named by `RenderTarget::get_framebuffer_id`; 0 is the window. A blit leaves the
    /// window bound, and is refused when source and destination are the same. It filters linearly when it
    /// scales colour alone. Attachments count from 0 and are 0 where not given; the window has none to choose
    /// from.
    ///
    /// Depth is copied only between depth buffers stored alike: the same bits, stencil bits and number type.
    /// Otherwise the colour is copied alone and the result is false. Depth textures hold 32 bits, while depth
    /// renderbuffers and the window hold what the driver gives, commonly 24 bits beside 8 of stencil: from a
    /// renderbuffer target or the window into a texture target, expect the colour alone. A depth buffer that
    /// one side lacks is passed over, and does not make the result false.
    ///@{
    virtual void framebuffer_bind(u32 framebuffer) = 0;
    /// The framebuffer that is drawn into.
    virtual u32 get_current_framebuffer() const = 0;
    /// Copies colour unscaled, between the buffers that the two framebuffers read from and draw into.
    virtual bool framebuffer_blit_color(u32 src, u32 dst, int width, int height) = 0;
    virtual bool framebuffer_blit_color_to_current(u32 src, int width, int height) = 0;
    virtual bool framebuffer_blit_rect(u32 src, int src_x0, int src_y0, int src_x1, int src_y1, u32 dst,
                                       int dst_x0, int dst_y0, int dst_x1, int dst_y1, bool color,
                                       bool depth) = 0;
    /// The attachments are chosen for this blit alone: afterwards both framebuffers read from and draw into
    /// the buffers they did before.
    virtual bool framebuffer_blit_rect_attachments(u32 src, int src_x0, int src_y0, int src_x1, int src_y1,
                                                   u32 dst, int dst_x0, int dst_y0, int dst_x1, int dst_y1,
                                                   bool color, bool depth, int src_attachment,
                                                   int dst_attachment) = 0;
    /// Copies both colour and depth.
    virtual bool framebuffer_blit_all(u32 src, int src_width, int src_height, u32 dst, int dst_width,
                                      int dst_height) = 0;
    virtual bool framebuffer_blit(u32 src, int src_width, int src_height, u32 dst, int dst_width,
                                  int dst_height, bool color, bool depth) = 0;
    virtual bool framebuffer_blit_attachments(u32 src, int src_width, int src_height, u32 dst, int dst_width,
                                              int dst_height, bool color, bool depth, int src_attachment,
                                              int dst_attachment) = 0;
    ///@}

    /// \name Errors and debug output
    ///@{

    /// A null callback sends the driver's messages to the log. Most drivers speak only on a debug context.
    virtual bool set_debug_message_callback(RendererDebugCallback callback, void* user_param) = 0;
    /// The oldest pending OpenGL error, or 0. With `report`, takes all pending errors and logs one line for
    /// them, or one saying that there were none, under `label` (which may be null). Works before `start`.
    virtual int check_gl_error(bool report, const char* label) = 0;
    /// The constant's name, such as "GL_INVALID_ENUM", or "GL_UNKNOWN_ERROR".
    virtual const char* get_gl_error_string(int error) const = 0;
    ///@}

    /// \name The driver's identity
    /// These need a context but no `start`. The texts belong to the driver. Output pointers may be null.
    ///@{
    virtual const char* get_gl_renderer() const = 0;
    virtual const char* get_gl_vendor() const = 0;
    virtual const char* get_glsl_version() const = 0;
    /// Null on a core context: use `RenderWindow::get_extension_name` there.
    virtual const char* get_gl_extensions() const = 0;
    virtual const char* get_gl_version() const = 0;
    /// Asks the current context.
    virtual bool get_gl_version_numbers(int* major, int* minor) const = 0;
    /// What `start` found; 0 before it.
    virtual int get_gl_version_major() const = 0;
    /// What `start` found; 0 before it.
    virtual int get_gl_version_minor() const = 0;
    ///@}

    /// \name Texture limits and instancing
    ///@{
    virtual int get_max_texture_image_units() const = 0;
    virtual int get_max_texture_size() const = 0;
    /// Whether the driver has both the instanced draw and the attribute divisor. Without them a mesh with
    /// instances is drawn once, as its first instance.
    virtual bool is_instancing_supported() const = 0;
    /// The largest anisotropy the driver filters with; 0 when it has no anisotropic filtering.
    virtual float get_max_texture_anisotropy() const = 0;
    ///@}

    /// \name GPU memory
    /// In kilobytes, as the vendor's driver reports it; 0 on any other driver.
    ///@{
    virtual int get_gpu_memory_total_kb_nv() const = 0;
    virtual int get_gpu_memory_available_kb_nv() const = 0;
    virtual int get_gpu_memory_usage_kb_nv() const = 0;
    virtual int get_num_gpus_amd() const = 0;
    /// An index out of range means the first GPU.
    virtual int get_gpu_memory_total_kb_amd(int gpu_index) const = 0;
    virtual int get_gpu_memory_total_kb_ati() const = 0;
    virtual int get_gpu_memory_usage_kb_amd() const = 0;
    virtual int get_gpu_memory_texture_free_kb_ati() const = 0;
    virtual int get_gpu_memory_vbo_free_kb_ati() const = 0;
    virtual int get_gpu_memory_renderbuffer_free_kb_ati() const = 0;
    ///@}

    /// \name Limits
    /// 0 where the context has no such limit; OpenGL then holds GL_INVALID_ENUM for `check_gl_error`. Output
    /// pointers may be null.
    ///@{

    /// Up to four values of the limit that has this OpenGL name, such as "GL_MAX_VIEWPORT_DIMS"; the outputs
    /// left over are 0. A name that is not among the 65 known (case matters) gives zeros and false.
    virtual bool get_limit_by_name(const char* name, int* x, int* y, int* z, int* w) const = 0;
    virtual int get_max_vertex_attribs() const = 0;
    virtual int get_max_subroutines() const = 0;
    /// The same as `get_max_texture_size`.
    virtual int get_max_texture_dimension() const = 0;
    virtual int get_max_combined_texture_image_units() const = 0;
    /// The width only.
    virtual int get_max_viewport_dims() const = 0;
    virtual int get_max_vertex_texture_image_units() const = 0;
    virtual int get_max_color_attachments() const = 0;
    virtual int get_max_samples() const = 0;
    virtual bool get_max_compute_work_group_count(int* x, int* y, int* z) const = 0;
    virtual bool get_max_compute_work_group_size(int* x, int* y, int* z) const = 0;
    ///@}

    /// \name Clearing
    /// These clear the bound framebuffer, within the scissor box and the write masks.
    ///@{
    virtual void clear_color_buffer(const vec4& color) = 0;
    virtual void clear_color_buffer_rgba(float r, float g, float b, float a) = 0;
    virtual void clear_depth_buffer(float depth) = 0;
    virtual void clear_color_depth_buffers(const vec4& color, float depth) = 0;
    virtual void clear_color_depth_buffers_rgba(float r, float g, float b, float a, float depth) = 0;
    ///@}

    /// \name Reading the frame back
    ///@{

    /// The bytes that `read_framebuffer_rgba_u8` writes: the viewport's width x height x 4. Output pointers
    /// may be null.
    virtual u32 get_framebuffer_rgba_u8_size(u32* bytes, u32* width, u32* height) const = 0;
    /// Copies an area of the viewport's size, from the lower left corner of the back buffer, to `dst`. Rows
    /// are packed, the bottom one first: an image file, which is written row 0 at the top, needs them
    /// flipped.
    virtual void read_framebuffer_rgba_u8(void* dst) = 0;
    ///@}

    /// \name Camera matrices
    /// The automatic uniforms are made from these. `load_fixed_pipeline` also loads the matrix into the
    /// fixed-function pipeline, where there is one.
    ///@{
    virtual void set_projection_matrix(const mat4& matrix, bool load_fixed_pipeline) = 0;
    virtual mat4& get_projection_matrix() = 0;
    virtual void set_view_matrix(const mat4& matrix, bool load_fixed_pipeline) = 0;
    virtual mat4& get_view_matrix() = 0;
    ///@}

    /// \name Viewport and scissor
    /// In pixels from the lower left corner.
    ///@{
    virtual void set_viewport(int x, int y, int width, int height) = 0;
    /// Output pointers may be null.
    virtual void get_viewport(int* x, int* y, int* width, int* height) const = 0;
    /// x, y, width and height, in an array of the renderer's that the next call overwrites.
    virtual int* get_viewport_ptr() = 0;
    virtual void set_scissor(int x, int y, int width, int height) = 0;
    virtual void set_scissor_test_state(bool state) = 0;
    ///@}

    /// \name Write masks, depth test and blending
    ///@{

    /// False stops all writes to colour buffers.
    virtual void set_color_mask_state(bool state) = 0;
    virtual void set_depth_test_state(bool state) = 0;
    /// False stops all writes to the depth buffer.
    virtual void set_depth_mask_state(bool state) = 0;
    /// Takes a `DEPTH_FUNC`.
    virtual void set_depth_func(int func) = 0;
    virtual void set_blending_state(bool state) = 0;
    virtual void set_blending_factors(RENDERER_BLEND_FACTOR src, RENDERER_BLEND_FACTOR dst) = 0;
    ///@}

    /// \name Rasterizer
    /// The setters take effect at `rasterizer_apply_state`. A face is a `POLYGON_FACE`, a mode a
    /// `POLYGON_MODE`.
    ///@{
    virtual void rasterizer_set_cull_face_state(bool state) = 0;
    virtual void rasterizer_set_cull_face(int face) = 0;
    virtual void rasterizer_set_polygon_mode(int face, int mode) = 0;
    virtual void rasterizer_set_multisample_state(bool state) = 0;
    /// Unlike the others, this one also takes effect at once.
    virtual void rasterizer_set_polygon_offset(float factor, float units) = 0;
    virtual bool rasterizer_apply_state() = 0;
    ///@}

    /// \name Mesh data and vertex buffers
    /// A mesh is drawn in three steps: prepare, draw, finish. Sizes are in bytes.
    ///@{

    /// Creates the GPU buffers, uploads what has changed and sets up the vertex attributes.
    virtual bool mesh_data_render_prepare(MeshData* data) = 0;
    virtual bool mesh_data_render_prepare_separate_arrays(MeshData* data) = 0;
    virtual void mesh_data_render_draw(MeshData* data) = 0;
    /// A spare slot; false in the OpenGL renderer.
    virtual bool mesh_data_reserved() = 0;
    virtual bool mesh_data_render_finish(MeshData* data) = 0;
    virtual bool vertex_buffer_kill(u32 buffer) = 0;
    /// Refused on any thread but the one that created the data.
    virtual bool mesh_data_gpu_free(MeshData* data) = 0;
    /// Gives the existing vertex buffer of interleaved data new, empty storage for the caller to fill.
    virtual bool mesh_data_vertex_buffer_alloc(MeshData* data) = 0;
    /// The usage of all vertex and index buffers made from now on; `BUFFER_USAGE_NONE` lifts the override.
    virtual void set_vertex_index_buffer_usage_override(BUFFER_OBJECT_USAGE vertex_usage,
                                                        BUFFER_OBJECT_USAGE index_usage) = 0;
    virtual u32 vertex_buffer_create(i64 size, BUFFER_OBJECT_USAGE usage) = 0;
    /// The old contents are lost.
    virtual void vertex_buffer_realloc(u32 buffer, i64 size, BUFFER_OBJECT_USAGE usage) = 0;
    /// For writing only. The buffer stays bound until `vertex_buffer_unmap`.
    virtual void* vertex_buffer_map(u32 buffer) = 0;
    virtual void vertex_buffer_unmap() = 0;
    ///@}

    /// \name Shader storage buffers by name, and memory barriers
    /// Sizes and offsets are in bytes.
    ///@{
    virtual void set_shader_storage_buffer_usage_override(BUFFER_OBJECT_USAGE usage) = 0;
    /// `data` may be null.
    virtual u32 shader_storage_buffer_create(i64 size, BUFFER_OBJECT_USAGE usage, const void* data) = 0;
    virtual bool shader_storage_buffer_kill(u32 buffer) = 0;
    /// Binds the buffer and maps it for reading and writing.
    virtual void* shader_storage_buffer_map(u32 buffer) = 0;
    /// Binds the buffer and maps the range for writing. The contents of the whole buffer are discarded.
    virtual void* shader_storage_buffer_map_range(u32 buffer, i64 offset, i64 length) = 0;
    /// Unmaps the bound buffer.
    virtual bool shader_storage_buffer_unmap() = 0;
    virtual void shader_storage_buffer_bind(u32 buffer) = 0;
    virtual void shader_storage_buffer_bind_base(u32 buffer, u32 binding_index) = 0;
    /// Takes `MEMORY_BARRIER` flags.
    virtual void memory_barrier(u32 flags) = 0;
    /// Takes OpenGL's own barrier bits.
    virtual void memory_barrier_gl(u32 gl_bits) = 0;
    /// OpenGL's bits for every name, such as "GL_UNIFORM_BARRIER_BIT", found in the text.
    virtual u32 get_memory_barrier_bits(const char* names) const = 0;
    ///@}

    /// \name GPU programs
    /// Compile and link logs are left in the program's record.
    ///@{
    /// Deletes the program and its shaders. A program that is current is unbound first. A program whose
    /// record is destroyed stops being current too. Stages loaded afterwards make a new program object, which
    /// its first bind gives the fixed attribute locations again.
    virtual bool gpu_program_kill(GpuProgramData* program) = 0;
    /// Compiles one stage from zero-terminated source and attaches it. `size` only has to be non-zero. A
    /// stage loaded again replaces the one before (its shader object is deleted), and a linked program is
    /// linked again at its next bind. Source that does not compile leaves the stage as it was.
    virtual bool gpu_program_shader_load_from_memory(GpuProgramData* program, GPU_SHADER_TYPE type,
                                                     const char* source, int size) = 0;
    /// Links the program if need be and puts it in use. Null unbinds.
    virtual bool gpu_program_bind(GpuProgramData* program) = 0;
    virtual bool gpu_program_unbind() = 0;
    virtual GpuProgramData* gpu_program_get_current() const = 0;
    /// Gives the standard attributes that the program uses the locations 0 to 5.
    virtual bool gpu_program_bind_std_vertex_attrib_locations(GpuProgramData* program) = 0;
    virtual bool mesh_data_update_user_vertex_attrib_locations(GpuProgramData* program, MeshData* data) = 0;
    virtual bool polyline_update_user_vertex_attrib_locations(GpuProgramData* program,
                                                              PolylineData* data) = 0;
    virtual bool mesh_data_update_instancing_attrib_locations(GpuProgramData* program, MeshData* data) = 0;
    /// Gives the instance attributes that the program uses the locations 6 to 10.
    virtual bool gpu_program_bind_instancing_attrib_locations(GpuProgramData* program) = 0;
    virtual bool gpu_program_link(GpuProgramData* program) = 0;
    virtual bool gpu_program_validate(GpuProgramData* program) = 0;
    /// Uploads the deferred uniforms and dispatches x by y by z work groups. The program must be bound.
    virtual bool gpu_program_run_compute(GpuProgramData* program, u32 x, u32 y, u32 z) = 0;
    /// Whether the source compiles. When it does not, `log` (which may be null) receives the reason.
    virtual bool gpu_shader_check_compile(GPU_SHADER_TYPE type, const char* source, char* log,
                                          int log_size) = 0;
    /// Makes a new program object from the same stages; every location is looked up again.
    virtual bool gpu_program_rebuild(GpuProgramData* program) = 0;
    /// Replaces one stage and rebuilds. Source that does not compile leaves the old stage in place.
    virtual bool gpu_program_shader_reload_from_memory(GpuProgramData* program, GPU_SHADER_TYPE type,
                                                       const char* source, int size) = 0;
    /// -1 when the program has no such attribute.
    virtual int gpu_program_get_vertex_attrib_location(GpuProgramData* program, const char* name) = 0;
    /// Takes effect at the next link.
    virtual bool gpu_program_bind_vertex_attrib_location(GpuProgramData* program, const char* name,
                                                         int index) = 0;
    /// -1 when the program has no such uniform.
    virtual int gpu_program_get_uniform_location(GpuProgramData* program, const char* name) = 0;
    ///@}

    /// \name Uniforms
    /// These send at once to the program in use, so bind it first. A name that the program lacks sends
    /// nothing. `count` is in array elements, matrices are column-major, and a 64-bit value is a bindless
    /// handle.
    ///@{
    virtual void gpu_program_set_uniform_1i(GpuProgramData* program, const char* name, int x) = 0;
    virtual void gpu_program_set_uniform_1f(GpuProgramData* program, const char* name, float x) = 0;
    virtual void gpu_program_set_uniform_2i(GpuProgramData* program, const char* name, int x, int y) = 0;
    virtual void gpu_program_set_uniform_2f(GpuProgramData* program, const char* name, float x, float y) = 0;
    virtual void gpu_program_set_uniform_3i(GpuProgramData* program, const char* name, int x, int y,
                                            int z) = 0;
    virtual void gpu_program_set_uniform_3f_location(int location, float x, float y, float z) = 0;
    virtual void gpu_program_set_uniform_3f(GpuProgramData* program, const char* name, float x, float y,
                                            float z) = 0;
    virtual void gpu_program_set_uniform_4i(GpuProgramData* program, const char* name, int x, int y, int z,
                                            int w) = 0;
    virtual void gpu_program_set_uniform_1iv(GpuProgramData* program, const char* name, const int* values,
                                             int count) = 0;
    virtual void gpu_program_set_uniform_2iv(GpuProgramData* program, const char* name, const int* values,
                                             int count) = 0;
    virtual void gpu_program_set_uniform_3iv(GpuProgramData* program, const char* name, const int* values,
                                             int count) = 0;
    virtual void gpu_program_set_uniform_4iv(GpuProgramData* program, const char* name, const int* values,
                                             int count) = 0;
    virtual void gpu_program_set_uniform_4f(GpuProgramData* program, const char* name, float x, float y,
                                            float z, float w) = 0;
    virtual void gpu_program_set_uniform_1fv(GpuProgramData* program, const char* name, const float* values,
                                             int count) = 0;
    virtual void gpu_program_set_uniform_2fv(GpuProgramData* program, const char* name, const vec2* values,
                                             int count) = 0;
    virtual void gpu_program_set_uniform_3fv(GpuProgramData* program, const char* name, const vec3* values,
                                             int count) = 0;
    virtual void gpu_program_set_uniform_4fv(GpuProgramData* program, const char* name, const vec4* values,
                                             int count) = 0;
    virtual void gpu_program_set_uniform_1dv(GpuProgramData* program, const char* name, const double* values,
                                             int count) = 0;
    virtual void gpu_program_set_uniform_2dv(GpuProgramData* program, const char* name, const double* values,
                                             int count) = 0;
    virtual void gpu_program_set_uniform_3dv(GpuProgramData* program, const char* name, const double* values,
                                             int count) = 0;
    virtual void gpu_program_set_uniform_4dv(GpuProgramData* program, const char* name, const double* values,
                                             int count) = 0;
    virtual void gpu_program_set_uniform_3x3fv(GpuProgramData* program, const char* name,
                                               const float* matrices, int count) = 0;
    virtual void gpu_program_set_uniform_4x4fv(GpuProgramData* program, const char* name,
                                               const float* matrices, int count) = 0;
    virtual void gpu_program_set_uniform_1i_location(int location, int x) = 0;
    virtual void gpu_program_set_uniform_1f_location(int location, float x) = 0;
    virtual void gpu_program_set_uniform_2i_location(int location, int x, int y) = 0;
    virtual void gpu_program_set_uniform_2f_location(int location, float x, float y) = 0;
    virtual void gpu_program_set_uniform_3i_location(int location, int x, int y, int z) = 0;
    virtual void gpu_program_set_uniform_4i_location(int location, int x, int y, int z, int w) = 0;
    virtual void gpu_program_set_uniform_4f_location(int location, float x, float y, float z, float w) = 0;
    virtual void gpu_program_set_uniform_4fv_location(int location, const vec4* values, int count) = 0;
    virtual void gpu_program_set_uniform_3x3fv_location(int location, const float* matrices, int count) = 0;
    virtual void gpu_program_set_uniform_4x4fv_location(int location, const float* matrices, int count) = 0;
    virtual void gpu_program_set_uniform_1ui64(GpuProgramData* program, const char* name, u64 handle) = 0;
    virtual void gpu_program_set_uniform_1ui64v(GpuProgramData* program, const char* name, const u64* handles,
                                                int count) = 0;
    virtual void gpu_program_set_uniform_1ui64_location(int location, u64 handle) = 0;
    virtual void gpu_program_set_uniform_1ui64v_location(int location, int count, const u64* handles) = 0;
    virtual void gpu_program_set_uniform_1ui(GpuProgramData* program, const char* name, u32 x) = 0;
    virtual void gpu_program_set_uniform_2ui(GpuProgramData* program, const char* name, u32 x, u32 y) = 0;
    virtual void gpu_program_set_uniform_3ui(GpuProgramData* program, const char* name, u32 x, u32 y,
                                             u32 z) = 0;
    virtual void gpu_program_set_uniform_4ui(GpuProgramData* program, const char* name, u32 x, u32 y, u32 z,
                                             u32 w) = 0;
    virtual void gpu_program_set_uniform_1d(GpuProgramData* program, const char* name, double x) = 0;
    virtual void gpu_program_set_uniform_2d(GpuProgramData* program, const char* name, double x,
                                            double y) = 0;
    virtual void gpu_program_set_uniform_3d(GpuProgramData* program, const char* name, double x, double y,
                                            double z) = 0;
    virtual void gpu_program_set_uniform_4d(GpuProgramData* program, const char* name, double x, double y,
                                            double z, double w) = 0;
    ///@}

    /// \name Uniform blocks, storage blocks and deferred uniforms
    /// A block index of 0xFFFFFFFF means no such block. Sizes, offsets and strides are in bytes.
    ///@{

    /// The block is found by name when `block_index` is 0xFFFFFFFF.
    virtual int gpu_program_get_uniform_block_size(GpuProgramData* program, const char* block_name,
                                                   u32 block_index) = 0;
    virtual u32 gpu_program_get_uniform_block_index(GpuProgramData* program, const char* block_name) = 0;
    virtual bool gpu_program_set_uniform_block_binding(GpuProgramData* program, u32 block_index,
                                                       u32 binding) = 0;
    /// For each name, its number of array elements and its offset in its block. Either output may be null.
    virtual bool gpu_program_get_uniform_size_and_offset(GpuProgramData* program, const char** uniform_names,
                                                         int count, int* sizes, int* offsets) = 0;
    virtual bool gpu_program_get_uniform_array_stride(GpuProgramData* program, const char** uniform_names,
                                                      int count, int* strides) = 0;
    virtual bool gpu_program_set_shader_storage_block_binding(GpuProgramData* program, u32 block_index,
                                                              u32 binding) = 0;
    virtual u32 gpu_program_get_shader_storage_block_index(GpuProgramData* program,
                                                           const char* block_name) = 0;
    /// Sends the subroutine selections and the deferred uniforms that have changed.
    virtual bool gpu_program_bind_uniforms(GpuProgramData* program) = 0;
    /// Looks up the location of every deferred uniform, once.
    virtual bool gpu_program_optimize_uniforms(GpuProgramData* program) = 0;
    ///@}

    /// \name Textures
    /// Units count from 0. Updates and sampler settings act on the texture bound on the active unit, so bind
    /// it first. The `gl_texture` operations work on bare texture names, with no record.
    ///@{
    virtual bool texture_unbind_all() = 0;
    virtual bool texture_unbind_unit(int unit) = 0;
    /// Null unbinds the unit. False, with nothing bound, for a texture that is not on the GPU.
    virtual bool texture_bind(TextureData* texture, int unit) = 0;
    /// The same as `texture_bind`.
    virtual bool texture_activate(TextureData* texture, int unit) = 0;
    virtual bool gl_texture_cube_bind(u32 texture, int unit) = 0;
    virtual bool gl_texture_2d_bind(u32 texture, int unit) = 0;
    virtual bool gl_texture_2d_multisample_bind(u32 texture, int unit) = 0;
    virtual bool gl_texture_rect_bind(u32 texture, int unit) = 0;
    /// Deletes the GPU's copy; the record keeps its pixels.
    virtual bool texture_unload(TextureData* texture) = 0;
    virtual bool texture_1d_create(TextureData* texture, int unit) = 0;
    virtual bool texture_1d_update(TextureData* texture, int x_offset, int width) = 0;
    virtual bool texture_2d_create(TextureData* texture, int unit) = 0;
    /// Note that the y offset comes first. The first width × height pixels of the record are sent, and the
    /// smaller levels renewed when the texture has them. False for a rectangle outside the record's image.
    virtual bool texture_2d_update(TextureData* texture, int y_offset, int x_offset, int width, int height,
                                   bool refill_pixel_buffer) = 0;
    /// As `texture_2d_update`, from the caller's pixels, and renews the mipmaps. `reserved` is not read.
    virtual bool texture_2d_update_from_pixels(TextureData* texture, int y_offset, int x_offset, int width,
                                               int height, bool reserved, const void* pixels) = 0;
    virtual bool texture_cube_create(TextureData* texture, int unit) = 0;
    virtual bool texture_cube_update(TextureData* texture) = 0;
    /// Kept between 1 and `get_max_texture_anisotropy`.
    virtual void texture_set_anisotropy(TextureData* texture, float anisotropy) = 0;
    virtual void texture_set_addressing_mode(TextureData* texture, SAMPLER_ADDRESSING_MODE mode) = 0;
    virtual void texture_set_filtering_mode(TextureData* texture, SAMPLER_FILTERING_MODE mode) = 0;
    /// Reads the GPU's copy into the record, which must have an 8-bit format of three channels.
    virtual bool texture_2d_read_pixels_rgb_u8(TextureData* texture) = 0;
    /// Reads the GPU's copy into the record, which must have an 8-bit format of four channels.
    virtual bool texture_2d_read_pixels_rgba_u8(TextureData* texture) = 0;
    /// In bytes, mipmaps included; 0 for anything but a loaded 2D texture.
    virtual int texture_get_gpu_memory_size(TextureData* texture) = 0;
    /// Switches fixed-function texturing on the active unit, as do the next four.
    virtual void set_texture_1d_state(bool state) = 0;
    virtual void set_texture_2d_state(bool state) = 0;
    virtual void set_texture_3d_state(bool state) = 0;
    virtual void set_texture_cube_state(bool state) = 0;
    virtual void set_texture_state(TextureData* texture, bool state) = 0;
    virtual void gl_texture_kill(u32 texture) = 0;
    /// These two give the new texture's name, bound on unit 0 without the renderer recording it, or 0 for a
    /// side of 0 or above the maximum texture size. Filters and wrap modes stay at OpenGL's defaults. A
    /// rectangle texture has no mipmaps, so `mipmaps` is not read, and compression takes the generic formats.
    /// `pixels` holds width × height pixels of the format in rows with no padding, whatever row alignment
    /// the caller has set in OpenGL, or is null for an image with no content.
    virtual u32 gl_texture_rect_create(int width, int height, PIXEL_FORMAT format, bool compress,
                                       bool mipmaps, const void* pixels) = 0;
    virtual u32 gl_texture_2d_create(int width, int height, PIXEL_FORMAT format, bool compress, bool mipmaps,
                                     const void* pixels) = 0;
    /// Binds any name, 0 included, without the renderer recording it.
    virtual void gl_texture_2d_bind_uncached(u32 texture, int unit) = 0;
    /// Binds any name, 0 included, without the renderer recording it.
    virtual void gl_texture_rect_bind_uncached(u32 texture, int unit) = 0;
    /// Binds the texture on an image unit, for shaders to load and store. Null clears the unit. False for a
    /// format that has no image format (three channels, 16-bit floats) and without OpenGL 4.2.
    virtual bool texture_image_bind(TextureData* texture, int unit, DATA_ACCESS_TYPE access) = 0;
    /// Leaves the bindless handle in the record.
    virtual bool texture_bindless_make_resident(TextureData* texture) = 0;
    virtual bool texture_bindless_make_non_resident(TextureData* texture) = 0;
    ///@}

    /// \name Win32 bitmap fonts
    /// 2D positions are in pixels from the top left corner of the font's viewport, and `length` is in bytes.
    /// Drawing leaves blending and the depth test off. Needs the fixed-function pipeline.
    ///@{
    virtual bool bitmap_font_win32_create(FontData* font) = 0;
    virtual bool bitmap_font_win32_kill(FontData* font) = 0;
    /// Leaves both fixed-function matrices at identity.
    virtual bool bitmap_font_win32_render(FontData* font, int x, int y, float r, float g, float b, float a,
                                          const char* text, int length) = 0;
    /// The position goes through the fixed-function matrices.
    virtual bool bitmap_font_win32_render_3d(FontData* font, float x, float y, float z, float r, float g,
                                             float b, float a, const char* text, int length) = 0;
    /// Opens a run of `bitmap_font_win32_render_text` calls, which `bitmap_font_win32_render_end` closes.
    virtual bool bitmap_font_win32_render_begin(FontData* font) = 0;
    virtual bool bitmap_font_win32_render_text(FontData* font, int x, int y, float r, float g, float b,
                                               float a, const char* text, int length) = 0;
    virtual bool bitmap_font_win32_render_end() = 0;
    /// A spare slot; false in the OpenGL renderer.
    virtual bool bitmap_font_reserved_a() = 0;
    /// A spare slot; false in the OpenGL renderer.
    virtual bool bitmap_font_reserved_b() = 0;
    ///@}

    /// \name Synchronisation, the attribute stack, clipping and fixed-function matrices
    ///@{

    /// Waits until the GPU has done all its work.
    virtual void finish() = 0;
    /// Sends the queued work to the GPU without waiting.
    virtual void flush() = 0;
    virtual void push_all_attribs() = 0;
    virtual void pop_attribs() = 0;
    /// Takes "GL_CLIP_DISTANCE0" to "GL_CLIP_DISTANCE3"; any other name does nothing.
    virtual void enable_clip_distance(const char* name) = 0;
    virtual void disable_clip_distance(const char* name) = 0;
    /// Each is 16 floats, column-major, or null to leave that matrix alone. The model matrix is multiplied
    /// onto the view matrix, or without one onto the model-view matrix already there.
    virtual void fixed_pipeline_set_matrices(const float* projection, const float* view, const float* model,
                                             const float* texture) = 0;
    virtual void fixed_pipeline_load_identity(bool projection, bool modelview, bool texture) = 0;
    ///@}

    /// \name Vertex pools
    ///@{

    /// Prepare, draw and finish in one call. False, with nothing drawn, when the pool cannot be prepared.
    virtual bool vertex_pool_render(VertexPoolData* data) = 0;
    virtual bool vertex_pool_render_prepare(VertexPoolData* data) = 0;
    virtual bool vertex_pool_render_draw(VertexPoolData* data) = 0;
    virtual bool vertex_pool_render_finish(VertexPoolData* data) = 0;
    /// A vertex source from outside the pool is left alone.
    virtual bool vertex_pool_gpu_free(VertexPoolData* data) = 0;
    /// Call between the compute dispatch that writes a pool's vertices and the draw.
    virtual void vertex_pool_memory_barrier() = 0;
    ///@}

    /// \name Lines, and fixed-function lights and materials
    /// Lights count from 0.
    ///@{

    /// In pixels.
    virtual void set_line_width(float width) = 0;
    virtual void set_line_stipple(int factor, u16 pattern) = 0;
    /// Draws at once, through the fixed-function matrices.
    virtual void draw_line(const vec4& p0, const vec4& color0, const vec4& p1, const vec4& color1) = 0;
    virtual void fixed_pipeline_set_light_colors(int light, const vec4& ambient, const vec4& diffuse,
                                                 const vec4& specular) = 0;
    virtual void fixed_pipeline_set_light_ambient(int light, const vec4& color) = 0;
    virtual void fixed_pipeline_set_light_diffuse(int light, const vec4& color) = 0;
    virtual void fixed_pipeline_set_light_specular(int light, const vec4& color) = 0;
    virtual void fixed_pipeline_set_material(const vec4& ambient, const vec4& diffuse, const vec4& specular,
                                             float shininess) = 0;
    virtual void fixed_pipeline_set_material_ambient(const vec4& color) = 0;
    virtual void fixed_pipeline_set_material_diffuse(const vec4& color) = 0;
    virtual void fixed_pipeline_set_material_specular(const vec4& color) = 0;
    virtual void fixed_pipeline_set_material_shininess(float shininess) = 0;
    ///@}

    /// \name Polylines
    ///@{
    virtual bool polyline_render_prepare(PolylineData* data) = 0;
    /// Prepares with the fixed-function arrays, whatever the data asks for.
    virtual bool polyline_render_prepare_legacy(PolylineData* data) = 0;
    /// In vertices; a count below 1 means all.
    virtual void polyline_render_draw(PolylineData* data, int first, int count) = 0;
    virtual bool polyline_render_finish(PolylineData* data) = 0;
    /// Refused on any thread but the one that created the data.
    virtual void polyline_gpu_free(PolylineData* data) = 0;
    ///@}

    /// \name Polygon offset and shadow maps
    ///@{
    virtual void set_polygon_offset(float factor, float units) = 0;
    virtual void set_polygon_offset_fill_state(bool state) = 0;
    /// Binds the target's depth texture for comparison and gives `program` (which may be null) the uniform
    /// "omrin_TextureMatrix", from view space to the map. Until `shadow_map_unbind`, depth is not written and
    /// only fragments at the depth already there are drawn.
    virtual void shadow_map_bind(RenderTarget* target, int texture_unit, const mat4* light_projection,
                                 const mat4* light_view, GpuProgramData* program) = 0;
    virtual void shadow_map_unbind(RenderTarget* target, int texture_unit) = 0;
    /// Clears depth and sets up to draw depth alone, with back faces culled.
    virtual void shadow_map_depth_pass_begin() = 0;
    virtual void shadow_map_depth_pass_end() = 0;
    /// Makes the target's depth texture answer comparisons, as a shadow sampler needs.
    virtual void render_target_depth_compare_enable(RenderTarget* target, int texture_unit) = 0;
    virtual void render_target_depth_compare_disable(RenderTarget* target, int texture_unit) = 0;
    ///@}

    /// \name GPU buffers
    /// Sizes and offsets are in bytes. Bind a buffer before reading, writing or mapping a range of it.
    ///@{

    /// `data` may be null. True, with nothing changed, for a buffer that is already allocated. A uniform,
    /// storage or texture buffer gets at least the GPU's offset alignment, and zeros past `size` of `data`.
    virtual bool gpu_buffer_alloc(GpuBufferData* buffer, GPU_BUFFER_TYPE type, BUFFER_OBJECT_USAGE usage,
                                  i64 size, const void* data) = 0;
    virtual bool gpu_buffer_free(GpuBufferData* buffer) = 0;
    virtual bool gpu_buffer_sub_data_write(GpuBufferData* buffer, i64 offset, i64 size, const void* src) = 0;
    virtual bool gpu_buffer_sub_data_read(GpuBufferData* buffer, i64 offset, i64 size, void* dst) = 0;
    /// Copies between any two buffers, of one type or two, whatever is bound. The bindings stay.
    virtual bool gpu_buffer_copy(GpuBufferData* src, GpuBufferData* dst, i64 read_offset, i64 write_offset,
                                 i64 size) = 0;
    /// The usage of all buffers of that type made from now on; `BUFFER_USAGE_NONE` lifts the override.
    virtual bool set_gpu_buffer_usage_override(GPU_BUFFER_TYPE type, BUFFER_OBJECT_USAGE usage) = 0;
    virtual BUFFER_OBJECT_USAGE get_gpu_buffer_usage_override(GPU_BUFFER_TYPE type) const = 0;
    virtual void gpu_buffer_bind(GpuBufferData* buffer) = 0;
    virtual void gpu_buffer_unbind(GpuBufferData* buffer) = 0;
    /// `access` is "GL_READ_WRITE" or "GL_READ_ONLY"; anything else maps for writing only.
    virtual void* gpu_buffer_map(GpuBufferData* buffer, const char* access) = 0;
    /// `access_bits` holds names such as "GL_MAP_READ_BIT", with any separator.
    virtual void* gpu_buffer_map_range(GpuBufferData* buffer, i64 offset, i64 length,
                                       const char* access_bits) = 0;
    virtual void gpu_buffer_flush_mapped_range(GpuBufferData* buffer, i64 offset, i64 length) = 0;
    virtual void gpu_buffer_unmap(GpuBufferData* buffer) = 0;
    virtual void gpu_buffer_bind_base(GpuBufferData* buffer, u32 index) = 0;
    virtual void gpu_buffer_bind_range(GpuBufferData* buffer, u32 index, i64 offset, i64 size) = 0;
    /// A uniform buffer of the size of the program's block.
    virtual bool gpu_buffer_alloc_uniform_buffer(GpuBufferData* buffer, BUFFER_OBJECT_USAGE usage,
                                                 GpuProgramData* program, const char* block_name,
                                                 const void* src) = 0;
    virtual bool gpu_buffer_alloc_uniform_buffer_v2(GpuBufferData* buffer, BUFFER_OBJECT_USAGE usage,
                                                    GpuProgramData* program, u32 block_index,
                                                    const void* src) = 0;
    virtual bool gpu_buffer_alloc_shader_storage_buffer(GpuBufferData* buffer, BUFFER_OBJECT_USAGE usage,
                                                        i64 size, const void* src) = 0;
    /// `index` counts 32-bit counters.
    virtual bool gpu_buffer_atomic_counter_set_value(GpuBufferData* buffer, int index, u32 value) = 0;
    virtual bool gpu_buffer_atomic_counter_get_value(GpuBufferData* buffer, int index, u32* value) = 0;
    ///@}

    /// \name Pipeline-statistics queries
    /// A target is named as in OpenGL, such as "GL_PRIMITIVES_SUBMITTED_ARB"; an unknown name counts the
    /// vertices submitted.
    ///@{
    virtual u32 query_create() = 0;
    virtual void query_kill(u32 query) = 0;
    virtual bool query_begin(u32 query, const char* target_name) = 0;
    virtual bool query_end(u32 query, const char* target_name) = 0;
    virtual bool query_is_result_available(u32 query) = 0;
    /// Waits for the result.
    virtual u32 query_get_result(u32 query) = 0;
    ///@}

    /// Such as "OpenGL".
    const char* get_api_name() const;
    OMRIN_API3D get_api_type() const;

    /// Null: no renderer of the library has a device context.
    RendererCtx* get_ctx() const;

    /// \name The current render window
    /// The window created last, unless another was set; null once that one is killed. Setting it makes no
    /// context current: `RenderWindow::make_current` does.
    ///@{
    RenderWindow* get_current_render_window() const;
    void set_current_render_window(RenderWindow* window);
    ///@}

protected:
    /// Keeps at most 127 characters. Null empties the name.
    void set_api_name(const char* name);
    void set_api_type(OMRIN_API3D type);

private:
    std::unique_ptr<RendererData> data_;
    RenderWindow* current_render_window_ = nullptr;
};

} // namespace omrin
