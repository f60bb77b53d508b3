// The rows of the table that the benchmark program prints: each pairs a job with its reference.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace omrin::bench {

/// One row: the ratio of the job's lowest time per unit to the reference's, and the most it may be.
struct Row {
    std::string name;
    std::string job;       ///< The full benchmark name, arguments included.
    std::string reference; ///< Likewise.
    double target = 1;
    double job_units = 1; ///< What a figure is divided by before the ratio is taken.
    double reference_units = 1;
    std::string work = "work";   ///< The counter that the two sides must agree on, per unit.
    std::string job_metric = ""; ///< A counter to compare in place of the time; empty for the time.
    std::string reference_metric = "";
};

/// Adds a row to the table. Call before the benchmarks run.
void add_row(const Row& row);

/// Records what a side did, for the table to check that both did the same work per unit. A benchmark that
/// finds its own result wrong reports 0.
void report_work(benchmark::State& state, double work);

} // namespace omrin::bench
