/*
 * Builds twelve meshes of different kinds, hangs them under one group in a scene, and draws them
 * through a Window with a single GPU program, material and light. create() has to succeed before
 * anything is drawn: it makes the program first and the scene after it, so a failed build leaves
 * scene_ null and draw() returns at once. Each draw() sets every shape's orientation from the time
 * alone, then binds program, light and view in that order. destroy() takes the scene down before
 * the material, program and height map that its meshes use.
 */
#include "shape_show.h"

#include <cmath>
#include <string>

namespace {

// Vertex colours lit by light 0, in the GLSL of the context: 1.50 from OpenGL 3 on, else 1.20.
std::string vertex_source(bool modern) {
    // #version has to be the first directive in GLSL, so the defines that turn in and out into the
    // 1.20 words come after it. The v_ names and types must match those in pixel_source().
    return std::string(modern ? "#version 150\n"
                              : "#version 120\n#define in attribute\n#define out varying\n") +
           "in vec4 omrin_Position;\nin vec4 omrin_Normal;\nin vec4 omrin_Color;\n"
           "uniform mat4 omrin_ModelViewProjectionMatrix;\nuniform mat4 omrin_ModelMatrix;\n"
           "out vec3 v_normal;\nout vec3 v_place;\nout vec4 v_color;\n"
           "void main() {\n"
           "    gl_Position = omrin_ModelViewProjectionMatrix * omrin_Position;\n"
           "    v_place = (omrin_ModelMatrix * omrin_Position).xyz;\n"
           "    v_normal = mat3(omrin_ModelMatrix) * omrin_Normal.xyz;\n"
           "    v_color = omrin_Color;\n"
           "}\n";
}

// Takes the light as a point in world space, as v_place is. The abs() lights both faces of a
// surface, which open shapes such as the quad and the disc need when their backs show.
std::string pixel_source(bool modern) {
    return std::string(modern ? "#version 150\nout vec4 color;\n"
                              : "#version 120\n#define in varying\n"
                                "#define color gl_FragColor\n") +
           "in vec3 v_normal;\nin vec3 v_place;\nin vec4 v_color;\n"
           "uniform vec4 omrin_light_position_0;\nuniform vec4 omrin_light_ambient_0;\n"
           "uniform vec4 omrin_light_diffuse_0;\n"
           "void main() {\n"
           "    vec3 to_light = normalize(omrin_light_position_0.xyz - v_place);\n"
           "    float lit = abs(dot(normalize(v_normal), to_light));\n"
           "    color = vec4(v_color.rgb * (omrin_light_ambient_0.rgb + omrin_light_diffuse_0.rgb * lit), 1.0);\n"
           "}\n";
}

// Gentle hills for the terrain.
omrin::Texture* make_height_map() {
    constexpr size_t size = 64;
    omrin::Texture* texture = omrin::TextureMgr::get().create_texture_2d(size, size, omrin::PF_RGB_U8, true);
    // Null, or a texture with no pixels to write, goes back as it is; destroy() checks for null
    // before the release.
    if (!texture || !texture->get_pixmap_u8_ptr()) return texture;
    omrin::u8* pixels = texture->get_pixmap_u8_ptr();
    for (size_t y = 0; y < size; ++y) {
        for (size_t x = 0; x < size; ++x) {
            // Stays between 0 and 1, so the product with 255 fits a byte. At x = 0, y = 0 it is
            // 0.5 + 0 + 0.25 = 0.75, stored as 191 in all three channels.
            const double height = 0.5 + 0.25 * std::sin(x * 0.3) + 0.25 * std::cos(y * 0.25);
            for (size_t c = 0; c < 3; ++c)
                pixels[3 * (y * size + x) + c] = static_cast<omrin::u8>(height * 255);
        }
    }
    return texture;
}

} // namespace

bool ShapeShow::create(omrin::Renderer* renderer, int width, int height) {
    using namespace omrin;
    renderer_ = renderer;
    const bool modern = renderer->get_gl_version_major() >= 3;
    program_ = GpuProgramMgr::get().create_gpu_program_from_shaders(renderer, vertex_source(modern).c_str(),
                                                                    pixel_source(modern).c_str(), nullptr,
                                                                    nullptr, nullptr, nullptr, "demo_lit");
    if (!program_) return false;
    material_ = MaterialMgr::get().create_material("demo_lit");
    material_->set_gpu_program(program_);
    height_map_ = make_height_map();

    auto* plane = new MeshPlane;
    plane->set_build_params_v2(1.6f, 1.6f, 4, 4, 60, 0, 0);
    auto* quad = new MeshQuad;
    quad->set_build_params(1.4f, 1.4f);
    auto* hud = new MeshQuadHud;
    auto* sphere = new MeshSphere;
    sphere->set_build_params(0.8f, 24, 16);
    auto* torus = new MeshTorus;
    torus->set_build_params(0.85f, 0.3f, 24);
    auto* knot = new MeshPQTorus;
    knot->set_build_params(256, 12, 0.45f, 0.08f, 12, 6, 0.5f, 4, 64, 2, 5);
    auto* ellipse = new MeshEllipse;
    ellipse->set_build_params(0.9f, 0.6f, 24, 3, 300);
    auto* disc = new MeshDisc;
    disc->set_build_params(0.85f, 0.4f, 32);
    auto* triangle = new MeshTriangle;
    triangle->set_build_params(vec4(-0.8f, -0.7f, 0, 1), vec4(0.8f, -0.7f, 0, 1), vec4(0, 0.8f, 0, 1));
    auto* box = new MeshBox;
    box->set_build_params(1.1f, 1.1f, 1.1f, 2, 2, 2);
    auto* terrain = new MeshTerrain;
    terrain->set_build_params(height_map_, 32, 0.5f, 0.8f, 0.1f);
    auto* cylinder = new MeshCylinder;
    cylinder->set_build_params(0.6f, 1.4f, 8, 24);
    // The order matters: draw() knows the flat shapes by their indices here, 1, 2 and 8, and the
    // index also picks the cell and the colour.
    Mesh* const shapes[12] = {plane,   quad, hud,      sphere, torus,   knot,
                              ellipse, disc, triangle, box,    terrain, cylinder};

    scene_ = SceneMgr::get()->create_scene();
    group_ = new Object;
    scene_->add_node(group_);
    const vec4 colors[4] = {{1, 0.55f, 0.3f, 1}, {0.4f, 0.8f, 1, 1}, {0.6f, 1, 0.5f, 1}, {1, 0.85f, 0.4f, 1}};
    for (int i = 0; i < 12; ++i) {
        Mesh* shape = shapes[i];
        shapes_[i] = shape;
        shape->add_material(material_);
        // Four columns and three rows centred on the origin. Shape 6 has column 2 and row 1, so it
        // sits at x = 2 * 2.6 - 3.9 = 1.3, y = 0.
        const int column = i % 4;
        const int row = i / 4;
        shape->set_position(static_cast<float>(column) * 2.6f - 3.9f, 2.5f - static_cast<float>(row) * 2.5f,
                            0);
        group_->add_child(shape);
    }
    group_->build();
    // The normals and colours are set after group_->build(), on the meshes it has built.
    terrain->compute_faces_normal();
    terrain->compute_vertices_normal();
    for (int i = 0; i < 12; ++i) shapes_[i]->set_vertices_color(colors[i % 4]);

    Camera* camera = scene_->camera_create();
    // The height must not be zero, as the aspect ratio divides by it.
    camera->build_projection_persp(45, static_cast<float>(width) / static_cast<float>(height), 0.5f, 100);
    camera->set_view_params(vec4(0, 0, 11, 1), vec4(0, 0, 0, 1), vec4(0, 1, 0, 0));
    light_.set_position(4, 6, 10);
    light_.set_ambient(0.25f, 0.25f, 0.3f, 1);
    light_.set_diffuse(0.9f, 0.9f, 0.85f, 1);

    view_.set_renderer(renderer);
    view_.set_scene(scene_);
    view_.set_camera(camera);
    view_.set_viewport(0, 0, width, height);
    view_.set_scene_renderer(&scene_renderer_);
    return true;
}

void ShapeShow::draw(double seconds) {
    if (!scene_) return;
    const auto angle = static_cast<float>(seconds * 40);
    for (int i = 0; i < 12; ++i) {
        // The flat ones sway, so as never to be seen edge on.
        const bool flat = i == 1 || i == 2 || i == 8;
        // Yaw in degrees. A flat shape swings at most 35 either way; the others turn 40 a second,
        // each 30 ahead of the one before. After one second shape 5 has yaw 40 + 150 = 190 and
        // pitch 25 + 20 = 45.
        const float yaw = flat ? 35 * static_cast<float>(std::sin(seconds + i)) : angle + 30 * i;
        shapes_[i]->set_orientation_euler_xyz(flat ? 0 : 25 + 10 * (i % 3), yaw, 0);
    }
    // The light feeds the program while it is in use; drawing then binds the same program again.
    program_->bind(renderer_);
    light_.bind(renderer_);
    view_.render();
    renderer_->gpu_program_unbind();
}

void ShapeShow::destroy() {
    using namespace omrin;
    // A null scene_ here means that create() stopped early, and the checks below let destroy()
    // follow such a failure. The group and the meshes are not deleted one by one, since they
    // belong to the scene's tree.
    if (scene_) {
        scene_->cleanup(renderer_);
        SceneMgr::get()->kill_scene(renderer_, scene_);
    }
    if (material_) MaterialMgr::get().release_resource(renderer_, material_);
    if (program_) GpuProgramMgr::get().release_resource(renderer_, program_);
    if (height_map_) TextureMgr::get().release_texture(renderer_, height_map_);
    scene_ = nullptr;
}
