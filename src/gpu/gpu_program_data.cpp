// GpuProgramData: its life, its texts and its name caches. The uniform records are in
// gpu_program_data_uniforms.cpp.
#include <omrin/gpu/gpu_program_data.h>

#include "core/checked.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace omrin {
namespace {

/// A text that may be absent, which is not the same as empty.
using Text = std::optional<std::string>;

/// The transparent comparison lets a look-up run without allocating a key.
template <typename Value>
using NameCache = std::map<std::string, Value, std::less<>>;

constexpr size_t max_entry_point_length = 127;

constexpr const char* default_automatic_uniform_names[GpuProgramData::num_automatic_uniforms] = {
    "omrin_ModelMatrix",     "omrin_ViewMatrix",           "omrin_ProjectionMatrix",
    "omrin_ModelViewMatrix", "omrin_ViewProjectionMatrix", "omrin_ModelViewProjectionMatrix",
    "omrin_Viewport"};

constexpr const char* default_vertex_attrib_names[] = {"omrin_Position",
                                                       "omrin_Color",
                                                       "omrin_Normal",
                                                       "omrin_TexCoord0",
                                                       "omrin_TexCoord1",
                                                       "omrin_Tangent",
                                                       "omrin_Instance_Position",
                                                       "omrin_Instance_Rotation",
                                                       "omrin_Instance_Scale",
                                                       "omrin_Instance_Color"};

struct Direct3dStage {
    const char* entry_point;
    size_t shader_slot;
};

/// By GPU_SHADER_TYPE. Direct3D puts the geometry stage after the two of tessellation.
constexpr Direct3dStage direct3d_stages[] = {{"VS", 0}, {"PS", 1}, {"GS", 4}, {"HS", 2}, {"DS", 3}};

const Direct3dStage* find_direct3d_stage(GPU_SHADER_TYPE stage) {
    const auto index = static_cast<size_t>(stage);
    return index < std::size(direct3d_stages) ? &direct3d_stages[index] : nullptr;
}

const char* c_str(const Text& text) {
    return text ? text->c_str() : nullptr;
}

Text to_text(const char* text) {
    return text ? Text(text) : std::nullopt;
}

bool store(Text& field, const char* text, size_t length) {
    if (!text || length == 0) return false;
    return try_allocate([&] { field = std::string(text, length); });
}

template <size_t Size, typename Index>
const char* text_at(const std::array<Text, Size>& texts, Index index) {
    const auto slot = static_cast<size_t>(index);
    return slot < Size ? c_str(texts[slot]) : nullptr;
}

template <size_t Size>
bool store_at(std::array<Text, Size>& texts, GPU_SHADER_TYPE stage, const char* text, size_t length) {
    const auto slot = static_cast<size_t>(stage);
    return slot < Size && store(texts[slot], text, length);
}

template <typename Value>
Value look_up(const NameCache<Value>& cache, const char* name, Value unknown) {
    if (!name) return unknown;
    const auto found = cache.find(std::string_view(name));
    return found == cache.end() ? unknown : found->second;
}

template <typename Value>
void remember(NameCache<Value>& cache, const char* name, Value value) {
    if (!name) return;
    const auto found = cache.find(std::string_view(name));
    if (found != cache.end()) {
        found->second = value;
    } else {
        cache.emplace(name, value);
    }
}

} // namespace

struct GpuProgramTexts {
    std::array<Text, GpuProgramData::num_stage_slots> sources;
    std::array<Text, GpuProgramData::num_stage_slots> shader_logs;
    std::array<Text, GpuProgramData::num_stage_slots> entry_points;
    std::array<Text, GpuProgramData::num_automatic_uniforms> automatic_uniform_names;
    std::array<Text, GpuProgramData::num_vertex_attribs> vertex_attrib_names;
    Text link_log;
};

struct GpuProgramUniformCaches {
    NameCache<int> locations;
    NameCache<int> subroutine_locations;
    NameCache<u32> subroutine_indices;
};

GpuProgramData::GpuProgramData()
    : caches_(std::make_unique<GpuProgramUniformCaches>()), texts_(std::make_unique<GpuProgramTexts>()) {
    init_uniforms();
    init_data();
}

GpuProgramData::~GpuProgramData() {
    while (first_watch_) first_watch_->reset();
}

void GpuProgramData::init_data() {
    update_thread();
    program_id = 0;
    use_generic_vertex_attribs = false;
    switch_to_generic_attribs = true;
    linked = false;
    std_locations_pending = true;
    instancing_locations_pending = true;
    valid = false;
    renderer_id = 0;
    compiled = {};
    shader_ids = {};
    d3d11_shaders = {};
    uniforms_optimized_ = false;

    free_data();
    std::copy(std::begin(default_automatic_uniform_names), std::end(default_automatic_uniform_names),
              texts_->automatic_uniform_names.begin());
    std::copy(std::begin(default_vertex_attrib_names), std::end(default_vertex_attrib_names),
              texts_->vertex_attrib_names.begin());
}

void GpuProgramData::free_data() {
    *texts_ = {};
    automatic_uniforms_ = {};
}

void GpuProgramData::update_thread() {
    thread_.update();
}

bool GpuProgramData::check_thread() const {
    return thread_ == Thread();
}

bool GpuProgramData::set_vertex_attrib_name(size_t index, const char* name) {
    if (index >= num_vertex_attribs) return false;
    if (!try_allocate([&] { texts_->vertex_attrib_names[index] = to_text(name); })) return false;
    // Linking alone would not give the new name its location.
    std_locations_pending = true;
    instancing_locations_pending = true;
    linked = false;
    return true;
}

const char* GpuProgramData::get_vertex_attrib_name(size_t index) const {
    return text_at(texts_->vertex_attrib_names, index);
}

// ---- Sources and logs

bool GpuProgramData::set_shader_source_code(GPU_SHADER_TYPE stage, const char* text, size_t length) {
    return store_at(texts_->sources, stage, text, length);
}

const char* GpuProgramData::get_shader_source_code(GPU_SHADER_TYPE stage) const {
    return text_at(texts_->sources, stage);
}

bool GpuProgramData::set_shader_info_log(GPU_SHADER_TYPE stage, const char* text, size_t length) {
    return store_at(texts_->shader_logs, stage, text, length);
}

const char* GpuProgramData::get_shader_info_log(GPU_SHADER_TYPE stage) const {
    return text_at(texts_->shader_logs, stage);
}

bool GpuProgramData::set_info_log(const char* text, size_t length) {
    return store(texts_->link_log, text, length);
}

const char* GpuProgramData::get_info_log() const {
    return c_str(texts_->link_log);
}

// ---- Names of the automatic uniforms

void GpuProgramData::set_automatic_uniform_name(AUTOMATIC_UNIFORM which, const char* name) {
    const auto index = static_cast<size_t>(which);
    texts_->automatic_uniform_names[index] = to_text(name);
    automatic_uniforms_[index] = nullptr;
}

const char* GpuProgramData::get_automatic_uniform_name(AUTOMATIC_UNIFORM which) const {
    return text_at(texts_->automatic_uniform_names, which);
}

void GpuProgramData::set_model_matrix_uniform_name(const char* name) {
    set_automatic_uniform_name(AUTOMATIC_UNIFORM_MODEL, name);
}

const char* GpuProgramData::get_model_matrix_uniform_name() const {
    return get_automatic_uniform_name(AUTOMATIC_UNIFORM_MODEL);
}

void GpuProgramData::set_view_matrix_uniform_name(const char* name) {
    set_automatic_uniform_name(AUTOMATIC_UNIFORM_VIEW, name);
}

const char* GpuProgramData::get_view_matrix_uniform_name() const {
    return get_automatic_uniform_name(AUTOMATIC_UNIFORM_VIEW);
}

void GpuProgramData::set_projection_matrix_uniform_name(const char* name) {
    set_automatic_uniform_name(AUTOMATIC_UNIFORM_PROJECTION, name);
}

const char* GpuProgramData::get_projection_matrix_uniform_name() const {
    return get_automatic_uniform_name(AUTOMATIC_UNIFORM_PROJECTION);
}

void GpuProgramData::set_model_view_matrix_uniform_name(const char* name) {
    set_automatic_uniform_name(AUTOMATIC_UNIFORM_MODEL_VIEW, name);
}

const char* GpuProgramData::get_model_view_matrix_uniform_name() const {
    return get_automatic_uniform_name(AUTOMATIC_UNIFORM_MODEL_VIEW);
}

void GpuProgramData::set_view_projection_matrix_uniform_name(const char* name) {
    set_automatic_uniform_name(AUTOMATIC_UNIFORM_VIEW_PROJECTION, name);
}

const char* GpuProgramData::get_view_projection_matrix_uniform_name() const {
    return get_automatic_uniform_name(AUTOMATIC_UNIFORM_VIEW_PROJECTION);
}

void GpuProgramData::set_model_view_projection_matrix_uniform_name(const char* name) {
    set_automatic_uniform_name(AUTOMATIC_UNIFORM_MODEL_VIEW_PROJECTION, name);
}

const char* GpuProgramData::get_model_view_projection_matrix_uniform_name() const {
    return get_automatic_uniform_name(AUTOMATIC_UNIFORM_MODEL_VIEW_PROJECTION);
}

void GpuProgramData::set_viewport_uniform_name(const char* name) {
    set_automatic_uniform_name(AUTOMATIC_UNIFORM_VIEWPORT, name);
}

const char* GpuProgramData::get_viewport_uniform_name() const {
    return get_automatic_uniform_name(AUTOMATIC_UNIFORM_VIEWPORT);
}

// ---- Direct3D

void GpuProgramData::d3d11_set_entry_point_name(GPU_SHADER_TYPE stage, const char* name) {
    const auto slot = static_cast<size_t>(stage);
    if (!name || slot >= num_stage_slots) return;
    texts_->entry_points[slot] = std::string(std::string_view(name).substr(0, max_entry_point_length));
}

const char* GpuProgramData::d3d11_get_entry_point_name(GPU_SHADER_TYPE stage) const {
    if (const char* name = text_at(texts_->entry_points, stage)) return name;
    const Direct3dStage* known = find_direct3d_stage(stage);
    return known ? known->entry_point : "main";
}

void* GpuProgramData::d3d11_get_shader_ptr(GPU_SHADER_TYPE stage) const {
    const Direct3dStage* known = find_direct3d_stage(stage);
    return known ? d3d11_shaders[known->shader_slot] : nullptr;
}

// ---- Name caches

int GpuProgramData::_get_uniform_location_from_cache(const char* name) const {
    return look_up(caches_->locations, name, -1);
}

int GpuProgramData::_get_uniform_subroutine_location_from_cache(const char* name) const {
    return look_up(caches_->subroutine_locations, name, -1);
}

u32 GpuProgramData::_get_subroutine_index_from_cache(const char* name) const {
    return look_up(caches_->subroutine_indices, name, invalid_index);
}

void GpuProgramData::_update_uniform_location_cache(const char* name, int location) {
    remember(caches_->locations, name, location);
}

void GpuProgramData::_update_uniform_subroutine_location_cache(const char* name, int location) {
    remember(caches_->subroutine_locations, name, location);
}

void GpuProgramData::_update_subroutine_index_cache(const char* name, u32 index) {
    remember(caches_->subroutine_indices, name, index);
}

void GpuProgramData::_clear_uniform_location_cache() {
    caches_->locations.clear();
    uniforms_optimized_ = false;
}

void GpuProgramData::_clear_uniform_subroutine_location_cache() {
    caches_->subroutine_locations.clear();
    uniforms_optimized_ = false;
}

void GpuProgramData::_clear_subroutine_index_cache() {
    caches_->subroutine_indices.clear();
    uniforms_optimized_ = false;
}

void GpuProgramData::_clear_all_uniform_caches() {
    *caches_ = {};
    subroutine_indices = {};
    uniforms_optimized_ = false;
}

} // namespace omrin
