/// \file
/// The owner of the materials.
#pragma once

#include <omrin/core/base.h>
#include <omrin/gpu/material.h>
#include <omrin/gpu/resource.h>

namespace omrin {

/// Creates and keeps materials. Find one by name with get_resource().
class OMRIN_API MaterialMgr : public ResourceMgr {
public:
    /// The one manager of the process.
    static MaterialMgr& get();

    /// Always a new material, even when the name is taken. The manager holds the one reference.
    Material* create_material(const char* name);

    /// Lists a material made elsewhere and takes a reference to it, unless it is listed already.
    bool add_material(Material* material);

private:
    MaterialMgr() = default;
};

} // namespace omrin
