// Loading and validating the whole packaged tree, as start-up and the check mode do, beside a bare read and
// parse of the same files: the load's cost over the parse is what validation adds.

#include <benchmark/benchmark.h>

#include "core/data/data_files.h"
#include "core/data/game_data.h"
#include "platform/files.h"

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

// Each distinct file the load reads, read and parsed once, and nothing else.
void BM_ParseLoadedFiles(benchmark::State& state) {
    std::vector<std::string> paths;
    {
        quennor::DataFiles::ReadCache cache;
        benchmark::DoNotOptimize(quennor::GameData::load_all());
        paths = cache.paths();
    }
    for (auto _ : state) {
        for (const auto& path : paths) {
            auto text = quennor::files::read_text(path);
            auto document = text ? quennor::json::parse(*text) : std::nullopt;
            benchmark::DoNotOptimize(document);
        }
    }
    state.counters["files"] = static_cast<double>(paths.size());
}
BENCHMARK(BM_ParseLoadedFiles)->Unit(benchmark::kMillisecond);

}  // namespace
