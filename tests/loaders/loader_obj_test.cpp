/*
 * Writes small OBJ and MTL files into the test's folder, loads them with one of two readers,
 * ObjLoaderV1 or ObjLoaderV2, and checks the meshes and materials that come out. Which reader runs
 * depends on the kernel's current loader name, which load_obj sets and which stays set after the
 * call. Materials are kept in the material manager beyond the life of a model, and the base
 * fixture empties it when a test ends. Vertex counts tell the readers apart: the quad of the
 * shared scene has 6 vertices from the first and 4 from the second.
 */
#include "loaders/loader_fixture.h"
#include "support/math_matchers.h"
#include "support/obj_files.h"

#include <omrin/core/plugin_mgr.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cstring>
#include <string>
#include <utility>

namespace omrin::test {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAreArray;

// A triangle's three corner positions, in the order that the mesh draws them.
using Corners = std::array<vec4, 3>;

// Walks the meshes and their faces in order and looks up each corner's index as a position, so
// that a reader that shares vertices can be compared with one that does not. Every child of the
// model has to be a mesh.
std::vector<Corners> triangles_of(const Model& model) {
    std::vector<Corners> triangles;
    for (size_t i = 0; i < model.get_num_children(); ++i) {
        const auto* mesh = dynamic_cast<const Mesh*>(model.get_child(i));
        for (size_t face = 0; face < mesh->get_num_faces(); ++face) {
            u32 a = 0, b = 0, c = 0;
            mesh->get_face_indexes(face, &a, &b, &c);
            triangles.push_back(
                {mesh->get_vertex_position(a), mesh->get_vertex_position(b), mesh->get_vertex_position(c)});
        }
    }
    return triangles;
}

// Compares all four components of each corner within 1e-5. A triangle that starts at another
// corner or turns the other way does not match, so the winding is checked too.
MATCHER_P(SameCorners, expected, "") {
    for (size_t i = 0; i < 3; ++i) {
        for (size_t k = 0; k < 4; ++k) {
            if (std::abs(arg[i][k] - expected[i][k]) > 1e-5F) return false;
        }
    }
    return true;
}

// GoogleTest builds a fixture for each test, so scene.obj and scene.mtl are in the folder before a
// test's first line runs.
class ObjLoading : public LoaderTest {
protected:
    ObjLoading() {
        files.write("scene.obj", exported_obj);
        files.write("scene.mtl", exported_mtl);
    }
    // The name picks the reader behind load_model_from_file_obj. An empty result means that the
    // file was refused.
    HeldModel load_obj(const char* loader, const std::string& name = "scene.obj") {
        kernel.set_current_3d_obj_loader_name(loader);
        return load(aux::load_model_from_file_obj, name);
    }
};

TEST_F(ObjLoading, OwnReaderGivesAMeshOfSplitPolygonsPerGroup) {
    HeldModel model = load_obj("ObjLoaderV1");
    ASSERT_TRUE(model);
    // Fatal, because the next two lines dereference both children.
    ASSERT_EQ(model->get_num_children(), 2U);
    Mesh& walls = *mesh(*model, 0);
    Mesh& roof = *mesh(*model, 1);
    EXPECT_STREQ(walls.get_name(), "walls");
    EXPECT_STREQ(roof.get_name(), "roof ") << "a group's name keeps its trailing blanks";
    EXPECT_EQ(walls.get_num_vertices(), 6U) << "no vertex is shared";
    EXPECT_EQ(roof.get_num_faces(), 3U);

    // A polygon is cut as a fan from its first corner: the quad gives 0-1-2 and 0-2-3, the
    // five-cornered roof 0-1-2, 0-2-3 and 0-3-4. The order of this list matters, as triangles are
    // compared by their place in it.
    const std::vector<Corners> expected = {
        {vec4(0, 0, 0, 1), vec4(1, 0, 0, 1), vec4(1, 1, 0, 1)},
        {vec4(0, 0, 0, 1), vec4(1, 1, 0, 1), vec4(0, 1, 0, 1)},
        // Counted back from the last position read: -5 is the first, -1 the fifth.
        {vec4(0, 0, 0, 1), vec4(1, 0, 0, 1), vec4(1, 1, 0, 1)},
        {vec4(0, 0, 0, 1), vec4(1, 1, 0, 1), vec4(0.5F, 1.5F, 0, 1)},
        {vec4(0, 0, 0, 1), vec4(0.5F, 1.5F, 0, 1), vec4(0, 1, 0, 1)},
    };
    const std::vector<Corners> triangles = triangles_of(*model);
    ASSERT_EQ(triangles.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_THAT(triangles[i], SameCorners(expected[i])) << i;

    EXPECT_THAT(walls.get_vertex_uv(0), IsNear(vec4(0.25F, 0.75F, 0, 1)));
    // Vertex 4 is the second corner of the second triangle, which has its own copy of the normal.
    EXPECT_THAT(walls.get_vertex_normal(4), IsNear(vec4(0, 0, 1, 0)));

    Material* brick = material_named("brick");
    ASSERT_TRUE(brick);
    EXPECT_EQ(walls.get_material_by_index(0), brick);
    // Faces carry the material's id as well; entry 1 is the second half of the split quad, which
    // must have the quad's material too.
    EXPECT_EQ(walls.get_mesh_data()->get_face_material_ids()[1], brick->get_id());
    EXPECT_THAT(brick->get_ambient(), IsNear(vec4(0.1F, 0.2F, 0.3F, 1)));
    EXPECT_THAT(brick->get_specular(), IsNear(vec4(0.4F, 0.4F, 0.4F, 1))) << "Ks counts after illum 2 only";
    EXPECT_FLOAT_EQ(brick->get_shininess(), 64);
    EXPECT_FLOAT_EQ(brick->get_opacity(), 0.3F) << "Tr is taken as it stands";
    EXPECT_STREQ(brick->async_loading_get_texture_filename(0), "brick.png");
    Material* slate = material_named("slate");
    ASSERT_TRUE(slate);
    EXPECT_FLOAT_EQ(slate->get_shininess(), 1);
    EXPECT_THAT(slate->get_specular(), IsNear(vec4(0.2F, 0.2F, 0.2F, 1)))
        << "no illum 2, so Ks is passed over";
    EXPECT_FLOAT_EQ(slate->get_opacity(), 0.5F);
    // Fatal, since index 3, the last of the four names, is read next.
    ASSERT_EQ(slate->async_loading_get_num_texture_filenames(), 4U);
    EXPECT_STREQ(slate->async_loading_get_texture_filename(3), "d.png");
    EXPECT_EQ(model->get_num_materials(), 2U) << "the default material has no face";

    // A material that the material file lacks keeps the reader's defaults.
    files.write("unknown.obj", "mtllib scene.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl chalk\nf 1 2 3\n");
    // The model is a temporary, let go within this statement, so chalk is looked up in the manager
    // and not through the model.
    ASSERT_TRUE(load_obj("ObjLoaderV1", "unknown.obj"));
    Material* chalk = material_named("chalk");
    ASSERT_TRUE(chalk);
    EXPECT_THAT(chalk->get_specular(), IsNear(vec4(0.6F, 0.6F, 0.6F, 1)));
    EXPECT_THAT(chalk->get_diffuse(), IsNear(vec4(0.7F, 0.7F, 0.8F, 1)));
}

// Each case loads one face over the same three positions, two texture coordinates and one normal.
// Indices count from 1 or, when negative, back from the last entry read: -1/-1 is position 3 and
// coordinate 2. An index past the end, such as 9, reads the zero entry and the face still loads.
TEST_F(ObjLoading, OwnReaderReadsEveryFaceFormat) {
    // Index 0 stands for what the face does not give, and reads the zero entry.
    const struct {
        const char* face;
        std::array<u32, 3> positions;
        std::array<u32, 3> texcoords;
        bool normals;
    } cases[] = {
        {"f 1 2 3", {1, 2, 3}, {0, 0, 0}, false},
        {"f 1/2 2/1 3/2", {1, 2, 3}, {2, 1, 2}, false},
        {"f 3//1 2//1 1//1", {3, 2, 1}, {0, 0, 0}, true},
        {"f 1/1/1 2/2/1 3/1/1", {1, 2, 3}, {1, 2, 1}, true},
        {"f -1/-1 -2/-2 -3/-1", {3, 2, 1}, {2, 1, 2}, false},
        {"f 1 2 9", {1, 2, 0}, {0, 0, 0}, false},
    };
    // Entry 0 of both tables is the zero entry, so the file's indices, which start at 1, serve as
    // subscripts without a shift.
    const vec4 positions[] = {vec4(0, 0, 0, 1), vec4(1, 0, 0, 1), vec4(0, 2, 0, 1), vec4(0, 0, 3, 1)};
    const vec4 texcoords[] = {vec4(0, 0, 0, 1), vec4(0.5F, 0.5F, 0, 1), vec4(1, 1, 0, 1)};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.face);
        // The face ends the file without a line break, so each case also shows that an unfinished
        // last line is read.
        files.write("face.obj",
                    std::string("v 1 0 0\nv 0 2 0\nv 0 0 3\nvt 0.5 0.5\nvt 1 1\nvn 0 1 0\n") + test.face);
        HeldModel model = load_obj("ObjLoaderV1", "face.obj");
        ASSERT_TRUE(model);
        Mesh& only = *mesh(*model, 0);
        EXPECT_STREQ(only.get_name(), "omrin_obj_default_group");
        // Corner c is vertex c, because this reader shares no vertices and the file has a single
        // triangle.
        for (size_t c = 0; c < 3; ++c) {
            EXPECT_THAT(only.get_vertex_position(c), IsNear(positions[test.positions[c]])) << "corner " << c;
            EXPECT_THAT(only.get_vertex_uv(c), IsNear(texcoords[test.texcoords[c]])) << "corner " << c;
            EXPECT_THAT(only.get_vertex_normal(c),
                        IsNear(test.normals ? vec4(0, 1, 0, 0) : vec4(0, 0, 0, 0)));
        }
    }
}

// Only the order of the triangles is left open. Each one must pair with exactly one of the other
// reader's, so a missing, extra or doubled triangle fails.
TEST_F(ObjLoading, BothReadersGiveTheSameTriangles) {
    HeldModel own = load_obj("ObjLoaderV1");
    HeldModel second = load_obj("ObjLoaderV2");
    ASSERT_TRUE(own && second);
    std::vector<testing::Matcher<Corners>> same;
    for (const Corners& corners : triangles_of(*own)) same.push_back(SameCorners(corners));
    EXPECT_THAT(triangles_of(*second), UnorderedElementsAreArray(same));
}

TEST_F(ObjLoading, AByteOrderMarkIsNotPartOfTheFirstLine) {
    // The escape \xBF ends before the v, which is no hexadecimal digit. Were the mark kept in the
    // line, the first position would be lost and the face's 1 2 3 would name other entries.
    files.write("marked.obj", "\xEF\xBB\xBFv 1 0 0\nv 0 2 0\nv 0 0 3\nf 1 2 3\n");
    for (const char* loader : {"ObjLoaderV1", "ObjLoaderV2"}) {
        HeldModel model = load_obj(loader, "marked.obj");
        ASSERT_TRUE(model) << loader;
        // With at(), a model without triangles throws and fails the test instead of reading past
        // the end.
        EXPECT_THAT(triangles_of(*model).at(0),
                    SameCorners(Corners{vec4(1, 0, 0, 1), vec4(0, 2, 0, 1), vec4(0, 0, 3, 1)}))
            << loader;
    }
}

// get_vertex_v2 gives a vertex in the same form whatever the layout, so vertex i of each layout
// can be held against vertex i of the default one.
TEST_F(ObjLoading, OwnReaderFillsEveryVertexLayoutAlike) {
    HeldModel plain = load_obj("ObjLoaderV1");
    ASSERT_TRUE(plain);
    MeshDataVertexAttribsAllocParams interleaved;
    interleaved.separate_arrays = false;
    MeshDataVertexAttribsAllocParams stand_ins;
    stand_ins.std_attribs = false;
    // With the standard attributes off, these six user attributes hold the vertex data in their
    // place.
    stand_ins.num_user_attribs = 6;
    MeshDataVertexAttribsAllocParams aligned;
    aligned.alignment = 64;
    kernel.set_current_3d_obj_loader_name("ObjLoaderV1");
    for (const auto& params : {interleaved, stand_ins, aligned}) {
        SCOPED_TRACE(params.separate_arrays ? (params.std_attribs ? "aligned" : "stand-ins") : "interleaved");
        // load_obj passes default parameters only, so the loader function is called directly here;
        // the reader was named before the loop.
        HeldModel model =
            hold(aux::load_model_from_file_obj(params, "scene.obj", model_dir().c_str(), nullptr));
        ASSERT_TRUE(model);
        ASSERT_EQ(model->get_num_children(), plain->get_num_children());
        for (size_t m = 0; m < plain->get_num_children(); ++m) {
            MeshData& expected = *mesh(*plain, m)->get_mesh_data();
            MeshData& data = *mesh(*model, m)->get_mesh_data();
            ASSERT_EQ(data.get_num_vertices(), expected.get_num_vertices());
            for (size_t i = 0; i < data.get_num_vertices(); ++i) {
                const Vertex got = data.get_vertex_v2(i);
                const Vertex want = expected.get_vertex_v2(i);
                EXPECT_THAT(got.position, IsNear(want.position)) << "vertex " << i;
                EXPECT_THAT(got.normal, IsNear(want.normal)) << "vertex " << i;
                EXPECT_THAT(got.uv0, IsNear(want.uv0)) << "vertex " << i;
                EXPECT_THAT(got.color, IsNear(want.color)) << "vertex " << i;
            }
        }
    }
}

// The expected values come from std::from_chars and have to agree to the last bit. For example,
// 16777217 is 2^24 + 1, which a float cannot hold, so it has to round to 16777216.
TEST_F(ObjLoading, OwnReaderReadsNumbersAsTheStandardLibraryDoes) {
    // Plain decimals that need every bit of a float, and the forms that the library reads for the reader.
    const char* numbers[] = {"16777217",
                             "0.1",
                             "0.30000001",
                             "1234567.125",
                             "8388609.5",
                             "-0",
                             "5.",
                             ".5",
                             "-.5",
                             "+-1",
                             "1e3",
                             "2.5E-3",
                             "0.000000001",
                             "00000000000000000000012.5",
                             "-inf",
                             "0.1234567890123",
                             "123456789012345678901234567890"};
    for (const char* number : numbers) {
        SCOPED_TRACE(number);
        files.write("number.obj", std::string("v ") + number + " 2 3\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        HeldModel model = load_obj("ObjLoaderV1", "number.obj");
        ASSERT_TRUE(model);
        // from_chars takes no leading plus but the reader does, so one is stepped over: "+-1" is
        // expected to read as -1.
        const char* text = number[0] == '+' ? number + 1 : number;
        float expected = 0;
        std::from_chars(text, text + std::strlen(text), expected);
        const vec4 position = mesh(*model, 0)->get_vertex_position(0);
        // Comparing the bytes tells -0 from 0, which == would not.
        EXPECT_EQ(std::memcmp(&position.x, &expected, sizeof expected), 0) << position.x << " " << expected;
        // A correct y shows that the reader stopped right where the first number ends, even after
        // a bare point or an exponent.
        EXPECT_EQ(position.y, 2);
    }
    // A number out of range ends the vector: what follows is not read.
    files.write("far.obj", "v 1e50 2 3\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    // The failing component stays 0 as well, and the vertex keeps its place in the list: were it
    // dropped, index 1 would find (1, 0, 0).
    HeldModel far = load_obj("ObjLoaderV1", "far.obj");
    ASSERT_TRUE(far);
    EXPECT_THAT(mesh(*far, 0)->get_vertex_position(0), IsNear(vec4(0, 0, 0, 1)));
}

TEST_F(ObjLoading, AFileLargerThanWhatTheReaderTakesAtOnceReadsTheSameWhereverItsLinesBreak) {
    HeldModel plain = load_obj("ObjLoaderV1");
    ASSERT_TRUE(plain);
    const std::vector<Corners> expected = triangles_of(*plain);
    // The reader takes 256 KiB at a time. A comment in front puts that boundary at each byte of the file in
    // turn, a CR LF break among them; and a longer one spans more than two pieces.
    const size_t piece = 256 << 10;
    // 600000 is more than two pieces of 262144 bytes, so the whole second piece lies inside the
    // comment line.
    std::vector<size_t> paddings{600'000};
    // A padding of 262144 - offset makes the byte at that offset the first of the second piece.
    // Offset 0 has the comment fill the first piece exactly; the last offset ends the file on the
    // boundary.
    for (size_t offset = 0; offset <= std::strlen(exported_obj); ++offset) paddings.push_back(piece - offset);
    for (const size_t padding : paddings) {
        SCOPED_TRACE(padding);
        // The # and the two bytes of the line break leave padding - 3 for the filler, so the
        // comment line is exactly as long as the padding.
        files.write("padded.obj", "#" + std::string(padding - 3, 'x') + "\r\n" + exported_obj);
        HeldModel padded = load_obj("ObjLoaderV1", "padded.obj");
        ASSERT_TRUE(padded);
        const std::vector<Corners> triangles = triangles_of(*padded);
        ASSERT_EQ(triangles.size(), expected.size());
        for (size_t i = 0; i < triangles.size(); ++i) EXPECT_THAT(triangles[i], SameCorners(expected[i]));
        ASSERT_EQ(padded->get_num_children(), 2U);
        // The name and a texture coordinate are compared too, since a badly joined line could cut
        // them and still leave the triangles whole.
        EXPECT_STREQ(mesh(*padded, 1)->get_name(), mesh(*plain, 1)->get_name());
        EXPECT_THAT(mesh(*padded, 0)->get_vertex_uv(0), IsNear(mesh(*plain, 0)->get_vertex_uv(0)));
    }
}

// The quad's two triangles share the corners they have in common, so 4 vertices are enough. The
// materials hang on the model and not on the mesh, so a host has to add them to the mesh itself
// before it draws.
TEST_F(ObjLoading, SecondReaderSharesVerticesAndLeavesTheMaterialsToTheModel) {
    HeldModel model = load_obj("ObjLoaderV2");
    ASSERT_TRUE(model);
    ASSERT_EQ(model->get_num_children(), 2U);
    Mesh& walls = *mesh(*model, 0);
    EXPECT_EQ(walls.get_num_vertices(), 4U);
    EXPECT_EQ(walls.get_num_materials(), 0U);
    // This reader gives the third coordinate as 1, where the first one gives 0.
    EXPECT_THAT(walls.get_vertex_uv(0), IsNear(vec4(0.25F, 0.75F, 1, 1)));
    Material* brick = model->get_material_by_name("brick");
    ASSERT_TRUE(brick);
    EXPECT_FLOAT_EQ(brick->get_opacity(), 0.3F) << "Tr is taken as it stands";
    EXPECT_FLOAT_EQ(brick->get_shininess(), 64);
    EXPECT_TRUE(log.has("Number of meshes: 2"));
    // 12 is 4 shared vertices of 3 floats each.
    EXPECT_TRUE(log.has("meshes[0].positions: 12"));
    EXPECT_TRUE(log.has("meshes[0].material.diffuse_texture: brick.png"));
}

// The opacity has to be 0.3 and not 1 - 0.3 = 0.7. Of the two values given for frosted, the one
// from d has to win. With a lone CR, a reader that breaks lines at LF only would see each file as
// a single line.
TEST_F(ObjLoading, TrIsTakenAsItStandsWhateverEndsTheLines) {
    for (const char* end : {"\n", "\r\n", "\r"}) {
        const std::string e = end;
        SCOPED_TRACE(e == "\n" ? "LF" : e == "\r" ? "CR" : "CR LF");
        files.write("glass.mtl",
                    "newmtl glass" + e + "Tr 0.3" + e + "newmtl frosted" + e + "Tr 0.9" + e + "d 0.5" + e);
        files.write("glass.obj", "mtllib glass.mtl" + e + "v 0 0 0" + e + "v 1 0 0" + e + "v 0 1 0" + e +
                                     "g a" + e + "usemtl glass" + e + "f 1 2 3" + e + "g b" + e +
                                     "usemtl frosted" + e + "f 1 2 3" + e);
        for (const char* loader : {"ObjLoaderV1", "ObjLoaderV2"}) {
            // The model of the pass before went with its scope; emptying the manager keeps that
            // pass's materials from being found by name in this one.
            MaterialMgr::get().release_all_resources();
            HeldModel model = load_obj(loader, "glass.obj");
            ASSERT_TRUE(model) << loader;
            Material* glass = model->get_material_by_name("glass");
            Material* frosted = model->get_material_by_name("frosted");
            ASSERT_TRUE(glass && frosted) << loader;
            EXPECT_FLOAT_EQ(glass->get_opacity(), 0.3F) << loader;
            EXPECT_FLOAT_EQ(frosted->get_opacity(), 0.5F) << loader;
        }
    }
}

TEST_F(ObjLoading, SecondReaderSplitsAShapeWhereItsMaterialChangesAndSharesMaterialsByName) {
    files.write("two.obj",
                "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\ng a\nusemtl red\nf 1 2 3\nusemtl blue\nf 1 3 4\n"
                "g b\nusemtl red\nf 1 2 4\n");
    files.write("two.mtl", "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\n");
    // two.obj names no material file, so the same shapes can be put behind different mtllib lines:
    // here one that exists, below one that does not.
    files.write("header.obj", std::string("mtllib two.mtl\n") + files.read("two.obj"));
    HeldModel model = load_obj("ObjLoaderV2", "header.obj");
    ASSERT_TRUE(model);
    // Shape a changes from red to blue and gives two meshes, shape b gives one. Red serves both
    // shapes but exists once, hence 3 meshes and 2 materials.
    EXPECT_EQ(model->get_num_children(), 3U);
    EXPECT_EQ(model->get_num_materials(), 2U);
    EXPECT_THAT(material_named("red")->get_diffuse(), IsNear(vec4(1, 0, 0, 1)));

    // Without its material file the shapes still load: the parser only warns.
    files.write("lost.obj", std::string("mtllib lost.mtl\n") + files.read("two.obj"));
    HeldModel bare = load_obj("ObjLoaderV2", "lost.obj");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->get_num_children(), 2U)
        << "one material, unknown to the parser, for all faces of a shape";
}

TEST_F(ObjLoading, SecondReaderPassesOverSkinWeightsOfAnyJointNumber) {
    // A joint number past the range of int once made the parser convert out of range.
    files.write("weights.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvw 0 4444444444 0.5\r \tvw 1 2 1\nf 1 2 3\n");
    HeldModel model = load_obj("ObjLoaderV2", "weights.obj");
    ASSERT_TRUE(model);
    // The face stands after the weights in the file, so finding it shows that reading went on
    // behind them.
    EXPECT_EQ(mesh(*model, 0)->get_num_faces(), 1U);
}

TEST_F(ObjLoading, IndicesOutOfRangeAndEmptyFilesAreRefusedWithNothingMade) {
    // Taken first and compared at the end: no load in between, whether refused or without faces,
    // may leave a material in the manager.
    const size_t materials = MaterialMgr::get().get_num_resources();
    // Index 4 with only 3 positions: the second reader refuses the whole file, while the first
    // reads such an index as the zero entry.
    files.write("beyond.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 4\n");
    files.write("short.ob", "v 0 0 0\n");
    EXPECT_FALSE(load_obj("ObjLoaderV2", "beyond.obj"));

    // Files without a face: the own reader refuses them, the second reads them into a model with no mesh,
    // and so does the kernel's search through every loader, which ends at the second.
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n";
    std::string utf16 = "\xFF\xFE";
    // Each letter becomes its own byte and a zero, as in little-endian UTF-16. The list form
    // appends the zero too, where a string literal would end at it.
    for (const char c : triangle) utf16 += {c, '\0'};
    const std::pair<const char*, std::string> faceless[] = {
        {"points.obj",
         "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\nv 2 2 2\np 1 2 3\n"},
        {"lines.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nl 1 2 3\nl 3 1\n"},
        {"utf16.obj", utf16},
    };
    for (const auto& [name, text] : faceless) {
        SCOPED_TRACE(name);
        files.write(name, text);
        EXPECT_FALSE(load_obj("ObjLoaderV1", name));
        HeldModel model = load_obj("ObjLoaderV2", name);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->get_num_children(), 0U);
        HeldModel searched = load(aux::load_model_from_file, name);
        ASSERT_TRUE(searched);
        EXPECT_EQ(searched->get_num_children(), 0U);
    }
    for (const char* loader : {"ObjLoaderV1", "ObjLoaderV2"}) {
        for (const char* name : {"missing.obj", "short.ob"})
            EXPECT_FALSE(load_obj(loader, name)) << loader << " " << name;
    }
    EXPECT_EQ(MaterialMgr::get().get_num_resources(), materials);
}

TEST_F(ObjLoading, NumbersReadTheSameInAnyLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because a later setlocale call may overwrite the string that this one returned.
    const std::string saved = previous ? previous : "C";
    bool comma = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE", "German_Germany.1252", "fr_FR.UTF-8"}) {
        // setlocale returns null and changes nothing when the system lacks the locale. The first
        // hit is therefore in force after the loop, and the skip below has nothing to restore.
        if (std::setlocale(LC_NUMERIC, name)) {
            comma = true;
            break;
        }
    }
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma here";
    files.write("half.obj", "v 0.5 0 0\nv 1 0.25 0\nv 0 1 0\nf 1 2 3\n");
    HeldModel own = load_obj("ObjLoaderV1", "half.obj");
    HeldModel second = load_obj("ObjLoaderV2", "half.obj");
    // Put back before the first check that can leave the test, so that a failure does not hand the
    // decimal comma on to later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_TRUE(own && second);
    // A reader that followed the locale would stop at the point and read 0.5 as 0.
    EXPECT_THAT(mesh(*own, 0)->get_vertex_position(0), IsNear(vec4(0.5F, 0, 0, 1)));
    EXPECT_THAT(mesh(*second, 0)->get_vertex_position(1), IsNear(vec4(1, 0.25F, 0, 1)));
}

TEST_F(ObjLoading, TheKernelChoosesTheNamedObjLoader) {
    kernel.set_current_3d_obj_loader_name("ObjLoaderV2");
    // A null name leaves the current one in place.
    kernel.set_current_3d_obj_loader_name(nullptr);
    EXPECT_STREQ(kernel.get_current_3d_obj_loader_name(), "ObjLoaderV2");
    EXPECT_FALSE(load_obj("NoSuchLoader")) << "a name that matches neither tries none";
    // The vertex count shows which reader ran: 4 when the quad's corners are shared, 6 when they
    // are not.
    EXPECT_EQ(mesh(*load_obj("ObjLoaderV2"), 0)->get_num_vertices(), 4U);
    EXPECT_EQ(mesh(*load_obj("ObjLoaderV1"), 0)->get_num_vertices(), 6U);

    // The general walk: the 3DS loader refuses the name, the first OBJ loader takes it.
    EXPECT_EQ(mesh(*load(aux::load_model_from_file, "scene.obj"), 0)->get_num_vertices(), 6U);
    files.write("scene.txt", exported_obj);
    // The text is the same as in scene.obj, so it is the ending of the name that makes the loaders
    // refuse it.
    EXPECT_FALSE(load(aux::load_model_from_file, "scene.txt"));
    EXPECT_FALSE(aux::load_model_from_file(MeshDataVertexAttribsAllocParams(), nullptr, nullptr, nullptr));
    EXPECT_FALSE(load(aux::load_model_from_file_fbx, "scene.obj")) << "no plug-in is named FBX";
}

} // namespace
} // namespace omrin::test
