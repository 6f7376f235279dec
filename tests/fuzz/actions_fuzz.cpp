// Player actions applied to a live runner of the packaged story. The first byte picks one of a few saved
// moments of a walk (its start, a fight, an open reward, a rest, a later season, its end); the rest is an
// action or a list of actions, applied in turn. A refused action changes nothing, and the runner afterwards
// saves fragments that rebuild it as it is.

#include <nlohmann/json.hpp>

#include "core/playtest/run_actions.h"
#include "core/story/story_runner.h"
#include "platform/json.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/story_states.h"

namespace {

namespace fuzzing = quennor::fuzzing;
using quennor::Json;

// Enough for a fight or a location's worth of play; a longer list is cut there.
constexpr std::size_t MAX_ACTIONS = 200;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quiet_log();
    const auto& packaged = fuzzing::story_states();
    std::vector<std::pair<std::string, std::string>> seeds;
    for (std::size_t i = 0; i < packaged.states.size(); ++i) {
        const std::string moment(1, static_cast<char>(i));
        seeds.emplace_back("walk-" + packaged.names[i],
                           moment + quennor::json::print_compact(Json(packaged.next_actions[i])));
        if (!packaged.next_actions[i].empty()) {
            seeds.emplace_back("one-" + packaged.names[i],
                               moment + quennor::json::print_compact(packaged.next_actions[i].front()));
        }
    }
    fuzzing::write_seeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const auto& packaged = fuzzing::story_states();
    const std::size_t moment = data[0] % packaged.states.size();
    auto input = quennor::json::parse(fuzzing::text_of(data + 1, size - 1));
    if (!input) {
        return 0;
    }
    std::vector<Json> actions;
    if (input->is_array()) {
        for (std::size_t i = 0; i < input->size() && i < MAX_ACTIONS; ++i) {
            actions.push_back((*input)[i]);
        }
    } else {
        actions.push_back(std::move(*input));
    }
    auto runner = fuzzing::restore_runner(packaged.states[moment], packaged);
    if (!runner) {
        fuzzing::fail("a saved moment of the packaged story does not restore: " + packaged.names[moment]);
    }
    for (const Json& action : actions) {
        const Json before = fuzzing::saved_part(*runner);
        const auto result = quennor::RunActions::apply(runner.get(), action);
        if (!result.ok) {
            if (result.refusal == quennor::RunActionResult::NONE) {
                fuzzing::fail("a refusal without a refusal code: " + quennor::json::print_compact(action));
            }
            if (fuzzing::saved_part(*runner) != before) {
                fuzzing::fail("a refused action changed the run: " + quennor::json::print_compact(action));
            }
        }
    }
    fuzzing::check_rebuilds_alike(*runner, packaged);
    return 0;
}
