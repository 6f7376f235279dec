/*
 * Covers the rules of a single run: health and sanity with their limits, madness thresholds,
 * clues, gold, curiosity, the pocket, the starting deck and saving. Most tests drive a run through
 * its public methods and compare the event lines it emitted, so the order of events counts as much
 * as the values. Where chance decides, a copy of the run's generator or a fresh one with the same
 * seed is stepped in parallel to predict the result. Saves are checked by restoring them and then
 * taking the same steps on both runs.
 */
#include "core/run_state.h"

#include <gtest/gtest.h>

#include "core/data/investigator_data.h"
#include "core/data/location_card_data.h"
#include "platform/log.h"
#include "tests/support/run_content.h"
#include "tests/support/run_events.h"

namespace quennor {
namespace {

using Outcome = RunState::Outcome;
using Pile = DeckState::Pile;

class RunStateTest : public ::testing::Test {
protected:
    // Three starting cards take the instance ids 1 to 3, so the first madness card becomes #4.
    // Events are watched on the run alone; a test that wants the lines of the deck or the
    // transformer has to watch those itself.
    std::unique_ptr<RunState> make_run(int max_sanity = 40, std::vector<int> thresholds = {75, 50, 25}) {
        BalanceData balance = testing::RunContent::balance();
        balance.max_sanity = max_sanity;
        balance.madness_threshold_percents = std::move(thresholds);
        auto run = std::make_unique<RunState>(balance, _content.cards(), "tester",
                                              std::vector<std::string>{"strike", "guard", "keep"}, 99);
        _events.watch(*run);
        return run;
    }
    // Gives null for a card of another type, so a test must check the result before it relies on
    // it.
    RunState::Item item(const std::string& id) {
        return std::dynamic_pointer_cast<const LocationItemData>(_content.locations().get_card(id));
    }

    testing::RunContent _content;
    testing::RunEvents _events;
};

TEST_F(RunStateTest, SanityLossesCrossEachThresholdOnceWithOneMadnessCardAndOneDrawEach) {
    struct Case {
        int max_sanity;
        std::vector<int> losses;
        std::vector<int> crossed;  // madness_triggered() at the end
        int madness_cards;
    };
    // For a maximum of 40 the thresholds lie at 30, 20 and 10, and reaching one exactly is enough.
    // In the last case sanity goes 30, 20, 20, 10: the loss of 0 adds no card.
    const std::vector<Case> cases = {
        {40, {31}, {75, 50, 25}, 3},      // 40 -> 9: all three in one loss
        {65, {32}, {75}, 1},              // 33 lies above 32.5
        {65, {33}, {75, 50}, 2},          // 32 has crossed 50 %
        {40, {10}, {75}, 1},              // exactly 30 = 75 % of 40
        {40, {9}, {}, 0},
        {40, {0}, {}, 0},
        {40, {10, 10, 0, 10}, {75, 50, 25}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "max " << c.max_sanity << " first loss " << c.losses.front());
        auto run = make_run(c.max_sanity);
        for (int loss : c.losses) {
            run->lose_sanity(loss);
        }
        EXPECT_EQ(run->madness_triggered(), c.crossed);
        EXPECT_EQ(run->madness_cards(), c.madness_cards);
        EXPECT_EQ(run->deck().pile_size(Pile::DISCARD), c.madness_cards);
        // The event recorder outlives the run of each case, so its lines are dropped before the
        // next one.
        _events.clear();
    }
}

TEST_F(RunStateTest, OneLossEmitsOneChangeThenTheMadnessCardsHighestFirst) {
    auto run = make_run();
    _events.watch(run->deck());
    _events.watch(run->transformer());
    std::vector<std::string> expected = {"sanity 40->9"};
    // Each threshold draws from the random source in turn, so the expected cards come from a twin of it.
    Rng probe = run->rng();
    // Ids 1 to 3 belong to the starting deck.
    int id = 4;
    for (int percent : {75, 50, 25}) {
        // Each threshold makes one draw over the indices 0 and 1. The highest percentage goes
        // first, so changing that order would hand the cards to other thresholds.
        const std::string card = run->balance().madness_pool[static_cast<std::size_t>(probe.draw(0, 1))];
        const std::string text = card + "#" + std::to_string(id++);
        expected.push_back("added " + text + " discard");
        expected.push_back("inserted " + text + " discard madness");
        expected.push_back("madness " + std::to_string(percent) + " " + text);
    }
    EXPECT_EQ(run->lose_sanity(31), 31);
    EXPECT_EQ(_events.lines, expected);
    // Equal states show that the loss used the generator for these three picks and nothing else.
    EXPECT_EQ(run->rng().state(), probe.state());
}

TEST_F(RunStateTest, SanityZeroAddsTheRemainingCardsBeforeTheRunEndsAndFreezesHealthAndSanity) {
    auto run = make_run();
    run->lose_sanity(15);  // 25: past 75 % (30), not 50 % (20)
    _events.clear();
    Rng probe = run->rng();
    const auto& pool = run->balance().madness_pool;
    const std::string first = pool[static_cast<std::size_t>(probe.draw(0, 1))];
    const std::string second = pool[static_cast<std::size_t>(probe.draw(0, 1))];
    // The return value is what was really lost: 25 of the 100 asked for. Card #4 came with the
    // first loss, so the remaining two are #5 and #6.
    EXPECT_EQ(run->lose_sanity(100), 25);
    EXPECT_EQ(_events.lines, (std::vector<std::string>{"sanity 25->0", "madness 50 " + first + "#5",
                                                       "madness 25 " + second + "#6", "ended insanity"}));
    EXPECT_TRUE(run->is_over());
    _events.clear();
    EXPECT_EQ(run->lose_sanity(1), 0);
    EXPECT_EQ(run->gain_sanity(5), 0);
    EXPECT_EQ(run->gain_health(5), 0);
    EXPECT_EQ(run->lose_health(5), 0);
    // Gold, clues and story events still change after the end, and the refused sanity and health
    // calls above leave no event line.
    run->gain_gold(3);
    run->gain_clues(1);
    run->record_story_event("after");
    EXPECT_EQ(_events.lines, (std::vector<std::string>{"gold 10->13", "clues 2->3", "event after"}));
    EXPECT_EQ(run->outcome(), Outcome::INSANITY);
}

TEST_F(RunStateTest, GainingSanityBackReArmsAThresholdAndKeepsItsCard) {
    auto run = make_run();
    run->lose_sanity(10);  // 30: 75 %
    // The gain stops at the maximum of 40 and returns the 10 really gained. Being above 30 again
    // clears the 75 % entry, so the next loss to 30 adds a second card beside the first.
    EXPECT_EQ(run->gain_sanity(100), 10);
    EXPECT_TRUE(run->madness_triggered().empty());
    run->lose_sanity(10);
    EXPECT_EQ(run->madness_cards(), 2);
    EXPECT_EQ(run->madness_triggered(), std::vector<int>{75});
}

TEST_F(RunStateTest, DeathEndsTheRunOnceAndOnlyHealthAndSanityFreeze) {
    auto run = make_run();
    EXPECT_EQ(run->lose_health(20), 20);
    // From 30 health, a gain of 100 is cut to the 20 that fit below the maximum of 50.
    EXPECT_EQ(run->gain_health(100), 20);
    EXPECT_EQ(run->lose_health(80), 50);
    EXPECT_EQ(_events.lines, (std::vector<std::string>{"health 50->30", "health 30->50", "health 50->0", "ended death"}));
    EXPECT_EQ(run->lose_sanity(5), 0);
    EXPECT_EQ(run->gain_health(5), 0);
    EXPECT_EQ(run->outcome(), Outcome::DEATH);
}

TEST_F(RunStateTest, CluesGoldAndCuriosityEmitOnlyOnRealChanges) {
    auto run = make_run();
    log::Capture capture;
    // The run starts with 2 clues and 10 gold. Spending 0 succeeds without an event, asking for
    // more than there is fails without an error line, and a negative amount is both refused and
    // logged.
    EXPECT_TRUE(run->spend_clues(0));
    EXPECT_FALSE(run->spend_clues(5));
    EXPECT_FALSE(run->spend_gold(-1));
    run->gain_clues(0);
    run->gain_curiosity(-2);
    EXPECT_EQ(run->lose_health(-3), 0);
    EXPECT_TRUE(run->spend_clues(2));
    EXPECT_TRUE(run->spend_gold(10));
    run->gain_curiosity(4);
    run->record_story_event("met");
    run->record_story_event("met");
    // An empty name and a repeated one are ignored, neither with an error line.
    run->record_story_event("");
    EXPECT_EQ(_events.lines, (std::vector<std::string>{"clues 2->0", "gold 10->0", "curiosity 0->4", "event met"}));
    EXPECT_EQ(capture.err(), (std::vector<std::string>{"RunState: amount must not be negative (got -1)",
                                                       "RunState: amount must not be negative (got -2)",
                                                       "RunState: amount must not be negative (got -3)"}));
    EXPECT_EQ(run->story_events(), std::vector<std::string>{"met"});
    EXPECT_TRUE(run->has_story_event("met"));
}

TEST_F(RunStateTest, PocketKeepsOneItemAndAnnouncesEachChange) {
    auto run = make_run();
    auto lamp = item("ferry_lamp");
    auto coin = item("chapel_coin");
    ASSERT_TRUE(lamp && coin);
    EXPECT_EQ(run->take_pocket(), nullptr);
    EXPECT_EQ(run->swap_pocket(lamp), nullptr);
    // Unlike swap_pocket(), this refuses when the pocket is full, and emits nothing.
    EXPECT_FALSE(run->pocket_card(coin));
    EXPECT_EQ(run->swap_pocket(coin), lamp);
    // Swapping in null is no way to empty the pocket: nothing comes back, and the coin is still
    // there for take_pocket().
    EXPECT_EQ(run->swap_pocket(nullptr), nullptr);
    EXPECT_EQ(run->take_pocket(), coin);
    EXPECT_TRUE(run->pocket_card(lamp));
    EXPECT_EQ(_events.lines, (std::vector<std::string>{"pocket none->ferry_lamp", "pocket ferry_lamp->chapel_coin",
                                                       "pocket chapel_coin->none", "pocket none->ferry_lamp"}));
}

TEST_F(RunStateTest, LowValuesUseRealDivision) {
    auto run = make_run();
    BalanceData balance = testing::RunContent::balance();
    balance.max_health = 70;
    RunState seventy(balance, _content.cards(), "tester", {}, 1);
    seventy.lose_health(48);
    EXPECT_FALSE(seventy.is_health_low());  // 22
    // 21 of 70 and 12 of 40 are both exactly 30 %, and both count as low. 22 of 70 is about 31.4 %
    // and does not.
    seventy.lose_health(1);
    EXPECT_TRUE(seventy.is_health_low());  // 21
    EXPECT_FALSE(run->is_sanity_low());
    run->lose_sanity(28);
    EXPECT_TRUE(run->is_sanity_low());  // 12 of 40
}

TEST_F(RunStateTest, InvestigatorSetsDeckOrderIdsAndMaxima) {
    InvestigatorData investigator;
    investigator.id = "ada";
    investigator.max_health = 70;
    investigator.starting_deck = {{"strike", 2}, {"guard", 1}};
    auto run = RunState::for_investigator(investigator, testing::RunContent::balance(), _content.cards(), 5);
    EXPECT_EQ(run->max_health(), 70);
    EXPECT_EQ(run->health(), 70);
    EXPECT_EQ(run->max_sanity(), 40);
    EXPECT_EQ(run->clues(), 2);
    // Two strikes and one guard use the ids 1 to 3.
    EXPECT_EQ(run->card_factory().next_id(), 4);
    std::vector<std::string> ids;
    for (int i = 1; i <= 3; ++i) {
        auto pile = run->deck().get_pile(Pile::DRAW);
        bool found = std::any_of(pile.begin(), pile.end(), [i](const CardRef& c) { return c->instance_id() == i; });
        EXPECT_TRUE(found) << i;
    }
    // The starting shuffle is the run's first use of its random source.
    Rng fresh(5);
    // Shuffling the bare ids with the same seed moves them as the real cards were moved, because
    // the shuffle depends on the number of elements and not on their values.
    std::vector<int> order = {1, 2, 3};
    fresh.shuffle(order);
    EXPECT_EQ(run->rng().state(), fresh.state());
    EXPECT_EQ(run->deck().get_pile(Pile::DRAW)[0]->instance_id(), order[0]);
}

TEST_F(RunStateTest, SavedRunRestoresEverythingAndContinuesIdentically) {
    auto run = make_run();
    run->lose_sanity(12);
    run->lose_health(7);
    run->gain_curiosity(3);
    run->record_story_event("b_event");
    run->record_story_event("a_event");
    ASSERT_TRUE(run->pocket_card(item("ferry_lamp")));
    // The starting deck has three cards and the madness card went to the discard pile, so this
    // empties the draw pile and guard is sure to be in hand for the upgrade below.
    run->deck().draw(3);
    for (const auto& copy : run->deck().get_pile(Pile::HAND)) {
        if (copy->card_id() == "guard") {
            ASSERT_TRUE(run->transformer().upgrade(copy, CardTransformer::Reason::REST));
        }
    }
    const Json saved = run->to_save();
    EXPECT_EQ(saved["madness_triggered"], Json::array({75}));
    EXPECT_EQ(saved["pocket"], "ferry_lamp");

    log::Capture capture;
    auto restored = RunState::restored(run->balance(), _content.cards(), &_content.locations(), saved);
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_EQ(restored->to_save(), saved);
    ASSERT_NE(restored->pocket(), nullptr);
    EXPECT_EQ(restored->pocket()->id, "ferry_lamp");
    EXPECT_EQ(restored->story_events(), (std::vector<std::string>{"b_event", "a_event"}));

    // The same steps on both runs give the same cards and the same random state.
    for (auto* r : {run.get(), restored.get()}) {
        // The draw pile is empty here, so the next draw has to turn to the discard pile. The loss
        // then takes sanity from 28 to 8, past 20 and 10, which uses the generator twice more, and
        // the insert uses the next instance id.
        r->deck().discard_hand();
        r->deck().draw(4);
        r->lose_sanity(20);
        r->transformer().insert("strike", Pile::DRAW, CardTransformer::Reason::EFFECT);
    }
    EXPECT_EQ(restored->to_save(), run->to_save());
}

TEST_F(RunStateTest, MalformedSavedRunIsAnErrorLineAndNull) {
    auto run = make_run();
    const Json saved = run->to_save();
    // Each entry replaces one field of a valid save with a wrong type or an impossible value, such
    // as a maximum of -1 or a next id of 0.
    const std::vector<std::pair<std::string, Json>> cases = {
        {"health", "50"}, {"max_sanity", -1}, {"gold", 1e12}, {"outcome", "lost"}, {"madness_triggered", {"75"}},
        {"story_events", {1}}, {"next_instance_id", 0}, {"deck", Json::object()}, {"investigator_id", 3}};
    for (const auto& [key, value] : cases) {
        Json broken = saved;
        broken[key] = value;
        log::Capture capture;
        // Nothing was pocketed before saving, so the location database can be left out.
        EXPECT_EQ(RunState::restored(run->balance(), _content.cards(), nullptr, broken), nullptr) << key;
        ASSERT_FALSE(capture.err().empty()) << key;
        EXPECT_EQ(capture.err().back(), "RunState: saved run has no valid \"" + key + "\"");
    }
    log::Capture capture;
    EXPECT_EQ(RunState::restored(run->balance(), _content.cards(), nullptr, Json::array()), nullptr);
}

}  // namespace
}  // namespace quennor
