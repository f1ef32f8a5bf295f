// The generator alone: PlaceWords with event processing stubbed out, for the
// three fixed workloads and for a grid of word counts and sizes.
//
//   bench_model [Google Benchmark flags] [--table]
//       --table also prints the summary rows that bench.sh collects.
//   bench_model --profile=sample|long|random32 [--puzzles=N]
//       a plain loop over N puzzles, for valgrind --tool=callgrind.

#include "bench_runtime.h"
#include "workloads.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const std::vector<Workload>& workloads()
{
    static const std::vector<Workload> all = standardWorkloads();
    return all;
}

// The scaling table uses words of 2 to 11 letters, so that every list fits
// the smallest grid (12); a list of n words is the start of the list of 20.
const std::vector<int> kScaleWords = {5, 10, 15, 20};
const std::vector<int> kScaleSizes = {12, 16, 20, 24, 28, 32};

const std::vector<std::u16string>& scaleWordList()
{
    static const std::vector<std::u16string> list = randomWordList(20, 2, 11, 1212);
    return list;
}

// One run of generations: puzzle i draws from puzzleSeed(i mod 4096), so
// every run of the same length sees the same puzzles.
struct Generator {
    GameState state;
    NullWindow window;
    ModelRuntime rt;
    Game game{state, window, rt};
    long long puzzles = 0;
    long long succeeded = 0;

    explicit Generator(const std::vector<std::u16string>& words) { loadWords(state, words); }

    void one(double columns, double rows)
    {
        rt.draws.reseed(puzzleSeed(puzzles % 4096));
        succeeded += generate(game, columns, rows) ? 1 : 0;
        ++puzzles;
    }
};

void report(benchmark::State& st, const Generator& g)
{
    const double n = static_cast<double>(g.puzzles);
    st.SetItemsProcessed(g.puzzles);
    st.counters["ok%"] = 100.0 * static_cast<double>(g.succeeded) / n;
    st.counters["events"] = static_cast<double>(g.rt.doEventsCalls) / n;
    st.counters["draws"] = static_cast<double>(g.rt.draws.taken()) / n;
}

void ModelOnly(benchmark::State& st, size_t workload)
{
    const Workload& w = workloads()[workload];
    Generator g(w.words);
    for (auto _ : st) g.one(w.columns, w.rows);
    report(st, g);
}
BENCHMARK_CAPTURE(ModelOnly, sample_23, size_t{0});
BENCHMARK_CAPTURE(ModelOnly, long_21, size_t{1});
BENCHMARK_CAPTURE(ModelOnly, random_32, size_t{2});

void Scaling(benchmark::State& st)
{
    const int words = static_cast<int>(st.range(0));
    const double size = static_cast<double>(st.range(1));
    const auto& all = scaleWordList();
    Generator g({all.begin(), all.begin() + words});
    for (auto _ : st) g.one(size, size);
    report(st, g);
}
BENCHMARK(Scaling)
    ->ArgsProduct({{kScaleWords.begin(), kScaleWords.end()}, {kScaleSizes.begin(), kScaleSizes.end()}})
    ->ArgNames({"words", "size"});

// Whether a run stopped with an error.  Google Benchmark 1.8 (Debian 13)
// replaced the flag of 1.7 (Debian 12) with the reason a run was skipped, and
// the tree builds against both.
template <typename Run>
bool failed(const Run& run)
{
    if constexpr (requires { run.error_occurred; })
        return run.error_occurred;
    else
        return run.skipped != 0;
}

// Keeps the median of every benchmark (or its only run) while the console
// shows the usual output.
class Collector : public benchmark::ConsoleReporter {
public:
    Collector() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    struct Result {
        double seconds = 0;  // per puzzle
        std::map<std::string, double> counters;
    };
    std::map<std::string, Result> results;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (failed(run)) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            Result r;
            r.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto& [name, counter] : run.counters) r.counters[name] = counter.value;
            // The median overrides a single repetition's figure.
            if (run.run_type == Run::RT_Aggregate || !results.count(run.run_name.str()))
                results[run.run_name.str()] = r;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void printTable(const Collector& c)
{
    const char* names[] = {"ModelOnly/sample_23", "ModelOnly/long_21", "ModelOnly/random_32"};
    for (size_t i = 0; i < 3; ++i) {
        const auto it = c.results.find(names[i]);
        if (it == c.results.end()) continue;
        const auto& r = it->second;
        printRow("Generation, model only: " + workloads()[i].name,
                 format("%.0f puzzles/s (%.1f us each); %.0f%% succeed; %.0f picks with event polls, %.0f draws "
                        "per puzzle",
                        1.0 / r.seconds, r.seconds * 1e6, r.counters.at("ok%"), r.counters.at("events"),
                        r.counters.at("draws")),
                 "report; no wasted work in the loops", "reported");
    }

    // The scaling table: microseconds per puzzle, success rate in brackets.
    std::string header = "SCALE|| words \\ size |";
    std::string rule = "SCALE||---|";
    for (int size : kScaleSizes) {
        header += format(" %d x %d |", size, size);
        rule += "---|";
    }
    std::puts(header.c_str());
    std::puts(rule.c_str());
    for (int words : kScaleWords) {
        std::string line = format("SCALE|| %d |", words);
        for (int size : kScaleSizes) {
            const auto it = c.results.find(format("Scaling/words:%d/size:%d", words, size));
            if (it == c.results.end()) {
                line += " - |";
                continue;
            }
            const auto& r = it->second;
            line += format(" %.1f us, %.0f ev, %.0f%% |", r.seconds * 1e6, r.counters.at("events"),
                           r.counters.at("ok%"));
        }
        std::puts(line.c_str());
    }
    std::fflush(stdout);
}

int profile(const std::string& name, long long puzzles)
{
    const std::map<std::string, size_t> byName = {{"sample", 0}, {"long", 1}, {"random32", 2}};
    const auto it = byName.find(name);
    if (it == byName.end()) {
        std::fprintf(stderr, "unknown workload %s (sample, long, random32)\n", name.c_str());
        return 2;
    }
    const Workload& w = workloads()[it->second];
    Generator g(w.words);
    for (long long i = 0; i < puzzles; ++i) g.one(w.columns, w.rows);
    std::printf("%s: %lld puzzles, %lld succeeded, %lld event polls, %lld draws\n", w.name.c_str(), g.puzzles,
                g.succeeded, g.rt.doEventsCalls, g.rt.draws.taken());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    bool table = false;
    std::string profileName;
    long long puzzles = 1000;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--table") == 0)
            table = true;
        else if (std::strncmp(argv[i], "--profile=", 10) == 0)
            profileName = argv[i] + 10;
        else if (std::strncmp(argv[i], "--puzzles=", 10) == 0)
            puzzles = std::atoll(argv[i] + 10);
        else
            rest.push_back(argv[i]);
    }
    if (!profileName.empty()) return profile(profileName, puzzles);

    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    if (table) printTable(collector);
    return 0;
}
