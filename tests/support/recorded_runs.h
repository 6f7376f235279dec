#pragma once
// Runs of the packaged content played by the seeded walker while a recorder writes them: the runner, its
// recorder, and the save document after every action (the start first), for the recording tests.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>  // the saves are held by value
#include <string>
#include <vector>

#include "core/playtest/run_recorder.h"
#include "core/story/story_runner.h"
#include "platform/json.h"

namespace quennor::testing {

inline const char* const INSTALL_ID = "0123456789abcdef0123456789abcdef";

struct RecordedRun {
    std::unique_ptr<StoryRunner> runner;
    std::unique_ptr<RunRecorder> recorder;
    std::vector<Json> saves;  // saves[k]: after k actions
};

// A new run of the first packaged story, or of the packaged Expedition with every location and card unlocked.
[[nodiscard]] std::unique_ptr<StoryRunner> new_story_run(std::int64_t seed);
[[nodiscard]] std::unique_ptr<StoryRunner> new_expedition_run(std::int64_t seed);

// A recorder on `path` attached to the runner, with a header of this build; `format` other than 8 is written
// into the header as an older recorder would have.
[[nodiscard]] std::unique_ptr<RunRecorder> recorder_for(StoryRunner& runner, const std::string& path, int format = 8);

// Plays until `actions` actions are applied, or the run ends; false when the walker got stuck.
bool play(RecordedRun& run, int actions, std::int64_t walk_seed);

// The runner of a save document, loaded as the game loads it.
[[nodiscard]] std::unique_ptr<StoryRunner> loaded(const Json& save);

}  // namespace quennor::testing
