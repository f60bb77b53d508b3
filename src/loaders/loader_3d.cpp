/*
 * Keeps a loader's name, description and two directories in a private data block behind plain
 * getters and setters, and fills in the plugin details that built-in loaders share. The returned
 * text belongs to the loader, so a pointer from a getter may dangle once the matching setter runs
 * again or the loader is destroyed.
 */
#include <omrin/loaders/loader_3d.h>

#include "core/built_in_plugin.h"
#include "core/text.h"

#include <string>

namespace omrin {

struct Loader3DData {
    std::string name;
    std::string description;
    std::string model_dir;
    std::string resource_dir;
};

Loader3D::Loader3D() : data_(std::make_unique<Loader3DData>()) {}

Loader3D::~Loader3D() = default;

void Loader3D::set_model_dir(const char* directory) {
    copy_text(data_->model_dir, directory);
}

const char* Loader3D::get_model_dir() const {
    return data_->model_dir.c_str();
}

void Loader3D::set_resource_dir(const char* directory) {
    copy_text(data_->resource_dir, directory);
}

const char* Loader3D::get_resource_dir() const {
    return data_->resource_dir.c_str();
}

void Loader3D::set_loader_name(const char* name) {
    copy_text(data_->name, name);
}

const char* Loader3D::get_loader_name() const {
    return data_->name.c_str();
}

void Loader3D::set_loader_description(const char* description) {
    copy_text(data_->description, description);
}

const char* Loader3D::get_loader_description() const {
    return data_->description.c_str();
}

// Meant for the constructors of built-in loaders. It does not call set_loader_name() or
// set_loader_description().
void Loader3D::describe_built_in_loader(const char* name, const char* description) {
    set_type(PLUGIN_TYPE_LOADER_3D);
    set_name(name);
    set_description(description);
    set_author("The omrin authors");
    set_build_info(built_in_build_info());
    set_version(0, 1, 0);
}

} // namespace omrin
