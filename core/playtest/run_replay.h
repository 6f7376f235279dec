#pragma once
// Plays a recording again: a fresh run built from the header (the seed, the story or the Expedition with its
// unlocked locations, card pool and region), then every recorded action through the action protocol, in
// order. Because every random choice of a run comes from its seeded source, the same actions on the same
// content reach the same state. The replay only applies and says how far it got; comparing the state with a
// save is the recorder's business. Never raises: a refusal is a result.

#include <memory>
#include <nlohmann/json.hpp>  // the story runner holds documents by value
#include <string>
#include <vector>

#include "core/story/story_runner.h"
#include "platform/json.h"

namespace quennor {

class GameData;

class RunReplayResult {
public:
    // The rebuilt run after the last applied action; null when the replay did not start.
    std::unique_ptr<StoryRunner> runner;
    // -1 when every action applied, 0 when the replay did not start, else the "n" of the refused action.
    int failed_at = 0;
    std::string message;
    int applied = 0;
    std::vector<std::string> warnings;

    [[nodiscard]] bool succeeded() const { return failed_at < 0; }
};

class RunReplay {
public:
    static constexpr const char* NOT_A_RECORDING = "not a recording of format 1 to %d";
    static constexpr const char* ONE_ACT =
        "an Expedition of one act (recording format %d), from before the three acts: it is counted, not replayed";
    static constexpr const char* NOT_WHOLE_SEED = "the seed %s is not a whole number";
    static constexpr const char* NO_STORY = "no story %s in this build";
    static constexpr const char* PLAYED_AS = "%s is played as %s, not %s";
    static constexpr const char* NO_EXPEDITION = "no Expedition %s in this build";
    static constexpr const char* NO_UNLOCKED = "the header has no unlocked locations or card pool";
    static constexpr const char* NO_MAP = "no map for %s from seed %s";
    static constexpr const char* OTHER_MODE = "the mode %s is not one this build plays";
    static constexpr const char* REFUSED_ACTION = "action %d (%s) was refused: %s";
    static constexpr const char* REFUSED = "refused";
    static constexpr const char* OTHER_BUILD =
        "This recording was made on build %s and this is %s: the replay may diverge. Replay it on %s.";
    static constexpr const char* BUILD_CHANGED =
        "The build changed from %s to %s after action %d: the replay may diverge. Replay it on %s.";

    RunReplay() = delete;

    // With `until` at 0 or above, the actions numbered above it are not applied.
    [[nodiscard]] static RunReplayResult replay(const Json& recording, const GameData& data, int until = -1);
    // The tag of this build when `tag` is empty.
    [[nodiscard]] static std::vector<std::string> warnings_of(const Json& recording, const std::string& tag = "");
};

}  // namespace quennor
