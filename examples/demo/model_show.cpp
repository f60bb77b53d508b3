/*
 * Shows a single model file, turning in front of a camera placed to suit its size. create loads
 * the model, gives its materials programs built from the two shader texts, moves the vertices so
 * that their middle is the origin, and derives the camera's distance and depth range from the
 * bounding box. draw sets the turn from the time it is given and renders with that camera. destroy
 * undoes the work of create, also when create stopped halfway, and needs the renderer that create
 * kept.
 */
#include "model_show.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Lit from above the viewer's shoulder, in the material's texture or else its diffuse colour, in the GLSL of
// the context: 1.50 from OpenGL 3 on, else 1.20.
std::string vertex_source(bool modern) {
    // The body is written with in and out; the two defines turn these into the attribute and
    // varying of GLSL 1.20. The normal goes through the plain model matrix, which is enough while
    // the model is only turned, as draw does.
    return std::string(modern ? "#version 150\n"
                              : "#version 120\n#define in attribute\n#define out varying\n") +
           "in vec4 omrin_Position;\nin vec4 omrin_Normal;\nin vec4 omrin_TexCoord0;\n"
           "uniform mat4 omrin_ModelViewProjectionMatrix;\nuniform mat4 omrin_ModelMatrix;\n"
           "out vec3 v_normal;\nout vec2 v_uv;\n"
           "void main() {\n"
           "    gl_Position = omrin_ModelViewProjectionMatrix * omrin_Position;\n"
           "    v_normal = mat3(omrin_ModelMatrix) * omrin_Normal.xyz;\n"
           "    v_uv = omrin_TexCoord0.xy;\n"
           "}\n";
}

// Here in becomes varying, and color is either a declared output or gl_FragColor. Taking the
// absolute value of the dot product lights both sides of a face alike, so faces wound the wrong
// way do not go dark; the light runs from 0.3 to 1.0.
std::string pixel_source(bool modern) {
    return std::string(modern ? "#version 150\nout vec4 color;\n#define texture2D texture\n"
                              : "#version 120\n#define in varying\n#define color gl_FragColor\n") +
           "in vec3 v_normal;\nin vec2 v_uv;\n"
           "uniform sampler2D tex0;\nuniform float textured;\nuniform vec4 diffuse;\n"
           "void main() {\n"
           "    float lit = 0.3 + 0.7 * abs(dot(normalize(v_normal), normalize(vec3(0.4, 0.8, 0.5))));\n"
           "    vec4 base = textured > 0.5 ? texture2D(tex0, v_uv) : diffuse;\n"
           "    color = vec4(base.rgb * lit, 1.0);\n"
           "}\n";
}

// Every mesh below the node, depth first.
template <typename Visit>
void for_each_mesh(omrin::Node* node, Visit visit) {
    // The starting node is not visited itself, and a mesh comes before its own children.
    for (size_t i = 0; i < node->get_num_children(); ++i) {
        omrin::Node* child = node->get_child(i);
        if (auto* mesh = dynamic_cast<omrin::Mesh*>(child)) visit(*mesh);
        for_each_mesh(child, visit);
    }
}

} // namespace

bool ModelShow::create(omrin::Renderer* renderer, int width, int height, const char* path) {
    using namespace omrin;
    // Kept before anything can fail, because destroy needs it even after an unsuccessful create.
    renderer_ = renderer;
    const std::string file = path;
    const size_t slash = file.find_last_of("/\\");
    const std::string directory = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    model_ = aux::load_model_from_file(MeshDataVertexAttribsAllocParams(), name.c_str(), directory.c_str(),
                                       directory.c_str());
    if (!model_) {
        std::fprintf(stderr,
                     "demo: %s could not be loaded: it is missing, damaged, or not an OBJ or 3DS file\n",
                     path);
        return false;
    }
    // This reference is given back in destroy, which also covers the return below for a model
    // without vertices.
    model_->add_ref();
    const size_t textures = model_->async_texture_loading_process_all_materials(renderer, directory.c_str(),
                                                                                PF_RGB_U8, false, model_);

    const bool modern = renderer->get_gl_version_major() >= 3;
    const std::string vertex = vertex_source(modern);
    const std::string pixel = pixel_source(modern);
    vec3 low(FLT_MAX, FLT_MAX, FLT_MAX);
    vec3 high(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    size_t vertices = 0;
    for_each_mesh(model_, [&](Mesh& mesh) {
        // The second OBJ loader leaves the materials to the model.
        if (mesh.get_num_materials() == 0 && model_->get_num_materials() > 0)
            mesh.add_material(model_->get_material_by_index(0));
        for (size_t m = 0; m < mesh.get_num_materials(); ++m) {
            Material* material = mesh.get_material_by_index(m);
            // A material shared by several meshes gets its program at the first of them and is
            // skipped afterwards.
            if (material->get_gpu_program()) continue;
            GpuProgram* program = GpuProgramMgr::get().create_gpu_program_from_shaders(
                renderer, vertex.c_str(), pixel.c_str(), nullptr, nullptr, nullptr, nullptr, "demo_model");
            if (!program) continue;
            // The shader compares this with 0.5 to choose between the texture and the diffuse
            // colour. The sampler tex0 is not set, so it keeps its initial value, texture unit 0.
            program->set_uniform_1f(nullptr, "textured", material->get_num_textures() > 0 ? 1.0F : 0.0F);
            program->set_uniform_4fv(nullptr, "diffuse", &material->get_diffuse(), 1);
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
        return false;
    }
    // Centred on the origin, about which it turns.
    const vec3 center((low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2);
    // The vertices are moved rather than the model, so that the turn set in draw goes about the
    // middle of the shape. With x from 2 to 6 the centre is 4, and x then runs from -2 to 2.
    model_->translate_vertices_position(vec4(-center.x, -center.y, -center.z, 1), model_);
    const vec3 extent = high - low;
    // Half the diagonal of the box: sides of 2, 2 and 1 have a diagonal of 3 and give 1.5. The
    // lower bound keeps the distance, and with it the near plane, above zero when all vertices
    // coincide.
    const float radius = std::max(0.5F * extent.length(), 1e-3F);

    // Far enough back for the bounding sphere to fit a 45-degree view.
    const float distance = 1.15F * radius / std::sin(22.5F * 0.017453292F);
    camera_ = new Camera;
    camera_->add_ref();
    // The depth range follows the model's size, so tiny and huge models are treated alike. The
    // distance is about 3 radii; the eye, raised by 0.35 of it, stands about 1.06 distances from
    // the origin, so the sphere lies between roughly 0.73 and 1.39 distances, well inside the
    // range of 0.01 to 4.
    camera_->build_projection_persp(45, static_cast<float>(width) / static_cast<float>(height),
                                    distance * 0.01F, distance * 4);
    camera_->set_viewport(0, 0, width, height);
    camera_->set_view_params(vec4(0, distance * 0.35F, distance, 1), vec4(0, 0, 0, 1), vec4(0, 1, 0, 0));
    std::printf("demo: %s: %zu vertices, %zu textures, %.3g across\n", name.c_str(), vertices, textures,
                static_cast<double>(2 * radius));
    return true;
}

void ModelShow::draw(double seconds) {
    // A create that failed may have left a model without a camera.
    if (!model_ || !camera_) return;
    // The angle comes from the total time and not from a step per frame, so the speed does not
    // depend on the frame rate. It reaches 360 after nine seconds.
    model_->set_orientation_euler_xyz(0, static_cast<float>(seconds * 40), 0);
    camera_->bind(renderer_);
    model_->render(renderer_);
    renderer_->gpu_program_unbind();
}

void ModelShow::destroy() {
    using namespace omrin;
    // The materials first: they give their programs and textures back without the renderer.
    if (model_) model_->release(renderer_);
    if (camera_) camera_->release(renderer_);
    MaterialMgr::get().release_all_resources(renderer_);
    // The programs go after the materials that point to them.
    for (GpuProgram* program : programs_) GpuProgramMgr::get().release_resource(renderer_, program);
    programs_.clear();
    TextureMgr::get().release_all_resources(renderer_);
    // With both pointers cleared, a later draw returns at once.
    model_ = nullptr;
    camera_ = nullptr;
}
