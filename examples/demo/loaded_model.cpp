/*
 * Loads a model file and makes it ready for a scene. One walk over the meshes does two jobs: it
 * gives a lit program to each material that has none, and it grows the bounding box from which the
 * scale and position are worked out. The model is published through model_ only once all of that
 * has succeeded, while the programs are listed as they are made, so destroy can give them back
 * even after a failed load.
 */
#include "loaded_model.h"

#include "shaders.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <string>

namespace {

// Every mesh below the node, depth first.
template <typename Visit>
void for_each_mesh(omrin::Node* node, Visit visit) {
    // The node passed in is not visited itself, only what hangs below it.
    for (size_t i = 0; i < node->get_num_children(); ++i) {
        omrin::Node* child = node->get_child(i);
        if (auto* mesh = dynamic_cast<omrin::Mesh*>(child)) visit(*mesh);
        for_each_mesh(child, visit);
    }
}

} // namespace

bool LoadedModel::load(omrin::Renderer* renderer, const char* path, float size) {
    using namespace omrin;
    const std::string file = path;
    // "models/cup.obj" splits into "models/" and "cup.obj"; the slash stays with the directory. A
    // bare name gives an empty directory.
    const size_t slash = file.find_last_of("/\\");
    const std::string directory = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    Model* model = aux::load_model_from_file(MeshDataVertexAttribsAllocParams(), name.c_str(),
                                             directory.c_str(), directory.c_str());
    if (!model) {
        std::fprintf(stderr,
                     "demo: %s could not be loaded: it is missing, damaged, or not an OBJ or 3DS file\n",
                     path);
        return false;
    }
    const size_t textures = model->async_texture_loading_process_all_materials(renderer, directory.c_str(),
                                                                               PF_RGB_U8, false, model);

    vec3 low(FLT_MAX, FLT_MAX, FLT_MAX);
    vec3 high(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    size_t vertices = 0;
    for_each_mesh(model, [&](Mesh& mesh) {
        // The second OBJ loader leaves the materials to the model.
        if (mesh.get_num_materials() == 0 && model->get_num_materials() > 0)
            mesh.add_material(model->get_material_by_index(0));
        for (size_t m = 0; m < mesh.get_num_materials(); ++m) {
            Material* material = mesh.get_material_by_index(m);
            // Meshes may share a material, so one that already has its program is left alone.
            if (material->get_gpu_program()) continue;
            GpuProgram* program = make_lit_program(renderer, Lighting::plain, material->get_diffuse(),
                                                   material->get_num_textures() > 0, TexCoords::model_file);
            // A material whose program does not build goes without one, and the load carries on.
            if (!program) continue;
            material->set_gpu_program(program);
            programs_.push_back(program);
        }
        for (size_t i = 0; i < mesh.get_num_vertices(); ++i) {
            const vec4 p = mesh.get_vertex_position(i);
            low = vec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = vec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
            ++vertices;
        }
    });
    if (vertices == 0) {
        std::fprintf(stderr, "demo: %s holds no triangle to show\n", path);
        // The reference taken here is the one that release gives back, which lets go of a model no
        // scene has received.
        model->add_ref();
        model->release(renderer);
        return false;
    }
    // Whatever its own size, it fits a cube of the size asked for, its foot on the origin.
    const float tallest = std::max(std::max(high.x - low.x, high.y - low.y), high.z - low.z);
    // A box from (1, 3, 0) to (5, 11, 2) with a size of 2 has a longest side of 8, so the scale is
    // 0.25 and the position (-0.75, -0.75, -0.25): x then runs from -0.5 to 0.5 and y from 0 to 2.
    // The lower bound avoids a division by zero when all vertices coincide.
    const float scale = size / std::max(tallest, 1e-6f);
    model->set_scale(scale, scale, scale);
    model->set_position(-scale * (low.x + high.x) / 2, -scale * low.y, -scale * (low.z + high.z) / 2);
    model_ = model;
    std::printf("demo: %s: %zu vertices, %zu textures\n", name.c_str(), vertices, textures);
    return true;
}

void LoadedModel::destroy(omrin::Renderer* renderer) {
    for (omrin::GpuProgram* program : programs_)
        omrin::GpuProgramMgr::get().release_resource(renderer, program);
    programs_.clear();
    model_ = nullptr;
}
