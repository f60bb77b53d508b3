/// \file
/// A GLSL program: its stages, uniforms and interface blocks.
#pragma once

#include <omrin/core/base.h>
#include <omrin/core/vector.h>
#include <omrin/gpu/gpu_program_data.h>
#include <omrin/gpu/resource.h>
#include <omrin/renderer/types.h>

#include <memory>
#include <string>

namespace omrin {

class Renderer;

/// A GLSL program, usually made by GpuProgramMgr. It is linked at its first bind.
///
/// Given a null renderer an operation does nothing and reports failure, except for the uniform setters.
class OMRIN_API GpuProgram : public Resource {
public:
    GpuProgram();
    ~GpuProgram() override;

    /// \name Loading one stage
    /// A stage that does not compile is logged as a warning and leaves the stage as it was. A stage loaded
    /// again replaces the one before, from the program's next bind on; to replace a stage and make a new
    /// program object at once, see Renderer::gpu_program_shader_reload_from_memory.
    ///@{
    bool shader_load_from_memory(Renderer* renderer, GPU_SHADER_TYPE stage, const char* source,
                                 size_t length);
    bool shader_load_from_file(Renderer* renderer, GPU_SHADER_TYPE stage, const char* filename);
    ///@}

    /// \name Loading all stages from one text
    /// Each stage follows its marker, in any order: `[Vertex_Shader]`, `[Pixel_Shader]`, `[Geometry_Shader]`,
    /// `[TessControl_Shader]`, `[TessEval_Shader]`, `[Compute_Shader]`. The first occurrence of a marker
    /// counts, even inside a comment. The text needs a compute stage, or both a vertex and a pixel stage.
    /// Loading stops at the first stage that fails. Each stage replaces one loaded before; stages that the
    /// text lacks stay.
    ///@{
    bool load_from_memory(Renderer* renderer, const char* text, size_t length);
    bool load_from_file(Renderer* renderer, const char* filename);
    ///@}

    /// The last source of the stage that was loaded and compiled, or null.
    const char* get_shader_source_code(GPU_SHADER_TYPE stage) const;

    /// The compile log of every stage that has ever failed, or an empty text. It lasts until the next call.
    /// The log of a failed link is GpuProgramData::get_info_log.
    const char* get_shader_error_messages();

    /// \name Validity
    /// Set by GpuProgramMgr to whether every stage compiled. It says nothing about linking, and loading a
    /// program directly leaves it alone.
    ///@{
    void set_valid_state(bool state);
    bool is_valid() const;
    ///@}

    /// \name Binding
    /// `bind` returns false, and leaves the current program in place, when the program does not link.
    /// `unbind` leaves no program current, whichever was. `activate` and `deactivate` are other names for the
    /// two.
    ///@{
    bool bind(Renderer* renderer);
    bool unbind(Renderer* renderer);
    bool activate(Renderer* renderer) { return bind(renderer); }
    bool deactivate(Renderer* renderer) { return unbind(renderer); }
    ///@}

    /// Uploads the deferred uniforms that changed. The program must be bound. Drawables call this themselves.
    bool bind_uniforms(Renderer* renderer);

    /// Has the next upload send every deferred uniform again.
    bool need_bind_uniforms();

    /// Uploads the deferred uniforms and dispatches x * y * z work groups. The program must be bound.
    bool run_compute(Renderer* renderer, u32 x, u32 y, u32 z);

    /// \name Locations
    /// -1 for a name that the linked program lacks.
    ///@{
    int get_vertex_attrib_location(Renderer* renderer, const char* name);
    int get_uniform_location(Renderer* renderer, const char* name);
    ///@}

    /// The index of a uniform block when `interface_name` contains "UNIFORM", else of a storage block when it
    /// contains "SHADER_STORAGE". GpuProgramData::invalid_index otherwise, and for an unknown block.
    u32 get_interface_block_index(Renderer* renderer, const char* interface_name, const char* block_name);

    /// In bytes; 0 for an unknown block. The name is used only with GpuProgramData::invalid_index.
    int get_uniform_block_size(Renderer* renderer, const char* block_name, u32 block_index);

    /// \name Block bindings
    /// Makes a block read the buffer that GpuBuffer::bind_base puts on `binding`.
    ///@{
    bool set_uniform_block_binding(Renderer* renderer, u32 block_index, u32 binding);
    bool set_shader_storage_block_binding(Renderer* renderer, u32 block_index, u32 binding);
    ///@}

    /// \name Layout of a block member
    /// The size is in array elements, the offset and the stride in bytes. Null results are skipped.
    ///@{
    bool get_uniform_size_and_offset(Renderer* renderer, const char* name, int* size, int* offset);
    bool get_uniform_array_stride(Renderer* renderer, const char* name, int* stride);
    ///@}

    /// \name Uniforms
    /// With a renderer the value is sent at once, and the program must be bound. With a null renderer it is
    /// deferred: kept, and uploaded by the next bind_uniforms or draw. `count` is in elements.
    ///
    /// A deferred array of matrices keeps only its first matrix.
    ///@{
    void set_uniform_1i(Renderer* renderer, const char* name, int x);
    void set_uniform_2i(Renderer* renderer, const char* name, int x, int y);
    void set_uniform_3i(Renderer* renderer, const char* name, int x, int y, int z);
    void set_uniform_4i(Renderer* renderer, const char* name, int x, int y, int z, int w);
    void set_uniform_1ui(Renderer* renderer, const char* name, u32 x);
    void set_uniform_2ui(Renderer* renderer, const char* name, u32 x, u32 y);
    void set_uniform_3ui(Renderer* renderer, const char* name, u32 x, u32 y, u32 z);
    void set_uniform_4ui(Renderer* renderer, const char* name, u32 x, u32 y, u32 z, u32 w);
    void set_uniform_1f(Renderer* renderer, const char* name, float x);
    void set_uniform_2f(Renderer* renderer, const char* name, float x, float y);
    void set_uniform_3f(Renderer* renderer, const char* name, float x, float y, float z);
    void set_uniform_4f(Renderer* renderer, const char* name, float x, float y, float z, float w);
    void set_uniform_1d(Renderer* renderer, const char* name, double x);
    void set_uniform_2d(Renderer* renderer, const char* name, double x, double y);
    void set_uniform_3d(Renderer* renderer, const char* name, double x, double y, double z);
    void set_uniform_4d(Renderer* renderer, const char* name, double x, double y, double z, double w);
    void set_uniform_1ui64(Renderer* renderer, const char* name, u64 handle);

    void set_uniform_1iv(Renderer* renderer, const char* name, const int* values, int count);
    void set_uniform_2iv(Renderer* renderer, const char* name, const int* values, int count);
    void set_uniform_3iv(Renderer* renderer, const char* name, const int* values, int count);
    void set_uniform_4iv(Renderer* renderer, const char* name, const int* values, int count);
    void set_uniform_1fv(Renderer* renderer, const char* name, const float* values, int count);
    void set_uniform_2fv(Renderer* renderer, const char* name, const vec2* values, int count);
    void set_uniform_3fv(Renderer* renderer, const char* name, const vec3* values, int count);
    void set_uniform_4fv(Renderer* renderer, const char* name, const vec4* values, int count);
    void set_uniform_1dv(Renderer* renderer, const char* name, const double* values, int count);
    void set_uniform_2dv(Renderer* renderer, const char* name, const double* values, int count);
    void set_uniform_3dv(Renderer* renderer, const char* name, const double* values, int count);
    void set_uniform_4dv(Renderer* renderer, const char* name, const double* values, int count);
    void set_uniform_1ui64v(Renderer* renderer, const char* name, const u64* handles, int count);
    void set_uniform_3x3fv(Renderer* renderer, const char* name, const float* matrices, int count);
    void set_uniform_4x4fv(Renderer* renderer, const char* name, const float* matrices, int count);
    ///@}

    /// Always deferred, with or without a renderer. See GpuProgramData::set_uniform_subroutine.
    void set_uniform_subroutine(Renderer* renderer, GPU_SHADER_TYPE stage, const char* uniform_name,
                                const char* subroutine_name);

    /// \name Names of the automatic uniforms
    /// Null switches a uniform off. The view-projection and viewport names are in GpuProgramData.
    ///@{
    void set_model_matrix_uniform_name(const char* name);
    void set_view_matrix_uniform_name(const char* name);
    void set_projection_matrix_uniform_name(const char* name);
    void set_model_view_matrix_uniform_name(const char* name);
    void set_model_view_projection_matrix_uniform_name(const char* name);
    const char* get_model_matrix_uniform_name() const;
    const char* get_view_matrix_uniform_name() const;
    const char* get_projection_matrix_uniform_name() const;
    const char* get_model_view_matrix_uniform_name() const;
    const char* get_model_view_projection_matrix_uniform_name() const;
    ///@}

    /// \name Vertex attributes
    /// As in GpuProgramData: the index is the attribute's location, 0 to 15.
    ///@{
    bool set_vertex_attrib_name(size_t index, const char* name);
    const char* get_vertex_attrib_name(size_t index) const;
    void set_use_generic_vertex_attribs_state(bool state);
    bool get_use_generic_vertex_attribs_state() const;
    ///@}

    /// \name The thread that made the GPU program
    ///@{
    Thread& get_thread();
    Thread* get_thread_ptr();
    ///@}

    /// The record that Renderer operations take. Never null; owned by the program.
    GpuProgramData* get_data_ptr() const { return data_.get(); }

    int get_renderer_id() const override;

protected:
    /// Frees the GPU objects when given a renderer, and in any case the sources, logs and names.
    bool _cleanup(Renderer* renderer) override;

private:
    std::unique_ptr<GpuProgramData> data_;
    std::string error_messages_;
};

/// A short name for a GLSL stage, such as "Tess eval" or "tess eval"; empty for any other value.
OMRIN_API const char* Shader_Type_To_String(GPU_SHADER_TYPE stage, bool capitalised);

} // namespace omrin
