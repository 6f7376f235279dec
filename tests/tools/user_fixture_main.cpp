// Writes the files of a user data folder for looking at the game under Xvfb (scripts/relay_check), where
// playing that far by clicks would take too long; never shipped. QUENNOR_USER_DIR is set to USER_DIR.
//   user_fixture USER_DIR story [LEFT [SEED]]: a story run LEFT actions (2) before its end, as the game leaves
//     it: the save and the recording it was writing. The seeded walker plays the first packaged story to its
//     end once to learn its length, then again to LEFT actions before it.
//   user_fixture USER_DIR expedition [SEED]: an Expedition save at its first map.
//   user_fixture USER_DIR between [SEED]: an Expedition the walker played to the page between its first acts.
//   user_fixture USER_DIR shop [SEED]: an Expedition the walker played into its first shop.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/save/save_manager.h"
#include "platform/files.h"
#include "tests/support/random_walk.h"
#include "tests/support/recorded_runs.h"
#include "tests/support/save_states.h"

int main(int argc, char** argv) {
    using namespace quennor;
    using namespace quennor::testing;
    const std::string what = argc > 2 ? argv[2] : "";
    if (what != "story" && what != "expedition" && what != "between" && what != "shop") {
        std::fprintf(stderr,
                     "usage: user_fixture USER_DIR story [LEFT [SEED]] | USER_DIR expedition [SEED] | "
                     "USER_DIR between [SEED] | USER_DIR shop [SEED]\n");
        return 2;
    }
    setenv("QUENNOR_USER_DIR", argv[1], 1);
    if (what == "expedition") {
        const std::int64_t seed = argc > 3 ? std::atoll(argv[3]) : 1;
        const bool written = files::write_atomic("user://save/expedition.json", expedition_document(seed).dump());
        std::fprintf(written ? stdout : stderr, "user_fixture: %s\n",
                     written ? "an Expedition at its first map" : "the save could not be written");
        return written ? 0 : 1;
    }
    if (what == "between" || what == "shop") {
        const bool shop = what == "shop";
        const std::int64_t seed = argc > 3 ? std::atoll(argv[3]) : 1;
        auto runner = new_expedition_run(seed);
        const bool reached = play_until(*runner, seed, [shop](const StoryRunner& at) {
            return shop ? at.is_shopping() : at.expedition() != nullptr && at.expedition()->between_acts;
        });
        if (!reached) {
            std::fprintf(stderr, "user_fixture: the walker did not reach %s with seed %lld\n",
                         shop ? "a shop" : "the first act's end", static_cast<long long>(seed));
            return 1;
        }
        const bool written = SaveManager::save(*runner, "user://save/expedition.json") == WriteError::OK;
        std::fprintf(written ? stdout : stderr, "user_fixture: %s\n",
                     !written ? "the save could not be written"
                     : shop   ? "an Expedition in its first shop"
                              : "an Expedition between its acts");
        return written ? 0 : 1;
    }
    const int left = argc > 3 ? std::atoi(argv[3]) : 2;
    const std::int64_t seed = argc > 4 ? std::atoll(argv[4]) : 7;
    constexpr int MOST = 100000;

    RecordedRun whole{new_story_run(seed), nullptr, {}};
    (void)play(whole, MOST, seed);  // false: the run ended first, which is the point
    if (!whole.runner->is_finished() && !whole.runner->run().is_over()) {
        std::fprintf(stderr, "user_fixture: the walker did not finish seed %lld\n", static_cast<long long>(seed));
        return 1;
    }
    const int length = static_cast<int>(whole.saves.size()) - 1;
    if (length <= left) {
        std::fprintf(stderr, "user_fixture: the run has only %d actions\n", length);
        return 1;
    }
    RecordedRun run{new_story_run(seed), nullptr, {}};
    run.recorder = recorder_for(*run.runner, "user://recordings/current.jsonl");
    if (!play(run, length - left, seed)) {
        std::fprintf(stderr, "user_fixture: the walker got stuck\n");
        return 1;
    }
    if (SaveManager::save(*run.runner, "user://save/run.json") != WriteError::OK) {
        std::fprintf(stderr, "user_fixture: the save could not be written\n");
        return 1;
    }
    std::printf("user_fixture: %d of %d actions played, seed %lld\n", length - left, length,
                static_cast<long long>(seed));
    // The recorder is left open, as a game that stopped mid-run leaves it.
    (void)run.recorder.release();
    return 0;
}
