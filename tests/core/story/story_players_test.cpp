// Every simulated player brings the packaged story to an end on a few seeds: a story ending, death or
// insanity, never a stuck or refused walk.

#include "tests/support/story_players.h"

#include <gtest/gtest.h>

#include "core/data/game_data.h"
#include "core/data/story_database.h"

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
            EXPECT_EQ(run.outcome.rfind("failed", 0), std::string::npos)
                << testing::policy_name(policy) << " seed " << seed << ": " << run.outcome;
            EXPECT_GT(run.actions, 0) << testing::policy_name(policy) << " seed " << seed;
        }
    }
}

}  // namespace
}  // namespace quennor
