// The Expedition half of the story runner on the packaged content, each act laid on a small map made by hand
// so that a test walks exactly the stations it needs.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/cards/card_transformer.h"
#include "core/combat/enemy.h"
#include "core/data/enemy_database.h"
#include "core/data/enemy_validator.h"
#include "core/data/story_data.h"
#include "core/data/card_database.h"
#include "core/data/expedition_boss.h"
#include "core/data/game_data.h"
#include "core/data/investigator_database.h"
#include "core/data/location_card_data.h"
#include "core/data/story_database.h"
#include "core/expedition/expedition_content.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_database.h"
#include "core/expedition/map_generator.h"
#include "core/playtest/run_actions.h"
#include "core/story/dead_end.h"
#include "core/story/legal_actions.h"
#include "core/story/story_runner.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/user_file.h"
#include "tests/support/random_walk.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

using Step = StoryRunner::Step;

// One station per row, each leading to the next; the last one is the act's boss station.
ExpeditionMap chain(const std::vector<std::string>& kinds) {
    // Station indices run on through the whole map, so with one station per row the row number is
    // also the station's index. For {"fight", "boss"} station 0 gets next [1] and station 1 gets
    // an empty next.
    Json rows = Json::array();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        Json next = i + 1 < kinds.size() ? Json::array({static_cast<int>(i + 1)}) : Json::array();
        rows.push_back(Json::array({Json{{"kind", kinds[i]}, {"next", next}}}));
    }
    return ExpeditionMap::restored(Json{{"rows", rows}});
}

// Shared setup for the tests below. A test calls start() before it touches the runner, then drives
// the run through act() and compares state, legal actions and the recorded events. start() builds
// a new runner but leaves the events as they are, so a test that starts again and compares them
// clears them itself.
class ExpeditionRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = GameData::load_all();
        ASSERT_TRUE(data->issues.empty());
        // The raw JSON serves two purposes: tests read expected numbers and refusal texts from it,
        // and they may edit it. An edit has no effect until start() is called with edited set.
        document = Json::parse(*files::read_text(files::packaged("data/expeditions/fen_survey.json")));
    }

    // A new run of the packaged Expedition, or of `document` after a test changed it, on the given map.
    void start(const std::vector<std::string>& kinds, bool edited = false, std::int64_t seed = 11) {
        const ExpeditionData* record = data->expeditions->get_expedition("fen_survey");
        // The parsed copy lives in the fixture because the Expedition state reaches its record
        // through a pointer. A local record here would be gone as soon as start() returned.
        if (edited) {
            own = std::make_unique<ExpeditionData>(ExpeditionData::from_dict(document));
            record = own.get();
        }
        ASSERT_NE(record, nullptr);
        unlocked = testing::everything_unlocked(*data, *record);
        runner = StoryRunner::new_expedition(*record, *data, seed, unlocked.unlocked, unlocked.card_pool, {});
        ASSERT_NE(runner, nullptr);
        // The map is swapped before any station is entered, so the position the runner starts with
        // fits the new map too. The listeners are connected last, which means the events hold just
        // what happens after the start.
        runner->expedition()->map = chain(kinds);
        watch();
    }
    // Every signal heard here writes a short text into the same vector, so a test can check the
    // order between different signals and not just that each was sent. The start of a fight is not
    // among them; the test that needs it connects its own counter.
    void watch() {
        StoryRunner& r = *runner;
        r.node_started.connect(listener, [this](const ExpeditionNode& n) { events.push_back("node " + n.kind); });
        r.location_started.connect(listener, [this](const LocationDeckData&) { events.push_back("location"); });
        r.map_shown.connect(listener, [this] { events.push_back("map_shown"); });
        r.boss_reached.connect(listener, [this](const std::string&) { events.push_back("boss_reached"); });
        r.act_begun.connect(listener, [this](int act) { events.push_back("act_begun " + std::to_string(act)); });
        r.act_finished.connect(listener, [this](int act) { events.push_back("act_finished " + std::to_string(act)); });
        r.fight_finished.connect(listener, [this] { events.push_back("fight_finished"); });
        r.story_finished.connect(listener, [this] { events.push_back("story_finished"); });
    }
    // Tests go through the same entry point as a player's action, so a refusal shows up as ok
    // being false, with its message, instead of a direct call getting past the checks.
    RunActionResult act(const Json& action) { return RunActions::apply(runner.get(), action); }
    // Wins the fight in progress at once.
    void win_fight() {
        // An ASSERT in a helper ends just the helper, not the test that called it. The test goes
        // on with its next line, with the failure already recorded.
        ASSERT_NE(runner->combat(), nullptr);
        // The damage goes to the enemies directly, without cards or turns. The reward has to be
        // there as soon as the loop ends, because the win is handled inside the damage call and
        // needs no further step.
        for (const EnemyRef& enemy : runner->combat()->enemies()) {
            enemy->take_damage(100000);
        }
        ASSERT_NE(runner->reward(), nullptr);
    }
    // Enters the next station, wins its fight and skips the reward.
    void beat_station(std::int64_t index) {
        // Leaves the run on the finished station, not on the map. Before another station can be
        // chosen the caller has to send advance(); after a boss the run stands between acts
        // instead.
        ASSERT_TRUE(act(RunActions::map_choose(index)).ok);
        win_fight();
        ASSERT_TRUE(act(RunActions::reward_skip()).ok);
    }
    [[nodiscard]] const ExpeditionData& expedition() const { return *runner->expedition()->expedition; }
    [[nodiscard]] int count(const char* key) const { return runner->expedition()->act_counts.at(key); }

    // Content is shared and const. A test that needs other content copies the whole object,
    // replaces one database in the copy and points this at it, before start() reads it.
    std::shared_ptr<const GameData> data;
    Json document;
    std::unique_ptr<ExpeditionData> own;
    // Kept after the start because a test can rebuild the expected Pocket item and card reward
    // only from the same unlocked items and card pool the runner was given.
    testing::ExpeditionStart unlocked;
    std::unique_ptr<StoryRunner> runner;
    std::vector<std::string> events;
    // Members are destroyed in reverse order, so the listener, declared last, goes first, while
    // the runner and the events its callbacks write to still exist.
    ConnectionOwner listener;
};

TEST_F(ExpeditionRunnerTest, ANewExpeditionWaitsAtItsFirstMapWithItsStartingGold) {
    start({"fight", "boss"});
    const ExpeditionState& state = *runner->expedition();
    EXPECT_EQ(runner->run().gold(), expedition().starting_gold);
    // -1 stands for no station entered yet; station indices start at 0.
    EXPECT_EQ(state.at, -1);
    EXPECT_TRUE(state.at_map);
    EXPECT_FALSE(state.boss.empty());
    // At the map there is no step to advance to: the run waits for a choice of station, which is
    // why the one legal action is map_choose and not advance.
    EXPECT_EQ(runner->next_step(), Step::NONE);
    EXPECT_EQ(LegalActions::list(*runner), std::vector<Json>{RunActions::map_choose(0)});
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(runner->to_save(), (Json{{"id", ""}, {"season", 0}, {"location", 0}}));
}

// Follows a station through its whole cycle: choose it, win, settle the reward, then advance back
// to the map. Choosing and advancing are refused outside their own moment, so neither can skip a
// fight or a reward.
TEST_F(ExpeditionRunnerTest, AStationIsPlayedAndLeftByTheMapStep) {
    start({"fight", "fight", "boss"});
    EXPECT_FALSE(act(RunActions::map_choose(1)).ok);  // not a start station
    ASSERT_TRUE(act(RunActions::map_choose(0)).ok);
    EXPECT_EQ(events, std::vector<std::string>{"node fight"});
    EXPECT_FALSE(act(RunActions::map_choose(1)).ok);  // still inside the station
    EXPECT_FALSE(act(RunActions::advance()).ok);
    win_fight();
    EXPECT_EQ(count(ExpeditionState::FIGHTS_WON), 1);
    EXPECT_EQ(count(ExpeditionState::HORRORS_WON), 0);
    ASSERT_TRUE(act(RunActions::reward_skip()).ok);
    // Settling the reward marks the station done but doesn't move the player. The runner then asks
    // for the MAP step, and map_shown is sent when advance() takes it.
    EXPECT_TRUE(runner->expedition()->node_done);
    EXPECT_EQ(runner->next_step(), Step::MAP);
    EXPECT_EQ(LegalActions::list(*runner), std::vector<Json>{RunActions::advance()});
    ASSERT_TRUE(act(RunActions::advance()).ok);
    EXPECT_EQ(events.back(), "map_shown");
    EXPECT_EQ(runner->next_step(), Step::NONE);
    EXPECT_EQ(LegalActions::list(*runner), std::vector<Json>{RunActions::map_choose(1)});
    // The comparison covers the whole object, so a key added to or dropped from act_numbers()
    // fails here too. The run's own values are read back instead of written out, since the
    // station's gold is drawn at random.
    const RunState& run = runner->run();
    EXPECT_EQ(runner->act_numbers(), (Json{{"health", run.health()},
                                           {"max_health", run.max_health()},
                                           {"sanity", run.sanity()},
                                           {"max_sanity", run.max_sanity()},
                                           {"stations", 1},
                                           {"madness", 0},
                                           {"fights_won", 1},
                                           {"horrors_won", 0},
                                           {"avoids", 0},
                                           {"gold", run.gold()}}));
}

// Fixes the order in which an elite win uses the run's random source. Gold, item and cards share
// one source, so swapping two of the draws would change the results for the same seed.
TEST_F(ExpeditionRunnerTest, AnEliteWinDrawsStationGoldThenThePocketItemThenTheReward) {
    start({"elite", "boss"});
    ASSERT_TRUE(act(RunActions::map_choose(0)).ok);
    ASSERT_EQ(runner->run().pocket(), nullptr);
    RunState& run = runner->run();
    // A copy of the random source, taken after the station was entered and before the win, so it
    // stands exactly where the win's first draw will start. The draws below replay on the copy and
    // leave the run alone.
    Rng expected = run.rng();
    const int gold_before = run.gold();
    win_fight();

    const WholePair row = ExpeditionContent::node_gold(expedition(), 0, 0);
    const WholePair bonus = ExpeditionContent::act_gold(expedition(), 0, expedition().elite.gold);
    // The two ranges are added end to end and drawn once. If the row gave 10 to 20 and the elite
    // bonus 5 to 10, this would be one draw from 15 to 30; two separate draws would move the
    // source one step further and upset everything after.
    const std::int64_t gold = expected.draw(row.x + bonus.x, row.y + bonus.y);
    EXPECT_EQ(run.gold(), gold_before + gold);
    const auto items = ExpeditionContent::consumables(unlocked.unlocked, *data);
    ASSERT_FALSE(items.empty());
    // Both ends of a draw are included, hence the size less one: six items give an index from 0 to
    // 5. The list must not be empty, which the line above makes sure of.
    const auto pick = expected.draw(std::int64_t{0}, static_cast<std::int64_t>(items.size()) - 1);
    ASSERT_NE(run.pocket(), nullptr);
    EXPECT_EQ(run.pocket()->id, items[static_cast<std::size_t>(pick)]->id);

    // The reward drew last, from where the Pocket item left the random source, with the elite's weights.
    const std::vector<std::string> offered = runner->reward()->choices();
    // Puts the run's source back to where the reward began, so that offering again draws the same
    // cards. The real choices were copied out beforehand for the comparison.
    run.rng() = expected;
    const auto* investigator = data->investigators->get_investigator(run.investigator_id());
    const CardReward again = CardReward::offer(run, *data->cards, *data->balance, investigator->archetype,
                                               unlocked.card_pool, expedition().elite.rarity_weights);
    EXPECT_EQ(offered, again.choices());
    // An elite win raises both counters: it is a station fight won and a horror won.
    EXPECT_EQ(count(ExpeditionState::FIGHTS_WON), 1);
    EXPECT_EQ(count(ExpeditionState::HORRORS_WON), 1);
}

TEST_F(ExpeditionRunnerTest, SteadyGivesTheFightOrEliteAmountOnlyForARewardWithChoices) {
    const int fight = document["steady"]["fight"].get<int>();
    const int elite = document["steady"]["elite"].get<int>();
    struct Case {
        std::vector<std::string> kinds;
        int expected;
    };
    // A boss with a card reward steadies by the elite amount; there is no third number for it.
    for (const Case& c : {Case{{"fight", "boss"}, fight}, Case{{"elite", "boss"}, elite}, Case{{"boss"}, elite}}) {
        events.clear();
        start(c.kinds);
        ASSERT_TRUE(act(RunActions::map_choose(0)).ok);
        // During the fight there is no reward yet, so the amount is 0 until the win.
        EXPECT_EQ(runner->steady_amount(), 0) << c.kinds.front();
        win_fight();
        ASSERT_FALSE(runner->reward()->choices().empty());
        EXPECT_EQ(runner->steady_amount(), c.expected) << c.kinds.front();
        // Losing one point more than the amount leaves room for all of it, so the maximum can't
        // cut the gain short. With an amount of 5 the run loses 6, gets 5 back and ends at least
        // one below its maximum.
        runner->run().lose_sanity(c.expected + 1);
        const int sanity = runner->run().sanity();
        ASSERT_TRUE(act(RunActions::reward_steady()).ok) << c.kinds.front();
        EXPECT_EQ(runner->run().sanity(), sanity + c.expected);
        // Steadying uses up the reward and closes the fight with it, so a second try finds nothing
        // and is refused.
        EXPECT_EQ(runner->reward(), nullptr);
        EXPECT_EQ(runner->combat(), nullptr);
        EXPECT_FALSE(act(RunActions::reward_steady()).ok);
    }
    // The last act's boss gives a reward without choices: nothing to steady against.
    start({"boss"});
    // Acts count from 0, so with three acts the last has index 2. Setting the index directly saves
    // playing through the earlier acts.
    runner->expedition()->act = runner->expedition()->act_total() - 1;
    ASSERT_TRUE(act(RunActions::map_choose(0)).ok);
    const int gold = runner->run().gold();
    win_fight();
    EXPECT_TRUE(runner->reward()->choices().empty());
    // The last act's boss pays no gold either. Its empty reward still has to be skipped, since
    // that is the action which closes the fight.
    EXPECT_EQ(runner->run().gold(), gold);
    EXPECT_EQ(runner->steady_amount(), 0);
    EXPECT_EQ(LegalActions::list(*runner), std::vector<Json>{RunActions::reward_skip()});
}

TEST_F(ExpeditionRunnerTest, KeenChargesComeFromCuriousChoicesAndGoWithTheNextStationWin) {
    // Both edits must come before start(), which parses the document into a record of its own. A
    // cap of one lets two curious choices show the limit, and the range 0 to 0 takes chance out of
    // the gold.
    document["curious"]["max_keen"] = 1;
    document["difficulty"][0]["curious_gold"] = Json::array({0, 0});
    start({"whisper", "fight", "boss"}, true);
    ASSERT_TRUE(act(RunActions::map_choose(0)).ok);
    InvestigationSceneState* scene = runner->scene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(runner->expedition()->node_deck["cards"].size(), 1u);
    LocationWhisperData whisper;
    WhisperChoiceData plain;
    WhisperChoiceData curious;
    curious.curious = true;
    const int gold = runner->run().gold();
    // The signal is sent by hand with bare data, as if the player had chosen. The runner's
    // reaction depends on the curious flag alone here: the plain choice gives no charge.
    scene->whisper_chosen.emit(whisper, plain);
    EXPECT_EQ(runner->expedition()->keen, 0);
    scene->whisper_chosen.emit(whisper, curious);
    scene->whisper_chosen.emit(whisper, curious);
    EXPECT_EQ(runner->expedition()->keen, 1);  // capped at one
    EXPECT_EQ(runner->last_curious_gold, 0);   // the row's range ends at 0: no gold, still a charge
    EXPECT_EQ(runner->run().gold(), gold);

    // The next station fight spends the charge; a boss win does not.
    runner->expedition()->node_done = true;
    // Signals sent by hand don't play the scene to its end, so the station was marked done
    // directly above; otherwise the advance would be refused.
    ASSERT_TRUE(act(RunActions::advance()).ok);
    beat_station(1);
    EXPECT_EQ(runner->expedition()->keen, 0);
    ASSERT_TRUE(act(RunActions::advance()).ok);
    // The fight has just spent the charge, so one is put back for the boss to leave untouched.
    runner->expedition()->keen = 1;
    beat_station(2);
    EXPECT_EQ(runner->expedition()->keen, 1);
    EXPECT_EQ(runner->next_step(), Step::BETWEEN_ACTS);
}

TEST_F(ExpeditionRunnerTest, WhisperGoldFollowsTheRowRangeAndTheCuriousLineNamesIt) {
    start({"whisper", "boss"});
    ASSERT_TRUE(act(RunActions::map_choose(0)).ok);
    ASSERT_NE(runner->scene(), nullptr);
    LocationWhisperData whisper;
    WhisperChoiceData curious;
    curious.curious = true;
    const int gold = runner->run().gold();
    runner->scene()->whisper_chosen.emit(whisper, curious);
    // The expected range comes from the same two steps the content rules offer: the row's curious
    // range, then its adjustment for the act. The gold is drawn, so the test checks the bounds and
    // that the run got exactly the amount reported.
    const WholePair range =
        ExpeditionContent::act_gold(expedition(), 0, ExpeditionContent::row_rule(expedition(), 0)->curious_gold);
    EXPECT_GE(runner->last_curious_gold, range.x);
    EXPECT_LE(runner->last_curious_gold, range.y);
    EXPECT_EQ(runner->run().gold(), gold + runner->last_curious_gold);
    EXPECT_EQ(runner->expedition()->keen, 1);
    // The line names the number it is handed, not the last gold drawn, so 7 appears whatever the
    // choice above paid.
    EXPECT_EQ(runner->curious_line(7), "Your curiosity turns up 7 gold.");
}

TEST_F(ExpeditionRunnerTest, ABeatenBossLeadsBetweenActsWhereTheRecoveryComesBeforeTheNextAct) {
    start({"boss"});
    // Acts are changed just from between acts. The recovery itself exists, so the refusal is about
    // the moment and not the name.
    EXPECT_FALSE(act(RunActions::act_next("quiet_hour")).ok);  // not between acts yet
    ASSERT_TRUE(act(RunActions::map_choose(0)).ok);
    EXPECT_EQ(events, (std::vector<std::string>{"node boss", "boss_reached"}));
    const int gold = runner->run().gold();
    win_fight();
    const auto& boss_reward = *expedition().acts[0].boss_reward;
    EXPECT_GE(runner->run().gold(), gold + boss_reward.gold.x);
    EXPECT_LE(runner->run().gold(), gold + boss_reward.gold.y);
    EXPECT_FALSE(runner->reward()->choices().empty());
    EXPECT_EQ(count(ExpeditionState::FIGHTS_WON), 0);  // the boss is not a station win
    ASSERT_TRUE(act(RunActions::reward_skip()).ok);
    // Skipping the boss reward ends the act first and closes the fight second, so a listener to
    // fight_finished already finds the act finished.
    EXPECT_EQ(std::vector<std::string>(events.end() - 2, events.end()),
              (std::vector<std::string>{"act_finished 0", "fight_finished"}));
    EXPECT_EQ(runner->next_step(), Step::BETWEEN_ACTS);
    // A plain advance can't leave this point; the next act starts only through a recovery.
    EXPECT_FALSE(act(RunActions::advance()).ok);

    // No Madness card: the burn is refused in words and not listed.
    ASSERT_TRUE(runner->madness_cards().empty());
    EXPECT_EQ(runner->recovery_refusal("burn_madness"), expedition().between_acts.no_madness);
    EXPECT_EQ(runner->recovery_refusal("nap"), "no recovery \"nap\"");
    EXPECT_EQ(runner->recovery_refusal("quiet_hour"), "");
    EXPECT_EQ(LegalActions::list(*runner),
              (std::vector<Json>{RunActions::act_next("tend_wounds"), RunActions::act_next("quiet_hour")}));
    EXPECT_FALSE(act(RunActions::act_next("burn_madness")).ok);
    EXPECT_FALSE(act(RunActions::act_next("nap")).ok);
    // A recovery that takes no card refuses one when it is given, instead of ignoring it.
    const CardRef some_card = runner->run().deck().all_cards().front();
    EXPECT_FALSE(act(RunActions::act_next("quiet_hour", some_card->instance_id())).ok);

    RunState& run = runner->run();
    run.lose_health(run.max_health() / 2);
    // Mends 40 percent of the maximum, rounded down and capped at the maximum. From full health
    // with a maximum of 50, the loss is 25 and the gain 50 * 40 / 100 = 20, which gives 45.
    // Multiplying before dividing matters: 40 / 100 alone would be 0 in whole numbers.
    const int healed = std::min(run.max_health(), run.health() + run.max_health() * 40 / 100);
    int health_heard = -1;
    // Reads the health at the moment the signal is sent. Comparing it afterwards would not show
    // whether the recovery came before or after the act began.
    runner->act_begun.connect(listener, [&](int) { health_heard = run.health(); });
    ASSERT_TRUE(act(RunActions::act_next("tend_wounds")).ok);
    EXPECT_EQ(health_heard, healed);
    EXPECT_EQ(events.back(), "act_begun 1");
    const ExpeditionState& state = *runner->expedition();
    EXPECT_EQ(state.act, 1);
    EXPECT_EQ(state.at, -1);
    EXPECT_TRUE(state.visited.empty());
    EXPECT_TRUE(state.at_map);
    EXPECT_FALSE(state.between_acts);
    EXPECT_EQ(count(ExpeditionState::FIGHTS_WON), 0);
    // The act's map comes from its own seed, whatever the run drew before.
    Rng map_rng(ExpeditionContent::act_seed(run.rng().seed(), 1));
    // The seed for the map is made from the run's starting seed and the act number, not from the
    // current state of its random source. Different fights or rewards in the first act therefore
    // lead to the same second map.
    EXPECT_EQ(state.map, *MapGenerator::generate_with(expedition().map, map_rng));
}

TEST_F(ExpeditionRunnerTest, TheLastActsBossFinishesTheExpeditionWithoutAReward) {
    start({"boss"});
    runner->expedition()->act = runner->expedition()->act_total() - 1;
    // No act follows the last one, even for a position that claims to stand between acts.
    runner->expedition()->between_acts = true;
    EXPECT_FALSE(act(RunActions::act_next("quiet_hour")).ok);
    EXPECT_EQ(runner->expedition()->act, runner->expedition()->act_total() - 1);
    runner->expedition()->between_acts = false;
    ASSERT_TRUE(act(RunActions::map_choose(0)).ok);
    win_fight();
    ASSERT_TRUE(act(RunActions::reward_skip()).ok);
    const std::string last_act = "act_finished " + std::to_string(runner->expedition()->act);
    // The order matters to listeners: the act ends, then the fight closes, and the end of the
    // whole Expedition comes last.
    EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
              (std::vector<std::string>{last_act, "fight_finished", "story_finished"}));
    EXPECT_TRUE(runner->is_finished());
    EXPECT_TRUE(runner->expedition()->finished);
    EXPECT_EQ(runner->next_step(), Step::NONE);
    EXPECT_TRUE(LegalActions::list(*runner).empty());
    // No legal action is left, but a finished Expedition is an ending and not a dead end.
    EXPECT_FALSE(DeadEnd::is_dead_end(runner.get()));
}

TEST_F(ExpeditionRunnerTest, ABossThatCannotBeFoughtFinishesTheExpedition) {
    start({"boss"});
    // With an unknown boss the station is entered, no fight starts and boss_reached is not sent.
    // The Expedition finishes at once, so the player isn't left at a last station that can't be
    // played.
    runner->expedition()->boss = "no_such_boss";
    ASSERT_TRUE(act(RunActions::map_choose(0)).ok);
    EXPECT_EQ(runner->combat(), nullptr);
    EXPECT_TRUE(runner->is_finished());
    EXPECT_EQ(events, (std::vector<std::string>{"node boss", "story_finished"}));
}

TEST_F(ExpeditionRunnerTest, ShopPurchasesAreCheckedWordedAndCountedAcrossASave) {
    start({"fight", "shop", "boss"});
    beat_station(0);
    ASSERT_TRUE(act(RunActions::advance()).ok);
    // The reward of the first fight was skipped, so the count still starts from 0 and the
    // purchases below account for all of it.
    EXPECT_EQ(runner->expedition()->cards_gained, 0);
    ASSERT_TRUE(act(RunActions::map_choose(1)).ok);
    ASSERT_TRUE(runner->is_shopping());
    RunState& run = runner->run();
    // Empties the purse, so price is the one thing that can stop a purchase. The question and the
    // action must give the same text, and with nothing affordable the list offers leaving alone.
    run.spend_gold(run.gold());
    const auto& refusals = document["shop"]["refusals"];
    EXPECT_EQ(runner->shop_refusal(ShopState::CARD, 0), refusals["not_enough_gold"]);
    const RunActionResult poor = act(RunActions::shop_buy_card(0));
    EXPECT_FALSE(poor.ok);
    EXPECT_EQ(poor.message, refusals["not_enough_gold"]);
    EXPECT_EQ(LegalActions::list(*runner), std::vector<Json>{RunActions::shop_leave()});

    run.gain_gold(1000);
    ASSERT_TRUE(act(RunActions::shop_buy_pocket(0)).ok);
    // The Pocket holds one item, so another is refused as full. Asking again for the first gives
    // "sold" although the Pocket is full as well: the sold check comes first.
    EXPECT_EQ(act(RunActions::shop_buy_pocket(1)).message, refusals["pocket_full"]);
    EXPECT_EQ(act(RunActions::shop_buy_pocket(0)).message, refusals["sold"]);
    ASSERT_TRUE(act(RunActions::shop_buy_card(0)).ok);
    EXPECT_EQ(runner->expedition()->cards_gained, 1);
    EXPECT_EQ(act(RunActions::shop_buy_card(0)).message, refusals["sold"]);
    const int gold = run.gold();
    const CardRef removed = run.deck().all_cards().front();
    ASSERT_TRUE(act(RunActions::shop_remove(removed)).ok);
    EXPECT_EQ(run.gold(), gold - runner->shop()->removal_price);
    EXPECT_FALSE(run.deck().pile_of(removed));
    // A shop removes one card per visit; the second removal is refused even for another card.
    EXPECT_EQ(act(RunActions::shop_remove(run.deck().all_cards().front())).message, refusals["removal_used"]);

    // Saved and restored in the shop, the count goes on from the saved number.
    auto saved_run = RunState::restored(*data->balance, *data->cards, data->locations.get(), run.to_save());
    // Both halves, run and Expedition state, go through their saved form and not through a copy,
    // so anything missing from the save would show here. Card 0 stays sold after the restore,
    // which is why card 1 is bought next and the count goes from 1 to 2.
    auto saved = ExpeditionState::restored(runner->expedition()->to_save(), *data);
    auto restored = StoryRunner::restored_expedition(std::move(saved), std::move(saved_run), nullptr, data.get());
    ASSERT_NE(restored, nullptr);
    ASSERT_TRUE(restored->is_shopping());
    ASSERT_TRUE(RunActions::apply(restored.get(), RunActions::shop_buy_card(1)).ok);
    EXPECT_EQ(restored->expedition()->cards_gained, 2);
    ASSERT_TRUE(RunActions::apply(restored.get(), RunActions::shop_leave()).ok);
    EXPECT_FALSE(RunActions::apply(restored.get(), RunActions::shop_leave()).ok);
    EXPECT_FALSE(restored->is_shopping());
    // Once the shop is left, its closed state decides the refusal, whatever the slot or the gold.
    EXPECT_EQ(restored->shop_refusal(ShopState::CARD, 2), refusals["closed"]);
    EXPECT_EQ(restored->next_step(), Step::MAP);
}

TEST_F(ExpeditionRunnerTest, ARewardTakenCountsAsACardGained) {
    start({"fight", "boss"});
    ASSERT_TRUE(act(RunActions::map_choose(0)).ok);
    win_fight();
    ASSERT_TRUE(act(RunActions::reward_take(0)).ok);
    EXPECT_EQ(runner->expedition()->cards_gained, 1);
}

// Only a card the run gains (a reward taken, a card bought) counts; Madness and effect cards don't.
TEST_F(ExpeditionRunnerTest, OnlyRewardsAndPurchasesCountAsCardsGained) {
    start({"fight", "boss"});
    CardTransformer& transformer = runner->run().transformer();
    // A card from the starting deck is used because its id is sure to exist in the content; which
    // card it is doesn't matter.
    const std::string card = runner->run().deck().all_cards().front()->card_id();
    using Reason = CardTransformer::Reason;
    // The count follows the reason given to the transformer, not the action that led there. A new
    // way of adding cards counts or not by the reason it passes.
    for (Reason reason : {Reason::EFFECT, Reason::REVEAL, Reason::CORRUPTION, Reason::MADNESS, Reason::DECAY,
                          Reason::REST}) {
        ASSERT_TRUE(transformer.insert(card, DeckState::Pile::DISCARD, reason));
    }
    EXPECT_EQ(runner->expedition()->cards_gained, 0);
    ASSERT_TRUE(transformer.insert(card, DeckState::Pile::DISCARD, Reason::REWARD));
    ASSERT_TRUE(transformer.insert(card, DeckState::Pile::DISCARD, Reason::SHOP));
    EXPECT_EQ(runner->expedition()->cards_gained, 2);
}

// A scene station deals its deck into the row; one whose deck can't be made is done at once, so the player
// is never left inside a station with nothing to do.
TEST_F(ExpeditionRunnerTest, SceneStationsDealTheirDeckAndOneWithoutADeckIsDone) {
    for (const std::string kind : {"investigation", "whisper"}) {
        SCOPED_TRACE(kind);
        // Each kind is started twice, so the events of the round before have to go first.
        events.clear();
        start({kind, "boss"});
        ASSERT_TRUE(act(RunActions::map_choose(0)).ok);
        ASSERT_NE(runner->scene(), nullptr);
        EXPECT_FALSE(runner->scene()->row().empty());
        EXPECT_FALSE(runner->expedition()->node_done);
        EXPECT_EQ(events, (std::vector<std::string>{"node " + kind, "location"}));

        events.clear();
        start({kind, "boss"});
        // Without locations there is nothing to build a deck from. They are removed after the
        // start, so just the station is affected, and the missing "location" event shows that no
        // scene was opened.
        runner->expedition()->locations.clear();
        ASSERT_TRUE(act(RunActions::map_choose(0)).ok);
        EXPECT_EQ(runner->scene(), nullptr);
        EXPECT_TRUE(runner->expedition()->node_done);
        EXPECT_EQ(runner->next_step(), Step::MAP);
        EXPECT_EQ(events, (std::vector<std::string>{"node " + kind}));
    }
}

// A fight station whose enemy the content doesn't hold says so and is done, with no fight kept.
TEST_F(ExpeditionRunnerTest, AFightStationWithoutItsEnemySaysSoAndIsDone) {
    // The copy shares the other databases with the loaded content and gets an empty one for
    // enemies. It has to replace the fixture's data before start(), because the runner is built on
    // what it finds there.
    auto without_enemies = std::make_shared<GameData>(*data);
    without_enemies->enemies = std::make_shared<EnemyDatabase>();
    data = without_enemies;
    start({"fight", "boss"});
    // The capture begins after the start, so the single message expected below can come only from
    // entering the station.
    log::Capture capture;
    ASSERT_TRUE(act(RunActions::map_choose(0)).ok);
    EXPECT_EQ(runner->combat(), nullptr);
    EXPECT_TRUE(runner->expedition()->node_done);
    EXPECT_EQ(runner->next_step(), Step::MAP);
    ASSERT_EQ(capture.err().size(), 1u);
    EXPECT_TRUE(capture.err()[0].starts_with("StoryRunner: no enemy ")) << capture.err()[0];
    EXPECT_TRUE(capture.err()[0].ends_with(" for the fight node")) << capture.err()[0];
}

// A fight station whose fight can't start (its only enemy can't be targeted) says why and is done: the fight
// that failed is not kept as the runner's fight, so the player is back at the map and not inside a dead fight.
TEST_F(ExpeditionRunnerTest, AFightStationWhoseFightCannotStartKeepsNoFight) {
    testing::TempDir dir;
    // Every packaged enemy is changed, so whichever one the station draws can't be targeted. The
    // loader accepts them without an issue, which moves the failure to the start of the fight.
    for (const std::string& name : files::list_files(files::packaged("data/enemies"))) {
        Json enemy = Json::parse(*files::read_text(files::packaged("data/enemies/" + name)));
        enemy["untargetable"] = true;
        dir.write(name, enemy.dump());
    }
    auto untargetable = std::make_shared<EnemyDatabase>();
    ASSERT_TRUE(untargetable->load_directory(dir.path().string(), data->cards.get(), EnemyValidator()).empty());
    auto edited = std::make_shared<GameData>(*data);
    edited->enemies = untargetable;
    data = edited;
    start({"fight", "boss"});
    // Proves that a failed fight isn't announced either: listeners would otherwise be handed a
    // fight the runner doesn't keep.
    int fights = 0;
    runner->fight_started.connect(listener, [&fights](Combat&) { ++fights; });
    log::Capture capture;
    ASSERT_TRUE(act(RunActions::map_choose(0)).ok);
    EXPECT_EQ(runner->combat(), nullptr);
    EXPECT_EQ(fights, 0);
    EXPECT_TRUE(runner->expedition()->node_done);
    EXPECT_EQ(runner->next_step(), Step::MAP);
    EXPECT_EQ(LegalActions::list(*runner), std::vector<Json>{RunActions::advance()});
    // Other messages may come first with the cause, so just the last one is compared.
    ASSERT_FALSE(capture.err().empty());
    EXPECT_TRUE(capture.err().back().ends_with(" could not start")) << capture.err().back();
}

// Read back from its file (keys sorted), a station's state writes the very document it was saved as.
TEST_F(ExpeditionRunnerTest, ARestoredStationSavesTheSameDocument) {
    start({"investigation", "boss"});
    ASSERT_TRUE(act(RunActions::map_choose(0)).ok);
    const Json saved = runner->expedition()->to_save();
    // Without a dealt deck the comparison would pass without testing the part of the state most at
    // risk.
    ASSERT_FALSE(saved["node_deck"].empty());
    // Goes through the text of the file and not just the JSON object, so a state that relied on
    // the order of keys in memory would come back different.
    const Json from_file = *json::parse(UserFile::document_text(saved));
    EXPECT_EQ(ExpeditionState::restored(from_file, *data).to_save(), saved);
}

// Outside an Expedition there is no shop open; the refusal is in the packaged shop's words, not a code.
TEST_F(ExpeditionRunnerTest, AShopActionInAStoryRunIsRefusedInTheShopsOwnWords) {
    const StoryData* story = data->stories->get_all().front();
    auto story_runner = StoryRunner::new_story(*story, *data, 5);
    ASSERT_NE(story_runner, nullptr);
    const RunActionResult refused = RunActions::apply(story_runner.get(), RunActions::shop_buy_card(0));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, document["shop"]["refusals"]["closed"]);
    // Removal has no slot to name, so -1 is passed as the index. The refusal is the same, since
    // being closed comes before any look at the goods.
    EXPECT_EQ(story_runner->shop_refusal(ShopState::REMOVE, -1), document["shop"]["refusals"]["closed"]);
}

TEST_F(ExpeditionRunnerTest, ARestStationMendsByTheExpeditionsAmountsAndMayLeadNowhere) {
    // The rest leads nowhere: back on the map there is nothing to choose, a dead end with no way out.
    Json rows = Json::array({Json::array({Json{{"kind", "rest"}, {"next", Json::array()}},
                                          Json{{"kind", "fight"}, {"next", Json::array({2})}}}),
                             Json::array({Json{{"kind", "boss"}, {"next", Json::array()}}})});
    // The runner starts on a plain map, which is then replaced by the one above. Its indices run
    // on across the rows: rest 0, fight 1 and boss 2. The fight leads to 2; the rest has an empty
    // next.
    start({"boss"});
    runner->expedition()->map = ExpeditionMap::restored(Json{{"rows", rows}});
    ASSERT_TRUE(act(RunActions::map_choose(0)).ok);
    EXPECT_TRUE(runner->rest());
    RunState& run = runner->run();
    run.lose_sanity(run.max_sanity() / 2);
    const int sanity = run.sanity();
    // Inside the rest station there is still a choice to make, so the dead end shows only after
    // the advance back to the map.
    EXPECT_FALSE(DeadEnd::is_dead_end(runner.get()));
    ASSERT_TRUE(act(RunActions::rest(SeasonRest::Choice::SANITY)).ok);
    EXPECT_EQ(run.sanity(), std::min(run.max_sanity(), sanity + expedition().rest_sanity));
    EXPECT_TRUE(runner->expedition()->node_done);
    ASSERT_TRUE(act(RunActions::advance()).ok);
    EXPECT_TRUE(LegalActions::list(*runner).empty());
    EXPECT_TRUE(DeadEnd::is_dead_end(runner.get()));
    EXPECT_FALSE(act(RunActions::escape()).ok);
}

TEST_F(ExpeditionRunnerTest, RestoringNeedsTheRunContentAndRecord) {
    start({"boss"});
    auto run = RunState::restored(*data->balance, *data->cards, data->locations.get(), runner->run().to_save());
    Json saved = runner->expedition()->to_save();
    // The saved state can still be read with an unknown id; it is the runner that refuses to be
    // built without a record. A missing run is refused in the same way.
    saved["expedition"] = "no_such_expedition";
    EXPECT_EQ(
        StoryRunner::restored_expedition(ExpeditionState::restored(saved, *data), std::move(run), nullptr, data.get()),
        nullptr);
    EXPECT_EQ(StoryRunner::restored_expedition(*runner->expedition(), nullptr, nullptr, data.get()), nullptr);
}

TEST_F(ExpeditionRunnerTest, TheLoaderRefusesABossThatCouldNotBeFought) {
    const Json story = Json::parse(*files::read_text(files::packaged("data/stories/quennor_mere.json")));
    // Hands back a reference into the document, so the edits below change it in place. A boss
    // renamed in the content throws here instead of leaving the story unedited.
    auto boss_named = [](Json& s, const std::string& id) -> Json& {
        for (Json& boss : s["region"]["bosses"]) {
            if (boss["id"] == id) {
                return boss;
            }
        }
        throw std::runtime_error("no boss " + id);
    };
    // Three separate ways to make a boss impossible: no turns to survive, a key enemy that can't
    // be targeted, and an enemy id the content doesn't hold.
    const std::vector<std::function<void(Json&)>> unfightable = {
        [&](Json& s) { boss_named(s, "boss_lampwright")["turns"] = 0; },
        [&](Json& s) { boss_named(s, "boss_drowned_congregation")["key"] = 0; },  // its untargetable enemy
        [&](Json& s) { boss_named(s, "boss_sluice_keeper")["enemies"].push_back("no_such_enemy"); },
    };
    for (std::size_t i = 0; i < unfightable.size(); ++i) {
        // Each edit is made on a new copy, so an issue can't come from the edit before it.
        Json edited = story;
        unfightable[i](edited);
        testing::TempDir dir;
        dir.write("quennor_mere.json", edited.dump());
        StoryDatabase stories;
        const Issues issues =
            stories.load_directory(dir.path().string(), data->investigators.get(), data->locations.get(), nullptr,
                                   data->cards.get(), nullptr, data->enemies.get());
        EXPECT_FALSE(issues.empty()) << "edit " << i;
        // One bad boss keeps the whole story out of the database, not just the boss.
        EXPECT_EQ(stories.size(), 0u) << "edit " << i;
    }
}

TEST_F(ExpeditionRunnerTest, ABossWonBySurvivingGivesTheBossReward) {
    start({"boss"});
    runner->expedition()->boss = "boss_lampwright";
    ASSERT_EQ(runner->expedition_boss()->win, ExpeditionBoss::WIN_SURVIVE);
    ASSERT_TRUE(act(RunActions::map_choose(0)).ok);
    RunState& run = runner->run();
    // Surviving means ending turns, so health and sanity are refilled before each one to keep the
    // enemies from ending the run. The limit of 50 makes a fight that never ends fail at the check
    // below instead of looping for ever.
    for (int turn = 0; turn < 50 && !runner->reward() && !run.is_over(); ++turn) {
        run.gain_health(run.max_health());
        run.gain_sanity(run.max_sanity());
        ASSERT_TRUE(act(RunActions::fight_end_turn()).ok);
    }
    ASSERT_NE(runner->reward(), nullptr);
    EXPECT_FALSE(runner->reward()->choices().empty());
}

TEST_F(ExpeditionRunnerTest, TheOnlyMadnessCardIsBurntBetweenActsWhenNoneIsNamed) {
    start({"boss"});
    beat_station(0);
    const auto& all = data->cards->get_all();
    // Takes the first Madness card in the content, so the test names no id that a content change
    // could remove.
    auto madness = std::find_if(all.begin(), all.end(),
                                [](const auto& card) { return card->card_type() == CardData::CardType::MADNESS; });
    ASSERT_NE(madness, all.end());
    const CardRef card =
        runner->run().transformer().insert((*madness)->id(), DeckState::Pile::DRAW, CardTransformer::Reason::MADNESS);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(runner->recovery_refusal("burn_madness"), "");
    const auto legal = LegalActions::list(*runner);
    // The listed action carries the card's instance id, although the burn also works without it
    // when there is just one such card.
    EXPECT_NE(std::find(legal.begin(), legal.end(), RunActions::act_next("burn_madness", card->instance_id())),
              legal.end());
    EXPECT_EQ(runner->act_numbers()["madness"], 1);
    // With two of them the one to burn must be named.
    const CardRef second =
        runner->run().transformer().insert((*madness)->id(), DeckState::Pile::DRAW, CardTransformer::Reason::MADNESS);
    // With two Madness cards an unnamed burn is refused instead of picking one. After the second
    // is removed the same action is clear again and burns the card that is left.
    EXPECT_FALSE(act(RunActions::act_next("burn_madness")).ok);
    ASSERT_TRUE(runner->run().transformer().remove(second, CardTransformer::Reason::REST));
    ASSERT_TRUE(act(RunActions::act_next("burn_madness")).ok);
    EXPECT_FALSE(runner->run().deck().pile_of(card));
    EXPECT_EQ(runner->expedition()->act, 1);
}

}  // namespace
}  // namespace quennor
