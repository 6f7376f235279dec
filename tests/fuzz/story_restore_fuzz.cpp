// A story runner rebuilt from save fragments (the run, the scene, the fight, the reward, the rest and the
// story position) with the packaged content: whatever the fragments hold, each reader answers with a
// refusal or a runner, and a rebuilt runner saves fragments that rebuild the same runner again.

#include <nlohmann/json.hpp>

#include "core/story/story_runner.h"
#include "platform/json.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/story_states.h"

namespace {

namespace fuzzing = quennor::fuzzing;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quiet_log();
    const auto& packaged = fuzzing::story_states();
    std::vector<std::pair<std::string, std::string>> seeds;
    for (std::size_t i = 0; i < packaged.states.size(); ++i) {
        seeds.emplace_back("state-" + packaged.names[i], quennor::json::print_compact(packaged.states[i]));
    }
    fuzzing::write_seeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto state = quennor::json::parse(fuzzing::text_of(data, size));
    if (!state) {
        return 0;
    }
    const auto& packaged = fuzzing::story_states();
    auto runner = fuzzing::restore_runner(*state, packaged);
    if (!runner) {
        return 0;
    }
    fuzzing::check_rebuilds_alike(*runner, packaged);
    return 0;
}
