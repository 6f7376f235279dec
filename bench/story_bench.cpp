// Whole stories played by the seeded random walker on the packaged content: runs per second, and the
// actions applied per second inside them (each action checked, routed, carried out and announced).

#include <benchmark/benchmark.h>

#include "core/data/game_data.h"
#include "core/data/story_database.h"
#include "core/story/story_runner.h"
#include "tests/support/random_walk.h"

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
