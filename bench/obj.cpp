// Reading an OBJ file of 1,000,000 triangles with positions, texture coordinates and normals into a Model,
// beside tinyobjloader's LoadObj alone; and the most memory that the reading holds, beside the finished
// model.
#include "heap.h"
#include "rows.h"

#include <omrin/kernel/core.h>
#include <omrin/kernel/kernel.h>
#include <omrin/scene/geometry/mesh_data.h>
#include <omrin/scene/model.h>

#include <tiny_obj_loader.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace omrin::bench {
namespace {

constexpr int cells = 708; // 2 × 708 × 708 = 1,002,528 triangles.

/// A rippled sheet, written once.
const std::filesystem::path& sheet_file() {
    // The static local is initialised on the first call, so both benchmarks read the same file and
    // it is written once per run. The path comes back even when the file cannot be opened; LoadObj
    // then fails and that side reports 0 triangles.
    static const std::filesystem::path path = [] {
        const auto folder = std::filesystem::temp_directory_path();
        auto file = folder / "omrin-bench-sheet.obj";
        std::FILE* out = std::fopen(file.string().c_str(), "w");
        if (!out) return file;
        const int side = cells + 1;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                std::fprintf(out, "v %d.%02d %d.5 %d.25\n", x / 8, x % 100, y, (x * y) % 7);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                std::fprintf(out, "vt %.4f %.4f\n", x / double(cells), y / double(cells));
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) std::fprintf(out, "vn 0 %.3f 0.8\n", ((x + y) % 10) * 0.06);
        for (int y = 0; y < cells; ++y)
            for (int x = 0; x < cells; ++x) {
                // OBJ indices count from 1, hence the + 1. A row holds 709 vertices, so the first
                // cell has a = 1, b = 2, c = 710, d = 711, and the last ends at d = 502,681, the
                // number of vertices written. Positions, texture coordinates and normals were
                // written in the same grid order, so one index serves all three.
                const int a = y * side + x + 1, b = a + 1, c = a + side, d = c + 1;
                std::fprintf(out, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b, b, b, d, d, d);
                std::fprintf(out, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, d, d, d, c, c, c);
            }
        std::fclose(out);
        return file;
    }();
    return path;
}

void obj_ours(benchmark::State& state) {
    // Static, because the benchmark library may call this function many times while the core is to
    // start once.
    static const bool started = core::start(nullptr, false, nullptr, nullptr);
    (void)started;
    Kernel::get()->set_current_3d_obj_loader_name("ObjLoaderV1");
    // Fetched before the loop, so that writing the sheet is never timed.
    const std::filesystem::path& file = sheet_file();
    const std::string folder = file.parent_path().string() + "/";
    const std::string name = file.filename().string();
    double triangles = 0, peak = 0, finished = 0;
    for (auto _ : state) {
        const size_t before = heap_in_use();
        heap_peak_restart();
        Model* model = Kernel::get()->load_model_from_file_obj(MeshDataVertexAttribsAllocParams(),
                                                               name.c_str(), folder.c_str(), nullptr);
        // Both figures are taken relative to `before`, and while the model is still alive: the
        // peak covers the load alone, and `finished` is what the load leaves on the heap.
        // Releasing the model first would spoil the second.
        peak = double(heap_peak_restart() - before);
        finished = double(heap_in_use() - before);
        triangles = model ? double(model->get_num_faces(model)) : 0;
        // Freeing the model is kept out of the time, as it is for the other loader.
        state.PauseTiming();
        if (model) model->release(nullptr);
        state.ResumeTiming();
    }
    report_work(state, triangles);
    state.counters["peak"] = peak;
    state.counters["model"] = finished;
}

void obj_tinyobjloader(benchmark::State& state) {
    const std::string file = sheet_file().string();
    double triangles = 0;
    for (auto _ : state) {
        tinyobj::attrib_t attrib;
        std::vector<tinyobj::shape_t> shapes;
        std::vector<tinyobj::material_t> materials;
        std::string warning, error;
        const bool read = tinyobj::LoadObj(&attrib, &shapes, &materials, &warning, &error, file.c_str());
        // Reset on every pass, so the count is that of one load however many iterations run.
        // LoadObj triangulates by default, so each entry of num_face_vertices is one triangle.
        triangles = 0;
        for (const auto& shape : shapes) triangles += read ? double(shape.mesh.num_face_vertices.size()) : 0;
        state.PauseTiming();
        // Emptied while the clock is stopped; otherwise the destructors at the end of the pass
        // would free the large arrays in timed code.
        shapes.clear();
        attrib = {};
        state.ResumeTiming();
    }
    report_work(state, triangles);
}

// Initialised before main, which puts the rows in the table before the benchmarks run.
const bool registered = [] {
    // A load takes most of a second: a dozen of each side are enough.
    for (auto* timed : {benchmark::RegisterBenchmark("obj/omrin", obj_ours),
                        benchmark::RegisterBenchmark("obj/tinyobjloader", obj_tinyobjloader)})
        timed->Unit(benchmark::kMillisecond)->Repetitions(12);
    // At most 0.6 of the reference's time: if tinyobjloader takes 500 ms, the limit is 300 ms.
    add_row({"obj", "obj/omrin", "obj/tinyobjloader", 0.6});
    // Both sides name the same benchmark, since this row compares two of its counters: the peak
    // may be 1.25 times the finished model, or 125 MB for a model of 100 MB. The metric names must
    // match the counters set in obj_ours; left empty, they would compare times.
    Row memory{"obj-memory", "obj/omrin", "obj/omrin", 1.25};
    memory.job_metric = "peak";
    memory.reference_metric = "model";
    add_row(memory);
    return true;
}();

} // namespace
} // namespace omrin::bench
