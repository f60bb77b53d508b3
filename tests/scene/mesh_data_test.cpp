/*
 * Exercises the vertex, face and instance memory of mesh stores without drawing anything. A table
 * of the four vertex layouts drives the tests that must hold for each one, and a helper allocates
 * stores either as one array per attribute or as interleaved records. The other tests cover range
 * updates, copies between layouts, index checks, failed allocations and instance streams. Many of
 * them push an index or count just past its limit and expect a refusal that leaves the data alone.
 */
#include "scene/geometry_drawing.h"
#include "support/library_test.h"

#include <omrin/scene/geometry/mesh_data.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace omrin::test {
namespace {

// The parameters must be in place before alloc_vertex_data, which reads its counts from them. With
// `separate` true each attribute gets its own array; otherwise the vertices are whole records.
std::unique_ptr<MeshData> allocated(VERTEX_FORMAT format, size_t count, bool separate = true) {
    auto store = make_store(format);
    MeshDataVertexAttribsAllocParams params;
    params.num_vertices = count;
    params.separate_arrays = separate;
    store->set_vertex_alloc_params(params);
    EXPECT_TRUE(store->alloc_vertex_data());
    return store;
}

// Exact comparison is enough, because the tests only store and copy these values and do no
// arithmetic on them.
bool same(const vec4& a, const vec4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

using MeshDataTest = LibraryTest;

// What each layout holds: record size, then element bytes of position, colour, normal, uv0, uv1, tangent.
struct LayoutRow {
    VERTEX_FORMAT format;
    int record_size;
    // Indexed by VERTEX_ATTRIB_TYPE; 0 means that the layout has no such attribute.
    int element_sizes[num_std_vertex_attribs];
};

// The element sizes of a row add up to its record size, so there is no padding: for the 64-byte
// format, 12 + 16 + 12 + 8 + 0 + 16 = 64.
constexpr LayoutRow layout_rows[] = {
    {VERTEX_FORMAT_DEFAULT, 96, {16, 16, 16, 16, 16, 16}},
    {VERTEX_FORMAT_64, 64, {12, 16, 12, 8, 0, 16}},
    {VERTEX_FORMAT_32, 32, {12, 0, 12, 8, 0, 0}},
    {VERTEX_FORMAT_PHYSX_CLOTH, 64, {16, 16, 12, 8, 0, 12}},
};

TEST_F(MeshDataTest, EachLayoutKeepsItsOwnRecordAndArrays) {
    for (const LayoutRow& row : layout_rows) {
        SCOPED_TRACE(row.format);
        auto separate = allocated(row.format, 100);
        auto interleaved = allocated(row.format, 100, false);
        EXPECT_EQ(separate->get_vertex_format(), row.format);
        EXPECT_EQ(separate->get_vertex_elt_size(), row.record_size);
        EXPECT_EQ(separate->draw_end, 100u);
        EXPECT_NE(separate->get_vertex_particles(), nullptr);
        // The two storage modes exclude each other: a store of separate arrays has no record
        // pointer, and a store of records has no attribute pointers.
        EXPECT_EQ(separate->get_vertex_ptr(), nullptr);
        EXPECT_NE(interleaved->get_vertex_ptr(), nullptr);
        for (size_t t = 0; t < num_std_vertex_attribs; ++t) {
            const auto type = static_cast<VERTEX_ATTRIB_TYPE>(t);
            const int size = row.element_sizes[t];
            EXPECT_EQ(separate->get_attrib_elt_size(type), size) << t;
            EXPECT_EQ(separate->get_attrib_size(type), 100 * size) << t;
            EXPECT_EQ(separate->get_attrib_ptr(type) != nullptr, size > 0) << t;
            EXPECT_EQ(interleaved->get_attrib_ptr(type), nullptr) << t;
            // The shader location of a standard attribute is its enum value, and -1 when the
            // layout lacks it.
            EXPECT_EQ(separate->get_attrib_location(type), size > 0 ? int(t) : -1) << t;
        }
        // Only the full layout offers its records as Vertex.
        EXPECT_EQ(interleaved->get_vertex(3) != nullptr, row.format == VERTEX_FORMAT_DEFAULT);
    }
    auto interleaved = allocated(VERTEX_FORMAT_DEFAULT, 4, false);
    // Three records of 96 bytes lie between vertex 0 and vertex 3.
    EXPECT_EQ(reinterpret_cast<char*>(interleaved->get_vertex(3)) -
                  reinterpret_cast<char*>(interleaved->get_vertex(0)),
              288);
    EXPECT_EQ(interleaved->get_vertex(4), nullptr);
}

TEST_F(MeshDataTest, EachLayoutKeepsWhatItHasRoomForAndIgnoresTheRest) {
    // The w of 7 here and of 9 in the tangent match no default, so a layout that drops the fourth
    // component is told apart from one that keeps it.
    const vec4 position(1, 2, 3, 7), color(0.1f, 0.2f, 0.3f, 0.4f), uv(0.5f, 0.6f, 0.7f, 0.8f);
    const vec4 tangent(4, 5, 6, 9);
    for (const LayoutRow& row : layout_rows)
        for (bool separate : {true, false}) {
            SCOPED_TRACE(testing::Message() << row.format << (separate ? " separate" : " interleaved"));
            auto store = allocated(row.format, 3, separate);
            store->set_position(2, position);
            store->set_color(2, color);
            store->set_normal(2, vec3(1, 0, 0));
            store->set_uv0(2, uv);
            store->set_uv1(2, uv);
            store->set_tangent(2, tangent);
            const bool full = row.format == VERTEX_FORMAT_DEFAULT;
            // Gives what is left of a value after storage in `size` bytes: missing components read
            // back as z = 0 and w = 1. In 8 bytes the uv (0.5, 0.6, 0.7, 0.8) becomes (0.5, 0.6,
            // 0, 1).
            const auto kept = [](int size, const vec4& v) {
                return size == 16   ? v
                       : size == 12 ? vec4(v.x, v.y, v.z, 1)
                       : size == 8  ? vec4(v.x, v.y, 0, 1)
                                    : vec4();
            };
            const Vertex v = store->get_vertex_v2(2);
            EXPECT_TRUE(same(v.position, kept(row.element_sizes[0], position)));
            EXPECT_TRUE(same(v.color, kept(row.element_sizes[1], color)));
            // The normal is set from a vec3. The full layout stores a fourth component of 0 for
            // it, while the 12-byte layouts have none and read back 1.
            EXPECT_TRUE(same(v.normal, full ? vec4(1, 0, 0, 0) : vec4(1, 0, 0, 1)));
            EXPECT_TRUE(same(v.uv0, kept(row.element_sizes[3], uv)));
            EXPECT_TRUE(same(v.uv1, kept(row.element_sizes[4], uv)));
            EXPECT_TRUE(same(v.tangent, kept(row.element_sizes[5], tangent)));
            EXPECT_TRUE(same(store->get_vertex_v2(1).color, vec4())) << "the neighbours stay untouched";
            EXPECT_TRUE(same(store->get_color(3), vec4()));
            store->set_color(3, color); // past the end: nothing happens, under the sanitizers too
        }
}

TEST_F(MeshDataTest, WithoutStandardAttributesTheUserAttributesStandIn) {
    MeshData store;
    MeshDataVertexAttribsAllocParams params;
    // Without standard arrays, user attributes 0, 1 and 2 take the places of position, colour and
    // normal, in the order of VERTEX_ATTRIB_TYPE.
    params.std_attribs = false;
    params.num_vertices = 2;
    params.num_user_attribs = 3;
    store.set_vertex_alloc_params(params);
    ASSERT_TRUE(store.alloc_vertex_data());
    EXPECT_TRUE(store.user_attrib_locations_dirty);

    store.set_color(1, vec4(1, 0, 1, 1));
    EXPECT_TRUE(same(store.get_user_attrib(1, 1), vec4(1, 0, 1, 1)));
    // The arguments are attribute, then vertex: this writes attribute 2 of vertex 0, which
    // get_normal(0) then reads.
    store.set_user_attrib(2, 0, vec4(0, 0, 1, 0));
    EXPECT_EQ(store.get_normal(0).z, 1);
    const Vertex v = store.get_vertex_v2(1);
    EXPECT_TRUE(same(v.color, vec4(1, 0, 1, 1)));
    // uv0 would need user attribute 3, and only 0 to 2 were allocated.
    EXPECT_TRUE(same(v.uv0, vec4())) << "only three stand in";
    EXPECT_EQ(store.get_user_attrib_location(5), -1);
    EXPECT_EQ(store.get_user_attrib_size(5), 0);
}

TEST_F(MeshDataTest, RangeUpdatesThatPassTheEndChangeNothing) {
    auto store = allocated(VERTEX_FORMAT_DEFAULT, 4);
    const std::vector<vec4> source(4, vec4(9, 9, 9, 9));
    // The arguments after the data are start and count: 3 + 2 = 5 passes the 4 vertices.
    EXPECT_FALSE(store->update_uv0_subbuffer(source.data(), 3, 2))
        << "start and count each fit, their sum not";
    EXPECT_FALSE(store->update_uv0_subbuffer(source.data(), 0, 4)) << "the whole update serves for all";
    EXPECT_FALSE(store->update_uv0_subbuffer(source.data(), 4, 1));
    // A refused update must not mark the array dirty either, as nothing in it has changed.
    EXPECT_FALSE(store->is_dirty(VERTEX_ATTRIB_TYPE_UV0));
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(same(store->get_uv0(i), vec4()));

    // 3 + 1 = 4 ends exactly at the last vertex, so this range is accepted, and only uv0 becomes
    // dirty.
    EXPECT_TRUE(store->update_uv0_subbuffer(source.data(), 3, 1));
    EXPECT_TRUE(same(store->get_uv0(3), vec4(9, 9, 9, 9)));
    EXPECT_TRUE(same(store->get_uv0(2), vec4()));
    EXPECT_TRUE(store->is_dirty(VERTEX_ATTRIB_TYPE_UV0));
    EXPECT_FALSE(store->is_dirty(VERTEX_ATTRIB_TYPE_POSITION));

    MeshDataVertexAttribsAllocParams params;
    params.num_vertices = 4;
    params.num_user_attribs = 1;
    store->free_vertex_data();
    store->set_vertex_alloc_params(params);
    ASSERT_TRUE(store->alloc_vertex_data());
    EXPECT_FALSE(store->update_user_attrib_subbuffer(0, source.data(), 2, 3));
    EXPECT_TRUE(same(store->get_user_attrib(0, 3), vec4()));

    // Records have no array to take a block.
    auto interleaved = allocated(VERTEX_FORMAT_DEFAULT, 4, false);
    EXPECT_FALSE(interleaved->update_uv0_buffer(source.data()));
    // Positions in this layout take 12 bytes, so a block of four vec4, 64 bytes, does not match
    // its 48-byte array.
    EXPECT_FALSE(allocated(VERTEX_FORMAT_64, 4)->update_position_buffer(source.data()));
}

TEST_F(MeshDataTest, CopiesConvertBetweenLayoutsWithoutOverrunning) {
    for (const auto& [from, to] : {std::pair{VERTEX_FORMAT_DEFAULT, VERTEX_FORMAT_32},
                                   {VERTEX_FORMAT_32, VERTEX_FORMAT_DEFAULT},
                                   {VERTEX_FORMAT_64, VERTEX_FORMAT_PHYSX_CLOTH},
                                   {VERTEX_FORMAT_DEFAULT, VERTEX_FORMAT_DEFAULT}}) {
        SCOPED_TRACE(testing::Message() << from << " to " << to);
        auto source = allocated(from, 70);
        // The index goes into x of the position and y of uv0, so a copy that steps by the wrong
        // element size puts a wrong number at vertex 69 or 42.
        for (size_t i = 0; i < 70; ++i) {
            source->set_position(i, vec3(float(i), 1, 2));
            source->set_uv0(i, vec4(0.5f, float(i), 0, 1));
        }
        auto copy = make_store(to);
        // The target has not been allocated: the copy itself gives it the source's vertex count
        // while it keeps its own layout.
        ASSERT_TRUE(copy->copy_vertex_data(source.get()));
        ASSERT_EQ(copy->get_num_vertices(), 70u);
        EXPECT_EQ(copy->get_vertex_format(), to);
        EXPECT_EQ(copy->get_position(69).x, 69);
        EXPECT_EQ(copy->get_uv0(42).y, 42);
    }
    MeshData empty;
    EXPECT_FALSE(empty.copy_vertex_data(&empty));
    EXPECT_FALSE(empty.copy_vertex_data(nullptr));
}

TEST_F(MeshDataTest, StandardAttributesCopyIntoUserAttributesOnlyByTheirExactName) {
    auto compact = allocated(VERTEX_FORMAT_32, 3);
    compact->set_position(2, vec3(1, 2, 3));
    MeshData store;
    MeshDataVertexAttribsAllocParams params;
    params.num_vertices = 3;
    params.num_user_attribs = 1;
    store.set_vertex_alloc_params(params);
    ASSERT_TRUE(store.alloc_vertex_data());

    // Names are case sensitive, so the capital P finds no attribute.
    EXPECT_FALSE(store.copy_std_attrib_to_user_attrib(compact.get(), "Position", 0));
    EXPECT_FALSE(store.copy_std_attrib_to_user_attrib(compact.get(), "color", 0))
        << "a Vertex_32 has no colour";
    ASSERT_TRUE(store.copy_std_attrib_to_user_attrib(compact.get(), "position", 0));
    EXPECT_TRUE(same(store.get_user_attrib(0, 2), vec4(1, 2, 3, 1))) << "three floats read as a vec4";
    // The copy also marks the user array as needing an update.
    EXPECT_TRUE(store.get_user_attrib_array(0)->is_update_needed());

    // The source has 2 vertices and this store 3.
    EXPECT_FALSE(store.copy_std_attrib_to_user_attrib(allocated(VERTEX_FORMAT_DEFAULT, 2).get(), "uv0", 0))
        << "a shorter source would be read past its end";
}

TEST_F(MeshDataTest, FacesMayNameOnlyVerticesTheStoreHas) {
    auto store = allocated(VERTEX_FORMAT_DEFAULT, 100);
    ASSERT_TRUE(store->alloc_faces(2, false));
    // 100 vertices fit in 16-bit indices; the 70000 of the store below do not, so that one gets
    // 32-bit indices.
    EXPECT_EQ(store->get_index_size(), 16u);
    // 99 is the highest index that 100 vertices allow, and 1 is the last of the two faces.
    EXPECT_TRUE(store->set_face(1, {5, 1, 99}));
    EXPECT_FALSE(store->set_face(0, {5, 1, 100}));
    EXPECT_FALSE(store->set_face(2, {0, 1, 2}));
    EXPECT_EQ(store->get_triangle(1).c, 99u);
    EXPECT_TRUE(store->has_valid_faces());
    // A write through the pointer bypasses the check in set_face, so has_valid_faces has to look
    // at the indices themselves.
    store->get_faces_16()[0].b = 100;
    EXPECT_FALSE(store->has_valid_faces()) << "written through the pointer";

    auto big = allocated(VERTEX_FORMAT_32, 70000);
    ASSERT_TRUE(big->alloc_faces(1, false));
    EXPECT_EQ(big->get_index_size(), 32u);
    // 65536 would wrap to 0 in 16 bits.
    EXPECT_TRUE(big->set_face(0, {0, 69999, 65536}));

    ASSERT_TRUE(store->alloc_raw_indices(5, MESH_FACE_TRIANGLE_TYPE_STRIP));
    EXPECT_EQ(store->get_faces_16(), nullptr);
    const u32 strip[5] = {0, 1, 2, 3, 4};
    std::copy(strip, strip + 5, store->get_raw_indices());
    // A strip of n indices makes n - 2 triangles, here 5 - 2 = 3. Triangle 1 spans indices 1, 2
    // and 3 and comes back with its first two swapped, which keeps the winding the same along the
    // strip.
    EXPECT_EQ(store->get_num_triangles(), 3u);
    const FaceU32 second = store->get_triangle(1);
    EXPECT_EQ(second.a, 2u);
    EXPECT_EQ(second.b, 1u) << "odd triangles of a strip turn the other way";
    EXPECT_FALSE(store->set_face(0, {0, 1, 2})) << "raw indices are written through their pointer";
}

TEST_F(MeshDataTest, AllocationFailsCleanlyAndSaysWhy) {
    MeshData store;
    EXPECT_FALSE(store.alloc_vertex_data());
    EXPECT_TRUE(log.has("Mesh data allocation failed - num_vertices is 0"));

    // Multiplied by a 16-byte element, this count exceeds SIZE_MAX, so the byte size cannot be
    // represented and the allocation must be refused.
    store.set_vertex_alloc_params_num_vertices(SIZE_MAX / 8);
    EXPECT_FALSE(store.alloc_vertex_data());
    EXPECT_TRUE(log.has("vertices required - error:"));
    EXPECT_EQ(store.get_num_vertices(), 0u);
    EXPECT_EQ(store.get_position_ptr(), nullptr);

    // The same store is used again, which shows that a failed allocation does not block a later
    // one.
    store.set_vertex_alloc_params_num_vertices(8);
    store.get_vertex_alloc_params().alignment = 64;
    ASSERT_TRUE(store.alloc_vertex_data());
    // The alignment holds for a single attribute's array, not just for the first one.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(store.get_tangent_ptr()) % 64, 0u);
    EXPECT_TRUE(same(store.get_tangent(7), vec4()));
}

TEST_F(MeshDataTest, InstanceStreamsAreMadeAsAskedWithTheirLocations) {
    MeshData store;
    InstancingInitParams params;
    params.num_user_streams = 2;
    EXPECT_FALSE(store.alloc_instance_streams(0, params, 0));
    ASSERT_TRUE(store.alloc_instance_streams(100, params, 16));
    EXPECT_EQ(store.get_num_instances(), 100u);
    for (size_t s = 0; s < num_std_instance_streams; ++s) {
        const VertexAttribArray* stream = store.get_instance_stream(static_cast<INSTANCE_STREAM>(s));
        // Instance streams take the locations from 6 up, right after the six standard vertex
        // attributes at 0 to 5.
        EXPECT_EQ(stream->get_attrib_location(), int(6 + s));
        // The misc stream is not allocated with these default parameters, yet its object exists
        // and has its location.
        EXPECT_EQ(stream->get_num_elements(), s == INSTANCE_STREAM_MISC ? 0u : 100u);
    }
    EXPECT_EQ(store.get_instance_user_stream(1)->get_attrib_location(), -1);
    EXPECT_EQ(store.get_instance_user_stream(2), nullptr);
    // Fresh user streams need no update; one set() on any of them, here the last element of the
    // second, is enough to ask for it.
    EXPECT_FALSE(store.instancing_is_user_vertex_streams_update_needed());
    store.get_instance_user_stream(1)->set(99, vec4(1, 1, 1, 1));
    EXPECT_TRUE(store.instancing_is_user_vertex_streams_update_needed());
    store.free_instance_streams();
    // Freeing drops the data but keeps the stream object and its location, so the pointer returned
    // here can still be followed.
    EXPECT_EQ(store.get_instance_stream(INSTANCE_STREAM_POSITION)->data(), nullptr);
    EXPECT_EQ(store.get_instance_stream(INSTANCE_STREAM_POSITION)->get_attrib_location(), 6);
}

} // namespace
} // namespace omrin::test
