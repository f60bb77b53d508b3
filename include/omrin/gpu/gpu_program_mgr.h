/// \file
/// The manager that creates and holds GPU programs.
#pragma once

#include <omrin/core/base.h>
#include <omrin/gpu/gpu_program.h>
#include <omrin/gpu/resource.h>

namespace omrin {

/// Creates GPU programs and holds one reference on each, until release_resource or the kernel's stop.
///
/// A null `name` leaves a program the name it has.
class OMRIN_API GpuProgramMgr : public ResourceMgr {
public:
    /// The one manager of the process.
    static GpuProgramMgr& get();

    /// A program without stages.
    GpuProgram* create_gpu_program(const char* name);

    /// Takes a reference on the program, unless it is already listed. False for null.
    bool add_gpu_program(GpuProgram* program);

    /// \name Creating and loading
    /// These return the program even when it did not load: ask GpuProgram::is_valid, then
    /// GpuProgram::get_shader_error_messages.
    ///
    /// The file and memory forms take the text of GpuProgram::load_from_memory. The shaders form skips null
    /// and empty sources and goes on after a failure, so that every broken stage is logged. The effect form
    /// is for Direct3D renderers.
    ///@{
    GpuProgram* create_gpu_program_from_file(Renderer* renderer, const char* filename, const char* name);
    GpuProgram* create_gpu_program_from_memory(Renderer* renderer, const char* text, size_t length,
                                               const char* name);
    GpuProgram* create_gpu_program_from_shaders(Renderer* renderer, const char* vertex, const char* pixel,
                                                const char* geometry, const char* tess_control,
                                                const char* tess_eval, const char* compute, const char* name);
    GpuProgram* create_gpu_program_from_effect(Renderer* renderer, const char* effect, const char* name);
    ///@}

    /// \name Loading into a given program
    /// As the creating forms. The program is named and listed whatever the result, which also becomes its
    /// valid state.
    ///@{
    bool init_gpu_program_from_file(Renderer* renderer, GpuProgram* program, const char* filename,
                                    const char* name);
    bool init_gpu_program_from_memory(Renderer* renderer, GpuProgram* program, const char* text,
                                      size_t length, const char* name);
    bool init_gpu_program_from_shaders(Renderer* renderer, GpuProgram* program, const char* vertex,
                                       const char* pixel, const char* geometry, const char* tess_control,
                                       const char* tess_eval, const char* compute, const char* name);
    bool init_gpu_program_from_effect(Renderer* renderer, GpuProgram* program, const char* effect,
                                      const char* name);
    ///@}

private:
    GpuProgramMgr() = default;

    bool adopt(GpuProgram& program, bool loaded);
};

} // namespace omrin
