/*
 * Tests a pool of points that keeps its vertices either as whole records or as separate arrays,
 * chosen at each init_pool(). The first tests stay on the CPU and check access, ranges and sizes.
 * VertexPoolDrawing then draws a row of points, one every eight pixels, and looks at the pixel
 * under each, so a missing or extra point can be told by its index. The pool's own vertices can be
 * replaced by a GpuBuffer as source, which has to be detached again with
 * set_vertex_source(nullptr) before the pool draws its own points.
 */
#include "scene/geometry_drawing.h"
#include "support/library_test.h"
#include "support/math_matchers.h"

#include <omrin/gpu/gpu_buffer.h>
#include <omrin/gpu/gpu_program.h>
#include <omrin/gpu/gpu_program_mgr.h>
#include <omrin/scene/geometry/vertex_pool.h>

#include <cstring>

namespace omrin::test {
namespace {

using VertexPoolTest = LibraryTest;

TEST_F(VertexPoolTest, APoolKeepsItsPointsInRecordsOrInArrays) {
    for (bool separate : {false, true}) {
        SCOPED_TRACE(separate ? "separate" : "records");
        VertexPool pool;
        ASSERT_TRUE(pool.init_pool(100, separate));
        EXPECT_EQ(pool.get_pool_size(), 100u);
        // A pointer to a whole Vertex exists only when the attributes lie together; with separate
        // arrays the answer is null for a valid index too.
        EXPECT_EQ(pool.get_vertex(0) != nullptr, !separate);
        EXPECT_EQ(pool.get_vertex(100), nullptr);
        // get_vertex_v2() works for both storages. Index 99 is the last point, and fresh points
        // are white.
        EXPECT_THAT(pool.get_vertex_v2(99).color, IsNear(vec4(1, 1, 1, 1)));

        pool.set_vertex_color(3, 0.1f, 0.2f, 0.3f, 0.4f);
        pool.set_vertex_normal(2, vec3(0, 1, 0));
        pool.set_vertex_position(2, vec3(1, 2, 3));
        // Index 100 is one past the end: the write is ignored, and the read below gives a zero
        // vector.
        pool.set_vertex_position(100, vec3(9, 9, 9));
        EXPECT_THAT(pool.get_vertex_color(3), IsNear(vec4(0.1f, 0.2f, 0.3f, 0.4f)));
        // A vec3 normal is filled up with w = 0 and a vec3 position with w = 1, as for a direction
        // and a point.
        EXPECT_THAT(pool.get_vertex_normal(2), IsNear(vec4(0, 1, 0, 0)));
        EXPECT_THAT(pool.get_vertex_position(2), IsNear(vec4(1, 2, 3, 1)));
        EXPECT_THAT(pool.get_vertex_position(100), IsNear(vec4()));
        EXPECT_EQ(pool.get_num_vertices(&pool), 100u);

        EXPECT_FALSE(pool.init_pool(0, separate));
        EXPECT_EQ(pool.get_pool_size(), 100u) << "a failed init changes nothing";
        // The same pool is set up again with the other storage, so what the first one left must
        // not show through.
        ASSERT_TRUE(pool.init_pool(10, !separate));
        EXPECT_EQ(pool.get_vertex(0) != nullptr, separate) << "the storage follows the last init";
    }
}

TEST_F(VertexPoolTest, TheSourceIsThePoolsOwnBufferUnlessAnotherIsGiven) {
    VertexPool pool;
    GpuBuffer* buffer = new GpuBuffer;
    buffer->add_ref();
    EXPECT_TRUE(pool.set_vertex_source(buffer));
    EXPECT_FALSE(pool.get_vertex(0));
    // The source is taken away before the test gives up its reference, so the pool is not left
    // pointing at a released buffer.
    pool.set_vertex_source(nullptr);
    buffer->release();

    VertexPoolData data;
    EXPECT_FALSE(data.is_external_vertex_source());
    ASSERT_TRUE(data.init_v2(1000, true));
    // Separate arrays take 48 bytes a point, which is three vec4 of 16 bytes.
    EXPECT_EQ(data.get_vertices_total_size_bytes(), 48000u);
    ASSERT_TRUE(data.init(100));
    // Records take 96 bytes a point, which is six vec4, the same six that the compute shader
    // further down lists in its Point.
    EXPECT_EQ(data.get_vertices_total_size_bytes(), 9600u);
    data.cleanup();
    data.set_attrib(VERTEX_ATTRIB_TYPE_COLOR, 5, vec4()); // nothing is left to write into
    EXPECT_EQ(data.get_num_vertices(), 0u);
}

// Both sections travel in one text, split at the bracketed names. The colour passes through
// unchanged, so a pixel shows exactly what the pool holds.
constexpr const char* point_program = R"(
[Vertex_Shader]
#version 150
in vec4 omrin_Position; in vec4 omrin_Color;
uniform mat4 omrin_ModelViewProjectionMatrix;
out vec4 shade;
void main() { shade = omrin_Color; gl_Position = omrin_ModelViewProjectionMatrix * omrin_Position; gl_PointSize = 3.0; }
[Pixel_Shader]
#version 150
in vec4 shade; out vec4 frag;
void main() { frag = shade; }
)";

class VertexPoolDrawing : public PathDrawing {
protected:
    ~VertexPoolDrawing() override {
        // The pool goes first, as it may still have the buffer as its source.
        pool->release(renderer);
        if (buffer) buffer->release(renderer);
    }

    Frame draw(DrawingPath path) { return draw_by(path, *pool, point_program, "points"); }

    /// `count` green points in a row, one every eighth of the window, on pixel centres.
    void make_points(size_t count, bool separate) {
        // An ASSERT leaves this helper only; the calling test runs on.
        ASSERT_TRUE(pool->init_pool(count, separate));
        for (size_t i = 0; i < count; ++i) {
            pool->set_vertex_position(i, point(i));
            pool->set_vertex_color(i, vec4(0, 1, 0, 1));
        }
    }

    // Clip coordinates for a window of 64 pixels: point 3 has x = -1 + 28.5 / 32, which lands on
    // 28.5, the centre of pixel 28. The y of 1/64 lands on 32.5 in the same way.
    static vec4 point(size_t i) { return vec4(-1 + (8.0f * float(i) + 4.5f) / 32, 1 / 64.0f, 0, 1); }
    // The inverse of point(): index 3 is looked for at pixel 4 + 8 x 3 = 28 in row 32.
    bool shows(const Frame& frame, size_t i) const { return frame.pixel(int(4 + 8 * i), 32) == green; }

    // Made and referenced in one step, so the destructor's release() has its match from the start.
    VertexPool* pool = [] {
        auto* created = new VertexPool;
        created->add_ref();
        return created;
    }();
    GpuBuffer* buffer = nullptr;
};

TEST_F(VertexPoolDrawing, PointsDrawFromEitherStorageWithinTheirRange) {
    for (DrawingPath path : drawing_paths())
        for (bool separate : {false, true}) {
            SCOPED_TRACE(testing::Message() << path << (separate ? ", separate" : ", records"));
            make_points(8, separate);
            Frame frame = draw(path);
            for (size_t i = 0; i < 8; ++i) EXPECT_TRUE(shows(frame, i)) << i;

            pool->set_vertex_color(5, vec4(0, 0, 1, 1));
            pool->set_render_start_offset(3);
            // Start 3 and count 2 select points 3 and 4.
            pool->set_render_num_vertices(2);
            frame = draw(path);
            EXPECT_FALSE(shows(frame, 2));
            EXPECT_TRUE(shows(frame, 3));
            EXPECT_FALSE(shows(frame, 5)) << "only two are drawn";
            // From point 3 only 5 of the 8 are left, so a count of 50 is cut to those. Point 5, at
            // pixel 44, is among them and has to be blue.
            pool->set_render_num_vertices(50);
            EXPECT_EQ(draw(path).pixel(44, 32), blue) << "a changed colour is sent, and the range is cut";
            pool->set_render_start_offset(100);
            // -1 lifts the limit on the count, yet a start of 100 lies past the 8 points and
            // nothing is drawn.
            pool->set_render_num_vertices(-1);
            EXPECT_EQ(draw(path).count_other_than(black), 0);
            // The same pool serves the next pass, which expects to draw from the first point.
            pool->set_render_start_offset(0);
        }
}

TEST_F(VertexPoolDrawing, DrawingInOneCallSaysWhetherThePointsWereDrawn) {
    // The renderer's own call, on a store of one green point.
    VertexPoolData store;
    ASSERT_TRUE(store.init(1));
    store.set_attrib(VERTEX_ATTRIB_TYPE_POSITION, 0, point(3));
    store.set_attrib(VERTEX_ATTRIB_TYPE_COLOR, 0, vec4(0, 1, 0, 1));
    // The first path offered decides how the store is read: generic attributes with a program, or
    // the fixed-function arrays without one.
    const bool vertex_arrays = drawing_paths().front() == DrawingPath::vertex_array_object;
    store.set_use_generic_vertex_attribs_state(vertex_arrays);
    if (vertex_arrays) {
        program = GpuProgramMgr::get().create_gpu_program_from_memory(renderer, point_program,
                                                                      std::strlen(point_program), "points");
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(program->bind(renderer));
        // point() already gives clip coordinates, so the matrix has to leave them as they are.
        const mat4 identity;
        renderer->gpu_program_set_uniform_4x4fv(program->get_data_ptr(), "omrin_ModelViewProjectionMatrix",
                                                identity.m, 1);
    }
    clear();
    EXPECT_TRUE(renderer->vertex_pool_render(&store));
    EXPECT_TRUE(shows(read(), 3));

    GpuBufferData never_allocated;
    store.set_vertex_source(&never_allocated);
    clear();
    EXPECT_FALSE(renderer->vertex_pool_render(&store)) << "a source with nothing in it";
    EXPECT_EQ(read().count_other_than(black), 0);
    if (program) program->unbind(renderer);
    // never_allocated is destroyed before store, being declared after it, so the pointer to it has
    // to be cleared first.
    store.set_vertex_source(nullptr);
    renderer->vertex_pool_gpu_free(&store);
}

TEST_F(VertexPoolDrawing, SeparateNormalsAreReadOneVec4Apart) {
    ONLY_ON(fixed_pipeline);
    make_points(4, true);
    // Called without a draw, so that the array state can be inspected between prepare and finish.
    pool->render_geometry_prepare(renderer);
    // The fixed normal array reads three floats from each vec4: a stride of 0 would run them together.
    EXPECT_EQ(gl_integer(GL_NORMAL_ARRAY_STRIDE), 16);
    pool->render_geometry_finish(renderer);
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
}

TEST_F(VertexPoolDrawing, APoolMadeAgainIsDrawnWhole) {
    for (DrawingPath path : drawing_paths()) {
        SCOPED_TRACE(path);
        // The first draw puts a small pool of records on the GPU. The second has to replace both
        // its size and its layout, or points 2 to 7 would be missing.
        make_points(2, false);
        ASSERT_TRUE(shows(draw(path), 1));
        make_points(8, true);
        const Frame frame = draw(path);
        for (size_t i = 0; i < 8; ++i) EXPECT_TRUE(shows(frame, i)) << i;
    }
}

TEST_F(VertexPoolDrawing, AComputeProgramFeedsThePoints) {
    ONLY_ON(modern);
    if (gl_version() < 43) GTEST_SKIP() << "compute programs need OpenGL 4.3";
    const char* compute_text = R"(
[Compute_Shader]
#version 430
layout(local_size_x = 4) in;
struct Point { vec4 position; vec4 color; vec4 normal; vec4 uv0; vec4 uv1; vec4 tangent; };
layout(std430, binding = 0) buffer Points { Point points[]; };
void main() {
    uint i = gl_GlobalInvocationID.x;
    points[i].position = vec4(-1.0 + (8.0 * float(i) + 4.5) / 32.0, 1.0 / 64.0, 0.0, 1.0);
    points[i].color = vec4(0.0, 1.0, 0.0, 1.0);
}
)";
    GpuProgram* compute = GpuProgramMgr::get().create_gpu_program_from_memory(
        renderer, compute_text, std::strlen(compute_text), "feed");
    ASSERT_NE(compute, nullptr);
    buffer = new GpuBuffer;
    buffer->add_ref();
    // Room for four vertices, one for each invocation of the single work group started below.
    ASSERT_EQ(buffer->alloc(renderer, GPU_BUFFER_SHADER_STORAGE, BUFFER_USAGE_DYNAMIC_DRAW,
                            4 * sizeof(Vertex), nullptr),
              1);
    // Eight points against a source of four: the draw is refused as a whole, not cut to what fits.
    make_points(8, false);
    pool->set_vertex_source(buffer);
    EXPECT_EQ(draw(DrawingPath::vertex_array_object).count_other_than(black), 0)
        << "a source smaller than the pool is not drawn";

    // The pool's own points keep their default white at the origin, so green pixels can come only
    // from the compute program.
    ASSERT_TRUE(pool->init_pool(4, false));
    buffer->bind_base(renderer, 0);
    ASSERT_TRUE(compute->bind(renderer));
    ASSERT_TRUE(compute->run_compute(renderer, 1, 1, 1));
    compute->unbind(renderer);
    // Makes the shader's writes visible to the vertex fetch of the next draw; without a barrier
    // OpenGL does not promise that order.
    renderer->vertex_pool_memory_barrier();
    const Frame frame = draw(DrawingPath::vertex_array_object);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(shows(frame, i)) << i;
    EXPECT_FALSE(shows(frame, 4));
    EXPECT_EQ(buffer->get_data()->type, GPU_BUFFER_SHADER_STORAGE) << "the buffer keeps its own type";

    // The pool's own four points were never overwritten by the external source, so they are what
    // is drawn now.
    pool->set_vertex_source(nullptr);
    EXPECT_EQ(draw(DrawingPath::vertex_array_object).center(), white)
        << "back to the pool's own points, at the origin";
}

TEST_F(VertexPoolDrawing, CopiesToAndFromAGpuBufferNeedRoomForEveryVertex) {
    make_points(4, false);
    buffer = new GpuBuffer;
    buffer->add_ref();
    // One vertex short of the pool's four, so a copy in either direction would run past the end of
    // the buffer.
    ASSERT_EQ(
        buffer->alloc(renderer, GPU_BUFFER_ARRAY, BUFFER_USAGE_DYNAMIC_DRAW, 3 * sizeof(Vertex), nullptr), 1);
    EXPECT_FALSE(pool->vertices_to_gpu_buffer(renderer, buffer)) << "a buffer of three vertices";
    EXPECT_FALSE(pool->vertices_from_gpu_buffer(renderer, buffer));
    // The refused copy must not have touched the pool, not even in part.
    EXPECT_THAT(pool->get_vertex_position(3), IsNear(point(3)));
    EXPECT_FALSE(pool->vertices_to_gpu_buffer(nullptr, buffer));
    GpuBuffer* never_allocated = new GpuBuffer;
    never_allocated->add_ref();
    EXPECT_FALSE(pool->vertices_to_gpu_buffer(renderer, never_allocated)) << "nothing to map";
    EXPECT_FALSE(pool->vertices_from_gpu_buffer(renderer, never_allocated));
    never_allocated->release(renderer);

    GpuBuffer* roomy = new GpuBuffer;
    roomy->add_ref();
    ASSERT_EQ(
        roomy->alloc(renderer, GPU_BUFFER_ARRAY, BUFFER_USAGE_DYNAMIC_DRAW, 4 * sizeof(Vertex), nullptr), 1);
    ASSERT_TRUE(pool->vertices_to_gpu_buffer(renderer, roomy));
    // Spoils the pool's copy after it was sent, so the old position can come back only from the
    // buffer.
    pool->set_vertex_position(3, vec3(7, 7, 7));
    ASSERT_TRUE(pool->vertices_from_gpu_buffer(renderer, roomy));
    EXPECT_THAT(pool->get_vertex_position(3), IsNear(point(3)));
    roomy->release(renderer);

    ASSERT_TRUE(pool->init_pool(4, true));
    EXPECT_FALSE(pool->vertices_to_gpu_buffer(renderer, buffer)) << "separate arrays";
}

} // namespace
} // namespace omrin::test
