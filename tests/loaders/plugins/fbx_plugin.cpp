// A model loader plug-in of the kind hosts add: it calls itself "FBX" and makes one triangle per file.
#include <omrin/core/plugin_interfaces.h>
#include <omrin/loaders/loader_3d.h>
#include <omrin/scene/geometry/mesh.h>
#include <omrin/scene/model.h>
#include <omrin/scene/scene.h>

#include <string>

namespace {

class TriangleLoader final : public omrin::Loader3D {
public:
    TriangleLoader() {
        // load_model_from_file_fbx finds a plug-in by this name.
        set_name("FBX");
        set_description("Makes one triangle named after the file");
        set_author("the tests");
        set_type(omrin::PLUGIN_TYPE_LOADER_3D);
    }

    // Takes a name with ".fbx" anywhere in it. The mesh's name joins folder and file, so a caller
    // can read back what the loader was given. The vertex count is set before the vertex data is
    // allocated, and the face data is allocated before face 0 gets its indices.
    bool load_model(omrin::Model* model, const char* filename) override {
        if (!model || std::string(filename).find(".fbx") == std::string::npos) return false;
        omrin::Mesh* mesh = model->create_mesh();
        mesh->set_name((std::string(get_model_dir()) + filename).c_str());
        mesh->set_vertex_alloc_params_num_vertices(3);
        mesh->alloc_vertex_data();
        mesh->alloc_face_data(1);
        mesh->set_face_indexes(0, 0, 1, 2);
        model->add_child(mesh);
        return true;
    }

    bool load_scene(omrin::Scene* scene, const char* filename, const char* options) override {
        return scene && options && load_model(scene->model_create(), filename);
    }
};

} // namespace

// The object goes back through omrin_destroy_plugin, so that new and delete run in the same
// module.
OMRIN_PLUGIN_EXPORT omrin::Plugin* omrin_create_plugin() {
    return new TriangleLoader();
}

OMRIN_PLUGIN_EXPORT int omrin_destroy_plugin(omrin::Plugin* plugin) {
    delete plugin;
    return 1;
}
