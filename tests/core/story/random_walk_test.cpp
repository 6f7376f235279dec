// Whole stories and Expeditions on the packaged content, driven only by listed legal actions, then replayed.

#include "tests/support/random_walk.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/data/game_data.h"
#include "core/data/story_database.h"
#include "core/expedition/expedition_database.h"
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
        EXPECT_EQ(again.state, walk.state) << "seed " << seed;
    }
    // The content keeps dead ends rare: far fewer than one per run.
    EXPECT_LE(dead_ends, QUENNOR_RANDOM_WALK_SEEDS / 2 + 1) << "finished " << finished << ", cut short " << over;
}

TEST(RandomWalkTest, ExpeditionsEndThroughListedActionsAndReplayAlike) {
    auto data = GameData::load_all();
    ASSERT_TRUE(data->issues.empty());
    ASSERT_NE(data->expeditions, nullptr);
    ASSERT_FALSE(data->expeditions->get_all().empty());
    const auto start = testing::everything_unlocked(*data, *data->expeditions->get_all().front());

    int dead_ends = 0;
    int acts_reached = 0;
    for (std::int64_t seed = 1; seed <= QUENNOR_RANDOM_WALK_SEEDS; ++seed) {
        auto walk = testing::random_walk(start, *data, seed * 104729, seed);
        ASSERT_EQ(walk.failure, "") << "seed " << seed;
        ASSERT_TRUE(walk.finished || walk.over) << "seed " << seed;
        dead_ends += walk.dead_ends;
        acts_reached += walk.runner->expedition()->act + 1;

        auto again = testing::replay(start, *data, seed * 104729, walk.actions);
        ASSERT_EQ(again.failure, "") << "seed " << seed;
        EXPECT_EQ(again.state, walk.state) << "seed " << seed;
    }
    EXPECT_LE(dead_ends, QUENNOR_RANDOM_WALK_SEEDS / 2 + 1);
    // The walker gets past the first act now and then; a walk that never leaves act one would hide the rest.
    EXPECT_GT(acts_reached, QUENNOR_RANDOM_WALK_SEEDS);
}

}  // namespace
}  // namespace quennor
