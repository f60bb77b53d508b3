/*
 * Checks a mesh and the reference-counted store behind it: first in memory, then through the
 * renderer. The tests up to the program text need no drawing; they edit vertices, faces, instances
 * and subsets, then read values, dirty flags and reference counts back. The tests after it fill a
 * mesh, draw it and compare pixels, along the vertex array object path or the client array path.
 * Allocation comes before editing throughout, and whoever takes a reference gives it back, with
 * the renderer once buffers have been made.
 */
#include "scene/geometry_drawing.h"
#include "support/library_test.h"
#include "support/math_matchers.h"

#include <omrin/gpu/gpu_program.h>
#include <omrin/gpu/gpu_program_mgr.h>
#include <omrin/gpu/material.h>
#include <omrin/scene/geometry/mesh.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

namespace omrin::test {
namespace {

/// A node that the test owns, handed back at the end.
template <class T>
struct Held {
    // Takes the one reference that the destructor gives back. Copying is deleted because a second
    // holder would release the same node twice.
    Held() : node(new T) { node->add_ref(); }
    ~Held() { node->release(renderer); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* operator->() const { return node; }
    T* node;
    // Handed to release() at the end. It is null for tests that never draw; a test that draws sets
    // it right after construction, so that the buffers are let go with the renderer that made
    // them.
    Renderer* renderer = nullptr;
};

/// A mesh of `vertices` vertices at the origin and `faces` faces.
void fill(Mesh& mesh, size_t vertices, size_t faces, bool force_32 = false) {
    // The count has to be set first, since alloc_vertex_data() takes none. A failing ASSERT here
    // leaves this helper alone: the calling test goes on with the mesh as it is.
    mesh.set_vertex_alloc_params_num_vertices(vertices);
    ASSERT_TRUE(mesh.alloc_vertex_data());
    ASSERT_TRUE(mesh.alloc_face_data(faces, force_32));
}

/// The rectangle from x0 to x1 over the window's height, red, as two faces.
void make_quad(Mesh& mesh, float x0, float x1) {
    fill(mesh, 4, 2);
    // The corners run counterclockwise from the lower left, so the two faces below, 0 1 2 and 0 2
    // 3, share the diagonal from corner 0 to corner 2.
    const float corners[4][2] = {{x0, -1}, {x1, -1}, {x1, 1}, {x0, 1}};
    for (size_t i = 0; i < 4; ++i) {
        mesh.set_vertex_position(i, vec4(corners[i][0], corners[i][1], 0, 1));
        mesh.set_vertex_color(i, vec4(1, 0, 0, 1));
    }
    mesh.set_face_indexes(0, 0, 1, 2);
    mesh.set_face_indexes(1, 0, 2, 3);
}

using MeshTest = LibraryTest;

TEST_F(MeshTest, AMeshHoldsAStoreOfItsLayout) {
    Held<Mesh> mesh;
    MeshData* store = mesh->get_mesh_data();
    ASSERT_NE(store, nullptr);
    // The one reference is the mesh's own: reading the pointer with get_mesh_data() takes none.
    EXPECT_EQ(store->get_ref(), 1);
    EXPECT_EQ(store->owner_id, mesh->get_id());
    EXPECT_EQ(mesh->get_num_vertices(nullptr), 0u);
    EXPECT_TRUE(mesh->is_type_of(NODE_TYPE_OBJECT));
    EXPECT_EQ(mesh->get_type(), NODE_TYPE_MESH);

    // A mesh on the stack needs no reference of its own; it goes at the end of the scope.
    Mesh compact(VERTEX_FORMAT_32);
    EXPECT_NE(dynamic_cast<MeshData_32*>(compact.get_mesh_data()), nullptr);
    // Passes if the unknown format is refused or if no store is left. It fails when the call
    // reports success and a store is there all the same.
    EXPECT_FALSE(compact.init_mesh_data(nullptr, VERTEX_FORMAT(9)) && compact.get_mesh_data());
}

TEST_F(MeshTest, SharedStoresLiveUntilTheirLastHolderLetsGo) {
    Held<Mesh> a, b;
    fill(*a.node, 3, 1);
    // A plain pointer without a reference. It stays valid through the steps below because at least
    // one of the two meshes holds the store at every point.
    MeshData* store = a->get_mesh_data();
    ASSERT_TRUE(b->share_mesh_data(nullptr, a.node));
    EXPECT_EQ(store->get_ref(), 2);
    EXPECT_EQ(b->get_num_vertices(nullptr), 3u);

    // Taking the store already held must not free it on the way: the sanitizers would see that.
    ASSERT_TRUE(a->share_mesh_data(nullptr, a.node));
    // Neither this call nor the one before changes who holds the store, so the count has to come
    // out at 2 again.
    ASSERT_TRUE(b->_set_mesh_data(nullptr, store));
    EXPECT_EQ(store->get_ref(), 2);
    // Takes the store from a alone: the count goes from 2 to 1, and b still reads its three
    // vertices.
    ASSERT_TRUE(a->cleanup_mesh_data(nullptr));
    EXPECT_EQ(store->get_ref(), 1);
    EXPECT_EQ(b->get_num_vertices(nullptr), 3u);
    EXPECT_FALSE(b->share_mesh_data(nullptr, nullptr));

    // The harder case of the same rule: with a single holder, letting go before taking would bring
    // the count from 1 to 0 and free the store that is about to be set.
    Held<Mesh> alone;
    MeshData* own = alone->get_mesh_data();
    ASSERT_TRUE(alone->_set_mesh_data(nullptr, own));
    EXPECT_EQ(alone->get_mesh_data(), own);
    EXPECT_EQ(own->get_ref(), 1);
}

TEST_F(MeshTest, FacesTakeTheWidthTheVertexCountNeeds) {
    // A 16-bit index can name 65536 vertices, so 100 fit and 70000 do not. The last case has few
    // vertices but asks for the wide faces.
    for (const auto& [vertices, force_32, size] :
         {std::tuple{100u, false, 16u}, {70000u, false, 32u}, {100u, true, 32u}}) {
        Mesh mesh;
        fill(mesh, vertices, 10, force_32);
        EXPECT_EQ(mesh.get_mesh_data()->get_index_size(), size) << vertices;
    }
    Mesh mesh;
    fill(mesh, 100, 10);
    EXPECT_TRUE(mesh.set_face_indexes(3, 5, 1, 2));
    u32 a = 0, b = 0, c = 0;
    mesh.get_face_indexes(3, &a, &b, &c);
    EXPECT_EQ(std::tuple(a, b, c), std::tuple(5u, 1u, 2u));
    // The ten faces are numbered 0 to 9, so face 10 is the first one outside.
    EXPECT_FALSE(mesh.set_face_indexes(10, 1, 1, 1));
    EXPECT_FALSE(mesh.set_face_indexes(0, 1, 100, 1)) << "vertex 100 does not exist";
    // A marker value: the read of face 10 must leave the output untouched, not write a zero. The
    // null pointers stand for indexes the caller does not want.
    a = 77;
    mesh.get_face_indexes(10, &a, nullptr, nullptr);
    EXPECT_EQ(a, 77u);
    // The material id comes first and the face second: id 1 for face 10 is refused, id 4 for face
    // 9 is stored.
    EXPECT_FALSE(mesh.set_face_material(1, 10));
    EXPECT_TRUE(mesh.set_face_material(4, 9));
    EXPECT_EQ(mesh.get_mesh_data()->get_face_material_ids()[9], 4);
}

TEST_F(MeshTest, EditsWriteWhatTheySayAndRaiseOnlyTheirFlag) {
    Mesh mesh;
    fill(mesh, 2, 1);
    MeshData& store = *mesh.get_mesh_data();
    // Filling the mesh may have raised flags. They are lowered here, so that whatever is raised
    // below comes from the edits under test.
    store.clear_dirty_attribs();
    // The last argument, 2, selects nothing this mesh can store, so the call must leave every flag
    // down.
    mesh.set_vertex_uv(0, vec4(1, 1, 1, 1), 2);
    EXPECT_FALSE(store.has_dirty_attribs());
    EXPECT_FALSE(mesh.update_vertex_attrib_buffer(VERTEX_ATTRIB_TYPE(6), nullptr));

    // The w given is 5 here and 1 for the normal, yet they read back as 1 and 0: position and
    // normal come back as a point and a direction, whatever w was passed.
    mesh.set_vertex_position(1, vec4(1, 2, 3, 5));
    mesh.set_vertex_normal(0, vec4(0, 1, 0, 1));
    EXPECT_THAT(mesh.get_vertex_position(1), IsNear(vec4(1, 2, 3, 1)));
    EXPECT_THAT(mesh.get_vertex_normal(0), IsNear(vec4(0, 1, 0, 0)));
    mesh.set_vertex_position_w(1, 0.5f);
    // Read from the store itself, because a changed w is what this line is after.
    EXPECT_EQ(store.get_position_4f(1).w, 0.5f);
    EXPECT_TRUE(store.is_dirty(VERTEX_ATTRIB_TYPE_POSITION) && store.is_dirty(VERTEX_ATTRIB_TYPE_NORMAL));
    EXPECT_FALSE(store.is_dirty(VERTEX_ATTRIB_TYPE_COLOR));

    // The order matters. Vertex 1 goes from (1, 2, 3) to (2, 2, 3) by the move, to (4, 4, 6) by
    // the scale, and a quarter turn about Z takes (x, y) to (-y, x), which gives (-4, 4, 6).
    mesh.translate_vertices_position(vec3(1, 0, 0));
    mesh.scale_vertices_position(vec4(2, 2, 2, 1));
    mesh.rotate_vertices_position(0, 0, 90);
    EXPECT_THAT(mesh.get_vertex_position(1), IsNear(vec4(-4, 4, 6, 1), 1e-4));
    mesh.flip_vertex_normals();
    EXPECT_THAT(mesh.get_vertex_normal(0), IsNear(vec4(0, -1, 0, 0)));
    // Index 0 stands in the first place alone, so reading a 1 there after the flip shows that the
    // order changed.
    mesh.set_face_indexes(0, 0, 1, 1);
    mesh.flip_faces();
    u32 a = 9;
    mesh.get_face_indexes(0, &a, nullptr, nullptr);
    EXPECT_EQ(a, 1u);

    // A mesh without vertices leaves its children alone.
    Mesh* parent = new Mesh;
    // The test holds the parent alone and releases it at the end. The child belongs to the parent
    // from add_child() on and is not released here.
    parent->add_ref();
    Mesh* child = new Mesh;
    parent->add_child(child);
    fill(*child, 1, 1);
    // The parent has no vertices yet, so the move stops at it and the child stays at the origin,
    // although a node is passed.
    parent->translate_vertices_position(vec3(5, 5, 5), parent);
    EXPECT_THAT(child->get_vertex_position(0), IsNear(vec4(0, 0, 0, 1)));
    parent->free_mesh_data();
    fill(*parent, 1, 1);
    // Now the parent has a vertex of its own, and the same move goes on to the child even with a
    // null node.
    parent->translate_vertices_position(vec3(5, 5, 5), nullptr);
    EXPECT_THAT(child->get_vertex_position(0), IsNear(vec4(5, 5, 5, 1)))
        << "its own children, whatever the node";
    // One vertex of the parent and one of the child: the count takes in the children.
    EXPECT_EQ(parent->get_num_vertices(nullptr), 2u);
    parent->release();
}

TEST_F(MeshTest, NormalsComeFromTheFaces) {
    Mesh mesh;
    fill(mesh, 3, 1);
    // Vertex 0 stays at the origin, so the edges from it are (1, 0, 0) and (0, 1, 0), and their
    // cross product is the expected normal (0, 0, 1).
    mesh.set_vertex_position(1, vec4(1, 0, 0, 1));
    mesh.set_vertex_position(2, vec4(0, 1, 0, 1));
    mesh.set_face_indexes(0, 0, 1, 2);
    ASSERT_TRUE(mesh.compute_faces_normal());
    EXPECT_THAT(mesh.get_mesh_data()->get_face_normals()[0], IsNear(vec4(0, 0, 1, 0)));
    // Runs after the face normals. Vertex 2 belongs to one face, so its normal is that face's.
    ASSERT_TRUE(mesh.compute_vertices_normal());
    EXPECT_THAT(mesh.get_vertex_normal(2), IsNear(vec4(0, 0, 1, 0)));

    Mesh seam;
    // Both vertices lie at the origin, within any epsilon of zero or more. Their normals add up to
    // (1, 1, 0), which has the length 1.4142 and so becomes 0.7071 in x and y.
    fill(seam, 2, 1);
    seam.set_vertex_normal(0, vec4(1, 0, 0, 0));
    seam.set_vertex_normal(1, vec4(0, 1, 0, 0));
    ASSERT_TRUE(seam.average_vertices_normal(0.001f));
    EXPECT_THAT(seam.get_vertex_normal(1), IsNear(vec4(0.7071f, 0.7071f, 0, 0), 1e-4));

    // From here on the mesh holds three loose indices in place of face records, and there is
    // nothing to take a face normal from.
    ASSERT_TRUE(mesh.alloc_face_data_v2(3, MESH_FACE_TRIANGLE_TYPE_LIST));
    EXPECT_FALSE(mesh.compute_faces_normal()) << "raw indices";
    mesh.get_mesh_data()->alloc_faces(1, false);
    // Written straight into the array, because set_face_indexes() would refuse vertex 7 of a mesh
    // with three. The computation therefore has to check the indexes itself before it reads
    // positions.
    mesh.get_mesh_data()->get_faces_16()[0] = {0, 1, 7};
    EXPECT_FALSE(mesh.compute_faces_normal()) << "a face names a vertex the mesh lacks";
    EXPECT_FALSE(mesh.compute_vertices_normal());
}

// The rule as it reads: every later vertex j whose coordinates hold p_j - epsilon <= p_i <= p_j + epsilon, in
// floats, joins the sum of vertex i, whatever lies between.
std::vector<vec4> averaged_pairwise(Mesh& mesh, float epsilon) {
    const size_t count = mesh.get_num_vertices();
    std::vector<vec4> normals(count);
    for (size_t i = 0; i < count; ++i) normals[i] = mesh.get_vertex_normal(i);
    // The bounds are built around q, the later vertex, and are not symmetric once rounded, so p
    // and q must not change places. Writing it as a difference compared with epsilon would round
    // differently as well. A NaN on either side or in epsilon makes both comparisons false, so
    // nothing joins.
    const auto within = [epsilon](float p, float q) { return q - epsilon <= p && p <= q + epsilon; };
    // The vertices depend on each other in order: a normal that an earlier vertex has replaced is
    // what a later one starts from. If vertex 0 joins 1, and 1 joins 2, then vertex 2 receives an
    // average that already contains vertex 0.
    for (size_t i = 0; i < count; ++i) {
        const vec4 p = mesh.get_vertex_position(i);
        vec4 sum = normals[i];
        std::vector<size_t> joined;
        for (size_t j = i + 1; j < count; ++j) {
            const vec4 q = mesh.get_vertex_position(j);
            if (within(p.x, q.x) && within(p.y, q.y) && within(p.z, q.z)) {
                sum = vec4(sum.x + normals[j].x, sum.y + normals[j].y, sum.z + normals[j].z, 0);
                joined.push_back(j);
            }
        }
        // A vertex without later neighbours keeps its normal bit for bit; it is not even
        // normalized.
        if (joined.empty()) continue;
        // One division and then three multiplications. The test compares with ==, so another order
        // of these float steps could differ in the last bit and report false errors.
        const float scale = 1.0f / float(joined.size() + 1);
        vec3 average(sum.x * scale, sum.y * scale, sum.z * scale);
        average.normalize();
        normals[i] = vec4(average.x, average.y, average.z, 0);
        // The joined vertices take the average at once, before their own turn as i comes.
        for (size_t j : joined) normals[j] = normals[i];
    }
    return normals;
}

// Clusters whose members lie just inside or just outside epsilon of each other, chains longer than epsilon,
// both zeros, a huge coordinate and, if asked, an endless one: what a faster search could get wrong near the
// origin.
std::vector<vec4> clustered_places(bool endless) {
    std::vector<vec4> places;
    for (int k = 0; k < 300; ++k) {
        // The steps straddle the epsilon of 0.01: 0.013 lies just outside and 0.0099 just inside,
        // while the five steps of 0.004 form a chain 0.016 long whose ends do not join directly.
        // As 17 * 5 * 3 is 255, the last 45 places repeat the first 45 exactly.
        const float base = float(k % 17) * 0.013f;
        places.push_back(vec4(base, float(k % 5) * 0.004f, float(k % 3) * 0.0099f, 1));
    }
    // Zeros of different sign compare equal and join even at an epsilon of 0. The two NaN places
    // join nothing, not even each other.
    for (const vec4& odd : {vec4(0.0f, -0.0f, 0, 1), vec4(-0.0f, 0.0f, 0, 1), vec4(3e30f, 0, 0, 1),
                            vec4(3e30f, 0, 0, 1), vec4(NAN, 0, 0, 1), vec4(NAN, 0, 0, 1)})
        places.push_back(odd);
    // Infinity minus a finite epsilon is still infinity, so these two join each other. With an
    // infinite epsilon the bound becomes NaN and they do not.
    if (endless)
        for (int k = 0; k < 2; ++k) places.push_back(vec4(INFINITY, 0, 0, 1));
    return places;
}

// Runs of neighbouring floats around large coordinates on every axis, where p_j - epsilon rounds to a float
// further than epsilon from p_j: 1000 and 1000 + 2 units in the last place join at 1e-4, 1e7 and 1e7 + 1 at
// 0.6, though they lie further apart.
std::vector<vec4> far_places() {
    std::vector<vec4> places;
    for (const float base : {1000.0f, -1000.0f, 1e7f, -3e5f, 16777216.0f, 2.5e12f}) {
        float x = base;
        // Three steps down and then seven floats upward: the run covers the base and three
        // neighbours on both sides of it.
        for (int k = 0; k < 3; ++k) x = std::nextafter(x, -INFINITY);
        for (int k = 0; k < 7; ++k, x = std::nextafter(x, INFINITY)) {
            places.push_back(vec4(x, 5, -2, 1));
            places.push_back(vec4(5, x, x, 1));
            // Far out, the added 1 is lost: near 2.5e12 neighbouring floats are 262144 apart, so x
            // + 1 is x again and the place has two equal coordinates.
            places.push_back(vec4(x + 1, x, 7, 1));
        }
    }
    return places;
}

std::vector<vec4> backwards(std::vector<vec4> places) {
    std::reverse(places.begin(), places.end());
    return places;
}

TEST_F(MeshTest, AveragedNormalsAreExactlyThoseOfComparingEveryPair) {
    // Of the epsilons for the first case, 0 joins equal coordinates, -1 and NaN join nothing, and
    // infinity joins every pair of finite places.
    const struct {
        const char* name;
        std::vector<vec4> places;
        std::vector<float> epsilons;
    } cases[] = {
        {"clusters", clustered_places(true), {0.01f, 0.0f, -1.0f, INFINITY, NAN}},
        // Without the endless coordinate, the search goes by cells alone, with the chains of 0.004 on the
        // edge of epsilon and just inside it; at 0.03 each vertex has dozens of neighbours, more than the
        // search holds at once.
        {"finite clusters", clustered_places(false), {0.004f, 0.0041f, 0.03f, 0.0f}},
        {"far from the origin", far_places(), {1e-4f, 0.6f, 1.0f, 3.0f, 0.0f, 1e-30f}},
        // The same places last to first, so that the earlier of two neighbours lies in the higher cell.
        {"far from the origin, backwards", backwards(far_places()), {1e-4f, 0.6f, 3.0f}},
    };
    for (const auto& c : cases) {
        for (const float tried : c.epsilons) {
            SCOPED_TRACE(testing::Message() << c.name << ", epsilon " << tried);
            Mesh mesh;
            fill(mesh, c.places.size(), 1);
            for (size_t i = 0; i < c.places.size(); ++i) {
                mesh.set_vertex_position(i, c.places[i]);
                // Neighbouring vertices get clearly different normals, so a pair wrongly joined or
                // missed shows in the result. The constant 0.5 in z keeps a sum from vanishing
                // before it is normalized.
                const float k = float(i);
                mesh.set_vertex_normal(i, vec4(std::sin(k), std::cos(k * 0.3f), 0.5f, 0));
            }
            // Has to come before the call under test, which overwrites the normals this reads.
            const std::vector<vec4> expected = averaged_pairwise(mesh, tried);
            ASSERT_TRUE(mesh.average_vertices_normal(tried));
            // Counts the differences and keeps the first, so that a broken search gives one
            // message for each epsilon, not hundreds.
            size_t wrong = 0, first = 0;
            for (size_t i = 0; i < c.places.size(); ++i) {
                const vec4 n = mesh.get_vertex_normal(i);
                // Exact equality on purpose. A NaN in either normal counts as wrong, since it
                // equals nothing.
                if (n.x == expected[i].x && n.y == expected[i].y && n.z == expected[i].z) continue;
                if (wrong++ == 0) first = i;
            }
            EXPECT_EQ(wrong, 0u) << "the first at vertex " << first;
        }
    }
}

TEST_F(MeshTest, TheBoundingVolumeHoldsTheVertices) {
    Mesh mesh;
    fill(mesh, 2, 1);
    mesh.set_vertex_position(0, vec4(-1, -2, -3, 1));
    mesh.set_vertex_position(1, vec4(1, 2, 3, 1));
    // The setting changes the radius alone; box and centre must be the same for both. The box
    // measures 2 by 4 by 6, so half its diagonal is sqrt(56) / 2, about 3.74, and the inscribed
    // choice divides that by 1.732, giving about 2.16.
    for (bool inscribed : {false, true}) {
        mesh.bounding_sphere_use_inscribed_sphere(inscribed);
        ASSERT_TRUE(mesh.bounding_volume_compute());
        EXPECT_THAT(mesh.get_bounding_box_min(), IsNearXyz(-1, -2, -3));
        EXPECT_THAT(mesh.get_bounding_box_max(), IsNearXyz(1, 2, 3));
        EXPECT_THAT(mesh.get_bounding_sphere_center(), IsNearXyz(0, 0, 0));
        EXPECT_NEAR(mesh.get_bounding_sphere_radius(), std::sqrt(56.0f) / 2 / (inscribed ? 1.732f : 1), 1e-3);
    }
    Mesh empty;
    EXPECT_FALSE(empty.bounding_volume_compute());
}

TEST_F(MeshTest, CopiedGeometryTakesThisMeshsFaceWidth) {
    Mesh source;
    // The faces are forced to 32 bits although 100 vertices need 16, so that the copy has a width
    // to change.
    fill(source, 100, 2, true);
    source.set_vertex_position(99, vec4(7, 8, 9, 1));
    // Index 99 is the last valid one and reaches the copy only if the indexes are converted one by
    // one from 32 to 16 bits.
    source.set_face_indexes(1, 99, 98, 97);
    Mesh copy;
    ASSERT_TRUE(copy.copy_geometry(&source));
    EXPECT_EQ(copy.get_mesh_data()->get_index_size(), 16u) << "the source's faces were 32-bit";
    u32 a = 0;
    copy.get_face_indexes(1, &a, nullptr, nullptr);
    EXPECT_EQ(a, 99u);
    EXPECT_THAT(copy.get_vertex_position(99), IsNear(vec4(7, 8, 9, 1)));

    // The compact layout has its own store class, so the vertices have to be converted rather than
    // copied as a block of bytes.
    Mesh compact(VERTEX_FORMAT_32);
    ASSERT_TRUE(compact.copy_geometry(&source)) << "across layouts";
    EXPECT_THAT(compact.get_vertex_position(99), IsNear(vec4(7, 8, 9, 1)));

    // Replaces the faces of the source by four raw indices, which the copy must take over together
    // with their triangle type.
    ASSERT_TRUE(source.alloc_face_data_v2(4, MESH_FACE_TRIANGLE_TYPE_STRIP));
    source.get_mesh_data()->get_raw_indices()[3] = 99;
    ASSERT_TRUE(copy.copy_geometry(&source));
    EXPECT_EQ(copy.get_mesh_data()->get_raw_indices()[3], 99u);
    EXPECT_EQ(copy.get_mesh_data()->get_triangle_type(), MESH_FACE_TRIANGLE_TYPE_STRIP);

    // One past the last of the 100 vertices. The source has to be checked before the copy is
    // touched, which the 99 still found below shows.
    source.get_mesh_data()->get_raw_indices()[3] = 100;
    EXPECT_FALSE(copy.copy_geometry(&source));
    EXPECT_EQ(copy.get_mesh_data()->get_raw_indices()[3], 99u) << "nothing changed";
    EXPECT_FALSE(copy.copy_geometry(nullptr));
}

TEST_F(MeshTest, GeometryAddedPieceByPieceBecomesTheStoreAtTheBuild) {
    Mesh mesh;
    EXPECT_EQ(mesh.user_geometry_add_vertex(vec4(0, 0, 0, 1)), 0u);
    EXPECT_EQ(mesh.user_geometry_add_vertex(vec4(1, 0, 0, 1)), 1u);
    EXPECT_EQ(mesh.user_geometry_add_vertex(vec4(0, 1, 0, 1)), 2u);
    // Three vertices were added, 0 to 2, so vertex 5 has nothing to set.
    EXPECT_FALSE(mesh.user_geometry_set_vertex_uv0(5, vec4()));
    EXPECT_TRUE(mesh.user_geometry_set_vertex_normal(2, vec4(0, 0, 1, 0)));
    // Without a triangle nothing goes into the store, yet the build state is lowered. Adding the
    // face below raises it again, which is what lets the next build do its work.
    mesh.build();
    EXPECT_FALSE(mesh.get_build_state());
    EXPECT_EQ(mesh.get_num_vertices(nullptr), 0u) << "no triangle yet";
    ASSERT_TRUE(mesh.user_geometry_add_face32(0, 1, 2));
    EXPECT_TRUE(mesh.get_build_state());
    EXPECT_TRUE(mesh.build());
    EXPECT_EQ(mesh.get_num_vertices(nullptr), 3u);
    // The face came in through the 32-bit call, but three vertices need no more than 16 bits.
    EXPECT_EQ(mesh.get_mesh_data()->get_index_size(), 16u);
    // No colour was ever given: a vertex starts out white.
    EXPECT_THAT(mesh.get_vertex_color(1), IsNear(vec4(1, 1, 1, 1)));
    EXPECT_THAT(mesh.get_vertex_normal(2), IsNear(vec4(0, 0, 1, 0)));
    EXPECT_FALSE(mesh.user_geometry_cleanup()) << "the build took it";

    // The build took the earlier pieces, so numbering starts again at 0 and the face below names a
    // vertex 3 that is not among the pending ones, although the mesh already stores three.
    mesh.user_geometry_add_vertex(vec4());
    mesh.user_geometry_add_face32(0, 0, 3);
    EXPECT_FALSE(mesh._user_geometry_build()) << "vertex 3 was never added";
    EXPECT_EQ(mesh.get_num_vertices(nullptr), 3u) << "and the old geometry stays";
    // The refused pieces are still pending after the failed build; throwing them away is left to
    // the caller.
    EXPECT_TRUE(mesh.user_geometry_cleanup());
}

TEST_F(MeshTest, ParticlesPinTheBordersOfASheet) {
    Mesh mesh;
    fill(mesh, 9, 1);
    // A sheet of three by three in the plane y = 0: x is the remainder and z the whole quotient,
    // so vertices 0, 3 and 6 form the border at the lowest x.
    for (size_t i = 0; i < 9; ++i) mesh.set_vertex_position(i, vec4(float(i % 3), 0, float(i / 3), 1));
    ASSERT_TRUE(mesh.update_vertex_particle_from_position());
    // A particle is pinned when its w is 0. The lambda also sets every w back to 1, so each check
    // below starts from a free sheet; two calls in a row would not give the same count.
    const auto pinned = [&] {
        int count = 0;
        for (size_t i = 0; i < 9; ++i) count += mesh.get_vertex_particles()[i].w == 0;
        mesh.set_vertices_particle_w(1);
        return count;
    };
    EXPECT_EQ(pinned(), 0);
    mesh.vertex_particle_attach_border(MESH_PLANE_BORDER_TYPE_MIN_X);
    EXPECT_EQ(pinned(), 3);
    // Pins the border at two points in place of all three.
    mesh.vertex_particle_attach_border_two_points(MESH_PLANE_BORDER_TYPE_MIN_X);
    EXPECT_EQ(pinned(), 2);
    // The sheet is flat, so every vertex has the lowest y and all nine are pinned.
    mesh.vertex_particle_attach_border(MESH_PLANE_BORDER_TYPE_MIN_Y);
    EXPECT_EQ(pinned(), 9);
}

TEST_F(MeshTest, TweeningBlendsTwoMeshesOfOneSize) {
    Mesh a, b, tween, odd;
    fill(a, 1, 1);
    fill(b, 1, 1);
    fill(odd, 2, 1);
    b.set_vertex_position(0, vec4(2, 0, 0, 1));
    a.set_vertex_normal(0, vec4(1, 0, 0, 0));
    b.set_vertex_normal(0, vec4(0, 1, 0, 0));
    // Halfway between x = 0 and x = 2 lies 1. The blended normal (0.5, 0.5, 0) is brought back to
    // length 1, hence 0.7071. The target had no vertices before the call.
    ASSERT_TRUE(tween.do_linear_tweening(&a, &b, 0.5f));
    EXPECT_THAT(tween.get_vertex_position(0), IsNear(vec4(1, 0, 0, 1)));
    EXPECT_THAT(tween.get_vertex_normal(0), IsNear(vec4(0.7071f, 0.7071f, 0, 0), 1e-4));
    // A factor above 1 is held at 1, so the result is the second mesh at x = 2 and not a point
    // beyond it at 3.
    ASSERT_TRUE(tween.do_linear_tweening(&a, &b, 1.5f));
    EXPECT_THAT(tween.get_vertex_position(0), IsNear(vec4(2, 0, 0, 1)));
    EXPECT_FALSE(tween.do_linear_tweening(&a, &odd, 0.5f));
}

TEST_F(MeshTest, InstanceStreamsRefuseWhatLiesOutsideThem) {
    Mesh mesh;
    fill(mesh, 3, 1);
    InstancingInitParams params;
    // Zero instances are refused; the valid call below then starts from an untouched mesh.
    EXPECT_FALSE(mesh.instancing_init(0, params));
    params.num_user_streams = 2;
    ASSERT_TRUE(mesh.instancing_init(5, params));
    // The default parameters leave out the misc stream: its pointer is null, a write is refused
    // and a read gives the default vec4.
    EXPECT_EQ(mesh.get_instance_miscs_vec4_ptr(), nullptr);
    EXPECT_FALSE(mesh.set_instance_miscs(std::vector<vec4>(5).data()));
    EXPECT_THAT(mesh.get_instance_misc(0), IsNear(vec4()));

    const std::vector<vec4> values(5, vec4(2, 2, 2, 1));
    EXPECT_TRUE(mesh.set_instance_scales_sub(values.data(), 0, 5));
    EXPECT_FALSE(mesh.set_instance_scales_sub(values.data(), 5, 1));
    // Instances 3, 4 and 5 are asked for and the last does not exist, so the whole write is
    // refused rather than cut short.
    EXPECT_FALSE(mesh.set_instance_scales_sub(values.data(), 3, 3)) << "it would pass the end";
    // Instance 5 is one past the last of the five, so this write must land nowhere.
    mesh.set_instance_position(5, vec4(9, 9, 9, 9));
    mesh.set_instance_position(1, vec4(1, 2, 3, 1));
    // The position setter marks its own stream alone, so the colours need not be sent again.
    EXPECT_TRUE(mesh.get_mesh_data()->get_instance_stream(INSTANCE_STREAM_POSITION)->is_update_needed());
    EXPECT_FALSE(mesh.get_mesh_data()->get_instance_stream(INSTANCE_STREAM_COLOR)->is_update_needed());

    const mat4 transform = mesh.get_instance_transform(1, TRANSFORM_ORDER_TRS);
    // The matrix is stored column by column: 0 holds the x scale, and 12 to 14 the position. The
    // scale of 2 does not double the position, because in this order the move acts last.
    EXPECT_EQ(transform.m[0], 2);
    EXPECT_EQ(transform.m[15], 1);
    EXPECT_EQ(transform.m[12], 1);
    EXPECT_EQ(transform.m[14], 3);
    // An order outside the enumeration yields a matrix without the move rather than a read of
    // something undefined.
    EXPECT_EQ(mesh.get_instance_transform(1, TRANSFORM_ORDER(7)).m[12], 0);

    mesh.set_instance_user_vertex_stream_value(1, 0, vec4(4, 4, 4, 4));
    EXPECT_THAT(mesh.get_instance_user_vertex_stream_value(1, 0), IsNear(vec4(4, 4, 4, 4)));
    // Two user streams were asked for, numbered 0 and 1.
    EXPECT_EQ(mesh.get_instance_user_vertex_stream(2), nullptr);
    // Two values from instance 4 on would reach instance 5, past the end.
    EXPECT_FALSE(mesh.set_instance_user_vertex_stream_sub(0, values.data(), 4, 2));

    // The instances belong to the store and go with it.
    mesh.free_mesh_data();
    EXPECT_EQ(mesh.get_num_instances(), 0u);
    EXPECT_EQ(mesh.get_instance_positions_vec4_ptr(), nullptr);
}

TEST_F(MeshTest, ASubsetRunsFromTheFirstToTheLastFaceOfItsMaterial) {
    Mesh mesh;
    fill(mesh, 3, 30);
    Material* materials[3] = {new Material, new Material, new Material};
    // The mesh takes the materials in this order, and the subsets below are numbered the same way.
    for (Material* material : materials) mesh.add_material(material);
    // Material 0 gets faces 10 to 19 and material 1 gets face 7; material 2 is left without any,
    // for the empty subset.
    for (size_t f = 10; f < 20; ++f) mesh.set_face_material(materials[0]->get_id(), f);
    mesh.set_face_material(materials[1]->get_id(), 7);
    mesh.init_subsets();
    ASSERT_EQ(mesh.get_num_subsets(), 3u);
    const MeshData& data = *mesh.get_mesh_data();
    EXPECT_EQ(std::pair(data.get_subset(0)->first_face, data.get_subset(0)->last_face), std::pair(10u, 19u));
    EXPECT_EQ(std::pair(data.get_subset(1)->first_face, data.get_subset(1)->last_face), std::pair(7u, 7u));
    // The highest 32-bit value marks an empty range, since 0 would be a valid face.
    EXPECT_EQ(data.get_subset(2)->last_face, 0xFFFFFFFFu) << "no face carries it";
    EXPECT_EQ(data.get_subset(3), nullptr);
    MaterialSubset subset;
    EXPECT_FALSE(mesh._init_material_subset(2, &subset));
    // Gives the materials back before the mesh on the stack goes out of scope.
    mesh.remove_all_materials(nullptr);
}

// ---- Drawn through the renderer

constexpr const char* program_text = R"(
[Vertex_Shader]
#version 150
in vec4 omrin_Position; in vec4 omrin_Color;
in vec4 omrin_Instance_Position; in vec4 omrin_Instance_Color;
uniform mat4 omrin_ModelViewProjectionMatrix;
uniform float instanced;
out vec4 shade;
void main() {
    shade = instanced > 0.5 ? omrin_Instance_Color : omrin_Color;
    gl_Position = omrin_ModelViewProjectionMatrix * (omrin_Position + instanced * vec4(omrin_Instance_Position.xyz, 0.0));
}
[Pixel_Shader]
#version 150
in vec4 shade; out vec4 frag;
void main() { frag = shade; }
)";

// Shares one program among the draws of a test. With its uniform instanced at 0, the program shows
// the vertex colours in place; at 1 it shows the instance's colour and shifts the mesh by the
// instance's position.
class MeshRendering : public GlTest {
protected:
    // Built on first use, so a test that stays on the client array path never compiles it. A
    // function that returns a value cannot use ASSERT, so a failed build is reported here and null
    // is handed on.
    GpuProgram* program() {
        if (!program_) {
            program_ = GpuProgramMgr::get().create_gpu_program_from_memory(
                renderer, program_text, std::strlen(program_text), "mesh_test");
            EXPECT_NE(program_, nullptr);
        }
        return program_;
    }

    /// Draws the mesh on `path`: through the program, or through the client arrays without one.
    Frame draw(Mesh& mesh, DrawingPath path) {
        clear();
        // The program must be current while the mesh renders, and is unbound again before the
        // frame is read so that the next draw starts without one.
        if (path == DrawingPath::vertex_array_object) program()->bind(renderer);
        mesh.render(renderer);
        if (path == DrawingPath::vertex_array_object) program()->unbind(renderer);
        return read();
    }

    GpuProgram* program_ = nullptr;
};

// A host's own drawable, made outside the library.
class HostMesh : public Mesh {
public:
    int renders = 0;

protected:
    // Reached from the library's render() through the virtual call. It counts and then leaves the
    // drawing to the base class.
    void _render(Renderer* renderer) override {
        ++renders;
        Mesh::_render(renderer);
    }
};

TEST_F(MeshRendering, AMeshDrawsItselfOnEitherPath) {
    for (DrawingPath path : drawing_paths()) {
        SCOPED_TRACE(path);
        Held<HostMesh> mesh;
        mesh.renderer = renderer;
        make_quad(*mesh.node, -1, 0);
        Frame frame = draw(*mesh.node, path);
        EXPECT_EQ(mesh->renders, 1);
        EXPECT_EQ(at(frame, -0.5f), red);
        EXPECT_EQ(at(frame, 0.5f), black);

        // New geometry after a draw: the old buffers must not show.
        Mesh right;
        // Covers x from 0.5 to 1, where the first quad never was, so a frame drawn from stale
        // buffers would be red at -0.5 and black at 0.75.
        make_quad(right, 0.5f, 1);
        ASSERT_TRUE(mesh->copy_geometry(&right));
        frame = draw(*mesh.node, path);
        EXPECT_EQ(at(frame, -0.5f), black);
        EXPECT_EQ(at(frame, 0.75f), red);
    }
}

TEST_F(MeshRendering, TheLastHolderFreesTheBuffers) {
    // Plain pointers rather than Held, because the test has to choose the moment at which each
    // holder lets go.
    Mesh* first = new Mesh;
    Mesh* second = new Mesh;
    first->add_ref();
    second->add_ref();
    make_quad(*first, -1, 1);
    second->share_mesh_data(renderer, first);
    draw(*first, drawing_paths().front());
    // The id is fetched after the draw, since the draw is what creates the buffer. It is kept as a
    // number because the mesh it came from is released before the last check.
    const u32 buffer = first->get_vertex_buffer_opengl_id();
    ASSERT_TRUE(GL_CALL(glIsBuffer)(buffer));
    // The store still has its second holder, so the buffer must survive this release.
    first->release(renderer);
    EXPECT_TRUE(GL_CALL(glIsBuffer)(buffer));
    EXPECT_EQ(draw(*second, drawing_paths().front()).center(), red) << "the other holder still draws";
    second->release(renderer);
    EXPECT_FALSE(GL_CALL(glIsBuffer)(buffer));
}

TEST_F(MeshRendering, InstancesFindTheirStreamsByName) {
    ONLY_ON(modern);
    Held<Mesh> mesh;
    mesh.renderer = renderer;
    // A quarter of the width, so that three shifted copies fit beside it without overlapping.
    make_quad(*mesh.node, -1, -0.5f);
    InstancingInitParams params;
    ASSERT_TRUE(mesh->instancing_init(3, params));
    for (size_t i = 0; i < 3; ++i) {
        // The shifts are 0.5, 1 and 1.5, which put the copies at -0.5 to 0, 0 to 0.5 and 0.5 to 1.
        // The middle one is green, so a mix-up of the instances shows.
        mesh->set_instance_position(i, vec4(0.5f * float(i + 1), 0, 0, 1));
        mesh->set_instance_color(i, i == 1 ? vec4(0, 1, 0, 1) : vec4(0, 0, 1, 1));
    }
    program()->set_uniform_1f(nullptr, "instanced", 1);
    const Frame frame = draw(*mesh.node, DrawingPath::vertex_array_object);
    EXPECT_EQ(at(frame, -0.75f), black) << "no instance is left in place";
    EXPECT_EQ(at(frame, -0.25f), blue);
    EXPECT_EQ(at(frame, 0.25f), green);
    EXPECT_EQ(at(frame, 0.75f), blue);
}

// A host may run the steps of a draw itself: its prepare must send the uniforms it changed, before the
// program's first draw and after one.
TEST_F(MeshRendering, APrepareOnItsOwnSendsTheUniformsTheHostChanged) {
    ONLY_ON(modern);
    Held<Mesh> mesh;
    mesh.renderer = renderer;
    make_quad(*mesh.node, -1, 1);
    const GLuint id = program()->get_data_ptr()->program_id;
    // Asks OpenGL itself, not the library's stored copy, and gives -1 when the program has no such
    // uniform.
    const auto sent_value = [&] {
        const GLint location = GL_CALL(glGetUniformLocation)(id, "instanced");
        float value = -1;
        if (location >= 0) GL_CALL(glGetUniformfv)(id, location, &value);
        return value;
    };
    for (const float value : {0.25f, 0.75f}) {
        SCOPED_TRACE(value);
        program()->bind(renderer);
        program()->set_uniform_1f(nullptr, "instanced", value);
        // The value is read back before render() runs, because render() would send the uniforms
        // too and hide a prepare that did not.
        mesh->render_geometry_prepare(renderer);
        mesh->render_geometry_finish(renderer);
        EXPECT_EQ(sent_value(), value);
        mesh->render(renderer); // Sends the object's matrices, which leaves no uniform dirty.
        program()->unbind(renderer);
    }
}

TEST_F(MeshRendering, UserAttributesAreFoundByTheirNames) {
    constexpr const char* modern_text = R"(
[Vertex_Shader]
#version 150
in vec4 omrin_Position; in vec4 omrin_Attrib0; in vec4 omrin_Attrib1;
uniform mat4 omrin_ModelViewProjectionMatrix;
out vec4 shade;
void main() { shade = omrin_Attrib1; gl_Position = omrin_ModelViewProjectionMatrix * omrin_Position; }
[Pixel_Shader]
#version 150
in vec4 shade; out vec4 frag;
void main() { frag = shade; }
)";
    // No fixed attribute name: drawn through the client arrays.
    constexpr const char* fixed_text = R"(
[Vertex_Shader]
#version 120
attribute vec4 omrin_Attrib1; varying vec4 shade;
void main() { shade = omrin_Attrib1; gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; }
[Pixel_Shader]
#version 120
varying vec4 shade;
void main() { gl_FragColor = shade; }
)";
    for (DrawingPath path : drawing_paths()) {
        SCOPED_TRACE(path);
        // The two sources name their position differently, and that decides the path: the first
        // declares omrin_Position, the second reads gl_Vertex.
        const char* text = path == DrawingPath::vertex_array_object ? modern_text : fixed_text;
        GpuProgram* named = GpuProgramMgr::get().create_gpu_program_from_memory(
            renderer, text, std::strlen(text), path == DrawingPath::client_arrays ? "fixed" : "modern");
        ASSERT_NE(named, nullptr);
        Held<Mesh> mesh;
        mesh.renderer = renderer;
        // Has to come before make_quad(), which allocates the vertices and with them the user
        // attributes.
        mesh->set_vertex_alloc_params_num_user_attribs(2);
        make_quad(*mesh.node, -1, 1);
        // Cyan goes into the second attribute while the vertex colours stay red, so a cyan pixel
        // proves that the attribute was found.
        for (size_t i = 0; i < 4; ++i) mesh->set_user_vertex_attrib(1, i, vec4(0, 1, 1, 1));
        clear();
        ASSERT_TRUE(named->bind(renderer));
        EXPECT_EQ(named->get_use_generic_vertex_attribs_state(), path == DrawingPath::vertex_array_object);
        mesh->render(renderer);
        named->unbind(renderer);
        EXPECT_EQ(read().center(), cyan);
        EXPECT_GE(mesh->get_mesh_data()->get_user_attrib_location(1), 0);
    }
}

TEST_F(MeshRendering, WritesThroughTheMappedBufferShowUntilAVertexChanges) {
    for (DrawingPath path : drawing_paths()) {
        SCOPED_TRACE(path);
        Held<Mesh> mesh;
        mesh.renderer = renderer;
        MeshDataVertexAttribsAllocParams params;
        // Keeps the vertices as whole records in one array, which is the form map_vertex_buffer()
        // hands out.
        params.separate_arrays = false;
        mesh->set_vertex_alloc_params(params);
        make_quad(*mesh.node, -1, 1);
        EXPECT_EQ(mesh->map_vertex_buffer(renderer), nullptr) << "no buffer before the first draw";
        ASSERT_EQ(draw(*mesh.node, path).center(), red);

        Vertex* mapped = mesh->map_vertex_buffer(renderer);
        ASSERT_NE(mapped, nullptr);
        EXPECT_EQ(mesh->map_vertex_buffer_vec4(renderer), nullptr) << "records are no vec4 arrays";
        for (size_t i = 0; i < 4; ++i) {
            // The mapped memory is written as complete records, positions included, and the store
            // keeps its red colours. Blue on the screen therefore means that the draw used the
            // buffer as written.
            mapped[i] = *mesh->get_vertex(i);
            mapped[i].color = vec4(0, 0, 1, 1);
        }
        EXPECT_TRUE(mesh->unmap_vertex_buffer(renderer));
        EXPECT_EQ(draw(*mesh.node, path).center(), blue);
        // One corner is set, but the centre lies on the diagonal between corners 0 and 2. If
        // corner 0 alone were sent, the centre would be a blend of red and blue; pure red shows
        // that corner 2 was sent from the store as well.
        mesh->set_vertex_color(0, vec4(1, 0, 0, 1));
        EXPECT_EQ(draw(*mesh.node, path).center(), red) << "a setter sends the store again";
    }
}

TEST_F(MeshRendering, InstanceStreamsAreBoundToTheirLocationsOrLookedUp) {
    ONLY_ON(modern);
    Held<Mesh> mesh;
    mesh.renderer = renderer;
    make_quad(*mesh.node, -1, 1);
    GpuProgramData* program_data = program()->get_data_ptr();
    MeshData* store = mesh->get_mesh_data();
    EXPECT_FALSE(renderer->mesh_data_update_instancing_attrib_locations(program_data, store))
        << "no instances";

    InstancingInitParams params;
    params.num_user_streams = 2;
    ASSERT_TRUE(mesh->instancing_init(2, params));
    ASSERT_TRUE(program()->bind(renderer));
    // In this state names are bound to fixed locations, whether or not the program uses them: the
    // second user stream gets 12 although the source never mentions it.
    store->set_use_generic_vertex_attribs_state(true);
    EXPECT_TRUE(renderer->mesh_data_update_instancing_attrib_locations(program_data, store));
    EXPECT_EQ(store->get_instance_user_stream(1)->get_attrib_location(), 12);
    EXPECT_TRUE(program_data->is_linking_needed()) << "the bound names take effect at the next link";

    // In this state the locations are looked up in the program as it is linked now, and a name it
    // does not use gives -1.
    store->set_use_generic_vertex_attribs_state(false);
    EXPECT_TRUE(renderer->mesh_data_update_instancing_attrib_locations(program_data, store));
    EXPECT_EQ(store->get_instance_stream(INSTANCE_STREAM_POSITION)->get_attrib_location(), 6);
    EXPECT_EQ(store->get_instance_stream(INSTANCE_STREAM_SCALE)->get_attrib_location(), -1)
        << "not in the program";
    EXPECT_EQ(store->get_instance_user_stream(0)->get_attrib_location(), -1);
    program()->unbind(renderer);
}

} // namespace
} // namespace omrin::test
