// Averaging the normals of coincident vertices on a grid of separate quads, where each inner corner is shared
// by four vertices: 400,000 vertices beside 100,000. Comparing every pair would take sixteen times as long.
#include "rows.h"

#include <omrin/scene/geometry/mesh.h>

#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace omrin::bench {
namespace {

constexpr float epsilon = 0.001f;
constexpr float spacing = 0.01f;

vec3 normalized(vec3 v) {
    v.normalize();
    return v;
}

vec4 normal_of(size_t vertex) {
    const float k = float(vertex);
    const vec3 n = normalized(vec3(std::sin(k), std::cos(k * 0.7f), 1.5f));
    return vec4(n.x, n.y, n.z, 0);
}

/// `cells` by `cells` quads of four vertices each, with a normal of its own on every vertex.
std::unique_ptr<Mesh> quad_grid(int cells) {
    auto mesh = std::make_unique<Mesh>();
    const size_t vertices = size_t(cells) * cells * 4;
    mesh->set_vertex_alloc_params_num_vertices(vertices);
    mesh->alloc_vertex_data();
    mesh->alloc_face_data(size_t(cells) * cells * 2);
    static const int corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    size_t v = 0, f = 0;
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x) {
            const auto first = u32(v);
            for (const auto& corner : corners) {
                const float px = float(x + corner[0]) * spacing, py = float(y + corner[1]) * spacing;
                mesh->set_vertex_position(v, vec4(px, py, std::sin(px * 3) * 0.1f, 1));
                mesh->set_vertex_normal(v, normal_of(v));
                ++v;
            }
            mesh->set_face_indexes(f++, first, first + 1, first + 2);
            mesh->set_face_indexes(f++, first, first + 2, first + 3);
        }
    return mesh;
}

/// What the pairwise rule leaves on each vertex: the normalised mean of the first normals of all the vertices
/// at its place, since the first of them writes that mean to the others.
std::vector<vec3> pairwise_results(const Mesh& mesh) {
    std::map<std::tuple<int, int>, vec3> sums;
    const size_t vertices = mesh.get_num_vertices(nullptr);
    std::vector<std::tuple<int, int>> place(vertices);
    for (size_t v = 0; v < vertices; ++v) {
        const vec4 p = mesh.get_vertex_position(v);
        place[v] = {int(std::lround(p.x / spacing)), int(std::lround(p.y / spacing))};
        const vec4 n = normal_of(v);
        vec3& sum = sums[place[v]];
        sum = vec3(sum.x + n.x, sum.y + n.y, sum.z + n.z);
    }
    std::vector<vec3> results(vertices);
    for (size_t v = 0; v < vertices; ++v) results[v] = normalized(sums[place[v]]);
    return results;
}

void average_normals(benchmark::State& state) {
    const int cells = int(state.range(0));
    std::unique_ptr<Mesh> mesh = quad_grid(cells);
    bool averaged = true;
    for (auto _ : state) averaged = mesh->average_vertices_normal(epsilon, nullptr) && averaged;

    const std::vector<vec3> expected = pairwise_results(*mesh);
    size_t right = 0;
    for (size_t v = 0; v < expected.size(); ++v) {
        const vec4 n = mesh->get_vertex_normal(v);
        right += std::fabs(n.x - expected[v].x) < 1e-5f && std::fabs(n.y - expected[v].y) < 1e-5f &&
                 std::fabs(n.z - expected[v].z) < 1e-5f;
    }
    // The share of the vertices that hold what the pairwise rule gives: 1 when all do.
    report_work(state, averaged ? double(right) / double(expected.size()) : 0);
}

const bool registered = [] {
    // 316 and 158 cells a side give 399,424 and 99,856 vertices.
    benchmark::RegisterBenchmark("average-normals", average_normals)
        ->Arg(316)
        ->Arg(158)
        ->Unit(benchmark::kMillisecond);
    add_row({"average-normals", "average-normals/316", "average-normals/158", 6});
    return true;
}();

} // namespace
} // namespace omrin::bench
