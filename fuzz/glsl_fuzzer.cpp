// Any text as a one-file GPU program, split into its stages. The renderer compiles nothing: it keeps what it
// was given, and refuses a stage whose text starts with '!', with a log, so that the failure path runs too.

#include "renderer/stub_renderer.h"

#include <omrin/gpu/gpu_program.h>
#include <omrin/gpu/gpu_program_data.h>
#include <omrin/gpu/gpu_program_mgr.h>
#include <omrin/kernel/core.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

using namespace omrin;

namespace {

constexpr std::array<std::string_view, 6> markers = {
    "[Vertex_Shader]",      "[Pixel_Shader]",    "[Geometry_Shader]",
    "[TessControl_Shader]", "[TessEval_Shader]", "[Compute_Shader]",
};

class RecordingRenderer final : public test::StubRenderer {
public:
    bool gpu_program_shader_load_from_memory(GpuProgramData* program, GPU_SHADER_TYPE stage,
                                             const char* source, int size) override {
        const auto slot = static_cast<size_t>(stage);
        if (!program || !source || size <= 0 || slot >= markers.size()) std::abort();
        // What a driver reads: up to the terminator, which comes at `size` at the latest.
        if (!std::memchr(source, 0, static_cast<size_t>(size) + 1)) std::abort();
        received[slot].emplace(source);
        if (source[0] != '!') return true;
        const char log[] = "refused";
        program->set_shader_info_log(stage, log, sizeof log);
        return false;
    }

    std::array<std::optional<std::string>, markers.size()> received;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    core::start(nullptr, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The text ends at its first terminator, if it has one.
    const auto* chars = reinterpret_cast<const char*>(data);
    const std::string text(chars, strnlen(chars, size));
    std::array<size_t, markers.size()> found{};
    for (size_t slot = 0; slot < markers.size(); ++slot) found[slot] = text.find(markers[slot]);
    const bool complete =
        (found[0] != std::string::npos && found[1] != std::string::npos) || found[5] != std::string::npos;

    RecordingRenderer renderer;
    GpuProgramMgr& programs = GpuProgramMgr::get();
    GpuProgram* program = programs.create_gpu_program_from_memory(&renderer, chars, size, "fuzzed");
    if (!program) std::abort();

    // Each stage that the renderer saw is the text right after its marker, and it ends where another marker
    // begins or where the text does.
    bool refused = false;
    for (size_t slot = 0; slot < markers.size(); ++slot) {
        const std::optional<std::string>& source = renderer.received[slot];
        // Every stage that has a marker is compiled, until one is refused.
        if (!source && complete && !refused && found[slot] != std::string::npos) std::abort();
        if (!source) continue;
        if (!complete || found[slot] == std::string::npos) std::abort();
        const size_t start = found[slot] + markers[slot].size();
        const size_t end = start + source->size();
        if (text.compare(start, source->size(), *source) != 0) std::abort();
        if (end != text.size() && text[end] != '[') std::abort();
        const char* kept = program->get_shader_source_code(static_cast<GPU_SHADER_TYPE>(slot));
        if (!refused && (*source)[0] != '!' && (!kept || *source != kept)) std::abort();
        refused = refused || (*source)[0] == '!';
    }
    if (program->is_valid() != (complete && !refused)) std::abort();
    if (refused && !*program->get_shader_error_messages()) std::abort();

    programs.release_resource(&renderer, program);
    return 0;
}
