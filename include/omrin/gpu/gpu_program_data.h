/// \file
/// The state of a GPU program that the renderer reads and writes.
#pragma once

#include <omrin/core/base.h>
#include <omrin/core/thread.h>
#include <omrin/gpu/gpu_program_uniform.h>
#include <omrin/renderer/types.h>

#include <array>
#include <memory>
#include <vector>

namespace omrin {

class GpuProgramData;
struct GpuProgramTexts;
struct GpuProgramUniformCaches;

/// The uniforms that an object sends by itself before it is drawn, with their default names.
enum AUTOMATIC_UNIFORM : int {
    AUTOMATIC_UNIFORM_MODEL = 0,                 ///< `mat4 omrin_ModelMatrix`
    AUTOMATIC_UNIFORM_VIEW = 1,                  ///< `mat4 omrin_ViewMatrix`
    AUTOMATIC_UNIFORM_PROJECTION = 2,            ///< `mat4 omrin_ProjectionMatrix`
    AUTOMATIC_UNIFORM_MODEL_VIEW = 3,            ///< `mat4 omrin_ModelViewMatrix`
    AUTOMATIC_UNIFORM_VIEW_PROJECTION = 4,       ///< `mat4 omrin_ViewProjectionMatrix`
    AUTOMATIC_UNIFORM_MODEL_VIEW_PROJECTION = 5, ///< `mat4 omrin_ModelViewProjectionMatrix`
    AUTOMATIC_UNIFORM_VIEWPORT = 6,              ///< `vec4 omrin_Viewport`: x, y, width, height
};

/// A pointer to a GpuProgramData that turns null when the record is destroyed.
///
/// A program can be released without a renderer, so this is how a renderer remembers its current one.
class OMRIN_API GpuProgramWatch {
public:
    GpuProgramWatch() = default;
    ~GpuProgramWatch() { reset(); }
    GpuProgramWatch(const GpuProgramWatch&) = delete;
    GpuProgramWatch& operator=(const GpuProgramWatch&) = delete;

    /// The record watched, or null.
    GpuProgramData* get() const { return program_; }

    /// Watches another record, or none.
    inline void reset(GpuProgramData* program = nullptr);

private:
    GpuProgramData* program_ = nullptr;
    GpuProgramWatch* next_ = nullptr; // The next watch on the same record.
};

/// The renderer's view of one GpuProgram: GPU names, sources, logs and the deferred uniforms.
///
/// It calls no graphics API and writes no log line. Texts are copied in; a text handed out lasts until it is
/// replaced. A stage or index out of range gives null or false.
class OMRIN_API GpuProgramData {
public:
    static constexpr size_t num_stage_slots = 8;        ///< Length of the arrays indexed by GPU_SHADER_TYPE.
    static constexpr size_t num_glsl_stages = 6;        ///< Vertex to compute.
    static constexpr size_t num_vertex_attribs = 16;    ///< Attribute locations that can carry a name.
    static constexpr size_t num_automatic_uniforms = 7; ///< Values of AUTOMATIC_UNIFORM.
    static constexpr u32 invalid_index = 0xFFFFFFFF;    ///< Of a block or subroutine that does not exist.

    GpuProgramData();
    ~GpuProgramData();
    GpuProgramData(const GpuProgramData&) = delete;
    GpuProgramData& operator=(const GpuProgramData&) = delete;

    /// Gives everything but the uniform records its default. GPU objects are forgotten, not freed.
    void init_data();
    /// Drops the sources, the logs and all names. GPU names, flags and uniform records stay.
    void free_data();
    /// Starts again with four empty uniform slots and empty caches.
    void init_uniforms();
    /// Frees the uniform records, their list and the caches.
    void kill_uniforms();

    /// \name Owning thread
    /// The one that made the record, and later the one that made its GPU program.
    ///@{
    Thread& get_thread() { return thread_; }
    Thread* get_thread_ptr() { return &thread_; }
    void update_thread();
    bool check_thread() const;
    ///@}

    /// True until the renderer has linked the program, and again after a change that needs a new link.
    bool is_linking_needed() const { return !linked; }

    /// \name Vertex attributes
    /// A program that uses one of the names of locations 0 to 10 turns generic attributes on at its first
    /// bind. The defaults are `omrin_Position`, `omrin_Color`, `omrin_Normal`, `omrin_TexCoord0`,
    /// `omrin_TexCoord1`, `omrin_Tangent`, `omrin_Instance_Position`, `omrin_Instance_Rotation`,
    /// `omrin_Instance_Scale` and `omrin_Instance_Color`. A new name, or null for none, takes effect at the
    /// next bind, which links again.
    ///@{
    void set_use_generic_vertex_attribs_state(bool state) { use_generic_vertex_attribs = state; }
    bool get_use_generic_vertex_attribs_state() const { return use_generic_vertex_attribs; }
    bool set_vertex_attrib_name(size_t index, const char* name);
    const char* get_vertex_attrib_name(size_t index) const;
    ///@}

    /// \name Sources and logs
    /// Null until set. A log is that of the last failure: a later success does not clear it. The setters
    /// refuse a null or empty text.
    ///@{
    bool set_shader_source_code(GPU_SHADER_TYPE stage, const char* text, size_t length);
    const char* get_shader_source_code(GPU_SHADER_TYPE stage) const;
    bool set_shader_info_log(GPU_SHADER_TYPE stage, const char* text, size_t length);
    const char* get_shader_info_log(GPU_SHADER_TYPE stage) const;
    bool set_info_log(const char* text, size_t length);
    const char* get_info_log() const; ///< The log of a failed link.
    ///@}

    /// \name Names of the automatic uniforms
    /// Null switches a uniform off. AUTOMATIC_UNIFORM lists the defaults.
    ///@{
    void set_model_matrix_uniform_name(const char* name);
    void set_view_matrix_uniform_name(const char* name);
    void set_projection_matrix_uniform_name(const char* name);
    void set_model_view_matrix_uniform_name(const char* name);
    void set_view_projection_matrix_uniform_name(const char* name);
    void set_model_view_projection_matrix_uniform_name(const char* name);
    void set_viewport_uniform_name(const char* name);
    const char* get_model_matrix_uniform_name() const;
    const char* get_view_matrix_uniform_name() const;
    const char* get_projection_matrix_uniform_name() const;
    const char* get_model_view_matrix_uniform_name() const;
    const char* get_view_projection_matrix_uniform_name() const;
    const char* get_model_view_projection_matrix_uniform_name() const;
    const char* get_viewport_uniform_name() const;
    ///@}

    /// False when the linked program is known to lack this uniform: its value is then not worth computing.
    bool needs_automatic_uniform(AUTOMATIC_UNIFORM which) const {
        const auto index = static_cast<size_t>(which);
        if (index >= num_automatic_uniforms) return false;
        const GpuProgramUniform* uniform = automatic_uniforms_[index];
        return uniform == nullptr || uniform->location >= 0 || !uniforms_optimized_;
    }

    /// As set_uniform_4x4f (16 values), or set_uniform_4f for the viewport (4 values), under the uniform's
    /// present name but without searching for it. False when the uniform is switched off.
    bool set_automatic_uniform(AUTOMATIC_UNIFORM which, const float* values);

    /// \name Direct3D
    /// For renderer plug-ins. Entry points hold 127 characters and default to "VS", "PS", "GS", "HS", "DS"
    /// and, for the other stages, "main".
    ///@{
    void d3d11_set_entry_point_name(GPU_SHADER_TYPE stage, const char* name);
    const char* d3d11_get_entry_point_name(GPU_SHADER_TYPE stage) const;
    void* d3d11_get_shader_ptr(GPU_SHADER_TYPE stage) const;
    ///@}

    /// \name Deferred uniforms
    /// Each setter stores its values for the next Renderer::gpu_program_bind_uniforms. The first 63
    /// characters of a name count, and a name keeps the type of its first setter. Floats and 4x4 float
    /// matrices equal to those already uploaded are not sent again.
    ///
    /// `count` is in elements, not in numbers. False for a null pointer, a count below 1, an array under a
    /// name that already has another type, and when memory runs out.
    ///@{
    bool set_uniform_1i(const char* name, int x);
    bool set_uniform_2i(const char* name, int x, int y);
    bool set_uniform_3i(const char* name, int x, int y, int z);
    bool set_uniform_4i(const char* name, int x, int y, int z, int w);
    bool set_uniform_1ui(const char* name, u32 x);
    bool set_uniform_2ui(const char* name, u32 x, u32 y);
    bool set_uniform_3ui(const char* name, u32 x, u32 y, u32 z);
    bool set_uniform_4ui(const char* name, u32 x, u32 y, u32 z, u32 w);
    bool set_uniform_1f(const char* name, float x);
    bool set_uniform_2f(const char* name, float x, float y);
    bool set_uniform_3f(const char* name, float x, float y, float z);
    bool set_uniform_4f(const char* name, float x, float y, float z, float w);
    bool set_uniform_1d(const char* name, double x);
    bool set_uniform_2d(const char* name, double x, double y);
    bool set_uniform_3d(const char* name, double x, double y, double z);
    bool set_uniform_4d(const char* name, double x, double y, double z, double w);
    bool set_uniform_1ui64(const char* name, u64 handle);

    bool set_uniform_3x3f(const char* name, const float* matrix);
    bool set_uniform_4x4f(const char* name, const float* matrix);
    bool set_uniform_3x3d(const char* name, const double* matrix);
    bool set_uniform_4x4d(const char* name, const double* matrix);

    bool set_uniform_1iv(const char* name, const int* values, int count);
    bool set_uniform_2iv(const char* name, const int* values, int count);
    bool set_uniform_3iv(const char* name, const int* values, int count);
    bool set_uniform_4iv(const char* name, const int* values, int count);
    bool set_uniform_1fv(const char* name, const float* values, int count);
    bool set_uniform_2fv(const char* name, const float* values, int count);
    bool set_uniform_3fv(const char* name, const float* values, int count);
    bool set_uniform_4fv(const char* name, const float* values, int count);
    bool set_uniform_1dv(const char* name, const double* values, int count);
    bool set_uniform_2dv(const char* name, const double* values, int count);
    bool set_uniform_3dv(const char* name, const double* values, int count);
    bool set_uniform_4dv(const char* name, const double* values, int count);
    bool set_uniform_1ui64v(const char* name, const u64* handles, int count);

    bool _set_uniform_ui(GPU_SHADER_UNIFORM type, const char* name, u32 x, u32 y, u32 z, u32 w);
    bool _set_uniform_iv(const char* name, const int* values, int count, int components);
    bool _set_uniform_fv(const char* name, const float* values, int count, int components);
    bool _set_uniform_dv(const char* name, const double* values, int count, int components);
    bool _set_uniform_ui64v(const char* name, const u64* handles, int count, int components);
    ///@}

    /// Selects the function behind a subroutine uniform. OpenGL takes the selections of a stage together, so
    /// every subroutine uniform of the stage needs one. The uniform's name must be unique across stages.
    bool set_uniform_subroutine(GPU_SHADER_TYPE stage, const char* uniform_name, const char* subroutine_name);

    /// Has every deferred uniform looked up and uploaded again. False after kill_uniforms.
    bool need_bind_uniforms();

    /// \name Uniform records
    /// The list grows by four slots at a time; the records come first and the unused slots are null. A record
    /// keeps its address until kill_uniforms.
    ///@{
    GpuProgramUniform* find_uniform(const char* name) const;
    GpuProgramUniform* get_new_uniform(); ///< Null when memory runs out.
    GpuProgramUniform* const* get_uniforms_list() const { return slots_.data(); }
    size_t get_num_uniforms() const { return slots_.size(); } ///< Counts the unused slots too.
    ///@}

    /// \name Location pass
    /// For renderers. The uniforms are optimized while every record holds its location.
    ///@{
    /// Also lists the records that hold a location, in slot order, for the uploads that follow.
    void _uniforms_optimization_ok();
    void _uniforms_optimization_dirty() { uniforms_optimized_ = false; }
    bool _are_uniforms_optimized() const { return uniforms_optimized_; }
    /// While the uniforms are optimized: the records that hold a location, in slot order. The others are
    /// never uploaded.
    GpuProgramUniform* const* _get_located_uniforms() const { return located_.data(); }
    size_t _get_num_located_uniforms() const { return located_.size(); }
    /// False when Renderer::gpu_program_bind_uniforms would send nothing: no record is dirty, every one has
    /// its location, and there are no subroutine selections, which go at every bind.
    bool _has_uniforms_to_send() const {
        return has_dirty_uniforms || has_subroutines || !uniforms_optimized_;
    }
    ///@}

    /// \name Name caches
    /// For renderers. An unknown name gives -1 or invalid_index. Clearing a cache calls for a new location
    /// pass.
    ///@{
    int _get_uniform_location_from_cache(const char* name) const;
    int _get_uniform_subroutine_location_from_cache(const char* name) const;
    u32 _get_subroutine_index_from_cache(const char* name) const;
    void _update_uniform_location_cache(const char* name, int location);
    void _update_uniform_subroutine_location_cache(const char* name, int location);
    void _update_subroutine_index_cache(const char* name, u32 index);
    void _clear_uniform_location_cache();
    void _clear_uniform_subroutine_location_cache();
    void _clear_subroutine_index_cache();
    void _clear_all_uniform_caches(); ///< Also empties `subroutine_indices`.
    ///@}

    u32 program_id = 0;                      ///< The GPU program; 0 while there is none.
    bool use_generic_vertex_attribs = false; ///< False draws through the fixed-function arrays.
    bool switch_to_generic_attribs = true;   ///< Turn the flag above on when a fixed location is first bound.
    bool linked = false;                     ///< False has the next bind link the program.
    bool std_locations_pending = true;       ///< Attribute locations 0 to 5 are still to be bound.
    bool instancing_locations_pending = true; ///< Attribute locations 6 to 10 are still to be bound.
    bool valid = false;                       ///< See GpuProgram::is_valid.
    bool has_dirty_uniforms = false;          ///< While false, the renderer need not walk the records.
    bool has_subroutines = false;             ///< One of `subroutine_counts` is above 0.
    i32 renderer_id = 0;                      ///< Plug-in id of the renderer that made the GPU program.

    std::array<bool, num_stage_slots> compiled{};  ///< By stage: whether its last load succeeded.
    std::array<u32, num_stage_slots> shader_ids{}; ///< By stage: the GPU shader, or 0.
    /// For renderer plug-ins, in the order vertex, pixel, hull, domain, geometry.
    std::array<void*, num_stage_slots> d3d11_shaders{};

    /// By stage: the number of subroutine records.
    std::array<size_t, num_glsl_stages> subroutine_counts{};
    /// By stage and subroutine uniform location: the index selected. Filled by the renderer.
    std::array<std::vector<u32>, num_glsl_stages> subroutine_indices;

private:
    friend class GpuProgramWatch;

    void set_automatic_uniform_name(AUTOMATIC_UNIFORM which, const char* name);
    const char* get_automatic_uniform_name(AUTOMATIC_UNIFORM which) const;

    bool uniforms_optimized_ = false;
    GpuProgramWatch* first_watch_ = nullptr;
    std::array<GpuProgramUniform*, num_automatic_uniforms> automatic_uniforms_{}; // Null until first set.
    std::vector<GpuProgramUniform*> slots_;
    std::vector<std::unique_ptr<GpuProgramUniform>> records_;
    std::vector<GpuProgramUniform*> located_; // Filled by _uniforms_optimization_ok.
    std::unique_ptr<GpuProgramUniformCaches> caches_;
    std::unique_ptr<GpuProgramTexts> texts_;
    Thread thread_;
};

inline void GpuProgramWatch::reset(GpuProgramData* program) {
    if (program == program_) return;
    if (program_) {
        GpuProgramWatch** link = &program_->first_watch_;
        while (*link != this) link = &(*link)->next_;
        *link = next_;
    }
    program_ = program;
    if (program) {
        next_ = program->first_watch_;
        program->first_watch_ = this;
    }
}

} // namespace omrin
