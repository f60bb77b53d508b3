/*
 * Picks one of two shader texts, has the program manager build it, and hands back a program that
 * has passed both a validity check and a trial activation. Either failure is logged and the
 * program released, so the caller gets a referenced program or null.
 */
#include "aids/built_in_programs.h"

#include <omrin/core/log.h>
#include <omrin/gpu/gpu_program.h>
#include <omrin/gpu/gpu_program_mgr.h>
#include <omrin/renderer/renderer.h>

namespace omrin {

BuiltInProgram build_program(Renderer* renderer, const BuiltInProgramTexts& texts, const char* name) {
    BuiltInProgram built;
    if (!renderer) return built;
    int major = 0, minor = 0;
    renderer->get_gl_version_numbers(&major, &minor);
    built.glsl_150 = major >= 3;
    const ShaderPair& pair = built.glsl_150 ? texts.glsl_150 : texts.glsl_120;
    GpuProgramMgr& manager = GpuProgramMgr::get();
    GpuProgram* program = manager.create_gpu_program_from_shaders(renderer, pair.vertex, pair.pixel, nullptr,
                                                                  nullptr, nullptr, nullptr, name);
    if (!program) return built;
    if (!program->is_valid()) {
        const char* messages = program->get_shader_error_messages();
        if (messages && messages[0])
            texts.log_errors(messages);
        else
            LogMgr::get().trace_error(texts.error_no_messages);
        manager.release_resource(renderer, program, nullptr);
        built.failed = true;
        return built;
    }
    if (!program->activate(renderer)) {
        LogMgr::get().trace_error(texts.activate_failed);
        manager.release_resource(renderer, program, nullptr);
        built.failed = true;
        return built;
    }
    // OpenGL sets uniforms on the program in use, so this has to stand between activate and
    // deactivate.
    if (texts.sampler) program->set_uniform_1i(renderer, texts.sampler, 0);
    program->deactivate(renderer);
    // The caller's reference is added on the success path alone, so the failure paths above have
    // none of it to give back.
    program->add_ref();
    built.program = program;
    return built;
}

} // namespace omrin
