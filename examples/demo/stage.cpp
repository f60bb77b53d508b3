/*
 * Builds the demo's scene as four separate branches, for casters, floor, sparks and grid, so that
 * each can be drawn in its own pass with its own state. create() makes the resources and the tree,
 * builds the branches and sets up the two cameras last. Each draw() first moves everything, then
 * renders the casters from the sun into the depth map, then draws sky, casters, floor, grid and
 * sparks from the eye. Lit programs and materials are listed as they are made: the program list
 * serves both the per-frame "eye" uniform and destroy().
 */
#include "stage.h"

#include "generated_assets.h"
#include "shaders.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

constexpr size_t ring_cubes = 36;
constexpr float ring_radius = 6.5f;
constexpr float plinth_height = 0.5f;
constexpr float model_size = 1.9f;
// The clear colour, which the sky is then painted over.
const omrin::vec4 horizon(0.80f, 0.84f, 0.88f, 1);

// A plain Object under `parent`: the scene renderer draws only those below the node it starts from.
omrin::Object* group_under(omrin::Object* parent) {
    auto* group = new omrin::Object;
    parent->add_child(group);
    return group;
}

// Bright colours round the wheel, from red at 0 to red again at 1.
omrin::vec4 hue(float turn) {
    // A cosine that peaks at its offset and runs from 0.1 to 1. At turn 0 red is 1 while green and
    // blue are 0.55 - 0.225 = 0.325; at 1/3 green is the one at 1.
    const auto channel = [&](float offset) {
        return 0.55f + 0.45f * std::cos(2 * 3.14159265f * (turn - offset));
    };
    return {channel(0), channel(1.0f / 3), channel(2.0f / 3), 1};
}

// A quaternion of `angle` radians about a unit axis.
omrin::vec4 turn_about(float x, float y, float z, float angle) {
    // A quaternion holds half the angle, in the order x, y, z, w. Angle 0 gives (0, 0, 0, 1), no
    // turn. An axis that is not of unit length would give a quaternion that is not either.
    const float s = std::sin(angle / 2);
    return {x * s, y * s, z * s, std::cos(angle / 2)};
}

} // namespace

// Every lit program made here goes through this, or it would miss its "eye" in draw() and its
// release in destroy(). A null passes through unlisted, so that the caller can wrap the make call
// and test the result.
omrin::GpuProgram* Stage::keep(omrin::GpuProgram* program) {
    if (program) lit_programs_.push_back(program);
    return program;
}

// The program must not be null, which callers check first; a null texture simply adds none. The
// material is listed for destroy().
omrin::Material* Stage::make_material(omrin::GpuProgram* program, omrin::Texture* texture) {
    omrin::Material* material = omrin::MaterialMgr::get().create_material("demo");
    material->set_gpu_program(program);
    if (texture) material->add_texture(texture);
    materials_.push_back(material);
    return material;
}

bool Stage::create(omrin::Renderer* renderer, const std::string& folder, const char* model_file, int width,
                   int height) {
    using namespace omrin;
    renderer_ = renderer;
    // scene_ is set before the first step that can fail. After a false result call destroy(),
    // which copes with a half-made stage, and not draw(), which checks only scene_ and would find
    // no cameras.
    scene_ = SceneMgr::get()->create_scene();
    casters_ = new Object;
    floor_ = new Object;
    sparks_ = new Object;
    grid_ = new Object;
    for (Object* part : {casters_, floor_, sparks_, grid_}) scene_->add_node(part);

    std::string sky_files[6];
    if (!write_sky_faces(folder, sky_files)) return false;
    sky_ = new Skybox;
    // The sky is drawn by hand and is not in the scene's tree, so the stage holds a reference of
    // its own, given back by release() in destroy().
    sky_->add_ref();
    // GLSL 1.20 is all that an OpenGL 2 context has.
    sky_->set_use_gl2_vertex_array_state(renderer->get_gl_version_major() < 3);
    // These point into sky_files, which has to stay alive and unchanged until the load is done.
    const char* sky_names[6];
    for (int i = 0; i < 6; ++i) sky_names[i] = sky_files[i].c_str();
    if (!sky_->load_all_faces_from_files(renderer, sky_names, PF_RGB_U8)) {
        std::fprintf(stderr, "demo: the sky's faces could not be read back\n");
        return false;
    }

    // Without a depth texture to draw into, the floor goes without shadows.
    shadow_map_ = renderer->render_target_create();
    if (!shadow_map_->create_depth(shadow_map_size, shadow_map_size, true, false)) {
        std::fprintf(stderr, "demo: no shadows: %s\n", shadow_map_->get_error_log());
        renderer->render_target_kill(shadow_map_);
        // From here on a null shadow_map_ is the sign for no shadows: it picks the floor's plain
        // program and skips the depth pass and the map's binding.
        shadow_map_ = nullptr;
    }
    Texture* tiles = make_tile_texture(renderer);
    if (tiles) textures_.push_back(tiles);
    // Without the tile texture the floor is plain white, and the program is told not to sample
    // one.
    floor_program_ = keep(make_lit_program(renderer, shadow_map_ ? Lighting::shadowed : Lighting::plain,
                                           vec4(1, 1, 1, 1), tiles != nullptr));
    if (!floor_program_) return false;
    // Sixty units of floor, a tile to a unit.
    floor_program_->set_uniform_1f(nullptr, "uv_scale", 30);
    auto* floor = new MeshPlane;
    floor->set_build_params(60, 60, 1, 1);
    floor->add_material(make_material(floor_program_, tiles));
    group_under(floor_)->add_child(floor);

    if (!make_shapes() || !make_ring()) return false;

    // An empty path means that the vase could not be written, and ends create() just as a model
    // that does not load does.
    const std::string model = model_file ? std::string(model_file) : write_vase(folder);
    if (model.empty() || !model_.load(renderer, model.c_str(), model_size)) return false;
    turntable_ = group_under(casters_);
    // The plinth's top is at plinth_height, so the model stands on it and turns with this node.
    turntable_->set_position(0, plinth_height, 0);
    turntable_->add_child(model_.get());

    make_sparks();
    spark_program_ = make_color_program(renderer, vec4(1, 0.55f, 0.15f, 0.85f));
    grid_program_ = make_color_program(renderer, vec4(1, 1, 1, 1));
    if (!spark_program_ || !grid_program_) return false;
    auto* grid = new Grid;
    // Raised a little, since lines in the very plane of the floor would flicker against it in the
    // depth test.
    grid->set_position(0, 0.01f, 0);
    grid->set_size(10, 10);
    grid->set_num_subdiv(10, 10);
    grid->set_lines_color(0.3f, 0.3f, 0.3f, 1);
    group_under(grid_)->add_child(grid);

    // Whatever is to be drawn has to be in its branch by now. The instanced cube was built once
    // already, in make_ring().
    for (Object* part : {casters_, floor_, sparks_, grid_}) part->build();

    eye_ = scene_->camera_create();
    // The sun's camera sees the whole ring head on, straight along the light.
    sun_ = scene_->camera_create();
    const vec3 sun = sun_direction();
    // Eighteen units across hold the ring, whose cubes reach about 6.5 + 0.4 = 6.9 from the
    // centre. The camera looks at the origin from 25 times the sun's direction, about midway in
    // the depth range of 1 to 50 when that is a unit vector. The up vector only works while the
    // sun is not straight overhead.
    sun_->build_projection_ortho(-9, 9, -9, 9, 1, 50);
    sun_->set_view_params(vec4(sun.x * 25, sun.y * 25, sun.z * 25, 1), vec4(0, 0, 0, 1), vec4(0, 1, 0, 0));
    sun_->set_viewport(0, 0, shadow_map_size, shadow_map_size);
    // Comes after eye_ is made, as resize() does nothing without it.
    resize(width, height);
    return true;
}

bool Stage::make_shapes() {
    using namespace omrin;
    Texture* bands = make_band_texture(renderer_);
    if (bands) textures_.push_back(bands);
    // One program for each look, because the tint is a uniform kept in the program. If the band
    // texture is missing, the textured looks fall back to their bare tint.
    const auto lit = [&](const vec4& tint, bool textured) {
        GpuProgram* program = keep(make_lit_program(renderer_, Lighting::plain, tint, textured && bands));
        return program ? make_material(program, textured ? bands : nullptr) : nullptr;
    };
    Material* stone = lit(vec4(0.92f, 0.9f, 0.86f, 1), true);
    Material* red = lit(vec4(0.9f, 0.22f, 0.18f, 1), true);
    Material* gold = lit(vec4(1, 0.72f, 0.28f, 1), false);
    Material* teal = lit(vec4(0.3f, 0.68f, 0.72f, 1), true);
    Material* green = lit(vec4(0.5f, 0.8f, 0.32f, 1), true);
    Material* lilac = lit(vec4(0.66f, 0.56f, 0.86f, 1), true);
    // Checked before the first mesh is made, so a failure here leaves no loose meshes behind.
    if (!stone || !red || !gold || !teal || !green || !lilac) return false;

    auto* plinth = new MeshBox;
    plinth->set_build_params(1.8f, plinth_height, 1.8f, 1, 1, 1);
    // The box is centred on its position, so half its height, 0.25, puts its foot on the floor and
    // its top at 0.5.
    plinth->set_position(0, plinth_height / 2, 0);
    auto* ball = new MeshSphere;
    ball->set_build_params(0.6f, 32, 20);
    auto* knot = new MeshPQTorus;
    knot->set_build_params(256, 16, 0.75f, 0.16f, 12, 6, 0.4f, 4, 64, 2, 3);
    auto* box = new MeshBox;
    box->set_build_params(1.1f, 1.1f, 1.1f, 1, 1, 1);
    auto* torus = new MeshTorus;
    torus->set_build_params(0.8f, 0.28f, 32);
    // A column: the tube runs along Z, so it is stood up.
    auto* column = new MeshCylinder;
    column->set_build_params(0.4f, 2.2f, 8, 24);
    column->set_position(-0.8f, 1.1f, -3.6f);
    column->set_orientation_euler_xyz(90, 0, 0);
    // Only the shapes that animate() moves are remembered; the plinth and the column stay where
    // they are put.
    ball_ = ball;
    knot_ = knot;
    box_ = box;
    torus_ = torus;

    Object* shapes = group_under(casters_);
    const std::pair<Mesh*, Material*> looks[] = {{plinth, stone}, {ball, red},    {knot, gold},
                                                 {box, teal},     {torus, green}, {column, lilac}};
    for (const auto& [shape, material] : looks) {
        shape->add_material(material);
        shapes->add_child(shape);
    }
    return true;
}

// Leaves either ring_ set, for instances, or ring_cubes entries in ring_copies_, in order round
// the ring. animate() picks its branch by ring_ and indexes the copies without a check.
bool Stage::make_ring() {
    using namespace omrin;
    Object* ring = group_under(casters_);
    const auto cube = [] {
        auto* box = new MeshBox;
        box->set_build_params(0.45f, 0.45f, 0.45f, 1, 1, 1);
        return box;
    };
    if (renderer_->is_instancing_supported()) {
        GpuProgram* program = keep(make_lit_program(renderer_, Lighting::instanced, vec4(1, 1, 1, 1), false));
        if (!program) return false;
        ring_ = cube();
        ring_->add_material(make_material(program, nullptr));
        ring->add_child(ring_);
        // Built ahead of the rest of the tree, because the instances are set up on the built mesh
        // right below.
        ring_->build();
        if (!ring_->instancing_init(ring_cubes, InstancingInitParams())) return false;
        // Scale and colour are set once, position and turn in every frame by animate(). Cube 12
        // gets hue(12 / 36), the full green; the last gets hue(35 / 36), so red does not come
        // twice.
        for (size_t i = 0; i < ring_cubes; ++i) {
            ring_->set_instance_scale(i, vec4(1, 1, 1, 1));
            ring_->set_instance_color(i, hue(static_cast<float>(i) / ring_cubes));
        }
        return true;
    }
    std::printf("demo: the driver cannot draw instances: the ring is drawn one cube at a time\n");
    GpuProgram* program =
        keep(make_lit_program(renderer_, Lighting::plain, vec4(0.9f, 0.6f, 0.3f, 1), false));
    if (!program) return false;
    Material* material = make_material(program, nullptr);
    for (size_t i = 0; i < ring_cubes; ++i) {
        Mesh* copy = cube();
        copy->add_material(material);
        ring->add_child(copy);
        ring_copies_.push_back(copy);
    }
    return true;
}

void Stage::make_sparks() {
    using namespace omrin;
    // Sparks rise from the model's top and fall back, growing as they fade over two seconds.
    fountain_ = new ParticleSystem;
    fountain_->set_particle_lifetime(2);
    // At 220 sparks a second, each living two seconds, about 440 are alive at once, which fits in
    // 500.
    fountain_->initialize(500);
    ParticleEmitter* spout = fountain_->create_emitter();
    // Just above the model's top: 0.5 + 1.9 + 0.05 = 2.45.
    spout->set_position(0, plinth_height + model_size + 0.05f, 0);
    spout->set_particle_rate(220);
    spout->set_spawn_positions(vec3(-0.1f, 0, -0.1f), vec3(0.1f, 0.05f, 0.1f));
    spout->set_spawn_directions(vec3(-0.4f, 1, -0.4f), vec3(0.4f, 1.6f, 0.4f));
    spout->set_particle_speed(3.5f);
    fountain_->create_action()->set_gravity(0, -4, 0);
    ParticleAction* sizes = fountain_->create_action();
    sizes->set_action_type(PARTICLE_ACTION_SIZE);
    sizes->add_size(1);
    sizes->add_size(2.5f);
    group_under(sparks_)->add_child(fountain_);
}

void Stage::resize(int width, int height) {
    // No camera yet, so there is nothing to size; create() calls this itself once there is one.
    // The height must not be zero, as the ratio divides by it.
    if (!eye_) return;
    // Kept for draw(), which has to set the window's viewport again after the shadow pass.
    width_ = width;
    height_ = height;
    eye_->build_projection_persp(45, static_cast<float>(width) / static_cast<float>(height), 0.3f, 200);
    eye_->set_viewport(0, 0, width, height);
}

void Stage::animate(double seconds) {
    using namespace omrin;
    // All positions and turns come from the time itself and not from the last frame, so they do
    // not drift with the frame rate. Only the fountain moves by steps.
    const auto t = static_cast<float>(seconds);
    // Once round in under a minute, from a little above.
    const float orbit = 0.2f + 0.12f * t;
    eye_->set_view_params(vec4(12.5f * std::sin(orbit), 3.4f, 12.5f * std::cos(orbit), 1),
                          vec4(0, 1.5f, 0, 1), vec4(0, 1, 0, 0));

    turntable_->set_orientation_euler_xyz(0, 20 * t, 0);
    // From 0 to 1, with a bounce every pi / 2.4, about 1.3 seconds. At 0 the ball's centre is at
    // 0.6, its radius, so it just touches the floor; at 1 it is at 2.4.
    bounce_ = std::abs(std::sin(t * 2.4f));
    ball_->set_position(3.1f, 0.6f + 1.8f * bounce_, 1.3f);
    ball_->set_orientation_euler_xyz(90, 50 * t, 0);
    knot_->set_position(-3.2f, 1.9f + 0.25f * std::sin(t * 1.3f), -1.1f);
    knot_->set_orientation_euler_xyz(30 * t, 45 * t, 0);
    box_->set_position(-2.7f, 0.55f, 2.4f);
    box_->set_orientation_euler_xyz(0, 25 * t, 0);
    torus_->set_position(2.6f, 1.1f, -2.4f);
    torus_->set_orientation_euler_xyz(90, 0, 40 * t);

    // The cubes ride a wave round the ring, each turning on its own.
    for (size_t i = 0; i < ring_cubes; ++i) {
        // The cube's angle on the ring in radians; cube 9 is a quarter of the way round. The wave
        // below has three whole crests to the ring, so the last cube joins the first without a
        // step, and heights stay between 0.15 and 0.85.
        const float along = 2 * 3.14159265f * static_cast<float>(i) / ring_cubes;
        const vec4 place(ring_radius * std::cos(along), 0.5f + 0.35f * std::sin(2 * t - 3 * along),
                         ring_radius * std::sin(along), 1);
        // The axis is of unit length, as 0.36 + 0.64 = 1. Adding the cube's own angle keeps
        // neighbours out of step.
        const vec4 turn = turn_about(0.6f, 0.8f, 0, t * 1.5f + along);
        if (ring_) {
            ring_->set_instance_position(i, place);
            ring_->set_instance_rotation(i, turn);
        } else {
            ring_copies_[i]->set_position(place);
            ring_copies_[i]->set_orientation(quat(turn));
        }
    }

    // The fountain needs the time since the last frame: 2.016 after 2.000 gives a step of 0.016.
    // last_seconds_ starts at 0, so a first frame at a later time is one long step.
    fountain_->update(static_cast<float>(seconds - last_seconds_));
    last_seconds_ = seconds;
}

void Stage::draw_shadow_map() {
    if (!shadow_map_ || !shadow_map_->bind()) return;
    // The lit programs serve here too: only depth is written.
    renderer_->shadow_map_depth_pass_begin();
    // Only the casters go into the map. The floor takes shadows but throws none, and the casters,
    // whose programs are not shadowed, take none from each other.
    scene_renderer_.render_scene(renderer_, scene_, sun_, casters_);
    renderer_->shadow_map_depth_pass_end();
    shadow_map_->unbind();
}

void Stage::draw(double seconds) {
    if (!scene_) return;
    animate(seconds);
    draw_shadow_map();

    // The depth map has its own size, so the window's viewport is set again before anything is
    // drawn to it.
    renderer_->set_viewport(0, 0, width_, height_);
    renderer_->clear_color_depth_buffers(horizon, 1);
    eye_->bind(renderer_);
    // Drawn first and without the depth test, the sky leaves the cleared depth as it is, and all
    // that follows is drawn over it.
    renderer_->set_depth_test_state(false);
    sky_->render(renderer_);
    renderer_->set_depth_test_state(true);

    // Read after animate() has moved the camera, so that the highlights match this frame's view.
    // The model keeps a list of its own programs, which need the same value.
    const omrin::vec4 eye = eye_->get_position();
    const auto tell = [&](const std::vector<omrin::GpuProgram*>& programs) {
        for (omrin::GpuProgram* program : programs)
            program->set_uniform_3f(nullptr, "eye", eye.x, eye.y, eye.z);
    };
    tell(lit_programs_);
    tell(model_.programs());
    scene_renderer_.render_scene(renderer_, scene_, eye_, casters_);

    // The floor's depth goes down first, so that the shadowed pass draws each of its pixels once.
    if (shadow_map_) {
        renderer_->set_color_mask_state(false);
        scene_renderer_.render_scene(renderer_, scene_, eye_, floor_);
        // Has to be back on before the floor's second pass, which is the one that gives it colour.
        renderer_->set_color_mask_state(true);
        // Gives the floor's program the depth map and the sun's two matrices, the same ones that
        // the map was drawn with, so that a point on the floor finds its place in it.
        renderer_->shadow_map_bind(shadow_map_, shadow_unit, sun_->get_projection_matrix_ptr(),
                                   sun_->get_view_matrix_ptr(), floor_program_->get_data_ptr());
    }
    scene_renderer_.render_scene(renderer_, scene_, eye_, floor_);
    if (shadow_map_) renderer_->shadow_map_unbind(shadow_map_, shadow_unit);

    // The grid and the sparks have no material to bring a program along, so theirs are bound by
    // hand just before they are drawn.
    grid_program_->bind(renderer_);
    scene_renderer_.render_scene(renderer_, scene_, eye_, grid_);
    // Sparks hide nothing behind them.
    renderer_->set_blending_state(true);
    // A spark covers what is behind it by its alpha: at 0.85, the pixel is 0.85 of the spark and
    // 0.15 of what was there.
    renderer_->set_blending_factors(omrin::RENDERER_BLEND_SRC_ALPHA,
                                    omrin::RENDERER_BLEND_ONE_MINUS_SRC_ALPHA);
    renderer_->set_depth_mask_state(false);
    spark_program_->bind(renderer_);
    scene_renderer_.render_scene(renderer_, scene_, eye_, sparks_);
    // OpenGL's depth mask also governs clearing, so if it stayed off, the next frame could not
    // clear its depth.
    renderer_->set_depth_mask_state(true);
    renderer_->set_blending_state(false);
    renderer_->gpu_program_unbind();
}

void Stage::destroy() {
    using namespace omrin;
    // The null checks here and below let this run after a create() that stopped half way.
    if (sky_) sky_->release(renderer_);
    if (scene_) {
        // Killing a scene releases its tree; the cleanup gives back the cameras it made.
        scene_->cleanup(renderer_);
        SceneMgr::get()->kill_scene(renderer_, scene_);
    }
    if (shadow_map_) renderer_->render_target_kill(shadow_map_);
    // After the scene, since the model's node hung in its tree under the turntable.
    model_.destroy(renderer_);
    // The materials go before the programs that they were given.
    for (Material* material : materials_) MaterialMgr::get().release_resource(renderer_, material);
    for (GpuProgram* program : lit_programs_) GpuProgramMgr::get().release_resource(renderer_, program);
    for (GpuProgram* program : {spark_program_, grid_program_})
        if (program) GpuProgramMgr::get().release_resource(renderer_, program);
    lit_programs_.clear();
    materials_.clear();
    textures_.clear();
    for (Texture* texture : textures_) TextureMgr::get().release_texture(renderer_, texture);
    // With this null, a later draw() returns at once.
    scene_ = nullptr;
    sky_ = nullptr;
    shadow_map_ = nullptr;
}
