// Runs the benchmarks, then prints one line per row: the name, the two sides' figures (the fastest
// repetition's time per iteration, in microseconds, or the least of a counter such as bytes), the work check,
// and last the ratio and the target. Exits with 1 when a side did other work than its reference.
//
// The sides of a row run in many short repetitions taken in random turns with the other rows', so that each
// side sees the same machine. What else runs on the machine only ever adds time, so the fastest repetition
// of each side is the figure least touched by it; a median still moves with the load.
#include "rows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace omrin::bench {
namespace {

std::vector<Row>& rows() {
    static std::vector<Row> list;
    return list;
}

struct Lowest {
    double time = 0; ///< Microseconds per iteration.
    std::map<std::string, double> counters;
};

/// Keeps the lowest figures of each benchmark's repetitions, and shows only their summaries on the console.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate) {
                shown.push_back(run);
                continue;
            }
            // A benchmark without repetitions has no summary: its one run is shown as it is.
            if (run.repetitions <= 1) shown.push_back(run);
            const double time =
                run.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            // By function and arguments alone, as the rows name them, whatever the repetitions.
            const benchmark::BenchmarkName& name = run.run_name;
            const std::string key =
                name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
            const auto [found, first] = lowest.try_emplace(key);
            Lowest& figures = found->second;
            figures.time = first ? time : std::min(figures.time, time);
            for (const auto& [name, counter] : run.counters) {
                const auto [value, new_counter] = figures.counters.try_emplace(name, counter.value);
                if (!new_counter) value->second = std::min(value->second, counter.value);
            }
        }
        if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    }

    std::map<std::string, Lowest> lowest;
};

bool same_work(double job, double reference) {
    return job > 0 && std::fabs(job - reference) <= 1e-9 * std::fabs(reference);
}

} // namespace

void add_row(const Row& row) {
    rows().push_back(row);
}

void report_work(benchmark::State& state, double work) {
    state.counters["work"] = work;
}

} // namespace omrin::bench

int main(int argc, char** argv) {
    using namespace omrin::bench;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    bool all_same = true;
    std::printf("\n%-16s %14s %14s %6s %8s %8s\n", "row", "job", "reference", "work", "ratio", "target");
    for (const Row& row : rows()) {
        const auto job = collector.lowest.find(row.job);
        const auto reference = collector.lowest.find(row.reference);
        if (job == collector.lowest.end() || reference == collector.lowest.end()) continue;
        const double job_work = job->second.counters[row.work] / row.job_units;
        const double reference_work = reference->second.counters[row.work] / row.reference_units;
        const bool same = same_work(job_work, reference_work);
        all_same = all_same && same;
        const auto metric = [](Lowest& figures, const std::string& counter) {
            return counter.empty() ? figures.time : figures.counters[counter];
        };
        const double job_value = metric(job->second, row.job_metric);
        const double reference_value = metric(reference->second, row.reference_metric);
        const double ratio = (job_value / row.job_units) / (reference_value / row.reference_units);
        std::printf("%-16s %14.1f %14.1f %6s %8.3f %8.3f\n", row.name.c_str(), job_value, reference_value,
                    same ? "same" : "DIFFER", ratio, row.target);
    }
    return all_same ? 0 : 1;
}
