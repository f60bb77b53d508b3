// Any bytes as a 3DS file "m.3ds" in a folder of its own, loaded as a model and as a scene of its materials,
// meshes and cameras, as a host does. What loads is built, bounded and picked.

#include "model_checks.h"

#include <omrin/kernel/core.h>
#include <omrin/kernel/shortcuts.h>
#include <omrin/scene/scene.h>

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace omrin;

namespace {

std::string folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    core::start(nullptr, false);
    folder = fuzz::new_folder("3ds_fuzzer");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::write_file(folder + "m.3ds", data, size);
    fuzz::build_bound_pick_and_release(aux::load_model_from_file_lib3ds(MeshDataVertexAttribsAllocParams(),
                                                                        "m.3ds", folder.c_str(), nullptr));
    fuzz::release_materials();

    Scene* scene = SceneMgr::get()->create_scene();
    if (!scene) std::abort();
    Kernel::get()->load_scene_from_file_lib3ds_v1(scene, "m.3ds", folder.c_str(), nullptr);
    for (size_t i = 0; i < scene->model_get_num(); ++i)
        fuzz::build_bound_and_pick(*scene->model_get_by_index(i));
    scene->model_kill_all(nullptr);
    scene->camera_kill_all(nullptr);
    SceneMgr::get()->kill_scene(nullptr, scene);
    fuzz::release_materials();
    return 0;
}
