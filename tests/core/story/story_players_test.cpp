// Every simulated player brings the packaged story and Expedition to an end on a few seeds: an ending, death
// or insanity, never a stuck or refused walk.

#include "tests/support/story_players.h"

#include <gtest/gtest.h>

#include "core/data/game_data.h"
#include "core/data/story_database.h"
#include "core/expedition/expedition_database.h"

namespace quennor {
namespace {

TEST(StoryPlayersTest, EveryPlayersRunsEnd) {
    auto data = GameData::load_all();
    ASSERT_TRUE(data->issues.empty());
    const auto stories = data->stories->get_all();
    ASSERT_FALSE(stories.empty());
    for (testing::Policy policy : testing::POLICIES) {
        for (std::int64_t seed = 1; seed <= 3; ++seed) {
            const testing::PlayedRun run = testing::play_story(*stories.front(), *data, policy, seed * 104729, seed);
            // rfind from position 0 can match only at the very beginning, so this asks whether the
            // outcome starts with "failed"; the same word further on would not count.
            EXPECT_EQ(run.outcome.rfind("failed", 0), std::string::npos)
                << testing::policy_name(policy) << " seed " << seed << ": " << run.outcome;
            // A run that ended without a single action would pass the check above, so the count is
            // looked at too.
            EXPECT_GT(run.actions, 0) << testing::policy_name(policy) << " seed " << seed;
        }
    }
}

TEST(StoryPlayersTest, EveryPlayersExpeditionsEnd) {
    auto data = GameData::load_all();
    ASSERT_TRUE(data->issues.empty());
    ASSERT_NE(data->expeditions, nullptr);
    ASSERT_FALSE(data->expeditions->get_all().empty());
    // Built once and handed to each run below, so all policies and seeds begin from the same
    // unlocked start.
    const auto start = testing::everything_unlocked(*data, *data->expeditions->get_all().front());
    for (testing::Policy policy : testing::POLICIES) {
        for (std::int64_t seed = 1; seed <= 3; ++seed) {
            const testing::PlayedRun run = testing::play_expedition(start, *data, policy, seed * 104729, seed);
            EXPECT_EQ(run.outcome.rfind("failed", 0), std::string::npos)
                << testing::policy_name(policy) << " seed " << seed << ": " << run.outcome;
            // A run that reaches the Expedition's end must have recorded at least one season end;
            // with another outcome the list may be empty.
            EXPECT_FALSE(run.season_ends.empty() && run.outcome == testing::EXPEDITION_END)
                << testing::policy_name(policy) << " seed " << seed;
        }
    }
}

}  // namespace
}  // namespace quennor
