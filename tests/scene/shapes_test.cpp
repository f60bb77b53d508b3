/*
 * Builds the ready-made shapes and checks what comes out, first as numbers and then as pixels.
 * Built takes a reference to a new mesh and builds it at once, so parameters have to be set before
 * the mesh is handed over, and a later change needs another build() call. The Shapes tests read
 * vertices, faces and bounds back through the mesh, while ShapeDrawing renders through the
 * fixed-function pipeline and counts the pixels that are not black. Height maps come from the
 * shared TextureMgr and go back to it at the end of the test that made them.
 */
#include "support/gl_test.h"
#include "support/library_test.h"
#include "support/math_matchers.h"

#include <omrin/gpu/texture.h>
#include <omrin/gpu/texture_mgr.h>
#include <omrin/scene/camera.h>
#include <omrin/scene/geometry/flat_shapes.h>
#include <omrin/scene/geometry/mesh_data.h>
#include <omrin/scene/geometry/mesh_terrain.h>
#include <omrin/scene/geometry/solid_shapes.h>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace omrin::test {
namespace {

// A shape that is released when the test ends.
struct Built {
    // Drops the result of build(), so a refused shape still gives a Built; the tests recognise it
    // by its counts of 0.
    explicit Built(Mesh* made) : mesh(made) {
        // This is the reference that the destructor gives up.
        mesh->add_ref();
        mesh->build();
    }
    ~Built() { mesh->release(); }
    // A copy would release a second time for the single add_ref().
    Built(const Built&) = delete;
    Built& operator=(const Built&) = delete;

    // Hands out a mutable mesh even from a const Built, which lets the tests move vertices and
    // rebuild through it.
    Mesh* operator->() const { return mesh; }
    MeshData& data() const { return *mesh->get_mesh_data(); }

    Mesh* mesh;
};

// An RGB height map of one grey level.
Texture* flat_height_map(size_t width, size_t height, u8 level) {
    // The caller has to hand the result back with release_texture(). A failed creation is passed
    // on as null.
    Texture* texture = TextureMgr::get().create_texture_2d(width, height, PF_RGB_U8, true);
    // PF_RGB_U8 takes three bytes a pixel, so one memset covers the map: 4 by 4 pixels are 48
    // bytes.
    if (texture && texture->get_pixmap_u8_ptr())
        std::memset(texture->get_pixmap_u8_ptr(), level, width * height * 3);
    return texture;
}

class Shapes : public LibraryTest {};

// One row of the table below: the totals expected of a shape, then one vertex and one face picked
// out as samples, which pin down the order in which the shape is written.
struct ShapeCase {
    const char* name;
    // A function rather than a mesh, so that the shape is made inside the loop, just before Built
    // takes its reference.
    std::function<Mesh*()> make;
    // quad_edges counts indices, not edges: a cell of two triangles has four sides of two indices
    // each, 8 in all. The plane's 32 faces are 16 cells, hence 128. Shapes that keep no such edges
    // expect 0.
    size_t vertices, faces, quad_edges;
    // Index of the sampled vertex, whose position, normal, uv and colour are looked at.
    size_t vertex;
    vec3 position, normal;
    vec4 uv;
    // Index of the sampled face; a, b and c are its vertex indices in their stored order.
    size_t face;
    u32 a, b, c;
    // 0 marks the terrain: its normals are not compared, and straight up is used in their place.
    float winding; ///< +1 when the faces turn counter-clockwise about the vertex normals, -1 clockwise.
};

// Totals of the grid shapes follow from their segments: 20 by 20 cells need 21 x 21 = 441
// vertices, since the seam is stored twice, and 20 x 20 x 2 = 800 faces. The box shares no
// vertices between faces, so its 48 faces have 48 x 3 = 144.
TEST_F(Shapes, HaveTheirCountsOrderWindingAndAttributes) {
    Texture* grey = flat_height_map(4, 4, 0);
    const ShapeCase cases[] = {
        {"quad",
         [] { return new MeshQuad; },
         4,
         2,
         8,
         0,
         {-5, -5, 0},
         {0, 0, 1},
         {0, 0, 1, 1},
         1,
         2,
         3,
         0,
         -1},
        {"hud quad",
         [] { return new MeshQuadHud; },
         4,
         2,
         0,
         2,
         {1, 1, 0},
         {0, 0, 1},
         {1, 1, 1, 1},
         0,
         0,
         1,
         2,
         -1},
        {"triangle",
         [] { return new MeshTriangle; },
         3,
         1,
         0,
         1,
         {1, -1, 0},
         {0, 0, 1},
         {0, 1, 0, 1},
         0,
         0,
         1,
         2,
         1},
        {"plane",
         [] { return new MeshPlane; },
         25,
         32,
         128,
         0,
         {-5, 0, -5},
         {0, 1, 0},
         {0, 1, 1, 1},
         0,
         0,
         5,
         1,
         1},
        {"disc",
         [] { return new MeshDisc; },
         120,
         40,
         0,
         1,
         {10, 0, 0},
         {0, 1, 0},
         {0, 0, 1, 1},
         1,
         3,
         4,
         5,
         -1},
        {"ellipse",
         [] { return new MeshEllipse; },
         23,
         30,
         0,
         1,
         {2, 0, 0},
         {0, 1, 0},
         {1.5f, 0.5f, 1, 1},
         0,
         0,
         3,
         1,
         1},
        {"box",
         [] { return new MeshBox; },
         144,
         48,
         0,
         0,
         {1, 0, 0},
         {1, 0, 0},
         {0.5f, 0.5f, 1, 1},
         1,
         3,
         4,
         5,
         1},
        {"cylinder",
         [] { return new MeshCylinder; },
         441,
         800,
         3200,
         0,
         {0, 5, -5},
         {0, 1, 0},
         {0, 0, 1, 1},
         0,
         21,
         1,
         0,
         1},
        {"sphere",
         [] { return new MeshSphere; },
         441,
         800,
         3200,
         0,
         {0, 0, 4},
         {0, 0, 1},
         {0, 0, 1, 1},
         0,
         0,
         1,
         21,
         1},
        {"torus",
         [] { return new MeshTorus; },
         441,
         800,
         3200,
         0,
         {5, 0, 0},
         {1, 0, 0},
         {0, 0, 1, 1},
         0,
         0,
         21,
         1,
         1},
        {"terrain",
         [grey] {
             auto* terrain = new MeshTerrain;
             // A black map with the floor at 0 leaves the ground flat, which is why the sampled
             // corner has y = 0. Two cells a side give 3 x 3 = 9 vertices, and vertex 8 is the
             // last corner.
             terrain->set_build_params(grey, 2, 5, 10, 0);
             return terrain;
         },
         9,
         8,
         32,
         8,
         {10, 0, 10},
         {0, 0, 0},
         {1, 1, 1, 1},
         0,
         0,
         4,
         1,
         0},
    };
    for (const ShapeCase& shape : cases) {
        // Names the shape in any failure below, as the checks themselves print bare numbers.
        SCOPED_TRACE(shape.name);
        const Built built(shape.make());
        // Asserted rather than expected, because the reads further down use these counts as index
        // ranges.
        ASSERT_EQ(built->get_num_vertices(), shape.vertices);
        ASSERT_EQ(built->get_num_faces(), shape.faces);
        EXPECT_EQ(built.data().get_num_quad_edge_indices(), shape.quad_edges);
        // The largest shape in the table has 441 vertices, well within the 65536 that 16 bits can
        // number.
        EXPECT_EQ(built.data().get_index_size(), 16u);
        EXPECT_THAT(built->get_vertex_position(shape.vertex),
                    IsNearXyz(shape.position.x, shape.position.y, shape.position.z));
        if (shape.winding != 0) {
            EXPECT_THAT(built->get_vertex_normal(shape.vertex),
                        IsNearXyz(shape.normal.x, shape.normal.y, shape.normal.z));
        }
        EXPECT_THAT(built->get_vertex_uv(shape.vertex), IsNear(shape.uv));
        u32 a = 0, b = 0, c = 0;
        built->get_face_indexes(shape.face, &a, &b, &c);
        EXPECT_THAT((std::array<u32, 3>{a, b, c}), testing::ElementsAre(shape.a, shape.b, shape.c));

        // Every face that has an area turns the same way about the normals (the terrain's is up).
        int against = 0;
        for (size_t f = 0; f < shape.faces; ++f) {
            built->get_face_indexes(f, &a, &b, &c);
            const vec3 pa = built->get_vertex_position(a).get_vec3();
            // The cross product of two sides points to where the face looks if it turns
            // counter-clockwise. Sides (0, 0, 2.5) and (2.5, 0, 0) give (0, 6.25, 0), which agrees
            // with a normal pointing up.
            const vec3 across = (built->get_vertex_position(b).get_vec3() - pa)
                                    .cross(built->get_vertex_position(c).get_vec3() - pa);
            const vec3 normal = shape.winding == 0 ? vec3(0, 1, 0) : built->get_vertex_normal(a).get_vec3();
            // Multiplying by the winding makes a correct face positive in both cases: a clockwise
            // one has a negative dot product, and -1 turns it round.
            const float turn = across.dot(normal) * (shape.winding == 0 ? 1 : shape.winding);
            // Faces with two corners in the same place have no direction to compare, so a length
            // near 0 leaves them out.
            if (across.length() > 1e-5f && turn <= 0) ++against;
        }
        EXPECT_EQ(against, 0);
        EXPECT_EQ(built->get_vertex_color(shape.vertex).w, 1);
    }
    // By now each Built has ended with its pass of the loop, so the terrain is released before its
    // map.
    TextureMgr::get().release_texture(nullptr, grey);
}

// The default knot has 256 steps along the curve and 16 sides around the tube. Each ring stores 17
// vertices and there are 257 rings, because both directions repeat their first vertices at the
// end.
TEST_F(Shapes, TheTorusKnotIsOneStripOverRawIndices) {
    const Built knot(new MeshPQTorus);
    MeshData& data = knot.data();
    ASSERT_EQ(data.get_num_vertices(), 17u * 257 + 1);
    ASSERT_TRUE(data.has_raw_indices());
    EXPECT_EQ(data.get_triangle_type(), MESH_FACE_TRIANGLE_TYPE_STRIP);
    // 8224 is 16 x 2 x 257, which is 32 more than the 256 x 16 x 2 = 8192 triangles of the bare
    // grid.
    ASSERT_EQ(data.get_num_faces(), 8224u);
    const u32* indices = data.get_raw_indices();
    // The strip zigzags between neighbouring rings: 1 and 0 lie on the first, 18 and 17 are the
    // same places one ring of 17 further on.
    EXPECT_THAT((std::array<u32, 4>{indices[0], indices[1], indices[2], indices[3]}),
                testing::ElementsAre(1, 0, 18, 17));
    // Vertex 16 closes the ring on top of vertex 0. It has to be a vertex of its own because its u
    // is 4 where the ring began at another value.
    EXPECT_THAT(data.get_position(16), IsNear(data.get_position(0)));
    EXPECT_THAT(data.get_normal(16), IsNear(data.get_normal(0)));
    EXPECT_NEAR(data.get_uv0(16).x, 4, 1e-6);
    // The last ring, which starts at 17 x 256, lies on the first and closes the knot in the same
    // way.
    for (size_t j = 0; j <= 16; ++j)
        EXPECT_THAT(data.get_position(17 * 256 + j), IsNear(data.get_position(j)));
    EXPECT_NEAR(data.get_uv0(17 * 256 + 3).y, 64, 1e-6);

    // Without ripples the tube is round: every vertex of a ring is as far from the curve.
    auto* round = new MeshPQTorus;
    // The 0 in seventh place, where other knots here pass 0.5, is what takes the ripples away. The
    // call comes before Built, whose constructor builds.
    round->set_build_params(64, 8, 1.6f, 0.25f, 12, 6, 0, 4, 64, 2, 3);
    const Built round_knot(round);
    // In a ring of 8, vertices 0 and 4 face each other, so their midpoint is the point of the
    // curve inside the tube.
    const vec3 centre = (round_knot.data().get_position(0) + round_knot.data().get_position(4)) * 0.5f;
    for (size_t j = 0; j < 8; ++j)
        EXPECT_NEAR((round_knot.data().get_position(j) - centre).length(), 0.25, 1e-3) << j;
}

TEST_F(Shapes, RebuildOnlyAfterAParameterChangesAndThenFromScratch) {
    auto* sphere = new MeshSphere;
    const Built built(sphere);
    EXPECT_NEAR(sphere->get_bounding_box_max().z, 4, 1e-5);
    // A mark that a rebuild would overwrite: vertex 0 is the pole, which build() would put back at
    // (0, 0, 4).
    built->set_vertex_position(0, vec4(9, 9, 9, 1));
    built->build();
    EXPECT_THAT(built->get_vertex_position(0), IsNearXyz(9, 9, 9)) << "nothing changed: no rebuild";

    // Radius 8 with 4 by 3 segments: 5 x 4 = 20 vertices and 4 x 3 x 2 = 24 faces. The mark at (9,
    // 9, 9) has to be gone too.
    sphere->set_build_params(8, 4, 3);
    built->build();
    EXPECT_EQ(built->get_num_vertices(), 20u);
    EXPECT_EQ(built->get_num_faces(), 24u);
    EXPECT_THAT(built->get_vertex_position(0), IsNearXyz(0, 0, 8));
    EXPECT_NEAR(sphere->get_bounding_box_max().z, 8, 1e-5) << "the bounds follow the new geometry";
    EXPECT_NEAR(sphere->get_bounding_box_min().z, -8, 1e-5);

    // Going from 8 down to 2 catches bounds that are merely widened: merged with the old ones they
    // would stay at 8.
    sphere->set_build_params(2, 4, 3);
    built->build();
    EXPECT_NEAR(sphere->get_bounding_box_max().z, 2, 1e-5) << "and shrink with it";
}

// Zero, negative and too small counts are raised while building. The plane ends with one cell, the
// box with one per side (6 x 2 faces of 3 vertices), and the cylinder with 3 by 3, which is 4 x 4
// vertices and 3 x 3 x 2 faces.
TEST_F(Shapes, RaiseSmallCountsToTheirLeast) {
    const struct {
        const char* name;
        std::function<Mesh*()> make;
        size_t vertices, faces;
    } cases[] = {
        {"plane 0 x -3",
         [] {
             auto* plane = new MeshPlane;
             plane->set_build_params(10, 10, 0, -3);
             return plane;
         },
         4, 2},
        {"box of no segments",
         [] {
             auto* box = new MeshBox;
             box->set_build_params(1, 1, 1, 0, -1, 0);
             return box;
         },
         36, 12},
        {"disc of 3 slices",
         [] {
             auto* disc = new MeshDisc;
             disc->set_build_params(2, 1, 3);
             return disc;
         },
         24, 8},
        {"cylinder 1 x 2",
         [] {
             auto* cylinder = new MeshCylinder;
             cylinder->set_build_params(-2, -1, 1, 2);
             return cylinder;
         },
         16, 18},
    };
    for (const auto& shape : cases) {
        const Built built(shape.make());
        EXPECT_EQ(built->get_num_vertices(), shape.vertices) << shape.name;
        EXPECT_EQ(built->get_num_faces(), shape.faces) << shape.name;
    }
    auto* plane = new MeshPlane;
    plane->set_build_params(10, 10, 0, -3);
    const Built kept(plane);
    // The raising must not leak into the stored parameters, so the getters return 0 and -3
    // although one cell by one was built.
    EXPECT_EQ(plane->get_wsegs(), 0) << "the parameters stay as given";
    EXPECT_EQ(plane->get_hsegs(), -3);
}

// Unlike the small counts above, these are not raised: the build is refused and the mesh stays
// empty. The INT_MAX cases go past what 32 bits can count, and a product that wrapped could look
// small: 2^31 x 2^31 taken in 32 bits is 0.
TEST_F(Shapes, RefuseCountsThatDivideByZeroOrOverflow) {
    const struct {
        const char* name;
        std::function<Mesh*()> make;
    } cases[] = {
        {"torus of no slices",
         [] {
             auto* torus = new MeshTorus;
             torus->set_build_params(5, 2, 0);
             return torus;
         }},
        {"knot of no segments",
         [] {
             auto* knot = new MeshPQTorus;
             knot->set_build_params(0, 16, 1.6f, 0.2f, 12, 6, 0.5f, 4, 64, 2, 5);
             return knot;
         }},
        {"knot of no tube",
         [] {
             auto* knot = new MeshPQTorus;
             knot->set_build_params(256, -4, 1.6f, 0.2f, 12, 6, 0.5f, 4, 64, 2, 5);
             return knot;
         }},
        {"terrain as made", [] { return new MeshTerrain; }},
        {"sphere too fine",
         [] {
             auto* sphere = new MeshSphere;
             sphere->set_build_params(1, INT_MAX, INT_MAX);
             return sphere;
         }},
        {"plane too fine",
         [] {
             auto* plane = new MeshPlane;
             // About 2^31 x 70001 vertices, some 1.5 x 10^14, against the 4.3 x 10^9 that a 32-bit
             // index can tell apart.
             plane->set_build_params(1, 1, INT_MAX, 70000);
             return plane;
         }},
        {"box too fine",
         [] {
             auto* box = new MeshBox;
             // At 36 vertices for one segment a side, this asks for about 36 x 2^62, which does
             // not fit in 64 bits either.
             box->set_build_params(1, 1, 1, INT_MAX, INT_MAX, INT_MAX);
             return box;
         }},
        {"ellipse too fine",
         [] {
             auto* ellipse = new MeshEllipse;
             ellipse->set_build_params(1, 1, INT_MAX, INT_MAX, 360);
             return ellipse;
         }},
        {"disc too fine",
         [] {
             auto* disc = new MeshDisc;
             disc->set_build_params(1, 1, INT_MAX);
             return disc;
         }},
    };
    for (const auto& shape : cases) {
        const Built built(shape.make());
        EXPECT_EQ(built->get_num_vertices(), 0u) << shape.name;
        EXPECT_EQ(built->get_num_faces(), 0u) << shape.name;
    }
    auto* box = new MeshBox;
    box->set_build_params(1, 1, 1, INT_MAX, 1, 1);
    // Counted by hand here because Built would discard the return value that is being checked.
    box->add_ref();
    EXPECT_FALSE(box->build()) << "a shape that builds itself alone says it failed";
    box->release();
}

// update_params() takes the full width and height, so 4 by 2 puts the corners at 2 and 1 from the
// centre. Texture coordinates stay, and the positions are marked dirty.
TEST_F(Shapes, MoveTheQuadsCornersWithoutRebuilding) {
    auto* quad = new MeshQuad;
    const Built built(quad);
    ASSERT_TRUE(quad->update_params(4, 2));
    EXPECT_THAT(built->get_vertex_position(2), IsNearXyz(2, 1, 0));
    EXPECT_THAT(built->get_vertex_position(0), IsNearXyz(-2, -1, 0));
    EXPECT_THAT(built->get_vertex_uv(2), IsNear(vec4(1, 1, 1, 1)));
    EXPECT_TRUE(built.data().is_dirty(VERTEX_ATTRIB_TYPE_POSITION));

    // Lives on the stack, outside reference counting. Without a build there are no corners to
    // move, hence the false.
    MeshQuad unbuilt;
    EXPECT_FALSE(unbuilt.update_params(4, 2));
}

TEST_F(Shapes, RaiseTheTerrainByTheFirstHeightMapItRead) {
    Texture* white = flat_height_map(8, 8, 255);
    Texture* black = flat_height_map(8, 8, 0);
    Texture* oblong = flat_height_map(8, 4, 255);
    auto* terrain = new MeshTerrain;
    terrain->set_build_params(white, 4, 5, 10, 1);
    const Built built(terrain);
    // Four cells a side make rows of 5 vertices, so 2 x 5 + 2 = 12 is the middle one. A white map
    // lifts it to the full height of 5.
    EXPECT_NEAR(built->get_vertex_position(12).y, 5, 1e-5);

    terrain->set_build_params(black, 4, 5, 10, 1);
    built->build();
    EXPECT_NEAR(built->get_vertex_position(12).y, 5, 1e-5) << "kept as written: the first map stays";
    // Drops the heights that were read, so the next build has to take them from the map now set.
    terrain->cleanup(nullptr);
    terrain->set_build_params(black, 4, 5, 10, 1);
    built->build();
    EXPECT_NEAR(built->get_vertex_position(12).y, 1, 1e-5) << "read again after cleanup: black, at the floor";

    // The floor is moved down to -1 so that the 0 expected below cannot be mistaken for a height
    // raised to the floor.
    terrain->set_build_params(oblong, 4, 5, 10, -1);
    terrain->cleanup(nullptr);
    built->build();
    EXPECT_NEAR(built->get_vertex_position(12).y, 0, 1e-5) << "a map that is not square gives no height";
    for (Texture* texture : {white, black, oblong}) TextureMgr::get().release_texture(nullptr, texture);
}

// The layouts store a vertex differently, yet the accessors have to give back the same count and
// position for all four.
TEST_F(Shapes, BuildInEveryVertexLayout) {
    for (const VERTEX_FORMAT format :
         {VERTEX_FORMAT_DEFAULT, VERTEX_FORMAT_64, VERTEX_FORMAT_32, VERTEX_FORMAT_PHYSX_CLOTH}) {
        const Built box(new MeshBox(format));
        EXPECT_EQ(box->get_num_vertices(), 144u) << format;
        EXPECT_THAT(box->get_vertex_position(0), IsNearXyz(1, 0, 0)) << format;
    }
}

// Seen from above and in front, through the fixed-function pipeline, with the shape's vertices white.
class ShapeDrawing : public GlTest {
protected:
    void SetUp() override {
        ONLY_ON(fixed_pipeline);
        camera.set_viewport(0, 0, width, height);
        // 24 units across the window leave room for the default disc, which reaches 10 from the
        // centre. The camera stands about 14 from the origin, between the near and far planes.
        camera.build_projection_ortho(-12, 12, -12, 12, 0.5f, 100);
        camera.set_view_params(vec4(0, 10, 10, 1), vec4(0, 0, 0, 1), vec4(0, 1, 0, 0));
    }

    Frame draw(Mesh& shape) {
        clear();
        // The camera goes first, since the fixed-function pipeline draws with whatever matrices
        // are set at that moment.
        camera.bind(renderer);
        shape.render(renderer);
        return read();
    }

    Camera camera;
};

TEST_F(ShapeDrawing, EveryShapeShowsAndARebuiltOneShowsItsNewSize) {
    Texture* grey = flat_height_map(4, 4, 128);
    const std::pair<const char*, std::function<Mesh*()>> shapes[] = {
        {"quad", [] { return new MeshQuad; }},
        {"hud quad", [] { return new MeshQuadHud; }},
        {"triangle", [] { return new MeshTriangle; }},
        {"plane", [] { return new MeshPlane; }},
        {"disc", [] { return new MeshDisc; }},
        {"ellipse", [] { return new MeshEllipse; }},
        {"box", [] { return new MeshBox; }},
        {"cylinder", [] { return new MeshCylinder; }},
        {"sphere", [] { return new MeshSphere; }},
        {"torus", [] { return new MeshTorus; }},
        {"torus knot", [] { return new MeshPQTorus; }},
        {"terrain",
         [grey] {
             auto* terrain = new MeshTerrain;
             terrain->set_build_params(grey, 8, 3, 8, 0);
             return terrain;
         }},
    };
    for (const auto& [name, make] : shapes) {
        const Built shape(make());
        // The shapes are drawn without a material, so white vertices are what sets them apart from
        // the black background.
        shape->set_vertices_color(vec4(1, 1, 1, 1));
        EXPECT_GT(draw(*shape.mesh).count_other_than(black), 0) << name;
    }

    auto* sphere = new MeshSphere;
    const Built built(sphere);
    const int large = draw(*sphere).count_other_than(black);
    sphere->set_build_params(1, 20, 20);
    // The same mesh has been drawn at radius 4 already, so the smaller picture also proves that
    // the new vertices replaced those sent before.
    sphere->build();
    const int small = draw(*sphere).count_other_than(black);
    EXPECT_GT(small, 0);
    // The areas differ by a factor of 16; asking for 8 leaves room for pixels cut at the edge.
    EXPECT_LT(small * 8, large) << "a sphere a quarter as wide covers a sixteenth as much";
    TextureMgr::get().release_texture(nullptr, grey);
}

} // namespace
} // namespace omrin::test
