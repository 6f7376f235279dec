#pragma once
// A seeded random walker over a whole story or Expedition: from a new runner it applies only actions that the
// legal-action list offers (or "escape" in a dead end) until the run ends, recording every action; a replay
// applies the recorded list to a fresh runner of the same seed. Tests and the bench use it; the game does not.

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>  // WalkResult holds documents by value
#include <string>
#include <vector>

#include "platform/json.h"

namespace quennor {
class ExpeditionData;
class GameData;
class StoryData;
class StoryRunner;
}  // namespace quennor

namespace quennor::testing {

struct WalkResult {
    std::vector<Json> actions;  // every applied action, in order
    int dead_ends = 0;          // dead ends met and escaped
    bool finished = false;      // the story or Expedition reached its end
    bool over = false;          // the run ended in death or insanity
    std::string failure;        // the first listed action that did not succeed, or a stuck walk; "" when none
    Json state;                 // the save document of the runner at the end
    std::unique_ptr<StoryRunner> runner;
};

// What an Expedition walk starts from: the Expedition and the player's fixed unlocked lists.
struct ExpeditionStart {
    const ExpeditionData* expedition = nullptr;
    std::vector<std::string> unlocked;
    std::vector<std::string> card_pool;
};

// Every location and card of the content unlocked, in the databases' order: a player who has seen everything.
[[nodiscard]] ExpeditionStart everything_unlocked(const GameData& data, const ExpeditionData& expedition);

// The save fragments of the runner and everything it holds, the Expedition with its map and shop included
// (null where it holds none).
[[nodiscard]] Json state_of(const StoryRunner& runner);

// Called with the new runner before its first action (to attach trackers to it).
using WalkStart = std::function<void(StoryRunner&)>;

// `walk_seed` picks the actions; `seed` is the run's own. Stops after `max_actions` (a failure).
[[nodiscard]] WalkResult random_walk(const StoryData& story, const GameData& data, std::int64_t seed,
                                     std::int64_t walk_seed, int max_actions = 20000,
                                     const WalkStart& on_start = {});
// Applies `actions` to a new runner of `seed`; a refused action is a failure.
[[nodiscard]] WalkResult replay(const StoryData& story, const GameData& data, std::int64_t seed,
                                const std::vector<Json>& actions, const WalkStart& on_start = {});

// Plays the walker's moves on `runner` (escaping dead ends) until `stop` holds, giving true then; false when
// the run ends or max_actions pass first.
[[nodiscard]] bool play_until(StoryRunner& runner, std::int64_t walk_seed,
                              const std::function<bool(const StoryRunner&)>& stop, int max_actions = 5000);

// A walk that does not give up: when the run is lost it steps back to the start of the current or the
// previous location (replaying its actions up to there) and plays on with fresh choices, at most
// `backtracks` times; when the story is finished it plays its last location again, `finale_replays` times.
// It counts the dead ends it escaped, and those at a location with a finale apart.
struct BacktrackingWalk {
    int dead_ends = 0;
    int finale_dead_ends = 0;
    int backtracks = 0;
    int finale_replays = 0;
    bool reached_finale = false;  // a location with a finale was opened
    bool finished = false;  // the story was finished at least once
    std::string failure;  // a refused action or a stuck walk; "" when none
    std::string finale_location;  // where the first dead end at a finale was met
};
[[nodiscard]] BacktrackingWalk backtracking_walk(const StoryData& story, const GameData& data, std::int64_t seed,
                                                 std::int64_t walk_seed, int backtracks = 4,
                                                 int finale_replays = 0, int max_actions = 20000);

[[nodiscard]] WalkResult random_walk(const ExpeditionStart& start, const GameData& data, std::int64_t seed,
                                     std::int64_t walk_seed, int max_actions = 20000,
                                     const WalkStart& on_start = {});
[[nodiscard]] WalkResult replay(const ExpeditionStart& start, const GameData& data, std::int64_t seed,
                                const std::vector<Json>& actions);

// Replays a walk with a save round trip in memory at every step: the document of each state is loaded
// back, must save to the same document, and the loaded runner must go on exactly like the original for the
// next `window` actions (to the end of the run when `window` is negative). A story saved after its final
// advance must come back offering that advance again. The first difference found, or "" when none.
[[nodiscard]] std::string round_trip_walk(const StoryData& story, const GameData& data, std::int64_t seed,
                                          const std::vector<Json>& actions, int window);
[[nodiscard]] std::string round_trip_walk(const ExpeditionStart& start, const GameData& data, std::int64_t seed,
                                          const std::vector<Json>& actions, int window);

}  // namespace quennor::testing
