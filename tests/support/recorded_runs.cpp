/*
 * Starts runs of the packaged content, attaches recorders to them and plays them with the seeded
 * walker. Playing collects a save document per state, and a run can be played on in several calls
 * because the list of saves carries over. A saved state can also be turned back into a runner.
 */
#include "tests/support/recorded_runs.h"

#include "core/data/game_data.h"
#include "core/data/story_database.h"
#include "core/expedition/expedition_database.h"
#include "core/playtest/run_recording.h"
#include "core/save/save_manager.h"
#include "tests/support/random_walk.h"
#include "tests/support/save_states.h"

namespace quennor::testing {

std::unique_ptr<StoryRunner> new_story_run(std::int64_t seed) {
    return StoryRunner::new_story(first_story(), packaged_data(), seed);
}

std::unique_ptr<StoryRunner> new_expedition_run(std::int64_t seed) {
    const GameData& data = packaged_data();
    const ExpeditionStart start = everything_unlocked(data, *data.expeditions->get_all().front());
    return StoryRunner::new_expedition(*start.expedition, data, seed, start.unlocked, start.card_pool, {});
}

// For another format the header is rebuilt from that format's own keys: keys it doesn't know are
// dropped, and those this header lacks become "".
std::unique_ptr<RunRecorder> recorder_for(StoryRunner& runner, const std::string& path, int format) {
    Json header = RunRecording::new_header(runner, INSTALL_ID);
    if (format != RunRecording::FORMAT) {
        header["format"] = format;
        const auto keys = RunRecording::header_keys(format, RunRecording::mode_of(header));
        Json older = Json::object();
        for (const std::string& key : keys) {
            older[key] = header.contains(key) ? header[key] : Json("");
        }
        header = older;
    }
    auto recorder = std::make_unique<RunRecorder>(path, header);
    (void)recorder->attach(runner);
    return recorder;
}

bool play(RecordedRun& run, int actions, std::int64_t walk_seed) {
    if (run.saves.empty()) {
        run.saves.push_back(SaveManager::to_save(*run.runner));
    }
    // A fresh run holds its start save, so 3 actions give a target of 4 saves. A run that ends
    // before the target gives false.
    const std::size_t target = run.saves.size() + static_cast<std::size_t>(actions);
    bool first = true;
    return play_until(
        *run.runner, walk_seed,
        [&](const StoryRunner& runner) {
            // The first call sees the state whose save is already last in the list; pushing it
            // again would shift every later index.
            if (!first) {
                run.saves.push_back(SaveManager::to_save(runner));
            }
            first = false;
            return run.saves.size() >= target;
        },
        actions + 1);
}

std::unique_ptr<StoryRunner> loaded(const Json& save) {
    SaveLoadResult result = SaveManager::load_document(save, "test.json", packaged_data());
    return std::move(result.runner);
}

}  // namespace quennor::testing
