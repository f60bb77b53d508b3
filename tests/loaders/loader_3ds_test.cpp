/*
 * Builds small 3DS files in memory, writes them to the fixture's directory and loads them, to pin
 * down what the loader makes of meshes, materials, node hierarchies, animation tracks and cameras.
 * Most tests place the same square and compare its first vertex, so a shift in the result points
 * at the node or track under test. The last group damages files and demands that a refused load
 * ends quickly and leaves the model and the material manager as they were. Loads share one
 * material manager, so several tests count or release its materials between steps.
 */
#include "loaders/loader_fixture.h"
#include "support/math_matchers.h"
#include "support/writer_3ds.h"

#include <omrin/core/plugin_mgr.h>
#include <omrin/loaders/loader_3d.h>
#include <omrin/scene/camera.h>
#include <omrin/scene/scene.h>

#include <chrono>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

namespace omrin::test {
namespace {

using testing::ElementsAre;

// Two triangles of a square in the Z-up plane z = 3.
const std::vector<Point3> square = {{1, 2, 3}, {3, 2, 3}, {3, 4, 3}, {1, 4, 3}};
// Both faces share the diagonal from point 0 to point 2. Material groups name faces by their index
// here, so group {1} means the second triangle.
const std::vector<Face3> square_faces = {{0, 1, 2}, {0, 2, 3}};

// Wood is the first material but covers face 0 through the second group, and metal the reverse. A
// loader that mixed up group order and material order would therefore swap the two ids checked
// later.
std::string textured_square() {
    return file_3ds({material_chunk("wood", {0.8F, 0.6F, 0.4F}, 50, 25, "wood.png"),
                     material_chunk("metal", {0.2F, 0.2F, 0.2F}),
                     mesh_chunk("square", square, square_faces, {{"metal", {1}}, {"wood", {0}}},
                                {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}),
                     camera_chunk("eye", {0, -10, 0}, {0, 0, 0}, 40, 2, 500)});
}

class Loader3ds : public LoaderTest {
protected:
    // Writes the bytes and loads them by name. With the default name, each call replaces the file
    // of the call before, so a test can load several variants in turn.
    HeldModel load_3ds(const std::string& bytes, const std::string& name = "model.3ds") {
        files.write(name, bytes);
        return load(aux::load_model_from_file_lib3ds, name);
    }
};

TEST_F(Loader3ds, LoadsMeshesMaterialsAndTexturesYUp) {
    HeldModel model = load_3ds(textured_square());
    ASSERT_TRUE(model);
    ASSERT_EQ(model->get_num_children(), 1U);
    Mesh& square_mesh = *mesh(*model, 0);
    EXPECT_STREQ(square_mesh.get_name(), "square");
    ASSERT_EQ(square_mesh.get_num_vertices(), 4U);
    // The axes turn from Z-up to Y-up as (x, y, z) to (x, z, -y), so the file's point (1, 2, 3)
    // becomes (1, 3, -2). The other expected positions follow the same rule.
    EXPECT_THAT(square_mesh.get_vertex_position(0), IsNear(vec4(1, 3, -2, 1)));
    EXPECT_THAT(square_mesh.get_vertex_uv(2), IsNear(vec4(1, 1, 0, 1)));
    // The file gives no vertex colours, and white stands in for them.
    EXPECT_THAT(square_mesh.get_vertex_color(3), IsNear(vec4(1, 1, 1, 1)));
    // The square faces +z in the file, which is +y here; the normals are of unit length.
    EXPECT_THAT(square_mesh.get_vertex_normal(1), IsNear(vec4(0, 1, 0, 0)));
    EXPECT_THAT(square_mesh.get_mesh_data()->get_face_normals()[1], IsNear(vec4(0, 1, 0, 1)));
    ASSERT_EQ(square_mesh.get_num_faces(), 2U);
    u32 a = 0, b = 0, c = 0;
    square_mesh.get_face_indexes(1, &a, &b, &c);
    EXPECT_THAT((std::vector<u32>{a, b, c}), ElementsAre(0, 2, 3));

    Material* wood = material_named("wood");
    Material* metal = material_named("metal");
    ASSERT_TRUE(wood && metal);
    EXPECT_EQ(model->get_material_by_name("wood"), wood);
    EXPECT_THAT(wood->get_diffuse(), IsNear(vec4(0.8F, 0.6F, 0.4F, 1)));
    EXPECT_THAT(wood->get_ambient(), IsNear(vec4(0.1F, 0.2F, 0.3F, 1)));
    // Two results fix the scale: 50 percent gives 64, which is 2 to the power 6, and 0 gives 2, so
    // the exponent is a tenth of the percentage plus 1. Opacity is what transparency leaves: 1 -
    // 0.25.
    EXPECT_FLOAT_EQ(wood->get_shininess(), 64);
    EXPECT_FLOAT_EQ(wood->get_opacity(), 0.75F);
    ASSERT_EQ(wood->async_loading_get_num_texture_filenames(), 1U);
    EXPECT_STREQ(wood->async_loading_get_texture_filename(0), "wood.png");
    EXPECT_FLOAT_EQ(metal->get_shininess(), 2) << "2 to the power 1 for a shininess of 0";

    const int* ids = square_mesh.get_mesh_data()->get_face_material_ids();
    EXPECT_EQ(ids[0], wood->get_id());
    EXPECT_EQ(ids[1], metal->get_id());

    // A face that names no material takes the file's first one.
    HeldModel ungrouped = load_3ds(
        file_3ds({material_chunk("wood"), mesh_chunk("square", square, square_faces, {{"wood", {1}}})}));
    ASSERT_TRUE(ungrouped);
    EXPECT_EQ(mesh(*ungrouped, 0)->get_mesh_data()->get_face_material_ids()[0], wood->get_id());
}

TEST_F(Loader3ds, RepeatedMaterialNamesAreNumberedAndALoadAgainReusesThem) {
    const std::string file =
        file_3ds({material_chunk("wood"), material_chunk("metal"), material_chunk("wood"),
                  mesh_chunk("square", square, square_faces, {{"metal", {0, 1}}})});
    // Counts are compared with this starting value, so materials already in the manager do not
    // matter.
    const size_t before = MaterialMgr::get().get_num_resources();
    HeldModel first = load_3ds(file);
    ASSERT_TRUE(first);
    // One repeated name is enough to number all the file's materials by their position, so even
    // metal, whose own name is unique, becomes number 1.
    for (const char* name : {"omrin_mat_0", "omrin_mat_1", "omrin_mat_2"})
        EXPECT_TRUE(material_named(name)) << name;
    EXPECT_FALSE(material_named("wood"));
    const size_t after_first = MaterialMgr::get().get_num_resources();
    EXPECT_EQ(after_first, before + 3);

    HeldModel second = load_3ds(file);
    ASSERT_TRUE(second);
    EXPECT_EQ(MaterialMgr::get().get_num_resources(), after_first) << "the second model reuses the materials";
    Material* metal = material_named("omrin_mat_1");
    // The mesh's group names "metal" in the file. Its faces must follow the renaming to the second
    // material, also when that material comes from the first load.
    EXPECT_EQ(mesh(*second, 0)->get_mesh_data()->get_face_material_ids()[0], metal->get_id());
    EXPECT_EQ(second->get_material_by_name("omrin_mat_1"), metal);
}

// Two nodes place one mesh. Left gives (1, 2, 3) + (10, 0, 0), which is (11, 3, -2) after the turn
// to Y-up, and up gives (1, 2, 8), which is (1, 8, -2). If the first placement changed the shared
// vertices, the second would start from moved points and carry both offsets.
TEST_F(Loader3ds, EachInstanceStartsFromTheFilesVerticesAtItsNode) {
    const std::string file = file_3ds({mesh_chunk("square", square, square_faces)},
                                      {node_chunk(0, "square", 0xFFFF, {10, 0, 0}, "left"),
                                       node_chunk(1, "square", 0xFFFF, {0, 0, 5}, "up")});
    HeldModel model = load_3ds(file);
    ASSERT_TRUE(model);
    ASSERT_EQ(model->get_num_children(), 2U);
    // Keyed by the node's name, so this test does not depend on the order of the children.
    std::map<std::string, vec4> first_vertex;
    for (size_t i = 0; i < 2; ++i)
        first_vertex[mesh(*model, i)->get_name()] = mesh(*model, i)->get_vertex_position(0);
    EXPECT_THAT(first_vertex["left"], IsNear(vec4(11, 3, -2, 1)));
    EXPECT_THAT(first_vertex["up"], IsNear(vec4(1, 8, -2, 1)));
}

std::vector<std::string> child_names(const Model& model) {
    std::vector<std::string> names;
    for (size_t i = 0; i < model.get_num_children(); ++i) names.emplace_back(model.get_child(i)->get_name());
    return names;
}

const std::vector<Point3> triangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

TEST_F(Loader3ds, MeshesNodesAndCamerasComeInFileOrder) {
    // No list is in alphabetical order, which the parser keeps them in.
    const std::vector<Chunk> objects = {mesh_chunk("tri", triangle, {{0, 1, 2}}),
                                        mesh_chunk("quad", square, square_faces),
                                        camera_chunk("zcam", {0, -10, 0}, {0, 0, 0}, 50, 1, 100),
                                        camera_chunk("acam", {0, -10, 0}, {0, 0, 0}, 24, 1, 100)};
    HeldModel unplaced = load_3ds(file_3ds(objects));
    ASSERT_TRUE(unplaced);
    EXPECT_THAT(child_names(*unplaced), ElementsAre("tri", "quad"));

    // Top-level nodes and the siblings under one parent alike.
    HeldModel placed = load_3ds(file_3ds(
        objects, {node_chunk(0, "tri", 0xFFFF, {0, 0, 0}), node_chunk(1, "quad", 0xFFFF, {0, 0, 0}),
                  node_chunk(2, "tri", 1, {0, 0, 0}, "tri2"), node_chunk(3, "quad", 1, {0, 0, 0}, "quad2")}));
    ASSERT_TRUE(placed);
    EXPECT_THAT(child_names(*placed), ElementsAre("tri", "quad", "tri2", "quad2"));

    files.write("cameras.3ds", file_3ds(objects));
    HeldScene scene = new_scene();
    ASSERT_TRUE(
        kernel.load_scene_from_file_lib3ds_v1(scene.get(), "cameras.3ds", model_dir().c_str(), nullptr));
    ASSERT_EQ(scene->camera_get_num(), 2U);
    // The field of view tells the cameras apart, being 2400 divided by the lens: 2400 / 50 = 48
    // for the first in the file and 2400 / 24 = 100 for the second.
    EXPECT_FLOAT_EQ(scene->camera_get_by_index(0)->get_fov(), 48);
    EXPECT_FLOAT_EQ(scene->camera_get_by_index(1)->get_fov(), 100);
    ASSERT_EQ(scene->model_get_num(), 1U);
    EXPECT_THAT(child_names(*scene->model_get_by_index(0)), ElementsAre("tri", "quad"));
}

// A node of a kind that places no mesh, with a track as such nodes have.
Chunk other_node(std::uint16_t kind, std::uint16_t id, const std::string& name, std::uint16_t parent) {
    // The id comes first, then the name with two zero words and the parent's id, then a position
    // track. The track is there so that skipping the node also means getting past its contents.
    return Chunk(kind)
        .child(Chunk(0xB030).u16(id))
        .child(Chunk(0xB010).text(name).u16(0).u16(0).u16(parent))
        .child(key_track(0xB020, {0, 5, 0}));
}

TEST_F(Loader3ds, NodesUnderCamerasAndLightsAreSkippedWithTheirChildren) {
    const std::vector<Chunk> objects = {mesh_chunk("square", square, square_faces),
                                        camera_chunk("eye", {0, -10, 0}, {0, 0, 0}, 40, 1, 100)};
    // Node 1 hangs on the camera and node 2 on node 1, so the skip has to reach grandchildren too.
    // Node 4 hangs on the light. Node 5 has no parent and is the one left.
    HeldModel model = load_3ds(file_3ds(
        objects, {other_node(0xB003, 0, "eye", 0xFFFF), node_chunk(1, "square", 0, {0, 0, 0}, "on_camera"),
                  node_chunk(2, "square", 1, {0, 0, 0}, "below_camera"),
                  other_node(0xB005, 3, "lamp", 0xFFFF), node_chunk(4, "square", 3, {0, 0, 0}, "on_light"),
                  node_chunk(5, "square", 0xFFFF, {0, 0, 0}, "free")}));
    ASSERT_TRUE(model);
    EXPECT_THAT(child_names(*model), ElementsAre("free"));

    // Without any mesh instance among the nodes, each mesh is placed once, as in a file without nodes.
    HeldModel unplaced = load_3ds(file_3ds(objects, {other_node(0xB003, 0, "eye", 0xFFFF)}));
    ASSERT_TRUE(unplaced);
    EXPECT_THAT(child_names(*unplaced), ElementsAre("square"));
}

// One key of a track. A position key has three values, and a rotation key has four: the angle,
// then the axis.
struct Key {
    std::int32_t frame;
    std::vector<float> value;
};

// Writes a track by hand where a test needs several keys or flags. The header is the flags, two
// zero words of 32 bits and the number of keys; each key is its frame, a zero word and its values.
// The caller must give as many values as the kind of track takes.
Chunk track(std::uint16_t id, const std::vector<Key>& keys, std::uint16_t flags = 0) {
    Chunk chunk(id);
    chunk.u16(flags).u32(0).u32(0).u32(static_cast<std::uint32_t>(keys.size()));
    for (const Key& key : keys) {
        chunk.u32(static_cast<std::uint32_t>(key.frame)).u16(0);
        for (const float value : key.value) chunk.f32(value);
    }
    return chunk;
}

// A file of the square, placed by a node with these tracks.
std::string square_on_tracks(const Chunk& position, const Chunk& rotation) {
    // The pivot is zero and the scale is one, so the loaded vertices show the effect of the given
    // position and rotation alone.
    Chunk node(0xB002);
    node.child(Chunk(0xB030).u16(0))
        .child(Chunk(0xB010).text("square").u16(0).u16(0).u16(0xFFFF))
        .child(Chunk(0xB013).floats({0, 0, 0}))
        .child(position)
        .child(rotation)
        .child(key_track(0xB022, {1, 1, 1}));
    return file_3ds({mesh_chunk("square", square, square_faces)}, {node});
}

const Chunk still_position = key_track(0xB020, {0, 0, 0});
const Chunk no_rotation = key_track(0xB021, {0, 0, 0, 1});

TEST_F(Loader3ds, AnOverLongTrackIsCutToWhatTimeZeroNeeds) {
    // A baked animation: 12,000 keys on odd frames, so that time 0 falls between the keys at -1 and 1. With
    // x = frame and y = frame squared, the curve through the keys gives (0, 0) there, which only the right
    // neighbours' tangents give.
    std::vector<Key> positions;
    // Frames run from -11999 to 11999 in steps of 2, with -1 at i = 5999 and 1 at i = 6000. Both
    // those keys have y = 1, so a straight line would give 1. The tangents, half the difference of
    // the neighbours, are (1 - 9) / 2 = -4 and (9 - 1) / 2 = 4, and the curve's middle is 1 + (-4
    // - 4) / 8 = 0. A cut that lost the key at -3 or 3 would change that.
    for (int i = 0; i < 12000; ++i) {
        const int frame = 2 * i - 11999;
        positions.push_back({frame, {static_cast<float>(frame), static_cast<float>(frame) * frame, 5}});
    }
    HeldModel moved = load_3ds(square_on_tracks(track(0xB020, positions), no_rotation));
    ASSERT_TRUE(moved) << "the file is not refused";
    ASSERT_EQ(moved->get_num_children(), 1U);
    // The track adds (0, 0, 5) to the point (1, 2, 3), which gives (1, 2, 8), or (1, 8, -2) after
    // the turn to Y-up.
    EXPECT_THAT(mesh(*moved, 0)->get_vertex_position(0), IsNear(vec4(1, 8, -2, 1), 1e-4F));

    // Each rotation key turns on from the one before it, about axes that do not commute. The reference is
    // the same track cut short of the limit by hand, which the parser evaluates whole.
    std::vector<Key> rotations;
    // Axes go round x, y, z and angles from 0.05 to 0.11, so the turns differ and their order
    // matters. Keys dropped from the front cannot simply be forgotten: the turn they add up to has
    // to be carried into what is kept.
    for (int i = 0; i < 12000; ++i) {
        const float axis[3] = {static_cast<float>(i % 3 == 0), static_cast<float>(i % 3 == 1),
                               static_cast<float>(i % 3 == 2)};
        rotations.push_back(
            {2 * i - 18001, {0.05F + 0.01F * static_cast<float>(i % 7), axis[0], axis[1], axis[2]}});
    }
    // Here time 0 falls between i = 9000, at frame -1, and i = 9001, at frame 1. Keeping 9006 keys
    // leaves four beyond that pair, so the neighbours its curve needs are still there.
    const std::vector<Key> reference_keys(rotations.begin(), rotations.begin() + 9006);
    HeldModel turned = load_3ds(square_on_tracks(still_position, track(0xB021, rotations)));
    HeldModel reference = load_3ds(square_on_tracks(still_position, track(0xB021, reference_keys)));
    ASSERT_TRUE(turned && reference);
    for (u32 v = 0; v < 4; ++v) {
        const vec4 expected = mesh(*reference, 0)->get_vertex_position(v);
        EXPECT_THAT(mesh(*turned, 0)->get_vertex_position(v), IsNear(expected, 2e-3F)) << "vertex " << v;
        // The square without any rotation, in Y-up axes. Checking that the reference is away from
        // it shows that the rotation took effect; otherwise two unturned squares would agree and
        // prove nothing.
        const vec4 unturned(square[v].x, square[v].z, -square[v].y, 1);
        EXPECT_GT((expected - unturned).length(), 0.1F) << "vertex " << v << " is turned";
    }
}

// Each case gives the keys of a looping position track and the z it should add at time 0. In the
// third the keys span 15 frames, from -20 to -5, and time 0 is 5 past the end, so the loop is at 5
// / 15 of its span and z = 1 + 1 / 3. In the fourth the span is 0, so there is no position within
// the loop to work out.
TEST_F(Loader3ds, ALoopingTrackGivesAtTimeZeroWhatItsLoopGives) {
    const struct {
        const char* what;
        std::vector<Key> keys;
        float z;
    } cases[] = {
        {"before its first key, its first key", {{5, {0, 0, 1}}, {20, {0, 0, 2}}}, 1},
        {"before two keys of one frame, the first", {{5, {0, 0, 1}}, {5, {0, 0, 2}}}, 1},
        {"after its last key, a third into its span", {{-20, {0, 0, 1}}, {-5, {0, 0, 2}}}, 4.0F / 3},
        {"at two keys of one frame, which span nothing to loop, the last",
         {{0, {0, 0, 1}}, {0, {0, 0, 2}}},
         2},
    };
    for (const auto& test : cases) {
        // The flag 0x0001 marks the track as looping.
        HeldModel model = load_3ds(square_on_tracks(track(0xB020, test.keys, 0x0001), no_rotation));
        ASSERT_TRUE(model) << test.what;
        EXPECT_THAT(mesh(*model, 0)->get_vertex_position(0), IsNear(vec4(1, 3 + test.z, -2, 1))) << test.what;
    }
}

TEST_F(Loader3ds, KeyFramesBeyondWhatTheParserCountsExactlyAreRefused) {
    // The last two rows are one frame outside the accepted range, which ends at 8388608, or 2 to
    // the power 23, on either side of 0. The first two are near the ends of the 32-bit integers.
    const std::vector<std::int32_t> limits[] = {
        {0, 1, 2147483647}, {-2147483647, 0, 1}, {0, (1 << 23) + 1}, {-(1 << 23) - 1, 0}};
    for (const auto& frames : limits) {
        std::vector<Key> keys;
        // The values are all zero, so nothing but the frames can cause the refusal.
        for (const std::int32_t frame : frames) keys.push_back({frame, {0, 0, 0}});
        EXPECT_FALSE(load_3ds(square_on_tracks(track(0xB020, keys), no_rotation))) << frames.back();
    }
    // Both ends of the range are accepted together. They lie 2 to the power 24 frames apart, the
    // bound up to which a 32-bit float holds every whole number. The middle key sits exactly at
    // time 0, so its z of 4 is added in full: 3 + 4 = 7.
    HeldModel widest = load_3ds(square_on_tracks(
        track(0xB020, {{-(1 << 23), {0, 0, 0}}, {0, {0, 0, 4}}, {1 << 23, {0, 0, 0}}}), no_rotation));
    ASSERT_TRUE(widest);
    EXPECT_THAT(mesh(*widest, 0)->get_vertex_position(0), IsNear(vec4(1, 7, -2, 1)));
}

TEST_F(Loader3ds, ScenesTakeWhatTheOptionsName) {
    files.write("scene.3ds", textured_square());
    HeldScene scene = new_scene();
    EXPECT_TRUE(
        kernel.load_scene_from_file_lib3ds_v1(scene.get(), "scene.3ds", model_dir().c_str(), nullptr));
    ASSERT_EQ(scene->camera_get_num(), 1U);
    ASSERT_EQ(scene->model_get_num(), 1U);
    Camera& camera = *scene->camera_get_by_index(0);
    // The file's (0, -10, 0) turns to Y-up like the vertices do, and the lens of 40 gives 2400 /
    // 40 = 60.
    EXPECT_THAT(camera.get_position(), IsNear(vec4(0, 0, 10, 1)));
    EXPECT_FLOAT_EQ(camera.get_fov(), 60);
    EXPECT_FLOAT_EQ(camera.get_znear(), 2);

    HeldScene cameras_only = new_scene();
    // Going to the loader directly allows an option string to be passed. The name is checked to
    // make sure that index 0 is the 3DS loader.
    Loader3D* loader =
        dynamic_cast<Loader3D*>(PluginMgr::get()->get_plugin_by_type(PLUGIN_TYPE_LOADER_3D, 0));
    ASSERT_STREQ(loader->get_name(), "omrin_plugin_core_lib3ds");
    EXPECT_TRUE(loader->load_scene(cameras_only.get(), "scene.3ds", "camera"));
    EXPECT_EQ(cameras_only->camera_get_num(), 1U);
    EXPECT_EQ(cameras_only->model_get_num(), 0U);

    // The loads above have created "wood" in the shared manager. Without this release, the check
    // that a mesh-only load creates no file material would find the old one.
    MaterialMgr::get().release_all_resources();
    HeldScene meshes_only = new_scene();
    EXPECT_TRUE(loader->load_scene(meshes_only.get(), "scene.3ds", "mesh"));
    ASSERT_EQ(meshes_only->model_get_num(), 1U);
    EXPECT_FALSE(material_named("wood")) << "no file material without \"material\"";
    Mesh& square_mesh = *mesh(*meshes_only->model_get_by_index(0), 0);
    ASSERT_EQ(square_mesh.get_num_materials(), 1U);
    // Face 1 was in the metal group, yet it takes the mesh's single substitute material.
    EXPECT_EQ(square_mesh.get_mesh_data()->get_face_material_ids()[1],
              square_mesh.get_material_by_index(0)->get_id());

    HeldScene materials_only = new_scene();
    EXPECT_TRUE(loader->load_scene(materials_only.get(), "scene.3ds", "material"));
    EXPECT_EQ(materials_only->model_get_num(), 0U);
    EXPECT_EQ(materials_only->camera_get_num(), 0U);
    EXPECT_TRUE(material_named("wood")) << "created in the manager alone";
    // The scene is required even for materials, although they add nothing to it.
    EXPECT_FALSE(loader->load_scene(nullptr, "scene.3ds", "material"));
}

TEST_F(Loader3ds, CamerasKeepTheFilesFarRangeWhenTheirNearIsUnusable) {
    const float infinity = std::numeric_limits<float>::infinity();
    const float not_a_number = std::numeric_limits<float>::quiet_NaN();
    struct Ranges {
        float znear, zfar;
    };
    // The cases cover a usable pair, an unusable near with a good far, and a far that is infinite,
    // not a number or not above the near. For example, (0, 0.5) becomes (0.0005, 0.5), (-1, 2000)
    // becomes (1, 2000), and (3, infinity) loses its good near too and becomes (1, 1000).
    const Ranges cases[] = {{0, 5000},     {2, 5000},     {0, 0.5F},           {5, 2},     {0, 0},
                            {0, infinity}, {3, infinity}, {not_a_number, 800}, {-1, 2000}, {0, not_a_number}};
    // The expected ranges, worked out here in double precision: a near that is not both finite and above 0 is
    // a thousandth of the far, at most 1; a far that is not finite, or not above that near, keeps (1, 1000).
    const auto expected = [](Ranges file) {
        const double znear =
            std::isfinite(file.znear) && file.znear > 0 ? file.znear : std::min(1.0, file.zfar / 1000.0);
        // The comparisons are written as negated "greater than", because any comparison with a
        // value that is not a number is false and so ends up in the default range.
        if (!std::isfinite(file.zfar) || !(znear > 0) || !(file.zfar > znear)) return std::pair(1.0, 1000.0);
        return std::pair(znear, double(file.zfar));
    };
    std::vector<Chunk> chunks;
    // All cameras have the same name, so they can be matched to their cases by file order alone,
    // and none may be merged with another.
    for (const Ranges& ranges : cases)
        chunks.push_back(camera_chunk("eye", {0, -10, 0}, {0, 0, 0}, 40, ranges.znear, ranges.zfar));
    files.write("ranges.3ds", file_3ds(chunks));
    HeldScene scene = new_scene();
    ASSERT_TRUE(
        kernel.load_scene_from_file_lib3ds_v1(scene.get(), "ranges.3ds", model_dir().c_str(), nullptr));
    ASSERT_EQ(scene->camera_get_num(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "file's ranges " << cases[i].znear << ", " << cases[i].zfar);
        const Camera& camera = *scene->camera_get_by_index(i);
        const auto [znear, zfar] = expected(cases[i]);
        EXPECT_FLOAT_EQ(camera.get_znear(), float(znear));
        EXPECT_FLOAT_EQ(camera.get_zfar(), float(zfar));
        // The projection is built from them: its depth terms are those of the range read back.
        const mat4& projection = camera.get_projection_matrix();
        // Dividing by the expected term and comparing with 1 makes the tolerance relative. For the
        // range (0.0005, 0.5) the second term is only about -0.001, where an absolute tolerance of
        // 1e-5 would let through an error of one percent.
        EXPECT_NEAR(projection.m[10] / ((zfar + znear) / (znear - zfar)), 1, 1e-5);
        EXPECT_NEAR(projection.m[14] / (2 * zfar * znear / (znear - zfar)), 1, 1e-5);
    }
}

TEST_F(Loader3ds, MeshesWithoutTrianglesAreLeftOut) {
    // The first mesh has too few points for a triangle; the second has four good points but lists
    // no faces. Both are dropped, so it is the faces that count.
    HeldModel model =
        load_3ds(file_3ds({mesh_chunk("line", {{0, 0, 0}, {1, 0, 0}}, {}), mesh_chunk("flat", square, {}),
                           mesh_chunk("square", square, square_faces)}));
    ASSERT_TRUE(model);
    ASSERT_EQ(model->get_num_children(), 1U);
    EXPECT_STREQ(mesh(*model, 0)->get_name(), "square");

    HeldModel faceless = load_3ds(file_3ds({mesh_chunk("line", {{0, 0, 0}, {1, 0, 0}}, {})}), "faceless.3ds");
    ASSERT_TRUE(faceless) << "read, though it has nothing to show";
    EXPECT_EQ(faceless->get_num_children(), 0U);
}

TEST_F(Loader3ds, TakesNamesEndingIn3dsOfAnyCase) {
    const std::string file = textured_square();
    // The last name has no dot: the three closing characters decide, not a file extension.
    for (const char* name : {"model.3DS", "model.3dS", "abc3ds"}) EXPECT_TRUE(load_3ds(file, name)) << name;
    files.write("a.3d", file);
    files.write("model.obj", file);
    // The first two files hold good 3DS bytes, so it is their names that are refused. The third
    // has a fitting name but does not exist.
    for (const char* name : {"a.3d", "model.obj", "missing.3ds"})
        EXPECT_FALSE(load(aux::load_model_from_file_lib3ds, name)) << name;
}

// Damaged copies of a file, each of which must be refused promptly and leave nothing behind.
class Damaged3ds : public Loader3ds {
protected:
    // True when the copy loaded after all, which some flips of a colour or a coordinate allow.
    bool expect_refused(const std::string& bytes, const std::string& what) {
        SCOPED_TRACE(what);
        // Taken before the load, so that any material left behind by a refused copy shows as a
        // difference.
        const size_t materials = MaterialMgr::get().get_num_resources();
        files.write("damaged.3ds", bytes);
        // The model is made here and handed to the loader, so that it can still be inspected after
        // a refusal. The held handle keeps it until the end of the function.
        Model* model = new Model;
        HeldModel held = hold(model);
        Loader3D& loader =
            *dynamic_cast<Loader3D*>(PluginMgr::get()->get_plugin_by_type(PLUGIN_TYPE_LOADER_3D, 0));
        loader.set_model_dir(model_dir().c_str());
        const auto start = std::chrono::steady_clock::now();
        const bool loaded = loader.load_model(model, "damaged.3ds");
        // The time limit catches damage that keeps the reader going round, such as a chunk whose
        // size does not move it forward.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        if (!loaded) {
            EXPECT_EQ(model->get_num_children(), 0U);
            EXPECT_EQ(model->get_num_materials(), 0U);
            EXPECT_EQ(MaterialMgr::get().get_num_resources(), materials);
        }
        // Materials of a copy that loaded must not stay for the next one: it could reuse them by
        // name, and the count would then miss what it leaves behind.
        MaterialMgr::get().release_all_resources();
        refused += loaded ? 0 : 1;
        return loaded;
    }
    int refused = 0;
};

TEST_F(Damaged3ds, FaultsInTheChunksAreRefused) {
    const auto with_node = [](Chunk node) {
        return file_3ds({mesh_chunk("square", square, square_faces)}, {std::move(node)});
    };
    // With 64 letters, a closing zero could come no earlier than the 65th byte.
    const std::string long_name(64, 'n');
    std::vector<Chunk> chain;
    // Each node names the next one as its parent, so the root is the last in the file and node 0
    // lies 1199 levels below it. There is no loop here, just depth.
    for (std::uint16_t i = 0; i < 1200; ++i)
        chain.push_back(node_chunk(i, "square", i + 1 < 1200 ? i + 1 : 0xFFFF, {0, 0, 0}));
    const std::string deep_chain = file_3ds({mesh_chunk("square", square, square_faces)}, chain);
    std::string longer_points = file_3ds({mesh_chunk("square", square, square_faces)});
    // Finds the point list by its id, 0x4110 with the low byte first, and overwrites the four size
    // bytes after it with 65535, more than the mesh around it holds. The explicit lengths keep the
    // zero bytes, which would otherwise end the strings.
    longer_points.replace(longer_points.find(std::string("\x10\x41", 2)) + 2, 4,
                          std::string("\xff\xff\0\0", 4));
    // The index faults go just one past the end: point 4 of points 0 to 3, and face 2 of faces 0
    // and 1. The size-0 case overwrites bytes from offset 6, just after the six-byte header of the
    // outermost chunk, and the count case promises 40 points but writes none.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a face past the points", file_3ds({mesh_chunk("square", square, {{0, 1, 4}})})},
        {"a material group past the faces",
         file_3ds({material_chunk("wood"), mesh_chunk("square", square, square_faces, {{"wood", {2}}})})},
        {"a name without its end", file_3ds({material_chunk(long_name)})},
        {"a node that is its own parent", with_node(node_chunk(3, "square", 3, {0, 0, 0}))},
        {"two nodes that are each other's parents",
         file_3ds({mesh_chunk("square", square, square_faces)},
                  {node_chunk(1, "square", 2, {0, 0, 0}), node_chunk(2, "square", 1, {0, 0, 0})})},
        {"a chain of nodes too deep to walk", deep_chain},
        {"two nodes of one id",
         file_3ds({mesh_chunk("square", square, square_faces)},
                  {node_chunk(1, "square", 0xFFFF, {0, 0, 0}), node_chunk(1, "square", 0xFFFF, {0, 0, 0})})},
        {"a chunk of size 0", textured_square().replace(6, 4, std::string(4, '\0'))},
        {"a count past its chunk",
         file_3ds({Chunk(0x4000).text("x").child(Chunk(0x4100).child(Chunk(0x4110).u16(40)))})},
        {"a chunk longer than its parent", longer_points},
        {"not a 3DS file", "solid cube\nendsolid\n"},
    };
    for (const auto& fault : cases) EXPECT_FALSE(expect_refused(fault.bytes, fault.what)) << fault.what;
}

TEST_F(Damaged3ds, TruncatedAndFlippedCopiesAreRefusedOrLoadSafely) {
    const std::string file = file_3ds(
        {material_chunk("wood", {1, 1, 1}, 50, 0, "wood.png"),
         mesh_chunk("square", square, square_faces, {{"wood", {0, 1}}},
                    {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}),
         camera_chunk("eye", {0, -10, 0}, {0, 0, 0}, 40, 2, 500)},
        {node_chunk(0, "square", 0xFFFF, {1, 0, 0}), node_chunk(1, "square", 0, {0, 1, 0}, "child")});
    // Cuts run from the empty file upwards and stop short of the whole one. The step is odd, so
    // they fall at even and odd offsets and can split a chunk header or a number.
    for (size_t size = 0; size < file.size(); size += 7) {
        EXPECT_FALSE(expect_refused(file.substr(0, size), "cut at " + std::to_string(size))) << size;
    }

    // Flips of one to six bytes at places chosen by a fixed sequence, so that a failure can be replayed.
    std::uint32_t state = 12345;
    // Unsigned arithmetic wraps at 32 bits by definition, so the same start value gives the same
    // copies on each run.
    const auto next = [&state] { return state = state * 1103515245U + 12345U; };
    for (int copy = 0; copy < 400; ++copy) {
        std::string damaged = file;
        const int flips = 1 + static_cast<int>(next() % 6);
        // The mask is between 1 and 255, never 0, so each flip really changes the byte it hits.
        // Shifting by 8 drops the lowest bits, which repeat after short periods in a sequence of
        // this kind.
        for (int i = 0; i < flips; ++i)
            damaged[(next() >> 8) % damaged.size()] ^= static_cast<char>(1 + (next() >> 8) % 255);
        // The answer is not checked, since a flip may leave a readable file. What counts is that
        // the call returns in time and that a refused copy leaves nothing behind.
        expect_refused(damaged, "copy " + std::to_string(copy));
    }
}

} // namespace
} // namespace omrin::test
