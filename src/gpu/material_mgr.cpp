/*
 * Creates materials and lists them in one shared manager, whose resource list takes a reference to
 * each; a material that cannot be listed is deleted and create_material returns null.
 */
#include <omrin/gpu/material_mgr.h>

#include "core/checked.h"

#include <memory>

namespace omrin {

MaterialMgr& MaterialMgr::get() {
    static auto* const instance = new MaterialMgr();
    return *instance;
}

Material* MaterialMgr::create_material(const char* name) {
    std::unique_ptr<Material> material;
    if (!try_allocate([&] { material = std::make_unique<Material>(); })) return nullptr;
    material->set_name(name);
    return add_material(material.get()) ? material.release() : nullptr;
}

bool MaterialMgr::add_material(Material* material) {
    return add_resource(material);
}

} // namespace omrin
