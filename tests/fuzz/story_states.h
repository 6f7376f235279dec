#pragma once
// The packaged story at a few moments of a seeded walk (its start, a fight, an open reward, a rest, a later
// season, its end), held as save fragments, and the one way the story fuzz targets rebuild a runner from such
// fragments: the save reader's order, every field read with its kind checked first.

#include <memory>
#include <string>
#include <vector>

#include "platform/json.h"

namespace quennor {
class GameData;
class StoryData;
class StoryRunner;
}  // namespace quennor

namespace quennor::fuzzing {

struct StoryStates {
    std::shared_ptr<const GameData> data;
    const StoryData* story = nullptr;
    std::vector<std::string> names;               // what each state is: "start", "fight", ...
    std::vector<Json> states;                     // testing::state_of at that moment
    std::vector<std::vector<Json>> next_actions;  // the walk's next actions from each state
};

// The state's fragments without the finished flag, which no save fragment restores.
[[nodiscard]] Json saved_part(const StoryRunner& runner);

// Loads the packaged content from the source tree and walks its first story; made once.
[[nodiscard]] const StoryStates& story_states();

// The runner the fragments describe, or null when one of them is refused (each gives its error line).
[[nodiscard]] std::unique_ptr<StoryRunner> restore_runner(const Json& state, const StoryStates& packaged);

// Fails unless the runner's fragments rebuild a runner with the same fragments.
void check_rebuilds_alike(const StoryRunner& runner, const StoryStates& packaged);

}  // namespace quennor::fuzzing
