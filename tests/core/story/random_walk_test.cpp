// Whole stories and Expeditions on the packaged content, driven only by listed legal actions, then replayed.

#include "tests/support/random_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "core/achievements/achievement_database.h"
#include "core/data/game_data.h"
#include "core/data/lore_database.h"
#include "core/data/story_database.h"
#include "core/expedition/expedition_database.h"
#include "core/story/story_runner.h"
#include "core/tips/tip_database.h"
#include "platform/log.h"
#include "tests/support/run_trackers.h"

#ifndef QUENNOR_RANDOM_WALK_SEEDS
#define QUENNOR_RANDOM_WALK_SEEDS 12
#endif
#ifndef QUENNOR_FINALE_WALK_SEEDS
#define QUENNOR_FINALE_WALK_SEEDS 200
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

// Every announcement names something the content has: an achievement, a lore entry or a tip.
bool known(const std::string& line, const GameData& data) {
    const auto space = line.find(' ');
    const std::string kind = line.substr(0, space);
    std::string id = line.substr(space + 1);
    if (kind == "note") {
        return data.tips->has_tip(id.substr(0, id.find(' ')));
    }
    if (kind == "lore") {
        return data.lore->get_entry(id) != nullptr;
    }
    return kind == "achievement" && data.achievements->get_achievement(id) != nullptr;
}

TEST(RandomWalkTest, TrackersFollowingAWalkAnnounceOnlyKnownThingsAndAReplayAnnouncesTheSame) {
    auto data = GameData::load_all();
    ASSERT_TRUE(data->issues.empty());
    const StoryData& story = *data->stories->get_all().front();

    std::size_t announced = 0;
    std::size_t earned = 0;
    for (std::int64_t seed = 1; seed <= QUENNOR_RANDOM_WALK_SEEDS; ++seed) {
        log::Capture capture;
        testing::RunTrackers walked(*data);
        auto walk = testing::random_walk(story, *data, seed * 7919, seed, 20000,
                                         [&](StoryRunner& runner) { walked.attach(runner); });
        walked.detach();
        ASSERT_EQ(walk.failure, "") << "seed " << seed;
        for (const std::string& line : walked.announced()) {
            EXPECT_TRUE(known(line, *data)) << "seed " << seed << ": " << line;
        }
        announced += walked.announced().size();
        earned += walked.profile().achievements().size();

        testing::RunTrackers replayed(*data);
        auto again = testing::replay(story, *data, seed * 7919, walk.actions,
                                     [&](StoryRunner& runner) { replayed.attach(runner); });
        replayed.detach();
        ASSERT_EQ(again.failure, "") << "seed " << seed;
        EXPECT_EQ(replayed.announced(), walked.announced()) << "seed " << seed;
        EXPECT_EQ(replayed.profile().to_document(), walked.profile().to_document()) << "seed " << seed;
        EXPECT_EQ(capture.err(), std::vector<std::string>{}) << "seed " << seed;
    }
    // At the least every run starts with its first note, and some walk earns something.
    EXPECT_GE(announced, static_cast<std::size_t>(QUENNOR_RANDOM_WALK_SEEDS));
    EXPECT_GT(earned, 0U);
}

TEST(RandomWalkTest, ExpeditionsEndThroughListedActionsAndReplayAlike) {
    auto data = GameData::load_all();
    ASSERT_TRUE(data->issues.empty());
    ASSERT_NE(data->expeditions, nullptr);
    ASSERT_FALSE(data->expeditions->get_all().empty());
    const auto start = testing::everything_unlocked(*data, *data->expeditions->get_all().front());

    // Enough walks, even in the short sanitizer run, that some of them get past the first act.
    constexpr std::int64_t SEEDS = std::max<std::int64_t>(QUENNOR_RANDOM_WALK_SEEDS, 12);
    int dead_ends = 0;
    int acts_reached = 0;
    for (std::int64_t seed = 1; seed <= SEEDS; ++seed) {
        auto walk = testing::random_walk(start, *data, seed * 104729, seed);
        ASSERT_EQ(walk.failure, "") << "seed " << seed;
        ASSERT_TRUE(walk.finished || walk.over) << "seed " << seed;
        dead_ends += walk.dead_ends;
        acts_reached += walk.runner->expedition()->act + 1;

        auto again = testing::replay(start, *data, seed * 104729, walk.actions);
        ASSERT_EQ(again.failure, "") << "seed " << seed;
        EXPECT_EQ(again.state, walk.state) << "seed " << seed;
    }
    EXPECT_LE(dead_ends, SEEDS / 2 + 1);
    // The walker gets past the first act now and then; a walk that never leaves act one would hide the rest.
    EXPECT_GT(acts_reached, SEEDS);
}

// A location with a finale never leaves the player with nothing to do: the escape would end its scene with
// the finale unplayed. The walker steps back and plays on when a run is lost, so it reaches the last season
// often and from many states. Dead ends elsewhere stay rare; their count is printed. The seeds are walked in
// four parts, so that a parallel test run spreads them.
class FinaleWalkTest : public ::testing::TestWithParam<int> {};

TEST_P(FinaleWalkTest, BacktrackingWalksMeetNoDeadEndAtAFinale) {
    auto data = GameData::load_all();
    ASSERT_TRUE(data->issues.empty());
    const StoryData& story = *data->stories->get_all().front();

    constexpr int PARTS = 4;
    constexpr int WALKS = (QUENNOR_FINALE_WALK_SEEDS + PARTS - 1) / PARTS;
    int dead_ends = 0;
    int finales = 0;
    int finished = 0;
    int backtracks = 0;
    for (std::int64_t seed = GetParam() * WALKS + 1; seed <= (GetParam() + 1) * WALKS; ++seed) {
        const auto walk = testing::backtracking_walk(story, *data, seed * 7919, seed, 16, 2);
        ASSERT_EQ(walk.failure, "") << "seed " << seed;
        ASSERT_EQ(walk.finale_dead_ends, 0) << "seed " << seed << " at " << walk.finale_location;
        dead_ends += walk.dead_ends;
        finished += walk.finished ? 1 : 0;
        finales += walk.reached_finale ? 1 : 0;
        backtracks += walk.backtracks;
    }
    std::printf("%d walks: %d reached a finale, %d finished, %d steps back, %d dead ends away from a finale\n", WALKS,
                finales, finished, backtracks, dead_ends);
    // About 28 % of the walks reach the last season's finale; a fifth keeps a small sample's part clear of it.
    EXPECT_GT(finales, WALKS / 5);
    EXPECT_LE(dead_ends, WALKS / 20 + 1);
}

INSTANTIATE_TEST_SUITE_P(Parts, FinaleWalkTest, ::testing::Range(0, 4));

}  // namespace
}  // namespace quennor
