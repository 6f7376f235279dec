#pragma once
// A seeded random walker over a whole story: from a new story it applies only actions that the legal-action
// list offers (or "escape" in a dead end) until the run ends, recording every action; a replay applies the
// recorded list to a fresh runner of the same seed. Tests and the bench use it; the game does not.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/json.h"

namespace quennor {
class GameData;
class StoryData;
class StoryRunner;
}  // namespace quennor

namespace quennor::testing {

struct WalkResult {
    std::vector<Json> actions;  // every applied action, in order
    int dead_ends = 0;          // dead ends met and escaped
    bool finished = false;      // the story reached its end
    bool over = false;          // the run ended in death or insanity
    std::string failure;        // the first listed action that did not succeed, or a stuck walk; "" when none
    Json state;                 // the save document of the runner at the end
    std::unique_ptr<StoryRunner> runner;
};

// The save fragments of the runner and everything it holds (null where it holds none).
[[nodiscard]] Json state_of(const StoryRunner& runner);

// `walk_seed` picks the actions; `seed` is the run's own. Stops after `max_actions` (a failure).
[[nodiscard]] WalkResult random_walk(const StoryData& story, const GameData& data, std::int64_t seed,
                                     std::int64_t walk_seed, int max_actions = 20000);
// Applies `actions` to a new runner of `seed`; a refused action is a failure.
[[nodiscard]] WalkResult replay(const StoryData& story, const GameData& data, std::int64_t seed,
                                const std::vector<Json>& actions);

// Replays a walk with a save round trip in memory at every step: the document of each state is loaded
// back, must save to the same document, and the loaded runner must go on exactly like the original for the
// next `window` actions (to the end of the run when `window` is negative). A story saved after its final
// advance must come back offering that advance again. The first difference found, or "" when none.
[[nodiscard]] std::string round_trip_walk(const StoryData& story, const GameData& data, std::int64_t seed,
                                          const std::vector<Json>& actions, int window);

}  // namespace quennor::testing
