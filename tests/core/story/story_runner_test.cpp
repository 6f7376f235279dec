/*
 * Drives a StoryRunner through a small fixture story, mostly by handing JSON actions to
 * RunActions, and checks what the runner, its scene, fights, rewards and rests show afterwards.
 * The fixture keeps the runner and a log of its signals as strings. start() builds a runner and
 * connects that log; a test that makes its runner another way calls watch() itself if it reads the
 * log. play_until() moves a run along by taking listed actions until a condition holds, and
 * rebuilt() passes a runner through its saved form so that the copy can be compared with the
 * original.
 */
#include "core/story/story_runner.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/data/enemy_database.h"
#include "core/data/investigator_database.h"
#include "core/data/location_database.h"
#include "core/playtest/run_action_result.h"
#include "core/playtest/run_actions.h"
#include "core/story/dead_end.h"
#include "core/story/legal_actions.h"
#include "platform/log.h"
#include "tests/support/random_walk.h"
#include "tests/support/story_content.h"

namespace quennor {
namespace {

using Step = StoryRunner::Step;

class StoryRunnerTest : public ::testing::Test {
protected:
    // The log is connected after new_story() returns, so nothing emitted while the story is being
    // set up appears in it. events is not cleared here: a second start() adds to what the earlier
    // runner logged.
    void start(std::int64_t seed = 3) {
        runner = StoryRunner::new_story(content.story(), content.data(), seed);
        // Leaves start() on a null runner, before watch() would dereference it.
        ASSERT_NE(runner, nullptr);
        watch();
    }
    // Connects to the current runner only, so it is needed once for each new runner; a second call
    // on the same one would log its signals twice.
    void watch() {
        StoryRunner& r = *runner;
        r.location_started.connect(listener,
                                   [this](const LocationDeckData& l) { events.push_back("location " + l.id); });
        r.season_ended.connect(listener,
                               [this](const StorySeasonData& s) { events.push_back("season_ended " + s.id); });
        r.rest_offered.connect(listener, [this] { events.push_back("rest_offered"); });
        r.story_finished.connect(listener, [this] { events.push_back("story_finished"); });
        r.fight_started.connect(listener, [this](Combat&) { events.push_back("fight_started"); });
        r.reward_offered.connect(listener, [this](CardReward& reward) {
            // The number of choices is part of the entry, so a reward with three cards reads
            // "reward_offered 3".
            events.push_back("reward_offered " + std::to_string(reward.choices().size()));
        });
        r.fight_finished.connect(listener, [this] { events.push_back("fight_finished"); });
    }
    RunActionResult act(const Json& action) { return RunActions::apply(runner.get(), action); }

    // A plain player: the first listed action, ending a turn only when nothing else is left.
    [[nodiscard]] Json first_choice() const {
        const auto legal = LegalActions::list(*runner);
        for (const Json& action : legal) {
            if (action.at("kind") != "fight_end_turn") {
                return action;
            }
        }
        // Reached when the list is empty or holds nothing but the end of the turn. A null Json
        // stands for the empty list, and play_until() takes it as being stuck.
        return legal.empty() ? Json() : legal.front();
    }
    // Plays on until `done` holds, every listed action succeeding; false when stuck.
    template <typename Done>
    bool play_until(Done done, int limit = 2000) {
        // done is asked first, so a condition that already holds plays nothing and uses up none of
        // the limit. The limit keeps a run that never meets its condition from looping for ever.
        while (!done() && limit-- > 0) {
            const Json action = first_choice();
            if (action.is_null()) {
                // ADD_FAILURE records the failure and goes on, which lets the function return
                // false; the ASSERT macros cannot be used in a function that returns a value.
                ADD_FAILURE() << "nothing listed";
                return false;
            }
            const auto result = act(action);
            if (!result.ok) {
                ADD_FAILURE() << json::print_compact(action) << " refused: " << result.message;
                return false;
            }
        }
        // Asked once more because the loop also ends at the limit, and the last permitted action
        // may have met the condition.
        return done();
    }
    // Gives events.size() when the event is not found, so callers compare with the size to tell
    // whether it happened. from must not be larger than the log.
    [[nodiscard]] std::size_t position(const std::string& event, std::size_t from = 0) const {
        auto found = std::find(events.begin() + static_cast<std::ptrdiff_t>(from), events.end(), event);
        return static_cast<std::size_t>(found - events.begin());
    }

    // Destruction runs from the bottom up: listener first, then the events its lambdas write to,
    // then the runner, and the content the runner was built on last.
    testing::StoryContent content;
    std::unique_ptr<StoryRunner> runner;
    std::vector<std::string> events;
    ConnectionOwner listener;
};

// Rebuilds the runner from the save fragments the way the save reader does.
std::unique_ptr<StoryRunner> rebuilt(const StoryRunner& from, const GameData& data) {
    // The pieces are rebuilt in the order they depend on each other: the run first, because the
    // scene, the fight and the reward are each tied to it, and the runner before the fight and the
    // rest are put back into it.
    const Json state = testing::state_of(from);
    auto run = RunState::restored(*data.balance, *data.cards, data.locations.get(), state["run"]);
    // Null for a standalone location; the horror study and leave rules below are worked out for
    // that case as well.
    const StoryData* story = from.story();
    const int season = state["runner"]["season"].get<int>();
    const int location_index = state["runner"]["location"].get<int>();
    // The location comes from the live scene, not from the saved state, so the original runner
    // must still have its scene.
    auto location = data.locations->get_deck(from.scene()->location_id());
    auto scene = InvestigationSceneState::restored(
        location, *run, *data.locations, state["scene"], nullptr, data.madness.get(),
        StoryRunner::horror_study_for(story, season, *data.balance), StoryRunner::leave_rules_for(story));
    // Taken before the move below, which empties run. The object itself stays where it is, so the
    // fight and the reward can still be tied to it through this reference.
    RunState& run_ref = *run;
    auto runner = StoryRunner::restored(story, season, location_index, std::move(run), std::move(scene), &data);
    // A saved null means that no fight was going on; the reward is handled the same way.
    std::unique_ptr<Combat> combat =
        state["fight"].is_null() ? nullptr : Combat::restored(state["fight"], run_ref, data);
    std::optional<CardReward> reward;
    if (!state["reward"].is_null()) {
        reward = CardReward::restored(state["reward"], run_ref);
    }
    // Fight and reward go back together, since an open reward belongs to a fight that is still
    // held by the runner.
    runner->restore_fight(std::move(combat), std::move(reward));
    runner->restore_rest(state["rest"].get<bool>(), state["greyed"].get<std::vector<std::string>>());
    return runner;
}

TEST_F(StoryRunnerTest, AFixtureStoryIsDrivenByActionsFromItsStartToItsEnding) {
    start();
    EXPECT_TRUE(runner->achievement_progress.from_start);
    ASSERT_NE(runner->scene(), nullptr);
    EXPECT_EQ(runner->scene()->location_id(), "yard");
    // While the scene is still being played there is no step to take and no next location to show.
    EXPECT_EQ(runner->next_step(), Step::NONE);
    EXPECT_EQ(runner->next_location(), nullptr);

    ASSERT_TRUE(play_until([&] { return runner->next_step() != Step::NONE; }));
    EXPECT_EQ(runner->next_step(), Step::NEXT_LOCATION);
    EXPECT_EQ(runner->next_location()->id, "cellar");
    // Once the scene has ended, advancing is the only thing listed.
    EXPECT_EQ(LegalActions::list(*runner), std::vector<Json>{RunActions::advance()});
    ASSERT_TRUE(act(RunActions::advance()).ok);
    EXPECT_EQ(runner->location_index(), 1);
    EXPECT_EQ(runner->scene()->location_id(), "cellar");

    ASSERT_TRUE(play_until([&] { return runner->next_step() != Step::NONE; }));
    // The first season is the yard and then the cellar, so the end of the cellar leads to a new
    // season and its first location, the tower.
    EXPECT_EQ(runner->next_step(), Step::NEXT_SEASON);
    EXPECT_EQ(runner->next_location()->id, "tower");
    // The imp was fought and its reward taken before the cellar ended.
    const std::size_t fight = position("fight_started");
    // A missing event would have the position events.size(), so this shows that there was a fight
    // at all.
    ASSERT_LT(fight, events.size());
    EXPECT_LT(position("reward_offered 3"), position("fight_finished"));

    // Emptied so that the comparison below sees only what this one advance emits.
    events.clear();
    ASSERT_TRUE(act(RunActions::advance()).ok);
    // The advance ends the season but stops at the rest: no new location is announced, and the
    // season index stays at 0 until a rest is chosen.
    EXPECT_EQ(events, (std::vector<std::string>{"season_ended first", "rest_offered"}));
    EXPECT_TRUE(runner->rest());
    EXPECT_EQ(runner->season_index(), 0);
    EXPECT_EQ(runner->current_season()->id, "first");
    // The names are those the cards have after decaying, not before.
    EXPECT_EQ(runner->rest_greyed(), std::vector<std::string>{"bright_grey"});
    EXPECT_EQ(runner->next_step(), Step::NONE);
    // The expected list in its exact order: health, sanity, then one upgrade for each upgradable
    // card. With two guards that makes four or more, and no Madness card is there to remove.
    std::vector<Json> rests = {RunActions::rest(SeasonRest::Choice::HEALTH), RunActions::rest(SeasonRest::Choice::SANITY)};
    for (const CardRef& card : SeasonRest::upgradable(runner->run(), *runner->card_database())) {
        rests.push_back(RunActions::rest(SeasonRest::Choice::UPGRADE, card));
    }
    EXPECT_GE(rests.size(), 4U);  // both guards can be upgraded
    EXPECT_EQ(LegalActions::list(*runner), rests);
    // The waiting rest has to be taken; it cannot be skipped by advancing.
    EXPECT_FALSE(act(RunActions::advance()).ok);

    events.clear();
    const int health = runner->run().health();
    ASSERT_TRUE(act(RunActions::rest(SeasonRest::Choice::HEALTH)).ok);
    // Equal is accepted as well, because a rest at full health has nothing to heal.
    EXPECT_GE(runner->run().health(), health);
    EXPECT_FALSE(runner->rest());
    EXPECT_TRUE(runner->rest_greyed().empty());
    EXPECT_EQ(runner->season_index(), 1);
    // The location index counts within the season, so it starts again at 0.
    EXPECT_EQ(runner->location_index(), 0);
    EXPECT_EQ(events, std::vector<std::string>{"location tower"});

    // The endured horror gives a reward without choices: only skipping closes it.
    ASSERT_TRUE(play_until([&] { return runner->reward() != nullptr; }));
    // The fight is still held while its reward is open, and enduring the horror counts as won.
    EXPECT_EQ(runner->combat()->outcome(), Combat::Outcome::WON);
    EXPECT_EQ(LegalActions::list(*runner), std::vector<Json>{RunActions::reward_skip()});
    EXPECT_FALSE(act(RunActions::reward_take(0)).ok);
    // The skip is still listed, so an empty reward is no dead end.
    EXPECT_FALSE(DeadEnd::is_dead_end(runner.get()));
    ASSERT_TRUE(play_until([&] { return runner->next_step() != Step::NONE; }));
    EXPECT_EQ(runner->next_step(), Step::END);
    // The ending stays null until the last advance has been made, even when the step is already
    // END.
    EXPECT_EQ(runner->ending(), nullptr);

    events.clear();
    ASSERT_TRUE(act(RunActions::advance()).ok);
    // No rest is offered after the last season; the story finishes in the same advance.
    EXPECT_EQ(events, (std::vector<std::string>{"season_ended last", "story_finished"}));
    EXPECT_TRUE(runner->is_finished());
    EXPECT_EQ(runner->next_step(), Step::NONE);
    ASSERT_NE(runner->ending(), nullptr);
    EXPECT_EQ(runner->ending()->id, "plain");
    EXPECT_TRUE(LegalActions::list(*runner).empty());
    // Nothing is listed for a finished story either, so an empty list alone does not make a dead
    // end.
    EXPECT_FALSE(DeadEnd::is_dead_end(runner.get()));
    // Finishing does not move the position on: the save still names the last season and its
    // location.
    EXPECT_EQ(runner->to_save(), Json::parse(R"({"id": "fixture", "season": 1, "location": 0})"));
}

// Listeners to the fight's end must already find the reward open, so that they can act on it at
// once.
TEST_F(StoryRunnerTest, TheRewardIsOfferedBeforeLaterListenersHearTheFightEnd) {
    start();
    std::vector<std::string> order;
    bool reward_open_at_end = false;
    // The fight does not exist before this signal, so the listener joins combat_ended from inside
    // it.
    runner->fight_started.connect(listener, [&](Combat& fight) {
        fight.combat_ended.connect(listener, [&](Combat::Outcome) {
            order.emplace_back("ended");
            reward_open_at_end = runner->reward() != nullptr;
        });
    });
    runner->reward_offered.connect(listener, [&](CardReward&) { order.push_back("reward"); });
    ASSERT_TRUE(play_until([&] { return runner->next_step() != Step::NONE; }));
    ASSERT_TRUE(act(RunActions::advance()).ok);
    ASSERT_TRUE(play_until([&] { return runner->reward() != nullptr; }));
    // The whole order is compared: one reward, then one end, with nothing logged by the yard
    // played before.
    EXPECT_EQ(order, (std::vector<std::string>{"reward", "ended"}));
    EXPECT_TRUE(reward_open_at_end);
}

TEST_F(StoryRunnerTest, ARunCutShortStopsEveryStepAndHasNoEnding) {
    for (bool by_health : {true, false}) {
        start();
        if (by_health) {
            // Far more than the run has, so the run is over while its scene is still open.
            runner->run().lose_health(1000);
        } else {
            runner->run().lose_sanity(1000);
        }
        ASSERT_TRUE(runner->run().is_over());
        EXPECT_EQ(runner->next_step(), Step::NONE);
        EXPECT_TRUE(LegalActions::list(*runner).empty());
        // With the run over, the empty list does not count as a dead end, so escaping is refused
        // below like advancing.
        EXPECT_FALSE(DeadEnd::is_dead_end(runner.get()));
        EXPECT_FALSE(act(RunActions::advance()).ok);
        EXPECT_FALSE(act(RunActions::escape()).ok);
        EXPECT_EQ(runner->ending(), nullptr);
    }
}

TEST_F(StoryRunnerTest, BadActionsCarryTheirKindsTypedResult) {
    struct Case {
        Json action;
        const char* message;
    };
    // One row for each kind, in the order of RunActions::KINDS; the loop compares them index by
    // index. A new kind needs its row at the same place here.
    const std::vector<Case> without_runner = {
        {RunActions::scene_act(0, LocationAction::resolve()), "scene_act: no scene"},
        {RunActions::scene_pocket(0), "scene_pocket: no scene"},
        {RunActions::scene_use_now(0), "scene_use_now: no scene"},
        {RunActions::scene_use_pocket(), "scene_use_pocket: no scene"},
        {RunActions::scene_leave(), "scene_leave: no scene"},
        {RunActions::fight_play(nullptr), "fight_play: no fight"},
        {RunActions::fight_end_turn(), "fight_end_turn: no fight"},
        {RunActions::fight_use_pocket(), "fight_use_pocket: no fight"},
        {RunActions::reward_take(0), "reward_take: no runner"},
        {RunActions::reward_skip(), "reward_skip: no runner"},
        {RunActions::reward_steady(), "reward_steady: no runner"},
        {RunActions::rest(SeasonRest::Choice::SANITY), "rest: no runner"},
        {RunActions::map_choose(0), "map_choose: no runner"},
        {RunActions::shop_buy_card(0), "shop_buy_card: no runner"},
        {RunActions::shop_buy_pocket(0), "shop_buy_pocket: no runner"},
        {RunActions::shop_remove(nullptr), "shop_remove: no runner"},
        {RunActions::shop_leave(), "shop_leave: no runner"},
        {RunActions::act_next("rest"), "act_next: no runner"},
        {RunActions::advance(), "advance: no runner"},
        {RunActions::escape(), "escape: no runner"},
    };
    // Stops the test before the loop could read past the end of the shorter list.
    ASSERT_EQ(without_runner.size(), RunActions::KINDS.size());
    const int announced = RunActions::hub().announced;
    for (std::size_t i = 0; i < without_runner.size(); ++i) {
        const auto& [action, message] = without_runner[i];
        EXPECT_EQ(action.at("kind"), RunActions::KINDS[i]);
        auto result = RunActions::apply(nullptr, action);
        EXPECT_EQ(result.refusal, RunActionResult::BAD_ACTION) << message;
        EXPECT_EQ(result.message, message);
        // The first five rows are the scene kinds, whose refusals carry an InvestigationResult.
        // Playing a card and using the pocket in a fight carry a PlayResult. All the others,
        // fight_end_turn among them, carry a plain bool.
        if (i < 5) {
            ASSERT_NE(result.investigation(), nullptr) << message;
            EXPECT_EQ(result.investigation()->refusal, InvestigationResult::Refusal::WRONG_ACTION);
            EXPECT_EQ(result.investigation()->message, message);
        } else if (action.at("kind") == "fight_play" || action.at("kind") == "fight_use_pocket") {
            ASSERT_NE(result.play(), nullptr) << message;
            EXPECT_EQ(result.play()->message(), message);
        } else {
            EXPECT_TRUE(std::holds_alternative<bool>(result.result)) << message;
        }
    }
    // None of these refusals was announced to the hub's listeners.
    EXPECT_EQ(RunActions::hub().announced, announced);

    start();
    // Cards and enemies that do not exist.
    EXPECT_EQ(act(Json::parse(R"({"kind": "rest", "choice": "health", "card": 999})")).message,
              "rest: no card 999 in the deck");
    EXPECT_EQ(act(Json::parse(R"({"kind": "shop_remove", "card": -1})")).message,
              "shop_remove: no card -1 in the deck");
    EXPECT_EQ(act(Json::parse(R"({"kind": "act_next", "recovery": "x", "card": 77})")).message,
              "act_next: no card 77 in the deck");
    // The Expedition's kinds are refused by a story.
    EXPECT_EQ(act(RunActions::map_choose(0)).refusal, RunActionResult::REFUSED);
    // With a runner present, a well-formed action that does not fit the run gets REFUSED, where
    // the loop above got BAD_ACTION.
    EXPECT_EQ(act(RunActions::shop_leave()).refusal, RunActionResult::REFUSED);
    EXPECT_EQ(act(RunActions::reward_steady()).refusal, RunActionResult::REFUSED);
    // Nothing to close without an open reward.
    EXPECT_EQ(act(RunActions::reward_skip()).refusal, RunActionResult::REFUSED);
    EXPECT_EQ(act(RunActions::reward_take(0)).refusal, RunActionResult::REFUSED);
    // The keys of an action must match its kind exactly, so even a harmless extra key is turned
    // down and the message names the keys expected.
    EXPECT_EQ(act(Json::parse(R"({"kind": "advance", "extra": 1})")).message, R"(advance takes exactly ["kind"])");
}

TEST_F(StoryRunnerTest, FightActionsAreCheckedForCardAndEnemyAndSceneActionsWait) {
    start();
    ASSERT_TRUE(play_until([&] { return runner->next_step() != Step::NONE; }));
    ASSERT_TRUE(act(RunActions::advance()).ok);
    ASSERT_TRUE(play_until([&] { return runner->combat() != nullptr; }));
    // A card that is really in the hand, so the refusals that follow come from the target alone.
    const CardRef card = runner->run().deck().get_pile(DeckState::Pile::HAND).front();

    // NOT_IN_FIGHT is a marker for a target outside this fight. It gets a sentence for the player
    // and INVALID_TARGET, while an index that is merely out of range gets the technical message.
    auto not_in_fight = act(RunActions::fight_play(card, RunActions::NOT_IN_FIGHT));
    EXPECT_EQ(not_in_fight.refusal, RunActionResult::BAD_ACTION);
    EXPECT_EQ(not_in_fight.message, "That enemy isn't in this fight.");
    ASSERT_NE(not_in_fight.play(), nullptr);
    EXPECT_EQ(not_in_fight.play()->refusal(), PlayResult::Refusal::INVALID_TARGET);
    // This fight has a single enemy, at index 0, so 1 is already one too many.
    EXPECT_EQ(act(RunActions::fight_play(card, 1)).message, "fight_play: no enemy 1");
    EXPECT_EQ(act(RunActions::fight_play(card, -5)).message, "fight_play: no enemy -5");
    EXPECT_EQ(act(Json::parse(R"({"kind": "fight_play", "card": 4000, "target": 0})")).message,
              "fight_play: no card 4000 in the deck");
    auto pocket = act(Json::parse(R"({"kind": "fight_use_pocket", "card": 4000})"));
    EXPECT_EQ(pocket.message, "fight_use_pocket: no card 4000 in the deck");
    // The typed result is filled in even though no such card was found to play.
    EXPECT_EQ(pocket.play()->refusal(), PlayResult::Refusal::NO_TARGET);

    // The scene refuses with its own code while the fight goes on.
    auto scene = act(RunActions::scene_leave());
    // The refusal field is an int because it also carries the codes of the scene, hence the cast.
    EXPECT_EQ(scene.refusal, static_cast<int>(InvestigationResult::Refusal::FIGHT_IN_PROGRESS));
    EXPECT_EQ(scene.message, "Finish the fight first.");
    ASSERT_NE(scene.investigation(), nullptr);
    EXPECT_EQ(RunActions::enemy_index(*runner->combat(), runner->combat()->enemies().front()), 0);
    // A null enemy is no error here; it gives the NONE marker instead of an index.
    EXPECT_EQ(RunActions::enemy_index(*runner->combat(), nullptr), RunActions::NONE);
}

TEST_F(StoryRunnerTest, TheHubHearsEachSuccessOnceWithItsOwnCopy) {
    start();
    // The hub is not tied to one runner and may have counted other actions before, so the test
    // works with the difference.
    const int before = RunActions::hub().announced;
    std::vector<Json> heard;
    RunActions::hub().applied.connect(listener,
                                      [&](StoryRunner* from, const Json& action, const RunActionResult& result) {
                                          EXPECT_EQ(from, runner.get());
                                          // announcing names the runner only while the signal is
                                          // being sent; further down it is null again.
                                          EXPECT_EQ(RunActions::hub().announcing, runner.get());
                                          EXPECT_TRUE(result.ok);
                                          heard.push_back(action);
                                          // Writes through the const reference on purpose. The
                                          // sender's action must still equal sent afterwards,
                                          // which shows that listeners are given a copy.
                                          const_cast<Json&>(action)["kind"] = "changed by a listener";
                                      });
    // Advancing is refused while the scene is still going on, and a refused action is neither
    // counted nor heard.
    EXPECT_FALSE(act(RunActions::advance()).ok);
    EXPECT_EQ(RunActions::hub().announced, before);

    // Copied before the action, because the card acted on may leave the row.
    const auto row = runner->scene()->row();
    Json action = first_choice();
    ASSERT_EQ(action.at("kind"), "scene_act");
    const Json sent = action;
    auto result = act(action);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(RunActions::hub().announced, before + 1);
    EXPECT_EQ(action, sent);
    ASSERT_EQ(heard.size(), 1U);
    EXPECT_EQ(heard.front(), sent);
    EXPECT_EQ(RunActions::hub().announcing, nullptr);
    // The card acted on was noted before it left the row; off the row there is none.
    EXPECT_EQ(result.acted_on, row[static_cast<std::size_t>(sent.at("index").get<int>())]);
    auto off_row = act(RunActions::scene_pocket(99));
    // Index 99 is off the row, so the scene refuses it with its own code.
    EXPECT_EQ(off_row.refusal, static_cast<int>(InvestigationResult::Refusal::NO_SUCH_CARD));
    EXPECT_EQ(off_row.acted_on, nullptr);
}

TEST_F(StoryRunnerTest, AWholeNumberGivenAsARealIsUsedAsItsInteger) {
    start();
    ASSERT_TRUE(play_until([&] { return runner->next_step() != Step::NONE; }));
    ASSERT_TRUE(act(RunActions::advance()).ok);
    ASSERT_TRUE(play_until([&] { return runner->reward() != nullptr; }));
    // Copied by value, since taking a card closes the reward and its choices with it.
    const std::string second = runner->reward()->choices().at(1);
    // JSON keeps 1.0 as a floating-point number, yet it has to pick the same choice as index 1.
    const auto result = act(Json::parse(R"({"kind": "reward_take", "index": 1.0})"));
    ASSERT_TRUE(result.ok);
    const auto discard = runner->run().deck().get_pile(DeckState::Pile::DISCARD);
    // A card taken as a reward lands at the back of the discard pile.
    EXPECT_EQ(discard.back()->card_id(), second);
    // Taking the reward closes the fight as well.
    EXPECT_EQ(runner->combat(), nullptr);
    EXPECT_EQ(runner->reward(), nullptr);
}

TEST_F(StoryRunnerTest, ARestWaitsOnlyWhileRestored) {
    start();
    runner->restore_rest(true, {"bright_grey"});
    EXPECT_TRUE(runner->rest());
    EXPECT_EQ(runner->rest_greyed(), std::vector<std::string>{"bright_grey"});
    // Without a waiting rest the given names are dropped, so greyed cards are never shown on their
    // own.
    runner->restore_rest(false, {"bright_grey"});
    EXPECT_FALSE(runner->rest());
    EXPECT_TRUE(runner->rest_greyed().empty());
}

TEST_F(StoryRunnerTest, StaticsBuildScenesAsTheRunnerDoes) {
    const BalanceData& balance = *content.data().balance;
    // Without a story the balance's horror study applies. A season index outside the story, such
    // as 7 or -1, falls back to it in the same way.
    EXPECT_EQ(StoryRunner::horror_study_for(nullptr, 0, balance).has_value(), balance.horror_study.has_value());
    EXPECT_EQ(StoryRunner::horror_study_for(&content.story(), 7, balance).has_value(),
              balance.horror_study.has_value());
    // Season a brings its own horror study and season b has none, so one story shows both the
    // override and the fallback.
    Json with_study = Json::parse(R"({"id": "s", "name": "S", "protagonist": "tester", "endings": [],
        "seasons": [{"id": "a", "name": "A", "locations": ["yard"], "horror_study": {"clues": 5, "exposed_turns": 3}},
                    {"id": "b", "name": "B", "locations": ["yard"]}]})");
    const StoryData studied = StoryData::from_dict(with_study);
    ASSERT_TRUE(studied.seasons.front().horror_study);
    const auto own = StoryRunner::horror_study_for(&studied, 0, balance);
    ASSERT_TRUE(own);
    // The season's own value of 5 clues wins over the balance.
    EXPECT_EQ(own->clues, 5);
    EXPECT_EQ(StoryRunner::horror_study_for(&studied, 1, balance).has_value(), balance.horror_study.has_value());
    EXPECT_EQ(StoryRunner::horror_study_for(&studied, -1, balance).has_value(), balance.horror_study.has_value());
    // Leave rules come only with a story; a standalone location gets none.
    EXPECT_FALSE(StoryRunner::leave_rules_for(nullptr));
    EXPECT_TRUE(StoryRunner::leave_rules_for(&content.story()));
}

TEST_F(StoryRunnerTest, AStandaloneLocationPlaysOneSceneAndEnds) {
    auto location = content.data().locations->get_deck("yard");
    const InvestigatorData* tester = content.data().investigators->get_investigator("tester");
    runner = StoryRunner::standalone(location, *tester, content.data(), 9);
    ASSERT_NE(runner, nullptr);
    // The runner was not made by start(), so the log has to be connected here.
    watch();
    EXPECT_TRUE(runner->achievement_progress.from_start);
    EXPECT_EQ(runner->story(), nullptr);
    // A standalone runner has neither story nor season, only its one scene.
    EXPECT_EQ(runner->current_season(), nullptr);
    ASSERT_NE(runner->scene(), nullptr);
    EXPECT_FALSE(runner->scene()->row().empty());
    EXPECT_EQ(runner->to_save(), Json::parse(R"({"id": "", "season": 0, "location": 0})"));
    ASSERT_TRUE(play_until([&] { return runner->next_step() != Step::NONE; }));
    EXPECT_EQ(runner->next_step(), Step::END);
    // Saved and restored without a story, it offers the end again.
    runner = rebuilt(*runner, content.data());
    // The rebuilt runner is a new object, and the earlier connections belonged to the old one.
    watch();
    EXPECT_EQ(runner->story(), nullptr);
    EXPECT_EQ(runner->next_step(), Step::END);
    events.clear();
    ASSERT_TRUE(act(RunActions::advance()).ok);
    // There is no season to end, so finishing is the only signal.
    EXPECT_EQ(events, std::vector<std::string>{"story_finished"});
    EXPECT_TRUE(runner->is_finished());
    EXPECT_EQ(runner->ending(), nullptr);
}

TEST_F(StoryRunnerTest, ARunnerRestoredAtAnyStepGoesOnAlike) {
    // Saved in the middle of the first fight, with its reward open, and while the rest waits.
    const std::vector<std::function<bool(const StoryRunner&)>> moments = {
        [](const StoryRunner& r) { return r.combat() && r.combat()->turn() >= 1 && !r.reward(); },
        [](const StoryRunner& r) { return r.reward() != nullptr; },
        [](const StoryRunner& r) { return r.rest(); },
    };
    // Each moment gets a fresh runner with the same seed and is played up to the point where its
    // condition first holds.
    for (std::size_t m = 0; m < moments.size(); ++m) {
        start(5);
        ASSERT_TRUE(play_until([&] { return moments[m](*runner); })) << m;
        auto copy = rebuilt(*runner, content.data());
        // Compared before either plays on, so that a loss in saving or restoring shows here and
        // not as a later difference.
        ASSERT_EQ(testing::state_of(*copy), testing::state_of(*runner)) << m;
        // A restored run no longer counts as followed from its start, unlike one made by
        // new_story() or standalone().
        EXPECT_FALSE(copy->achievement_progress.from_start);
        // Both play on with the same actions to the end of the story.
        int steps = 0;
        // Actions are chosen by looking at the original only and then given to both, so a copy
        // that had drifted apart would refuse one or end in another state.
        while (!runner->is_finished() && !runner->run().is_over() && steps++ < 2000) {
            const Json action = first_choice();
            ASSERT_TRUE(act(action).ok) << json::print_compact(action);
            ASSERT_TRUE(RunActions::apply(copy.get(), action).ok) << m << " " << json::print_compact(action);
        }
        EXPECT_EQ(testing::state_of(*copy), testing::state_of(*runner)) << m;
        // Compared on its own, because the saved state does not tell whether the story is
        // finished.
        EXPECT_EQ(copy->is_finished(), runner->is_finished());
    }
}

TEST_F(StoryRunnerTest, AFightThatCannotStartLeavesTheHorrorOnTheRow) {
    // A copy of the content whose enemy database is swapped for an empty one; the fixture's own
    // content keeps its enemies.
    GameData without_enemies = content.data();
    without_enemies.enemies = std::make_shared<EnemyDatabase>();
    runner = StoryRunner::new_story(content.story(), without_enemies, 3);
    watch();
    ASSERT_TRUE(play_until([&] { return runner->next_step() != Step::NONE; }));
    ASSERT_TRUE(act(RunActions::advance()).ok);
    // Capturing begins after the first scene, and the loop below runs until something has been
    // logged.
    log::Capture capture;
    // Engage the rat once it is dealt.
    for (int turn = 0; turn < 50 && capture.err().empty(); ++turn) {
        // A copy of the row, so the indexes stay valid while an action changes the scene's own
        // row.
        const auto row = runner->scene()->row();
        bool engaged = false;
        for (std::size_t i = 0; i < row.size() && !engaged; ++i) {
            if (row[i]->id == "cellar_rat") {
                auto result = act(RunActions::scene_act(static_cast<std::int64_t>(i), LocationAction::engage()));
                // The action itself succeeds; only the fight behind it fails to start.
                EXPECT_TRUE(result.ok);
                engaged = true;
                EXPECT_EQ(runner->scene()->row()[i]->id, "cellar_rat");
            }
        }
        if (!engaged) {
            // No rat on the row yet, so an ordinary action is played to get further cards dealt.
            // The 50 rounds bound the wait.
            ASSERT_TRUE(act(first_choice()).ok);
        }
    }
    // Two lines for a single attempt: the fight gives its reason first, then the runner names the
    // enemy.
    EXPECT_EQ(capture.err(), (std::vector<std::string>{"Combat: a Defeat-all fight needs a targetable enemy",
                                                       "StoryRunner: the fight against imp could not start"}));
    EXPECT_EQ(runner->combat(), nullptr);
    // -1 means that no card on the row is being fought.
    EXPECT_EQ(runner->scene()->fighting_index(), -1);
    // The position equals the size of the log, so fight_started was never emitted.
    EXPECT_EQ(position("fight_started"), events.size());
}

TEST_F(StoryRunnerTest, WithoutContentARestoredRunnerStartsNoFight) {
    const GameData& data = content.data();
    auto run = std::make_unique<RunState>(*data.balance, *data.cards, "tester", std::vector<std::string>{"strike"}, 4);
    // The scene is built on the run itself, not on the pointer, so it stays valid when both
    // pointers are moved into the runner below.
    auto scene = std::make_unique<InvestigationSceneState>(data.locations->get_deck("cellar"), *run);
    // A scene built by hand has to be started before it has a row to act on.
    scene->start();
    // Neither a story nor game data is given, so the runner has no card database and no enemies to
    // draw on.
    runner = StoryRunner::restored(nullptr, 0, 0, std::move(run), std::move(scene), nullptr);
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->card_database(), nullptr);
    const auto row = runner->scene()->row();
    const auto rat = std::find_if(row.begin(), row.end(), [](const auto& card) { return card->id == "cellar_rat"; });
    // The rat has to be in the opening row, which the run's fixed seed settles.
    ASSERT_NE(rat, row.end());
    log::Capture capture;
    // The result is left unread; what counts is the log line and the row afterwards.
    act(RunActions::scene_act(rat - row.begin(), LocationAction::engage()));
    EXPECT_EQ(capture.err(), std::vector<std::string>{"StoryRunner: no game data to start a fight with"});
    EXPECT_EQ(runner->combat(), nullptr);
    // The horror stays on the row and the scene goes on.
    EXPECT_EQ(runner->scene()->fighting_index(), -1);
    EXPECT_EQ(runner->scene()->row().size(), row.size());
}

TEST_F(StoryRunnerTest, EscapingNeedsADeadEnd) {
    start();
    EXPECT_FALSE(runner->escape_dead_end());
    EXPECT_FALSE(act(RunActions::escape()).ok);
    // Stands in for the listing of legal actions and finds none, so an ordinary scene can be
    // treated as a dead end without special content.
    const auto nothing = [](const StoryRunner&) { return std::vector<Json>{}; };
    EXPECT_TRUE(DeadEnd::is_dead_end(runner.get(), nothing));
    // A missing runner is no dead end, whatever the listing says.
    EXPECT_FALSE(DeadEnd::is_dead_end(nullptr, nothing));
    ASSERT_TRUE(runner->escape_dead_end(nothing));
    EXPECT_TRUE(runner->scene()->is_ended());
    // Escaping ends the scene as if the player had left it, so the story can go on to its next
    // location.
    EXPECT_EQ(runner->scene()->outcome(), InvestigationSceneState::Outcome::LEFT);
    EXPECT_EQ(runner->next_step(), Step::NEXT_LOCATION);
    // A waiting rest is never a dead end, nor is a fight.
    runner->restore_rest(true, {});
    EXPECT_FALSE(DeadEnd::is_dead_end(runner.get(), nothing));
    start();
    ASSERT_TRUE(play_until([&] { return runner->next_step() != Step::NONE; }));
    ASSERT_TRUE(act(RunActions::advance()).ok);
    ASSERT_TRUE(play_until([&] { return runner->combat() != nullptr; }));
    // The listing is empty here as well, but an open fight rules out the dead end and with it the
    // escape.
    EXPECT_FALSE(DeadEnd::is_dead_end(runner.get(), nothing));
    EXPECT_FALSE(runner->escape_dead_end(nothing));
}

TEST_F(StoryRunnerTest, SceneAndFightActionsApplyWithoutARunner) {
    const int announced = RunActions::hub().announced;
    std::vector<StoryRunner*> heard;
    // Actions applied without a runner are still announced, with null in the runner's place.
    RunActions::hub().applied.connect(
        listener, [&](StoryRunner* from, const Json&, const RunActionResult&) { heard.push_back(from); });
    // Declared before the scene and the fight, which are both tied to it, and so destroyed after
    // them.
    RunState run(*content.data().balance, *content.data().cards, "tester", {"strike", "strike", "guard"}, 4);
    InvestigationSceneState scene(content.data().locations->get_deck("yard"), run);
    scene.start();
    // A known kind of the wrong group and an unknown kind get different messages, and neither
    // reaches the scene.
    EXPECT_EQ(RunActions::apply_in_scene(&scene, RunActions::fight_end_turn()).message,
              "only a scene action applies to a scene: fight_end_turn");
    EXPECT_EQ(RunActions::apply_in_scene(&scene, Json::parse(R"({"kind": "nope"})")).message, "unknown kind nope");
    EXPECT_EQ(RunActions::apply_in_scene(nullptr, RunActions::scene_leave()).message, "scene_leave: no scene");
    // The first legal action of the first card on the row, so it is sure to be one the scene
    // offers.
    auto acted = RunActions::apply_in_scene(&scene, RunActions::scene_act(0, scene.actions(0).front()));
    EXPECT_TRUE(acted.ok) << acted.message;
    ASSERT_NE(acted.investigation(), nullptr);

    Combat fight(run, *content.data().cards, *content.data().balance, {content.data().enemies->get_enemy("imp")});
    ASSERT_TRUE(fight.start());
    auto wrong = RunActions::apply_in_fight(&fight, RunActions::advance());
    EXPECT_EQ(wrong.message, "only a fight action applies to a fight: advance");
    // A kind that does not belong to a fight is refused with a plain bool, not with a PlayResult.
    EXPECT_TRUE(std::holds_alternative<bool>(wrong.result));
    EXPECT_EQ(RunActions::apply_in_fight(nullptr, RunActions::fight_end_turn()).message, "fight_end_turn: no fight");
    EXPECT_TRUE(RunActions::apply_in_fight(&fight, RunActions::fight_end_turn()).ok);
    // Two entries for the two actions that succeeded, one in the scene and one in the fight; the
    // refusals in between add nothing.
    EXPECT_EQ(heard, (std::vector<StoryRunner*>{nullptr, nullptr}));
    EXPECT_EQ(RunActions::hub().announced, announced + 2);
}

}  // namespace
}  // namespace quennor
