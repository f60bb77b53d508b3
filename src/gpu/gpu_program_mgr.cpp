#include <omrin/gpu/gpu_program_mgr.h>

#include <omrin/core/log.h>

#include <cstring>

namespace omrin {
namespace {

struct StageSource {
    GPU_SHADER_TYPE stage;
    const char* text;
    const char* error_format; // Takes the program's name and the compile log.
};

bool compile(Renderer* renderer, GpuProgram& program, const StageSource& source) {
    if (program.shader_load_from_memory(renderer, source.stage, source.text, std::strlen(source.text))) {
        return true;
    }
    if (const char* log = program.get_data_ptr()->get_shader_info_log(source.stage)) {
        LogMgr::get().tracef_error(source.error_format, program.get_name(), log);
    }
    return false;
}

} // namespace

GpuProgramMgr& GpuProgramMgr::get() {
    static auto* const instance = new GpuProgramMgr();
    return *instance;
}

GpuProgram* GpuProgramMgr::create_gpu_program(const char* name) {
    auto* program = new GpuProgram;
    program->set_name(name);
    add_gpu_program(program);
    return program;
}

bool GpuProgramMgr::add_gpu_program(GpuProgram* program) {
    return add_resource(program);
}

bool GpuProgramMgr::adopt(GpuProgram& program, bool loaded) {
    program.set_valid_state(loaded);
    add_gpu_program(&program);
    return loaded;
}

bool GpuProgramMgr::init_gpu_program_from_file(Renderer* renderer, GpuProgram* program, const char* filename,
                                               const char* name) {
    if (!program) return false;
    program->set_name(name);
    return adopt(*program, program->load_from_file(renderer, filename));
}

bool GpuProgramMgr::init_gpu_program_from_memory(Renderer* renderer, GpuProgram* program, const char* text,
                                                 size_t length, const char* name) {
    if (!program) return false;
    program->set_name(name);
    return adopt(*program, program->load_from_memory(renderer, text, length));
}

bool GpuProgramMgr::init_gpu_program_from_shaders(Renderer* renderer, GpuProgram* program, const char* vertex,
                                                  const char* pixel, const char* geometry,
                                                  const char* tess_control, const char* tess_eval,
                                                  const char* compute, const char* name) {
    if (!program) return false;
    program->set_name(name);

    const StageSource pipeline[] = {
        {GPU_SHADER_VERTEX, vertex, "GPU program %s - Vertex shader error: %s"},
        {GPU_SHADER_TESS_CONTROL, tess_control, "GPU program %s - Tessellation control shader error: %s"},
        {GPU_SHADER_TESS_EVAL, tess_eval, "GPU program %s - Tessellation eval shader error: %s"},
        {GPU_SHADER_GEOMETRY, geometry, "GPU program %s - Geometry shader error: %s"},
        {GPU_SHADER_PIXEL, pixel, "GPU program %s - Pixel shader error: %s"},
        {GPU_SHADER_COMPUTE, compute, "GPU program %s - Compute shader error: %s"},
    };
    bool loaded = true;
    for (const StageSource& source : pipeline) {
        if (!source.text || source.text[0] == '\0') continue;
        if (!compile(renderer, *program, source)) loaded = false;
    }
    return adopt(*program, loaded);
}

bool GpuProgramMgr::init_gpu_program_from_effect(Renderer* renderer, GpuProgram* program, const char* effect,
                                                 const char* name) {
    if (!program || !effect) return false;
    program->set_name(name);
    const StageSource source = {GPU_SHADER_D3D_EFFECT, effect, "GPU program %s - D3D effect error: %s"};
    return adopt(*program, compile(renderer, *program, source));
}

GpuProgram* GpuProgramMgr::create_gpu_program_from_file(Renderer* renderer, const char* filename,
                                                        const char* name) {
    GpuProgram* program = create_gpu_program(name);
    init_gpu_program_from_file(renderer, program, filename, name);
    return program;
}

GpuProgram* GpuProgramMgr::create_gpu_program_from_memory(Renderer* renderer, const char* text, size_t length,
                                                          const char* name) {
    GpuProgram* program = create_gpu_program(name);
    init_gpu_program_from_memory(renderer, program, text, length, name);
    return program;
}

GpuProgram* GpuProgramMgr::create_gpu_program_from_shaders(Renderer* renderer, const char* vertex,
                                                           const char* pixel, const char* geometry,
                                                           const char* tess_control, const char* tess_eval,
                                                           const char* compute, const char* name) {
    GpuProgram* program = create_gpu_program(name);
    init_gpu_program_from_shaders(renderer, program, vertex, pixel, geometry, tess_control, tess_eval,
                                  compute, name);
    return program;
}

GpuProgram* GpuProgramMgr::create_gpu_program_from_effect(Renderer* renderer, const char* effect,
                                                          const char* name) {
    GpuProgram* program = create_gpu_program(name);
    init_gpu_program_from_effect(renderer, program, effect, name);
    return program;
}

} // namespace omrin
