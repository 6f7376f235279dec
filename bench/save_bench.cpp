// Run saves under play: walked stories with a save round trip in memory at every step (runs per second on
// one core), and the crash check with thousands of kills of a saving child process.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "core/data/game_data.h"
#include "core/story/story_runner.h"
#include "platform/files.h"
#include "tests/support/random_walk.h"
#include "tests/support/save_states.h"

#ifndef QUENNOR_BENCH_ROUND_TRIP_SEEDS
// Walks recorded before timing starts. The timed loop takes them in turn and begins again after
// the last, so this number sets the variety of runs, not how many are timed.
#define QUENNOR_BENCH_ROUND_TRIP_SEEDS 64
#endif
#ifndef QUENNOR_BENCH_SAVE_KILLS
#define QUENNOR_BENCH_SAVE_KILLS 2000
#endif

namespace {

// Actions the loaded runner plays on from each state.
constexpr int WINDOW = 12;

void BM_RoundTripEveryStep(benchmark::State& state) {
    const quennor::GameData& data = quennor::testing::packaged_data();
    const quennor::StoryData& story = quennor::testing::first_story();
    std::vector<std::vector<quennor::Json>> recorded;
    for (int seed = 1; seed <= QUENNOR_BENCH_ROUND_TRIP_SEEDS; ++seed) {
        // The start seed is seed * 7919, and the timed loop must rebuild the same value from the
        // index: entry 0 was walked with seed 1, so it is played again with (0 + 1) * 7919 = 7919.
        // Change one and the actions no longer belong to their story.
        recorded.push_back(quennor::testing::random_walk(story, data, seed * 7919, seed).actions);
    }
    std::size_t next = 0;
    double steps = 0;
    for (auto _ : state) {
        const std::size_t run = next++ % recorded.size();
        const std::string fault = quennor::testing::round_trip_walk(
            story, data, static_cast<std::int64_t>(run + 1) * 7919, recorded[run], WINDOW);
        if (!fault.empty()) {
            state.SkipWithError(fault.c_str());
            break;
        }
        // One more than the actions, to count the state before the first one: a run of 40 actions
        // adds 41.
        steps += static_cast<double>(recorded[run].size() + 1);
    }
    state.counters["runs_per_core"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["round_trips"] = benchmark::Counter(steps, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RoundTripEveryStep)->Unit(benchmark::kMillisecond);

void BM_KilledWhileSaving(benchmark::State& state) {
    char folder[] = "/tmp/quennor-save-bench-XXXXXX";
    // mkdtemp writes the final name over the X's, so the path has to be a writable array.
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const auto previous = quennor::files::user_root();
    quennor::files::set_user_root(folder);
    (void)quennor::testing::packaged_data();
    std::int64_t round = 0;
    for (auto _ : state) {
        const std::string fault =
            quennor::testing::kill_while_saving("user://save/run.json", 2, QUENNOR_BENCH_SAVE_KILLS, ++round);
        // A fault breaks out of the loop instead of returning, so the old user root is still
        // restored and the folder removed below.
        if (!fault.empty()) {
            state.SkipWithError(fault.c_str());
            break;
        }
    }
    state.counters["kills"] = benchmark::Counter(static_cast<double>(state.iterations()) * QUENNOR_BENCH_SAVE_KILLS);
    quennor::files::set_user_root(previous);
    std::filesystem::remove_all(folder);
}
// One iteration is already a full batch of kills, 2000 by default, so the library is kept from
// repeating it.
BENCHMARK(BM_KilledWhileSaving)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
