// What the loader tests share: a started library, a folder for the model files, and a look inside models.
#pragma once

#include "support/library_test.h"
#include "support/temp_dir.h"

#include <omrin/gpu/material.h>
#include <omrin/gpu/material_mgr.h>
#include <omrin/kernel/shortcuts.h>
#include <omrin/loaders/loader_3d.h>
#include <omrin/scene/geometry/mesh.h>
#include <omrin/scene/model.h>
#include <omrin/scene/scene.h>

#include <memory>
#include <string>

namespace omrin::test {

/// A model that the test holds, released at the end of its scope.
struct ModelRelease {
    void operator()(Model* model) const {
        if (model) model->release();
    }
};
using HeldModel = std::unique_ptr<Model, ModelRelease>;

inline HeldModel hold(Model* model) {
    if (model) model->add_ref();
    return HeldModel(model);
}

/// A scene of the scene manager, killed at the end of its scope with the cameras and models it lists, which
/// are not in its tree.
struct SceneKill {
    void operator()(Scene* scene) const {
        scene->model_kill_all(nullptr);
        scene->camera_kill_all(nullptr);
        SceneMgr::get()->kill_scene(nullptr, scene);
    }
};
using HeldScene = std::unique_ptr<Scene, SceneKill>;

inline HeldScene new_scene() {
    return HeldScene(SceneMgr::get()->create_scene());
}

class LoaderTest : public LibraryTest {
protected:
    ~LoaderTest() override { MaterialMgr::get().release_all_resources(); }

    /// The folder with its trailing separator, as the loaders take it.
    std::string model_dir() const { return files.path(); }

    HeldModel load(Model* (*loading)(const MeshDataVertexAttribsAllocParams&, const char*, const char*,
                                     const char*),
                   const std::string& name) const {
        return hold(loading(MeshDataVertexAttribsAllocParams(), name.c_str(), model_dir().c_str(), nullptr));
    }

    static Mesh* mesh(const Model& model, size_t index) {
        return dynamic_cast<Mesh*>(model.get_child(index));
    }

    static Material* material_named(const char* name) {
        return dynamic_cast<Material*>(MaterialMgr::get().get_resource(name));
    }

    TempDir files;
    Kernel& kernel = *Kernel::get();
};

} // namespace omrin::test
