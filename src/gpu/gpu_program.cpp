#include <omrin/gpu/gpu_program.h>

#include "core/checked.h"
#include "core/file.h"
#include "core/hot_path.h"

#include <omrin/core/log.h>
#include <omrin/renderer/renderer.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string_view>

namespace omrin {
namespace {

struct Stage {
    std::string_view marker;
    const char* title; // In compile messages.
    const char* capitalised_name;
    const char* lower_case_name;
};

/// By GPU_SHADER_TYPE.
constexpr Stage stages[GpuProgramData::num_stage_slots] = {
    {"[Vertex_Shader]", "Vertex", "Vertex", "vertex"},
    {"[Pixel_Shader]", "Pixel", "Pixel", "pixel"},
    {"[Geometry_Shader]", "Geometry", "Geometry", "geometry"},
    {"[TessControl_Shader]", "Tessellation control", "Tess control", "tess control"},
    {"[TessEval_Shader]", "Tessellation evaluation", "Tess eval", "tess eval"},
    {"[Compute_Shader]", "Compute", "Compute", "compute"},
    {"", "", "", ""},
    {"", "Direct3D effect", "", ""},
};

/// A copy of the text up to its terminator or to `length`, whichever comes first.
std::optional<std::string> copy_source(const char* text, size_t length) {
    std::optional<std::string> copy;
    if (text && length > 0) try_allocate([&] { copy.emplace(text, strnlen(text, length)); });
    return copy;
}

/// The file's bytes with a terminator behind them.
std::optional<std::vector<u8>> read_source(const char* filename) {
    auto bytes = read_file(filename);
    if (bytes && !try_allocate([&] { bytes->push_back(0); })) return std::nullopt;
    return bytes;
}

/// By stage: its source, or null.
using Sections = std::array<const char*, GpuProgramData::num_glsl_stages>;

/// Cuts the text in place: each marker's first character becomes the terminator of the section before it.
Sections split_sections(std::string& text) {
    Sections sections{};
    for (size_t stage = 0; stage < sections.size(); ++stage) {
        const std::string_view marker = stages[stage].marker;
        const size_t start = text.find(marker);
        if (start == std::string::npos) continue;
        text[start] = '\0';
        sections[stage] = text.c_str() + start + marker.size();
    }
    return sections;
}

} // namespace

const char* Shader_Type_To_String(GPU_SHADER_TYPE stage, bool capitalised) {
    const auto slot = static_cast<size_t>(stage);
    if (slot >= std::size(stages)) return "";
    return capitalised ? stages[slot].capitalised_name : stages[slot].lower_case_name;
}

GpuProgram::GpuProgram() : data_(std::make_unique<GpuProgramData>()) {
    set_type(NODE_TYPE_GPU_PROGRAM);
}

GpuProgram::~GpuProgram() = default;

bool GpuProgram::_cleanup(Renderer* renderer) {
    if (renderer) renderer->gpu_program_kill(data_.get());
    data_->free_data();
    return true;
}

int GpuProgram::get_renderer_id() const {
    return data_->renderer_id;
}

// ---- Loading

bool GpuProgram::shader_load_from_memory(Renderer* renderer, GPU_SHADER_TYPE stage, const char* source,
                                         size_t length) {
    const auto slot = static_cast<size_t>(stage);
    if (!renderer || slot >= std::size(stages)) return false;

    // The renderer reads up to a terminator, which the caller's buffer need not have.
    const auto copy = copy_source(source, length);
    const size_t size = copy ? std::min({length, copy->size() + 1, size_t{INT_MAX}}) : 0;
    const bool compiled = copy && renderer->gpu_program_shader_load_from_memory(
                                      data_.get(), stage, copy->c_str(), static_cast<int>(size));
    data_->compiled[slot] = compiled;
    if (compiled) {
        data_->set_shader_source_code(stage, copy->c_str(), size);
    } else if (const char* log = data_->get_shader_info_log(stage)) {
        LogMgr::get().tracef_warning("GPU program %s - %s shader: %s", get_name(), stages[slot].title, log);
    }
    return compiled;
}

bool GpuProgram::shader_load_from_file(Renderer* renderer, GPU_SHADER_TYPE stage, const char* filename) {
    const auto bytes = read_source(filename);
    return bytes && shader_load_from_memory(renderer, stage, reinterpret_cast<const char*>(bytes->data()),
                                            bytes->size());
}

bool GpuProgram::load_from_memory(Renderer* renderer, const char* text, size_t length) {
    auto copy = copy_source(text, length);
    if (!copy) return false;

    const Sections sections = split_sections(*copy);
    const bool can_draw = sections[GPU_SHADER_VERTEX] != nullptr && sections[GPU_SHADER_PIXEL] != nullptr;
    if (!can_draw && !sections[GPU_SHADER_COMPUTE]) return false;

    for (size_t slot = 0; slot < sections.size(); ++slot) {
        const char* source = sections[slot];
        const auto stage = static_cast<GPU_SHADER_TYPE>(slot);
        if (source && !shader_load_from_memory(renderer, stage, source, std::strlen(source) + 1))
            return false;
    }
    return true;
}

bool GpuProgram::load_from_file(Renderer* renderer, const char* filename) {
    const auto bytes = read_source(filename);
    return bytes && load_from_memory(renderer, reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

const char* GpuProgram::get_shader_source_code(GPU_SHADER_TYPE stage) const {
    return data_->get_shader_source_code(stage);
}

const char* GpuProgram::get_shader_error_messages() {
    error_messages_.clear();
    for (size_t slot = 0; slot < std::size(stages); ++slot) {
        if (const char* log = data_->get_shader_info_log(static_cast<GPU_SHADER_TYPE>(slot))) {
            error_messages_.append("\n").append(stages[slot].title).append(" shader error: ").append(log);
        }
    }
    return error_messages_.c_str();
}

void GpuProgram::set_valid_state(bool state) {
    data_->valid = state;
}

bool GpuProgram::is_valid() const {
    return data_->valid;
}

// ---- Use

OMRIN_HOT bool GpuProgram::bind(Renderer* renderer) {
    return renderer && renderer->gpu_program_bind(data_.get());
}

OMRIN_HOT bool GpuProgram::unbind(Renderer* renderer) {
    return renderer && renderer->gpu_program_bind(nullptr);
}

bool GpuProgram::bind_uniforms(Renderer* renderer) {
    return renderer && renderer->gpu_program_bind_uniforms(data_.get());
}

bool GpuProgram::need_bind_uniforms() {
    return data_->need_bind_uniforms();
}

bool GpuProgram::run_compute(Renderer* renderer, u32 x, u32 y, u32 z) {
    return renderer && renderer->gpu_program_run_compute(data_.get(), x, y, z);
}

// ---- Locations and blocks

int GpuProgram::get_vertex_attrib_location(Renderer* renderer, const char* name) {
    return renderer ? renderer->gpu_program_get_vertex_attrib_location(data_.get(), name) : -1;
}

int GpuProgram::get_uniform_location(Renderer* renderer, const char* name) {
    return renderer ? renderer->gpu_program_get_uniform_location(data_.get(), name) : -1;
}

u32 GpuProgram::get_interface_block_index(Renderer* renderer, const char* interface_name,
                                          const char* block_name) {
    if (!renderer || !interface_name || !block_name) return GpuProgramData::invalid_index;
    if (std::strstr(interface_name, "UNIFORM")) {
        return renderer->gpu_program_get_uniform_block_index(data_.get(), block_name);
    }
    if (std::strstr(interface_name, "SHADER_STORAGE")) {
        return renderer->gpu_program_get_shader_storage_block_index(data_.get(), block_name);
    }
    return GpuProgramData::invalid_index;
}

int GpuProgram::get_uniform_block_size(Renderer* renderer, const char* block_name, u32 block_index) {
    return renderer ? renderer->gpu_program_get_uniform_block_size(data_.get(), block_name, block_index) : 0;
}

bool GpuProgram::set_uniform_block_binding(Renderer* renderer, u32 block_index, u32 binding) {
    return renderer && renderer->gpu_program_set_uniform_block_binding(data_.get(), block_index, binding);
}

bool GpuProgram::set_shader_storage_block_binding(Renderer* renderer, u32 block_index, u32 binding) {
    return renderer &&
           renderer->gpu_program_set_shader_storage_block_binding(data_.get(), block_index, binding);
}

bool GpuProgram::get_uniform_size_and_offset(Renderer* renderer, const char* name, int* size, int* offset) {
    return renderer && name &&
           renderer->gpu_program_get_uniform_size_and_offset(data_.get(), &name, 1, size, offset);
}

bool GpuProgram::get_uniform_array_stride(Renderer* renderer, const char* name, int* stride) {
    return renderer && name && renderer->gpu_program_get_uniform_array_stride(data_.get(), &name, 1, stride);
}

// ---- Settings kept in the record

void GpuProgram::set_model_matrix_uniform_name(const char* name) {
    data_->set_model_matrix_uniform_name(name);
}

const char* GpuProgram::get_model_matrix_uniform_name() const {
    return data_->get_model_matrix_uniform_name();
}

void GpuProgram::set_view_matrix_uniform_name(const char* name) {
    data_->set_view_matrix_uniform_name(name);
}

const char* GpuProgram::get_view_matrix_uniform_name() const {
    return data_->get_view_matrix_uniform_name();
}

void GpuProgram::set_projection_matrix_uniform_name(const char* name) {
    data_->set_projection_matrix_uniform_name(name);
}

const char* GpuProgram::get_projection_matrix_uniform_name() const {
    return data_->get_projection_matrix_uniform_name();
}

void GpuProgram::set_model_view_matrix_uniform_name(const char* name) {
    data_->set_model_view_matrix_uniform_name(name);
}

const char* GpuProgram::get_model_view_matrix_uniform_name() const {
    return data_->get_model_view_matrix_uniform_name();
}

void GpuProgram::set_model_view_projection_matrix_uniform_name(const char* name) {
    data_->set_model_view_projection_matrix_uniform_name(name);
}

const char* GpuProgram::get_model_view_projection_matrix_uniform_name() const {
    return data_->get_model_view_projection_matrix_uniform_name();
}

bool GpuProgram::set_vertex_attrib_name(size_t index, const char* name) {
    return data_->set_vertex_attrib_name(index, name);
}

const char* GpuProgram::get_vertex_attrib_name(size_t index) const {
    return data_->get_vertex_attrib_name(index);
}

void GpuProgram::set_use_generic_vertex_attribs_state(bool state) {
    data_->set_use_generic_vertex_attribs_state(state);
}

bool GpuProgram::get_use_generic_vertex_attribs_state() const {
    return data_->get_use_generic_vertex_attribs_state();
}

Thread& GpuProgram::get_thread() {
    return data_->get_thread();
}

Thread* GpuProgram::get_thread_ptr() {
    return data_->get_thread_ptr();
}

} // namespace omrin
