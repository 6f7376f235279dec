// Loading and validating the whole packaged tree, as start-up and the check mode do.

#include <benchmark/benchmark.h>

#include "core/data/game_data.h"

namespace {

void BM_LoadAllContent(benchmark::State& state) {
    std::size_t issues = 0;
    for (auto _ : state) {
        auto data = quennor::GameData::load_all();
        issues = data->issues.size();
        benchmark::DoNotOptimize(data);
    }
    state.counters["issues"] = static_cast<double>(issues);
}
BENCHMARK(BM_LoadAllContent)->Unit(benchmark::kMillisecond);

}  // namespace
