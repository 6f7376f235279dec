// Save round trips of real play: every state the random walker reaches is saved, loaded back in memory and
// saved again, and the loaded runner plays on exactly like the original.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/data/game_data.h"
#include "core/expedition/expedition_database.h"
#include "core/story/story_runner.h"
#include "core/playtest/run_actions.h"
#include "core/story/legal_actions.h"
#include "tests/support/random_walk.h"
#include "core/data/investigator_database.h"
#include "core/data/location_database.h"
#include "core/rng.h"
#include "core/save/save_manager.h"
#include "core/version/game_version.h"
#include "platform/user_file.h"
#include "tests/support/save_states.h"
#include "tests/support/user_root.h"

#ifndef QUENNOR_ROUND_TRIP_SEEDS
#define QUENNOR_ROUND_TRIP_SEEDS 8
#endif
#ifndef QUENNOR_ROUND_TRIP_FULL_SEEDS
#define QUENNOR_ROUND_TRIP_FULL_SEEDS 1
#endif

namespace quennor {
namespace {

// Actions the loaded runner plays on from each state before it is compared for the last time.
constexpr int WINDOW = 12;

TEST(SaveRoundTripTest, EveryWalkedStateLoadsBackAndPlaysOnAlike) {
    const GameData& data = testing::packaged_data();
    for (std::int64_t seed = 1; seed <= QUENNOR_ROUND_TRIP_SEEDS; ++seed) {
        auto walk = testing::random_walk(testing::first_story(), data, seed * 7919, seed);
        ASSERT_EQ(walk.failure, "") << "seed " << seed;
        const int window = seed <= QUENNOR_ROUND_TRIP_FULL_SEEDS ? -1 : WINDOW;
        EXPECT_EQ(testing::round_trip_walk(testing::first_story(), data, seed * 7919, walk.actions, window), "")
            << "seed " << seed;
    }
}

TEST(SaveRoundTripTest, EveryWalkedExpeditionStateLoadsBackAndPlaysOnAlike) {
    const GameData& data = testing::packaged_data();
    ASSERT_FALSE(data.expeditions->get_all().empty());
    const auto start = testing::everything_unlocked(data, *data.expeditions->get_all().front());
    for (std::int64_t seed = 1; seed <= QUENNOR_ROUND_TRIP_SEEDS; ++seed) {
        auto walk = testing::random_walk(start, data, seed * 104729, seed);
        ASSERT_EQ(walk.failure, "") << "seed " << seed;
        ASSERT_NE(walk.state["expedition"], Json(nullptr)) << "seed " << seed;
        const int window = seed <= QUENNOR_ROUND_TRIP_FULL_SEEDS ? -1 : WINDOW;
        EXPECT_EQ(testing::round_trip_walk(start, data, seed * 104729, walk.actions, window), "") << "seed " << seed;
    }
}

// The document as a game of that version wrote it: the members the later steps add are taken out again.
Json as_version(Json document, int version) {
    document["version"] = version;
    if (version <= 13 && document["combat"].is_object()) {
        Json& combat = document["combat"];
        combat.erase("key_enemy");
        for (Json& enemy : combat["enemies"]) {
            for (const char* key : {"scale", "heat", "summoned"}) {
                enemy.erase(key);
            }
        }
    }
    if (version <= 12) {
        document.erase("expedition");
    }
    if (version <= 11) {
        document.erase("achievements");
    }
    if (version <= 10) {
        document.erase("build");
    }
    return document;
}

// Story saves of older versions, read from their file, come through migration, schema, checks and the rebuild
// as the run they hold, in a fight, at a rest and in a scene alike.
TEST(SaveRoundTripTest, OlderStorySavesLoadThroughTheWholePipeline) {
    testing::UserRoot root;
    const GameData& data = testing::packaged_data();
    const std::string path = "user://save/run.json";
    std::vector<Json> states;
    for (const char* member : {"combat", "rest", "scene"}) {
        auto found = testing::first_document([&](const Json& document) { return !document[member].is_null(); });
        ASSERT_TRUE(found) << member;
        states.push_back(*found);
    }
    for (int version : {10, 11, 13, 14}) {
        for (const Json& state : states) {
            SCOPED_TRACE(version);
            const Json old = as_version(state, version);
            ASSERT_EQ(UserFile::write_document(path, old), WriteError::OK);
            SaveLoadResult result = SaveManager::load_save(path, data, SaveManager::Kind::STORY);
            ASSERT_EQ(result.status, SaveLoadResult::Status::LOADED) << result.summary();
            // The rebuilt run writes the migrated document (in this build).
            Json expected = SaveManager::migrate(old);
            expected["build"] = GameVersion::build();
            EXPECT_EQ(UserFile::document_text(SaveManager::to_save(*result.runner)), UserFile::document_text(expected));
        }
    }
}

TEST(SaveRoundTripTest, ARunSavedAfterItsFinalAdvanceComesBackOfferingItsEnd) {
    // A single location of the packaged content, played by the walker's rules of thumb until it ends.
    const GameData& data = testing::packaged_data();
    const auto& location = data.locations->get_all().front();
    const InvestigatorData& investigator = *data.investigators->get_all().front();
    bool reached = false;
    for (std::int64_t seed = 1; seed <= 20 && !reached; ++seed) {
        auto runner = StoryRunner::standalone(location, investigator, data, seed);
        ASSERT_NE(runner, nullptr);
        Rng rng(seed);
        for (int step = 0; step < 2000 && runner->next_step() == StoryRunner::Step::NONE && !runner->run().is_over(); ++step) {
            const auto legal = LegalActions::list(*runner);
            const Json action = legal.empty() ? RunActions::escape() : legal[static_cast<std::size_t>(
                                                    rng.draw(std::int64_t{0}, static_cast<std::int64_t>(legal.size()) - 1))];
            ASSERT_TRUE(RunActions::apply(runner.get(), action).ok) << json::print_compact(action);
        }
        if (runner->next_step() != StoryRunner::Step::END) {
            continue;
        }
        reached = true;
        const Json before = SaveManager::to_save(*runner);
        ASSERT_TRUE(RunActions::apply(runner.get(), RunActions::advance()).ok);
        ASSERT_TRUE(runner->is_finished());
        const Json after = SaveManager::to_save(*runner);
        EXPECT_EQ(after, before);
        SaveLoadResult loaded = SaveManager::load_document(after, "memory", data);
        ASSERT_EQ(loaded.status, SaveLoadResult::Status::LOADED) << loaded.summary();
        EXPECT_FALSE(loaded.runner->is_finished());
        EXPECT_EQ(loaded.runner->next_step(), StoryRunner::Step::END);
        EXPECT_EQ(SaveManager::to_save(*loaded.runner), after);
        EXPECT_TRUE(RunActions::apply(loaded.runner.get(), RunActions::advance()).ok);
        EXPECT_TRUE(loaded.runner->is_finished());
    }
    EXPECT_TRUE(reached) << "no seed played the location to its end";
}

}  // namespace
}  // namespace quennor
