// Whole stories and Expeditions played by the seeded random walker on the packaged content: runs per second,
// and the actions applied per second inside them (each action checked, routed, carried out and announced).

#include <benchmark/benchmark.h>

#include "core/data/game_data.h"
#include "core/data/story_database.h"
#include "core/expedition/expedition_database.h"
#include "core/story/story_runner.h"
#include "tests/support/random_walk.h"
#include "tests/support/run_trackers.h"

namespace {

void BM_RandomWalkStory(benchmark::State& state) {
    auto data = quennor::GameData::load_all();
    const quennor::StoryData& story = *data->stories->get_all().front();
    std::int64_t seed = 0;
    double actions = 0;
    for (auto _ : state) {
        ++seed;
        auto walk = quennor::testing::random_walk(story, *data, seed * 7919, seed);
        actions += static_cast<double>(walk.actions.size());
        benchmark::DoNotOptimize(walk.state);
    }
    state.counters["runs"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["actions"] = benchmark::Counter(actions, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RandomWalkStory)->Unit(benchmark::kMillisecond);

// The same walks with the achievement and tip trackers following each run over a fresh profile saved
// nowhere: set beside the bare walk, the difference is what the trackers cost per run.
void BM_RandomWalkStoryWithTrackers(benchmark::State& state) {
    auto data = quennor::GameData::load_all();
    const quennor::StoryData& story = *data->stories->get_all().front();
    std::int64_t seed = 0;
    double actions = 0;
    for (auto _ : state) {
        ++seed;
        quennor::testing::RunTrackers trackers(*data);
        auto walk = quennor::testing::random_walk(story, *data, seed * 7919, seed, 20000,
                                                  [&](quennor::StoryRunner& runner) { trackers.attach(runner); });
        trackers.detach();
        actions += static_cast<double>(walk.actions.size());
        benchmark::DoNotOptimize(walk.state);
        benchmark::DoNotOptimize(trackers.announced().size());
    }
    state.counters["runs"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["actions"] = benchmark::Counter(actions, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RandomWalkStoryWithTrackers)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The same runs replayed from their recorded actions: the cost of applying actions alone, without listing
// the legal ones.
void BM_ReplayStory(benchmark::State& state) {
    auto data = quennor::GameData::load_all();
    const quennor::StoryData& story = *data->stories->get_all().front();
    constexpr int RUNS = 16;
    std::vector<std::vector<quennor::Json>> recorded;
    for (int seed = 1; seed <= RUNS; ++seed) {
        recorded.push_back(quennor::testing::random_walk(story, *data, seed * 7919, seed).actions);
    }
    std::size_t next = 0;
    double actions = 0;
    for (auto _ : state) {
        const auto& list = recorded[next % RUNS];
        auto run = quennor::testing::replay(story, *data, static_cast<std::int64_t>(next % RUNS + 1) * 7919, list);
        actions += static_cast<double>(list.size());
        benchmark::DoNotOptimize(run.state);
        ++next;
    }
    state.counters["actions"] = benchmark::Counter(actions, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayStory)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Whole Expeditions with every packaged location and card unlocked; "runs" is Expedition runs per second on
// the one core the benchmark uses.
void BM_RandomWalkExpedition(benchmark::State& state) {
    auto data = quennor::GameData::load_all();
    const auto start = quennor::testing::everything_unlocked(*data, *data->expeditions->get_all().front());
    std::int64_t seed = 0;
    double actions = 0;
    for (auto _ : state) {
        ++seed;
        auto walk = quennor::testing::random_walk(start, *data, seed * 104729, seed);
        if (!walk.failure.empty()) {
            state.SkipWithError(walk.failure.c_str());
            break;
        }
        actions += static_cast<double>(walk.actions.size());
        benchmark::DoNotOptimize(walk.state);
    }
    state.counters["runs"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["actions"] = benchmark::Counter(actions, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RandomWalkExpedition)->Unit(benchmark::kMillisecond);

}  // namespace
