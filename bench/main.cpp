// Runs the benchmarks, then prints one line per row: the name, the two medians (of the time, in
// microseconds, or of a counter such as bytes), the work check, and last the ratio and the target. Exits with
// 1 when a side did other work than its reference.
#include "rows.h"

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

struct Median {
    double time = 0; ///< Microseconds per iteration.
    std::map<std::string, double> counters;
};

/// Keeps the medians of the repetitions while the console shows every run as usual.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Without repetitions there is a single run, which stands for the median.
            const bool median_of_many = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median_of_many && (run.run_type != Run::RT_Iteration || run.repetitions > 1)) continue;
            Median& median = medians[run.run_name.str()];
            median.time = run.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto& [name, counter] : run.counters) median.counters[name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, Median> medians;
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
        const auto job = collector.medians.find(row.job);
        const auto reference = collector.medians.find(row.reference);
        if (job == collector.medians.end() || reference == collector.medians.end()) continue;
        const double job_work = job->second.counters[row.work] / row.job_units;
        const double reference_work = reference->second.counters[row.work] / row.reference_units;
        const bool same = same_work(job_work, reference_work);
        all_same = all_same && same;
        const auto metric = [](Median& median, const std::string& counter) {
            return counter.empty() ? median.time : median.counters[counter];
        };
        const double job_value = metric(job->second, row.job_metric);
        const double reference_value = metric(reference->second, row.reference_metric);
        const double ratio = (job_value / row.job_units) / (reference_value / row.reference_units);
        std::printf("%-16s %14.1f %14.1f %6s %8.3f %8.3f\n", row.name.c_str(), job_value, reference_value,
                    same ? "same" : "DIFFER", ratio, row.target);
    }
    return all_same ? 0 : 1;
}
