// mat4 products and inverses over arrays, beside the same over glm's matrices.
#include "rows.h"

#include <omrin/core/matrix.h>

#include <glm/glm.hpp>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace omrin::bench {
namespace {

// Operations in one batch. A product takes two operands, so inputs() holds twice as many matrices,
// 8192.
constexpr size_t count = 4096;

// as_ours() copies raw bytes between the two types and depends on this.
static_assert(sizeof(mat4) == sizeof(glm::mat4), "both store sixteen floats, column by column");

/// Invertible matrices with a spread of values: a random matrix made diagonally dominant.
const std::vector<glm::mat4>& inputs() {
    // Built once from a fixed seed, so both sides work on the same matrices. Each benchmark asks
    // for them before its timed loop starts.
    static const std::vector<glm::mat4> list = [] {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> value(-1, 1);
        std::vector<glm::mat4> made(2 * count);
        for (glm::mat4& m : made) {
            // Diagonal entries lie between 3 and 5, while the other three in a column add up to at
            // most 3 in size.
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) m[c][r] = value(random) + (c == r ? 4.0f : 0.0f);
        }
        return made;
    }();
    return list;
}

std::vector<mat4> as_ours(const std::vector<glm::mat4>& theirs) {
    std::vector<mat4> ours(theirs.size());
    // The cast to void* tells the compiler that writing raw bytes over a class type is intended.
    std::memcpy(static_cast<void*>(ours.data()), theirs.data(), theirs.size() * sizeof(mat4));
    return ours;
}

/// How many of our results agree with glm's to a few units in the last place.
double agreeing(const std::vector<mat4>& ours, const std::vector<glm::mat4>& theirs) {
    size_t same = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        bool close = true;
        for (int e = 0; e < 16; ++e) {
            // Element 6 is column 1, row 2: 6 / 4 and 6 % 4.
            const float a = ours[i].m[e], b = theirs[i][e / 4][e % 4];
            // The tolerance is absolute near zero and relative for large values: 1e-5 at b = 0,
            // 1e-4 at b = 9. A NaN fails the comparison and so counts as a disagreement.
            close = close && std::fabs(a - b) <= 1e-5f * (1 + std::fabs(b));
        }
        // Adds 1 or 0. Full agreement gives 4096, the figure that the glm side reports; one bad
        // matrix gives 4095, and main() then prints DIFFER for the row.
        same += close;
    }
    return double(same);
}

std::vector<glm::mat4> glm_products() {
    const auto& in = inputs();
    std::vector<glm::mat4> out(count);
    for (size_t i = 0; i < count; ++i) out[i] = in[2 * i] * in[2 * i + 1];
    return out;
}

std::vector<glm::mat4> glm_inverses() {
    const auto& in = inputs();
    std::vector<glm::mat4> out(count);
    // Inverts just the first half of the inputs, the same ones that mat4_inverse() takes.
    for (size_t i = 0; i < count; ++i) out[i] = glm::inverse(in[i]);
    return out;
}

/// Times `work(i)` over the batch, which writes `out[i]`, and keeps the compiler from dropping the results.
template <class Matrix, class Work>
void time_batch(benchmark::State& state, std::vector<Matrix>& out, Work work) {
    // One iteration covers the whole batch, so the reported time is for 4096 operations, not for
    // one.
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) work(i);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void mat4_multiply(benchmark::State& state) {
    const std::vector<mat4> in = as_ours(inputs());
    std::vector<mat4> out(count);
    // Operands come in separate pairs: out[1] is in[2] * in[3].
    time_batch(state, out, [&](size_t i) { out[i] = in[2 * i] * in[2 * i + 1]; });
    // Checked after the loop, so the comparison and glm's own products stay out of the timing.
    report_work(state, agreeing(out, glm_products()));
}

void glm_multiply(benchmark::State& state) {
    const std::vector<glm::mat4>& in = inputs();
    std::vector<glm::mat4> out(count);
    time_batch(state, out, [&](size_t i) { out[i] = in[2 * i] * in[2 * i + 1]; });
    // glm's results are the yardstick, so this side reports the full count without a comparison.
    report_work(state, double(count));
}

void mat4_inverse(benchmark::State& state) {
    const std::vector<mat4> in = as_ours(inputs());
    std::vector<mat4> out(count);
    time_batch(state, out, [&](size_t i) {
        // inverse() changes the matrix it is called on, and the inputs must survive for the next
        // iteration, so the timed work includes this copy.
        out[i] = in[i];
        out[i].inverse();
    });
    report_work(state, agreeing(out, glm_inverses()));
}

void glm_inverse(benchmark::State& state) {
    const std::vector<glm::mat4>& in = inputs();
    std::vector<glm::mat4> out(count);
    time_batch(state, out, [&](size_t i) { out[i] = glm::inverse(in[i]); });
    report_work(state, double(count));
}

// Initializing this constant runs the lambda before main() starts, so the benchmarks and rows are
// in place when main() uses them.
const bool registered = [] {
    using Timed = void (*)(benchmark::State&);
    struct Pair {
        const char* name;
        Timed job, reference;
    };
    // The row must carry the very names that are registered, such as "mat4-multiply/omrin",
    // because main() finds the figures by them and skips a row whose names it cannot find. The 1.1
    // is printed as the target beside the ratio and does not affect the exit code.
    for (const auto& [name, job, reference] : {Pair{"mat4-multiply", mat4_multiply, glm_multiply},
                                               Pair{"mat4-inverse", mat4_inverse, glm_inverse}}) {
        const std::string job_name = std::string(name) + "/omrin",
                          reference_name = std::string(name) + "/glm";
        benchmark::RegisterBenchmark(job_name.c_str(), job)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(reference_name.c_str(), reference)->Unit(benchmark::kMicrosecond);
        add_row({name, job_name, reference_name, 1.1});
    }
    return true;
}();

} // namespace
} // namespace omrin::bench
