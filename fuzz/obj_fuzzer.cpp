// Any bytes as an OBJ file and its MTL material library, split at the first zero byte: before it "m.obj",
// after it "m.mtl", both in a folder of their own. Each of the two readers loads the OBJ as a host does, and
// what loads is built, bounded and picked.

#include "model_checks.h"

#include <omrin/kernel/core.h>
#include <omrin/kernel/shortcuts.h>

#include <cstdint>
#include <cstring>
#include <string>

using namespace omrin;

namespace {

std::string folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    core::start(nullptr, false);
    folder = fuzz::new_folder("obj_fuzzer");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t obj_size = split ? static_cast<size_t>(split - data) : size;
    fuzz::write_file(folder + "m.obj", data, obj_size);
    fuzz::write_file(folder + "m.mtl", split ? split + 1 : data, split ? size - obj_size - 1 : 0);

    Kernel& kernel = *Kernel::get();
    for (const char* loader : {"ObjLoaderV1", "ObjLoaderV2"}) {
        kernel.set_current_3d_obj_loader_name(loader);
        fuzz::build_bound_pick_and_release(aux::load_model_from_file_obj(MeshDataVertexAttribsAllocParams(),
                                                                         "m.obj", folder.c_str(), nullptr));
        fuzz::release_materials();
    }
    return 0;
}
