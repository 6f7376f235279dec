// Whole stories on the packaged content, driven only by listed legal actions, then replayed.

#include "tests/support/random_walk.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/data/game_data.h"
#include "core/data/story_database.h"
#include "core/story/story_runner.h"

#ifndef QUENNOR_RANDOM_WALK_SEEDS
#define QUENNOR_RANDOM_WALK_SEEDS 12
#endif

namespace quennor {
namespace {

TEST(RandomWalkTest, ListedActionsAlwaysSucceedAndReplaysReproduceTheRun) {
    auto data = GameData::load_all();
    ASSERT_TRUE(data->issues.empty());
    const auto stories = data->stories->get_all();
    ASSERT_FALSE(stories.empty());
    const StoryData& story = *stories.front();

    int dead_ends = 0;
    int finished = 0;
    int over = 0;
    for (std::int64_t seed = 1; seed <= QUENNOR_RANDOM_WALK_SEEDS; ++seed) {
        auto walk = testing::random_walk(story, *data, seed * 7919, seed);
        ASSERT_EQ(walk.failure, "") << "seed " << seed;
        ASSERT_TRUE(walk.finished || walk.over) << "seed " << seed;
        dead_ends += walk.dead_ends;
        finished += walk.finished ? 1 : 0;
        over += walk.over ? 1 : 0;

        auto again = testing::replay(story, *data, seed * 7919, walk.actions);
        ASSERT_EQ(again.failure, "") << "seed " << seed;
        // Whole save documents, and the one thing a save leaves out.
        EXPECT_EQ(again.state, walk.state) << "seed " << seed;
        EXPECT_EQ(again.finished, walk.finished) << "seed " << seed;
    }
    // The content keeps dead ends rare: far fewer than one per run.
    EXPECT_LE(dead_ends, QUENNOR_RANDOM_WALK_SEEDS / 2 + 1) << "finished " << finished << ", cut short " << over;
}

}  // namespace
}  // namespace quennor
