/*
 * Exercises SeasonDecay and SeasonRest directly on a small run, with no scene or StoryRunner
 * around them. The fixture's start() builds a fresh run from a list of card ids, and the tests
 * then compare the deck, the health and sanity, or the random generator's state before and after a
 * call. Both classes are used through static functions that are handed the run and the card
 * database, so what carries over from one call to the next sits in the fixture's run.
 */
#include <gtest/gtest.h>

#include "core/run_state.h"
#include "core/story/season_decay.h"
#include "core/story/season_rest.h"
#include "tests/support/run_content.h"

namespace quennor {
namespace {

using Choice = SeasonRest::Choice;

class SeasonRulesTest : public ::testing::Test {
protected:
    // The balance goes into the member before the run is built from it, so the object handed to
    // RunState lasts as long as the fixture. The seed is fixed, so two starts with the same deck
    // draw alike.
    void start(const std::vector<std::string>& deck, BalanceData with = testing::RunContent::balance()) {
        balance = std::move(with);
        run = std::make_unique<RunState>(balance, content.cards(), "tester", deck, 7);
    }
    [[nodiscard]] std::vector<std::string> ids() const {
        std::vector<std::string> found;
        for (const auto& card : run->deck().all_cards()) {
            found.push_back(card->card_id() + (card->upgraded() ? "+" : ""));
        }
        return found;
    }
    // Takes the first match in deck order and gives null when the deck holds no such card.
    [[nodiscard]] CardRef first(const std::string& id) const {
        for (const auto& card : run->deck().all_cards()) {
            if (card->card_id() == id) {
                return card;
            }
        }
        return nullptr;
    }

    // Members are destroyed in reverse order, so run goes before the balance and the cards it was
    // built from.
    testing::RunContent content;
    BalanceData balance;
    std::unique_ptr<RunState> run;
};

TEST_F(SeasonRulesTest, DecayTurnsAtMostCountCandidatesGreyWithOneDrawEach) {
    start({"bright", "strike", "bright", "bright"});
    const auto before = run->rng().state();
    EXPECT_TRUE(SeasonDecay::apply(*run, content.cards(), 0).empty());
    // Asking for zero cards must not even draw, or the run's later random results would shift.
    EXPECT_EQ(run->rng().state(), before);

    auto decayed = SeasonDecay::apply(*run, content.cards(), 2);
    ASSERT_EQ(decayed.size(), 2U);
    for (const auto& card : decayed) {
        EXPECT_EQ(card->card_id(), "bright_grey");
    }
    // Three bright cards less two leaves one: strike is no candidate, and neither is a card that
    // has already turned grey.
    EXPECT_EQ(SeasonDecay::candidates(*run, content.cards()).size(), 1U);

    // More asked for than there are candidates: the last one decays and nothing else is touched.
    EXPECT_EQ(SeasonDecay::apply(*run, content.cards(), 5).size(), 1U);
    EXPECT_TRUE(SeasonDecay::candidates(*run, content.cards()).empty());
    const auto left = ids();
    EXPECT_EQ(std::count(left.begin(), left.end(), "strike"), 1);
}

TEST_F(SeasonRulesTest, DecayDrawsOneIndexOverTheWholePoolPerCard) {
    for (std::int64_t seed = 1; seed <= 20; ++seed) {
        balance = testing::RunContent::balance();
        run = std::make_unique<RunState>(balance, content.cards(), "tester",
                                         std::vector<std::string>{"bright", "strike", "bright", "bright"}, seed);
        auto pool = SeasonDecay::candidates(*run, content.cards());
        // A copy of the generator foretells the draws without moving the run's own.
        Rng probe = run->rng();
        std::vector<CardRef> expected;
        while (expected.size() < 2) {
            // The upper bound is the last index: with three candidates the first draw covers 0 to
            // 2, the second 0 to 1.
            auto pick = static_cast<std::size_t>(probe.draw(std::int64_t{0}, static_cast<std::int64_t>(pool.size()) - 1));
            expected.push_back(pool[pick]);
            // Erasing keeps the remaining cards in order, so the next index means the same card
            // here as it does in apply().
            pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(pick));
        }
        EXPECT_EQ(SeasonDecay::apply(*run, content.cards(), 2), expected) << seed;
        // Equal states show that apply() made these two draws and no others.
        EXPECT_EQ(run->rng().state(), probe.state());
    }
}

TEST_F(SeasonRulesTest, DecayIsTheSameForTheSameSeed) {
    start({"bright", "bright", "strike", "bright", "bright"});
    std::vector<int> first_ids;
    for (const auto& card : SeasonDecay::apply(*run, content.cards(), 2)) {
        // The cards that decay here all end with the same card id, so only the instance id tells
        // which copies were picked.
        first_ids.push_back(card->instance_id());
    }
    start({"bright", "bright", "strike", "bright", "bright"});
    std::vector<int> again;
    for (const auto& card : SeasonDecay::apply(*run, content.cards(), 2)) {
        again.push_back(card->instance_id());
    }
    EXPECT_EQ(first_ids, again);
}

TEST_F(SeasonRulesTest, ChoicesOnOfferFollowTheDeck) {
    start({"strike"});
    EXPECT_EQ(SeasonRest::available(*run, content.cards()), (std::vector{Choice::HEALTH, Choice::SANITY}));
    start({"guard", "m_one"});
    EXPECT_EQ(SeasonRest::available(*run, content.cards()),
              (std::vector{Choice::HEALTH, Choice::SANITY, Choice::REMOVE_MADNESS, Choice::UPGRADE}));
    ASSERT_TRUE(SeasonRest::apply(*run, content.cards(), balance, Choice::UPGRADE, first("guard")));
    // An upgraded card is not upgradable again.
    EXPECT_TRUE(SeasonRest::upgradable(*run, content.cards()).empty());
    EXPECT_FALSE(SeasonRest::apply(*run, content.cards(), balance, Choice::UPGRADE, first("guard")));
    EXPECT_EQ(SeasonRest::available(*run, content.cards()),
              (std::vector{Choice::HEALTH, Choice::SANITY, Choice::REMOVE_MADNESS}));
}

TEST_F(SeasonRulesTest, HealthAmountDropsTheRemainder) {
    auto with = testing::RunContent::balance();
    with.max_health = 35;
    start({"strike"}, with);
    struct Case {
        int percent;
        int expected;
    };
    for (const Case& c : {Case{50, 17}, Case{0, 0}, Case{100, 35}, Case{-1, 12} /* the balance's 35 % */}) {
        // 50 % of 35 is 17.5, which becomes 17; with -1 the balance's own percentage gives 12.25,
        // which becomes 12.
        EXPECT_EQ(SeasonRest::health_amount(*run, balance, c.percent), c.expected) << c.percent;
    }
    run->lose_health(30);
    ASSERT_TRUE(SeasonRest::apply(*run, content.cards(), balance, Choice::HEALTH, nullptr, 50));
    // 35 less 30 leaves 5, and the rest adds 17.
    EXPECT_EQ(run->health(), 22);
    // Capped at the maximum.
    ASSERT_TRUE(SeasonRest::apply(*run, content.cards(), balance, Choice::HEALTH, nullptr, 100));
    EXPECT_EQ(run->health(), 35);
}

TEST_F(SeasonRulesTest, SanityTakesTheGivenAmountOrTheBalances) {
    start({"strike"});
    run->lose_sanity(30);
    const int low = run->sanity();
    ASSERT_TRUE(SeasonRest::apply(*run, content.cards(), balance, Choice::SANITY));
    EXPECT_EQ(run->sanity(), low + 15);
    // The -1 only fills the place of the health percentage; the sanity amount comes after it. An
    // amount of 0 is taken as it stands, while leaving it out gives the balance's 15.
    ASSERT_TRUE(SeasonRest::apply(*run, content.cards(), balance, Choice::SANITY, nullptr, -1, 2));
    EXPECT_EQ(run->sanity(), low + 17);
    ASSERT_TRUE(SeasonRest::apply(*run, content.cards(), balance, Choice::SANITY, nullptr, -1, 0));
    EXPECT_EQ(run->sanity(), low + 17);
}

TEST_F(SeasonRulesTest, RemovingMadnessNeedsAMadnessCard) {
    start({"strike", "m_one"});
    const auto before = ids();
    // No card and a card of the wrong kind are both refused, and neither may change the deck.
    EXPECT_FALSE(SeasonRest::apply(*run, content.cards(), balance, Choice::REMOVE_MADNESS));
    EXPECT_FALSE(SeasonRest::apply(*run, content.cards(), balance, Choice::REMOVE_MADNESS, first("strike")));
    EXPECT_EQ(ids(), before);
    EXPECT_TRUE(SeasonRest::apply(*run, content.cards(), balance, Choice::REMOVE_MADNESS, first("m_one")));
    EXPECT_EQ(ids(), std::vector<std::string>{"strike"});
    // No Madness left: the choice is no longer on offer.
    EXPECT_FALSE(SeasonRest::apply(*run, content.cards(), balance, Choice::REMOVE_MADNESS, first("strike")));
}

TEST_F(SeasonRulesTest, AnOverRunRestsNoMore) {
    start({"strike"});
    run->lose_health(100);
    ASSERT_TRUE(run->is_over());
    EXPECT_FALSE(SeasonRest::apply(*run, content.cards(), balance, Choice::HEALTH));
}

TEST_F(SeasonRulesTest, ChoiceNamesAreExactlyLowerCase) {
    EXPECT_EQ(SeasonRest::choice_named("remove_madness"), Choice::REMOVE_MADNESS);
    EXPECT_EQ(SeasonRest::choice_name(Choice::UPGRADE), "upgrade");
    // The match is case-sensitive.
    EXPECT_FALSE(SeasonRest::choice_named("Health"));
    EXPECT_FALSE(SeasonRest::choice_named("HEALTH"));
    EXPECT_FALSE(SeasonRest::choice_named(""));
}

}  // namespace
}  // namespace quennor
