/*
 * Checks how a card reward is built, drawn, taken and saved, and which achievement cards a profile
 * adds to an Expedition. Content, balance and archetype give a pool of weighted ids, a draw turns
 * it into choices, and taking one puts the card into the run's discard pile. The tests compare
 * generator states before and after, because one extra roll would shift what the run draws later.
 */
#include "core/rewards/card_reward.h"

#include <gtest/gtest.h>

#include "core/rewards/card_pools.h"
#include "core/profile/player_profile.h"
#include "core/run_state.h"
#include "platform/log.h"
#include "tests/support/run_content.h"
#include "tests/support/run_events.h"

namespace quennor {
namespace {

class CardRewardTest : public ::testing::Test {
protected:
    CardRewardTest() : _balance(testing::RunContent::balance()), _run(_balance, _content.cards(), "tester", {}, 3) {}

    static std::vector<std::string> ids(const CardReward::Pool& pool) {
        std::vector<std::string> out;
        for (const auto& [id, weight] : pool) {
            out.push_back(id + ":" + std::to_string(weight));
        }
        return out;
    }

    // Declared ahead of _run, which is built from the card database and the balance; members are
    // initialised in declaration order.
    testing::RunContent _content;
    BalanceData _balance;
    RunState _run;
};

TEST_F(CardRewardTest, PoolKeepsTheArchetypeAndNeutralCardsWithARarityWeight) {
    struct Case {
        std::string archetype;
        std::vector<std::string> unlocked;
        CardReward::Weights weights;
        std::vector<std::string> pool;
    };
    // A non-empty weight map also filters: with just rare at 5, the surveyor gets vision and the
    // unlocked relic, while the doctor gets nothing from the same input. An empty map gives 60, 30
    // and 10.
    const std::vector<Case> cases = {
        // Neutral commons weigh 60, burn is uncommon; mystery and bright are neutral too. Madness cards never.
        {"surveyor", {}, {}, {"strike:60", "guard:60", "keep:60", "burn:30", "mystery:60", "vision:10", "bright:60",
                              "bright_grey:60"}},
        {"surveyor", {"relic"}, {{"rare", 5}}, {"vision:5", "relic:5"}},
        {"doctor", {"relic"}, {{"rare", 5}}, {}},
        {"doctor", {}, {{"common", 1}}, {"strike:1", "guard:1", "keep:1", "mystery:1", "scalpel:1", "bright:1",
                                         "bright_grey:1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archetype);
        EXPECT_EQ(ids(CardReward::pool(_content.cards(), _balance, c.archetype, c.unlocked, c.weights)), c.pool);
    }
}

TEST_F(CardRewardTest, WeightedDrawWalksThePoolWithOneRollPerChoiceAndNoRepeats) {
    for (std::int64_t seed = 0; seed < 20; ++seed) {
        Rng rng(seed);
        Rng probe(seed);
        // The weights 5 and 1 sum to 6, so rolls 1 to 5 fall on a and 6 falls on b. The twin makes
        // the single roll that the draw may use.
        const auto roll = probe.draw(1, 6);
        auto drawn = CardReward::draw({{"a", 5}, {"b", 1}}, 1, rng);
        EXPECT_EQ(drawn, std::vector<std::string>{roll <= 5 ? "a" : "b"}) << roll;
        EXPECT_EQ(rng.state(), probe.state());
    }
    Rng rng(4);
    auto all = CardReward::draw({{"a", 5}, {"b", 1}, {"c", 2}}, 5, rng);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"a", "b", "c"}));
    const auto before = rng.state();
    EXPECT_TRUE(CardReward::draw({}, 3, rng).empty());
    // A total weight of zero leaves nothing to roll for, so the generator has to stay where it
    // was.
    EXPECT_TRUE(CardReward::draw({{"zero", 0}}, 3, rng).empty());
    EXPECT_EQ(rng.state(), before);
}

TEST_F(CardRewardTest, OfferTakeAndSkip) {
    testing::RunEvents events;
    events.watch(_run.transformer());
    auto reward = CardReward::offer(_run, _content.cards(), _balance, "doctor", {}, {{"uncommon", 1}, {"rare", 1}});
    EXPECT_EQ(reward.choices(), std::vector<std::string>{"burn"}) << "the pool holds only one card";
    log::Capture capture;
    EXPECT_EQ(reward.take(1), nullptr);
    // An index past the end leaves the reward open, so take(0) can still succeed.
    EXPECT_FALSE(reward.taken());
    auto card = reward.take(0);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(_run.deck().pile_of(card), DeckState::Pile::DISCARD);
    EXPECT_EQ(reward.take(0), nullptr);
    // A skipped reward without choices is reported as used up, not as lacking choice 0, so that
    // state is tested before the index.
    auto skipped = CardReward::none(_run);
    skipped.skip();
    EXPECT_EQ(skipped.take(0), nullptr);
    EXPECT_EQ(capture.err(), (std::vector<std::string>{"CardReward: no choice 1",
                                                       "CardReward: the reward was already taken or skipped",
                                                       "CardReward: the reward was already taken or skipped"}));
    EXPECT_EQ(events.lines, std::vector<std::string>{"inserted burn#1 discard reward"});
}

TEST_F(CardRewardTest, SavedRewardOffersTheSameChoicesWithoutDrawing) {
    auto reward = CardReward::offer(_run, _content.cards(), _balance, "surveyor");
    EXPECT_EQ(reward.choices().size(), 3u);
    const Json saved = reward.to_save();
    const auto before = _run.rng().state();
    auto restored = CardReward::restored(saved, _run);
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(restored->choices(), reward.choices());
    EXPECT_FALSE(restored->taken());
    EXPECT_EQ(_run.rng().state(), before);
    EXPECT_EQ(restored->to_save(), saved);
    log::Capture capture;
    // The first document has a number where a card id belongs and the second lacks the taken flag;
    // each adds one error line.
    EXPECT_FALSE(CardReward::restored(Json{{"choices", {1}}, {"taken", false}}, _run).has_value());
    EXPECT_FALSE(CardReward::restored(Json{{"choices", Json::array()}}, _run).has_value());
    EXPECT_EQ(capture.err().size(), 2u);
}

TEST(CardPoolsTest, ExpeditionPoolListsAchievementCardsOfTheProfileOnce) {
    testing::RunContent content;
    PlayerProfile profile;
    EXPECT_TRUE(profile.unlock("relic"));
    EXPECT_TRUE(profile.unlock("strike"));
    EXPECT_TRUE(profile.unlock("gone"));
    EXPECT_FALSE(profile.unlock("relic"));
    // unlock() takes an id without a card database, so strike and gone are accepted above and
    // dropped here.
    EXPECT_EQ(CardPools::expedition_unlocked(profile, content.cards()), std::vector<std::string>{"relic"});
}

}  // namespace
}  // namespace quennor
