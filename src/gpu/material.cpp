/*
 * Holds what a draw needs of its material: a GPU program, a list of textures, and colours for the
 * fixed pipeline. Everything lives in a MaterialData, and bind() passes it to the renderer on each
 * draw: program first, then textures, then the colours if they are enabled. The material owns one
 * reference to the program and one per texture entry, and _cleanup() gives them back. File names
 * can also be queued first and loaded later in one go, through the same load_texture() that single
 * loads use.
 */
#include <omrin/gpu/material.h>

#include "core/checked.h"
#include "core/hot_path.h"

#include <omrin/core/log.h>
#include <omrin/gpu/gpu_program.h>
#include <omrin/gpu/texture.h>
#include <omrin/gpu/texture_mgr.h>
#include <omrin/renderer/renderer.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace omrin {
namespace {

constexpr size_t max_file_name_length = 255;

/// What follows the last slash or backslash, at most 255 characters; nothing without a separator.
std::string file_name_of(const std::string& path) {
    // Either separator counts, so a mixed path such as "art\wood/oak.png" gives "oak.png".
    const size_t separator = path.find_last_of("/\\");
    if (separator == std::string::npos) return {};
    // For a path that ends in a separator, separator + 1 equals the length, which substr accepts:
    // the result is empty and nothing is thrown.
    return path.substr(separator + 1, max_file_name_length);
}

} // namespace

struct MaterialData {
    // Holds a reference, or is null. Change it through set_gpu_program(), which keeps the counts
    // balanced.
    GpuProgram* program = nullptr;
    std::vector<Texture*> textures; ///< Each holds a reference.
    // Names wait here until async_loading_process_all_texture_filenames() takes them; no texture
    // exists for them yet.
    std::vector<std::string> pending_texture_filenames;
    vec4 ambient{0.5f, 0.5f, 0.6f, 1.0f};
    vec4 diffuse{0.8f, 0.8f, 0.9f, 1.0f};
    vec4 specular{0.9f, 0.9f, 0.9f, 1.0f};
    float shininess = 16.0f;
    float opacity = 1.0f;
    bool use_fixed_material_colors = false;
    size_t texture_unit_offset = 0;

    // The texture unit for a place in the list: with an offset of 2, the texture at index 1 goes
    // to unit 3.
    int unit_of(size_t index) const { return static_cast<int>(index + texture_unit_offset); }

    // Gives back one reference per entry, so a texture that was added twice is released twice. The
    // list is emptied because its pointers may no longer be valid afterwards.
    void release_textures() {
        for (Texture* texture : textures) texture->release(nullptr);
        textures.clear();
    }
};

// The data exists from construction on, which is why the methods use data_ without testing it.
Material::Material() : data_(std::make_unique<MaterialData>()) {
    set_type(NODE_TYPE_MATERIAL);
}

// The references go in _cleanup(), which releasing the material runs first.
Material::~Material() = default;

// Leaves the program null and both lists empty, so a second run finds nothing to release. Colours
// and other settings stay as they are.
bool Material::_cleanup(Renderer* /*renderer*/) {
    set_gpu_program(nullptr);
    data_->release_textures();
    data_->pending_texture_filenames.clear();
    return true;
}

OMRIN_HOT void Material::bind(Renderer* renderer) {
    if (!renderer) return;
    bind_gpu_program(renderer);
    // Every draw of every mesh binds its material: one without textures makes no call for them.
    if (!data_->textures.empty()) bind_textures(renderer);
    // The colours are sent only on request; a material that leaves the flag off doesn't touch the
    // renderer's fixed-pipeline state.
    if (data_->use_fixed_material_colors) fixed_pipeline_bind_colors(renderer);
}

// Takes back the program and the textures. Fixed-pipeline colours stay set until another material
// sends its own.
OMRIN_HOT void Material::unbind(Renderer* renderer) {
    if (!renderer) return;
    unbind_gpu_program(renderer);
    if (!data_->textures.empty()) unbind_textures(renderer);
}

// As GpuProgram::bind and unbind do, without the call between: every draw of every mesh takes these.
OMRIN_HOT void Material::bind_gpu_program(Renderer* renderer) {
    // Without a program of its own, the material makes no call, and whatever program the caller
    // has bound stays in use.
    if (renderer && data_->program) renderer->gpu_program_bind(data_->program->get_data_ptr());
}

OMRIN_HOT void Material::unbind_gpu_program(Renderer* renderer) {
    // The same test as in bind_gpu_program(), so a material without a program doesn't unbind one
    // that the caller had set.
    if (renderer && data_->program) renderer->gpu_program_bind(nullptr);
}

// The order in the list decides the unit, so shaders depend on the order in which textures were
// added. The result of a single bind is ignored and the loop goes on.
void Material::bind_textures(Renderer* renderer) {
    if (!renderer) return;
    for (size_t i = 0; i < data_->textures.size(); ++i) data_->textures[i]->bind(renderer, data_->unit_of(i));
}

// Clears the units worked out from the present list and offset. Both must be unchanged since
// bind_textures(), or other units are cleared than were filled.
void Material::unbind_textures(Renderer* renderer) {
    if (!renderer) return;
    for (size_t i = 0; i < data_->textures.size(); ++i)
        data_->textures[i]->unbind(renderer, data_->unit_of(i));
}

void Material::fixed_pipeline_bind_colors(Renderer* renderer) {
    if (renderer)
        renderer->fixed_pipeline_set_material(data_->ambient, data_->diffuse, data_->specular,
                                              data_->shininess);
}

void Material::set_gpu_program(GpuProgram* program) {
    // Reference the new program first: it may be the one we already hold.
    if (program) program->add_ref();
    // The member already holds the new program when the old one is released, so nothing that runs
    // during the release can reach the old one through this material. Passing null just drops the
    // program.
    GpuProgram* old = std::exchange(data_->program, program);
    if (old) old->release(nullptr);
}

GpuProgram* Material::get_gpu_program() const {
    return data_->program;
}

void Material::set_ambient(const vec4& color) {
    data_->ambient = color;
}

void Material::set_ambient(float r, float g, float b, float a) {
    data_->ambient = {r, g, b, a};
}

const vec4& Material::get_ambient() const {
    return data_->ambient;
}

void Material::set_diffuse(const vec4& color) {
    data_->diffuse = color;
}

void Material::set_diffuse(float r, float g, float b, float a) {
    data_->diffuse = {r, g, b, a};
}

const vec4& Material::get_diffuse() const {
    return data_->diffuse;
}

void Material::set_specular(const vec4& color) {
    data_->specular = color;
}

void Material::set_specular(float r, float g, float b, float a) {
    data_->specular = {r, g, b, a};
}

const vec4& Material::get_specular() const {
    return data_->specular;
}

void Material::set_shininess(float shininess) {
    data_->shininess = shininess;
}

float Material::get_shininess() const {
    return data_->shininess;
}

void Material::set_opacity(float opacity) {
    data_->opacity = opacity;
}

float Material::get_opacity() const {
    return data_->opacity;
}

void Material::set_use_fixed_material_colors_state(bool state) {
    data_->use_fixed_material_colors = state;
}

bool Material::get_use_fixed_material_colors_state() const {
    return data_->use_fixed_material_colors;
}

// Takes effect at the next bind. Don't change it between bind() and unbind(), since both compute
// their units from it.
void Material::set_texture_unit_offset(size_t offset) {
    data_->texture_unit_offset = offset;
}

// The reference is taken only once the entry is stored, so running out of memory leaves the count
// alone. Duplicates are accepted, each with its own reference and its own unit.
void Material::add_texture(Texture* texture) {
    if (texture && try_allocate([&] { data_->textures.push_back(texture); })) texture->add_ref();
}

size_t Material::get_num_textures() const {
    return data_->textures.size();
}

// The pointer comes without a reference of its own; a caller who keeps it must add one.
Texture* Material::get_texture_by_index(size_t index) const {
    return index < data_->textures.size() ? data_->textures[index] : nullptr;
}

// The first match wins. The entries can be used without a null test because add_texture() refuses
// null.
Texture* Material::get_texture(int id) const {
    const auto found = std::find_if(data_->textures.begin(), data_->textures.end(),
                                    [id](const Texture* texture) { return texture->get_id() == id; });
    return found != data_->textures.end() ? *found : nullptr;
}

// Removes the first match only. Later textures move down one place and so one unit: with offset 0,
// removing index 1 moves the texture at index 2 from unit 2 to unit 1.
bool Material::remove_texture(int id) {
    std::vector<Texture*>& textures = data_->textures;
    const auto found = std::find_if(textures.begin(), textures.end(),
                                    [id](const Texture* texture) { return texture->get_id() == id; });
    if (found == textures.end()) return false;
    // The pointer is copied out because erase() invalidates the iterator, and the entry is gone
    // before its reference is given up.
    Texture* texture = *found;
    textures.erase(found);
    texture->release(nullptr);
    return true;
}

bool Material::remove_all_textures() {
    data_->release_textures();
    return true;
}

// The texture is listed by the manager as well as by this material, and each holds its own
// reference.
Texture* Material::load_texture(Renderer* renderer, const char* filename, PIXEL_FORMAT format,
                                bool /*reserved*/) {
    TextureMgr& textures = TextureMgr::get();
    Texture* texture = textures.create_texture_2d_from_file(filename, false, format);
    if (!texture) return nullptr;
    add_texture(texture);
    // Conversion comes before the upload so that the renderer receives the requested format.
    texture->update_pixel_format(format);
    // Without a renderer the texture stays in CPU memory. The result of the upload isn't checked,
    // so a returned texture tells only that the file was loaded.
    if (renderer) textures.upload_to_renderer(renderer, texture, 0);
    return texture;
}

bool Material::async_loading_add_texture_filename(const char* filename) {
    return filename && try_allocate([&] { data_->pending_texture_filenames.emplace_back(filename); });
}

size_t Material::async_loading_get_num_texture_filenames() const {
    return data_->pending_texture_filenames.size();
}

// Points into the stored string, so it is good only until the queue is changed or processed.
const char* Material::async_loading_get_texture_filename(size_t index) const {
    const std::vector<std::string>& names = data_->pending_texture_filenames;
    return index < names.size() ? names[index].c_str() : nullptr;
}

bool Material::async_loading_clear_texture_filenames_list() {
    data_->pending_texture_filenames.clear();
    return true;
}

// Returns how many names were loaded. A failed name is logged and dropped, and the loop goes on
// with the next.
size_t Material::async_loading_process_all_texture_filenames(Renderer* renderer, const char* directory,
                                                             PIXEL_FORMAT format, bool reserved) {
    LogMgr& log = LogMgr::get();
    // No separator is inserted, so the directory must end in one: "data" and "oak.png" would make
    // "dataoak.png".
    const std::string folder = directory ? directory : "";
    // The list is taken first: loading may call back into this material.
    const std::vector<std::string> names = std::move(data_->pending_texture_filenames);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly. Names queued
    // during the loop land here and wait for the next call.
    data_->pending_texture_filenames.clear();

    size_t loaded = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const long index = static_cast<long>(i);
        const std::string path = folder + names[i];
        if (load_texture(renderer, path.c_str(), format, reserved)) {
            log.tracef("Material %s: texture %ld (%s) loaded ok.", get_name(), index, path.c_str());
            ++loaded;
            continue;
        }
        log.tracef_error("Material %s: texture %ld (%s) loading FAILED.", get_name(), index, path.c_str());
        log.tracef_error("Material %s: let's do a second attempt...", get_name());
        // The second attempt drops the folders stored in the name: with directory "data/" and name
        // "wood/oak.png", "data/wood/oak.png" is tried first and then "data/oak.png".
        const std::string second = folder + file_name_of(path);
        if (load_texture(renderer, second.c_str(), format, reserved)) {
            log.tracef("Material %s: texture %ld (%s) loaded ok.", get_name(), index, second.c_str());
            ++loaded;
        } else {
            log.tracef_error("Material %s: texture %ld (%s) loading FAILED, no hope!", get_name(), index,
                             second.c_str());
        }
    }
    return loaded;
}

} // namespace omrin
