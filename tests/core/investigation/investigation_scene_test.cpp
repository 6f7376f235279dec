/*
 * Drives an investigation scene through its public calls and checks each step from three sides:
 * the returned result, the event lines it emits and the state of the run. Many tests arrange a
 * fixed row and deck, so every index and price is known beforehand, while a few open a location
 * and let it deal. Scene, run and event list live in the fixture and are shared by its helpers.
 * Reading the lines with take_lines also empties the list, so each expectation covers just what
 * happened since the last read. A deck is written front to back and dealt from its back.
 */
#include <gtest/gtest.h>

#include "core/investigation/investigation_scene_state.h"
#include "platform/log.h"
#include "tests/support/scene_fixture.h"

namespace quennor::testing {
namespace {

using Kind = LocationAction::Kind;
using Pay = LocationAction::Pay;
using Refusal = InvestigationResult::Refusal;
using Lines = std::vector<std::string>;

// An allowed action gives nullopt and a refused one gives its reason, so one comparison covers
// both outcomes in the tables below.
std::optional<Refusal> refusal_of(const std::optional<InvestigationResult>& result) {
    return result ? std::optional<Refusal>(result->refusal) : std::nullopt;
}

class InvestigationSceneTest : public SceneFixture {};

TEST_F(InvestigationSceneTest, EachKindOfCardOffersAndRefusesItsActions) {
    SceneOptions options;
    // The first number is the price of preparing, 2 Clues, and the second the turns the enemy
    // starts exposed, 1. Without this option the prepare action isn't offered.
    options.horror_study = HorrorStudyData{2, 1};
    auto& s = arrange("vault",
                      {"v_note", "v_ghoul", "v_wraith", "v_vigil", "v_safe", "v_coin", "v_ring", "v_voice", "v_lamp"},
                      {}, options);
    // Dumps the whole action and not just its kind, so a wrong choice or payment in an offered
    // action fails the comparison too.
    auto kinds = [&s](int index) {
        std::vector<std::string> names;
        for (const auto& action : s.actions(index)) {
            names.push_back(action.to_dict().dump());
        }
        return names;
    };
    EXPECT_EQ(kinds(0), (Lines{R"({"kind":"resolve","choice":-1,"pay":"default"})",
                               R"({"kind":"study","choice":-1,"pay":"default"})"}));
    EXPECT_EQ(kinds(1).size(), 4u);  // engage, prepare, evade with health, avoid
    // Actions come in a fixed order, so index 1 is prepare, and it carries the price from
    // horror_study.
    EXPECT_EQ(s.actions(1)[1].clues, 2);
    EXPECT_EQ(kinds(2).size(), 5u);  // and evade with sanity
    // An endured horror leaves one way forward, the fight: no evading, avoiding or studying.
    EXPECT_EQ(kinds(3), (Lines{R"({"kind":"engage","choice":-1,"pay":"default"})"}));
    EXPECT_EQ(kinds(7).size(), 2u);
    // A consumable offers no action here because it goes through pocket and use_now instead. Index
    // 9 is one past the row of nine, and asking for it gives an empty list.
    EXPECT_TRUE(s.actions(8).empty());
    EXPECT_TRUE(s.actions(9).empty());

    struct Case {
        int index;
        LocationAction action;
        std::optional<Refusal> refusal;
        std::string message;
    };
    // A nullopt refusal means the action is allowed. The run holds 2 Clues: too few to avoid
    // v_ghoul, enough for v_wraith. An evade without a payment passes for v_ghoul, which takes
    // Health alone, but v_wraith accepts either meter and so demands a choice.
    const Case cases[] = {
        {0, LocationAction::engage(), Refusal::WRONG_ACTION, "Clue cards are skimmed or studied."},
        {1, LocationAction::evade(), std::nullopt, ""},
        {1, LocationAction::evade(Pay::SANITY), Refusal::INVALID_PAYMENT, "This Horror can't be evaded that way."},
        {1, LocationAction::avoid(), Refusal::NOT_ENOUGH_CLUES, "Not enough Clues to avoid it."},
        {1, LocationAction::face(), Refusal::WRONG_ACTION, "Engage, study, evade or avoid the Horror."},
        {1, LocationAction::prepare(), std::nullopt, ""},
        {2, LocationAction::evade(), Refusal::CHOOSE_PAYMENT, "Choose Health or Sanity to evade."},
        {2, LocationAction::avoid(), std::nullopt, ""},
        {3, LocationAction::evade(Pay::HEALTH), Refusal::WRONG_ACTION, "It can't be escaped, only endured."},
        {3, LocationAction::prepare(), Refusal::WRONG_ACTION, "It can't be studied, only endured."},
        {4, LocationAction::resolve(), Refusal::WRONG_ACTION, "Reveal the Hidden card first."},
        {4, LocationAction::reveal(), std::nullopt, ""},
        {5, LocationAction::note(), std::nullopt, ""},
        {6, LocationAction::note(), Refusal::WRONG_ACTION, "There is nothing to leave a note about."},
        {6, LocationAction::study(), Refusal::WRONG_ACTION, "Item cards are taken."},
        {7, LocationAction::resolve(), Refusal::WRONG_ACTION, "Pick one of the Whisper's choices."},
        {7, LocationAction::choose(2), Refusal::NO_SUCH_CHOICE, "That isn't one of the choices."},
        {7, LocationAction::choose(-1), Refusal::NO_SUCH_CHOICE, "That isn't one of the choices."},
        {8, LocationAction::resolve(), Refusal::WRONG_ACTION, "Pocket it, or use it now."},
        {9, LocationAction::resolve(), Refusal::NO_SUCH_CARD, "There is no card there."},
        {-1, LocationAction::resolve(), Refusal::NO_SUCH_CARD, "There is no card there."},
    };
    // can_act only asks and performs nothing, so the allowed rows leave the scene as it was and
    // all cases meet the same row.
    for (const auto& c : cases) {
        const auto refused = s.can_act(c.index, c.action);
        EXPECT_EQ(refusal_of(refused), c.refusal) << c.index << " " << c.action.to_dict().dump();
        if (refused) {
            EXPECT_EQ(refused->message, c.message);
        }
    }

    // A refused act changes nothing and emits nothing.
    const Json before = s.to_save();
    const auto refused = s.act(1, LocationAction::avoid());
    EXPECT_EQ(refused.refusal, Refusal::NOT_ENOUGH_CLUES);
    EXPECT_EQ(s.to_save(), before);
    EXPECT_EQ(run->clues(), 2);
    EXPECT_TRUE(take_lines().empty());
}

// A price may bring a meter down to 1 but not to 0. Studying costs 3 Sanity, so it is refused at 3
// and allowed at 4; evading costs 2 Health, refused at 2 and allowed at 3.
TEST_F(InvestigationSceneTest, StudySanityAndEvadePricesAtTheBoundary) {
    auto& s = arrange("vault", {"v_note", "v_ghoul"});
    (void)run->lose_sanity(run->sanity() - 3);
    EXPECT_EQ(refusal_of(s.can_act(0, LocationAction::study())), Refusal::WOULD_END_RUN);
    EXPECT_EQ(s.can_act(0, LocationAction::study())->message, "Studying it would cost you your mind.");
    (void)run->gain_sanity(1);
    // Both values are read after the Sanity changes and before the act, so the checks below
    // measure the study alone.
    const int clues = run->clues();
    const int curiosity = run->curiosity();
    ASSERT_TRUE(s.act(0, LocationAction::study()).succeeded());
    EXPECT_EQ(run->sanity(), 1);
    EXPECT_EQ(run->clues(), clues + 3);
    EXPECT_EQ(run->curiosity(), curiosity + 1);

    (void)run->lose_health(run->health() - 2);
    // The studied note has left the row, so v_ghoul has moved from index 1 to 0.
    EXPECT_EQ(refusal_of(s.can_act(0, LocationAction::evade())), Refusal::WOULD_END_RUN);
    EXPECT_EQ(s.can_act(0, LocationAction::evade())->message, "Evading would cost you everything.");
    (void)run->gain_health(1);
    ASSERT_TRUE(s.act(0, LocationAction::evade()).succeeded());
    EXPECT_EQ(run->health(), 1);
}

TEST_F(InvestigationSceneTest, AvoidPricesRoundUpWithTheAvoidPercent) {
    // Any fraction rounds up: 3 at 50 percent is 1.5 and becomes 2, and 5 at 33 percent is 1.65
    // and becomes 2. Only a price that is exactly zero is free, so 1 at 50 percent still costs 1.
    EXPECT_EQ(HorrorCardHandler::price_at(3, 50), 2);
    EXPECT_EQ(HorrorCardHandler::price_at(1, 50), 1);
    EXPECT_EQ(HorrorCardHandler::price_at(3, 0), 0);
    EXPECT_EQ(HorrorCardHandler::price_at(3, 100), 3);
    EXPECT_EQ(HorrorCardHandler::price_at(5, 33), 2);

    SceneOptions half;
    half.avoid_percent = 50;
    auto& s = arrange("vault", {"v_ghoul", "v_vigil", "v_note", "v_ghoul"}, {"v_drowned"}, half);
    EXPECT_EQ(s.avoid_price(0), 2);
    EXPECT_EQ(s.avoid_price(1), -1);  // endured
    // -1 means "can't be avoided" and must not be mixed up with 0, which is a free avoid. A clue
    // card gives it, and so does index 4, one past the row.
    EXPECT_EQ(s.avoid_price(2), -1);
    EXPECT_EQ(s.avoid_price(4), -1);
    // The halved price of 2 takes exactly the 2 Clues the run starts with. At the full price this
    // avoid would be refused.
    ASSERT_TRUE(s.act(0, LocationAction::avoid()).succeeded());
    EXPECT_EQ(run->clues(), 0);
    EXPECT_EQ(take_lines(), (Lines{"resolved v_ghoul@0", "avoided v_ghoul@0"}));

    SceneOptions free;
    free.avoid_percent = 0;
    auto& t = arrange("vault", {"v_ghoul"}, {}, free);
    (void)run->spend_clues(run->clues());
    // With no Clues left a price of 0 still passes, so an empty purse alone is no reason to
    // refuse.
    ASSERT_TRUE(t.act(0, LocationAction::avoid()).succeeded());
}

TEST_F(InvestigationSceneTest, TheDealsLimitStrikesThenGoesColdThenRefills) {
    SceneOptions counted;
    // The limit is three resolutions per deal. Starting from a saved count of 1 makes the coin the
    // second and the evade below the third.
    counted.saved = {{"resolves_since_deal", 1}};
    auto& s = arrange("vault", {"v_ghoul", "v_note", "v_hush", "v_coin"}, {"v_scrap", "v_ring", "v_lamp"}, counted);
    EXPECT_FALSE(s.going_cold(1));
    ASSERT_TRUE(s.act(3, LocationAction::resolve()).succeeded());
    // With 2 counted the next resolution is the last of the deal, so the note is now marked as
    // about to go cold. A horror is never marked, since it strikes instead.
    EXPECT_TRUE(s.going_cold(1));
    EXPECT_FALSE(s.going_cold(0));
    EXPECT_EQ(run->gold(), 15);
    EXPECT_EQ(run->deck().get_pile(DeckState::Pile::DISCARD).back()->card_id(), "keep");
    events.clear();

    // The third resolution: the horrors strike (one for nothing), the clue goes cold, the row fills up to 4.
    ASSERT_TRUE(s.act(0, LocationAction::evade()).succeeded());
    // The indices are those of the row at the moment of each event. Once v_ghoul is gone the note
    // is at 0 and v_hush at 1. Strikes come before the cold trail, and the refill comes last, with
    // the struck horror staying in front of the new cards.
    EXPECT_EQ(take_lines(),
              (Lines{"resolved v_ghoul@0", "struck v_hush@1", "cold v_note@0", "refilled [v_lamp,v_ring,v_scrap]"}));
    EXPECT_EQ(row_ids(), (Lines{"v_hush", "v_lamp", "v_ring", "v_scrap"}));
    EXPECT_EQ(s.resolves_since_deal(), 0);
    EXPECT_EQ(s.clues_lost(), 1);
    EXPECT_EQ(run->health(), 48);  // only the evade's price

    // Strikes cost what the horror's damage says.
    SceneOptions near;
    near.saved = {{"resolves_since_deal", 2}};
    // One strike can take from both meters: here Sanity falls by 2, from 40 to 38, along with the
    // Health.
    auto& t = arrange("vault", {"v_wraith", "v_coin"}, {"v_scrap"}, near);
    ASSERT_TRUE(t.act(1, LocationAction::resolve()).succeeded());
    EXPECT_EQ(run->health(), 45);
    EXPECT_EQ(run->sanity(), 38);
}

TEST_F(InvestigationSceneTest, AnEmptyRowRefillsAtOnceAndAnEmptyDeckNeverDoes) {
    auto& s = arrange("vault", {"v_ring"}, {"v_note", "v_scrap"});
    // Taking the last card refills the row after a single resolution, without waiting for the
    // third, and the count starts again at 0.
    ASSERT_TRUE(s.act(0, LocationAction::resolve()).succeeded());
    EXPECT_EQ(take_lines(), (Lines{"resolved v_ring@0", "refilled [v_scrap,v_note]"}));
    EXPECT_EQ(s.resolves_since_deal(), 0);

    SceneOptions counted;
    counted.saved = {{"resolves_since_deal", 2}};
    // The coin is the third resolution, but with nothing left to deal the limit has no effect: the
    // note stays, v_ghoul doesn't strike and the count still goes back to 0.
    auto& t = arrange("vault", {"v_ghoul", "v_note", "v_coin"}, {}, counted);
    ASSERT_TRUE(t.act(2, LocationAction::resolve()).succeeded());
    EXPECT_EQ(take_lines(), (Lines{"resolved v_coin@2"}));  // no strike, no cold trail
    EXPECT_EQ(t.resolves_since_deal(), 0);
    EXPECT_FALSE(t.going_cold(1));
    // Index 1 goes first so that v_ghoul keeps index 0 for the next call.
    ASSERT_TRUE(t.act(1, LocationAction::resolve()).succeeded());
    ASSERT_TRUE(t.act(0, LocationAction::avoid()).succeeded());
    EXPECT_EQ(take_lines(),
              (Lines{"resolved v_note@1", "resolved v_ghoul@0", "avoided v_ghoul@0", "ended exhausted 0"}));
    EXPECT_EQ(t.outcome(), InvestigationSceneState::Outcome::EXHAUSTED);
    // The row is empty by now, yet the answer is SCENE_OVER and not NO_SUCH_CARD: the end of the
    // scene is checked before the index.
    EXPECT_EQ(refusal_of(t.can_act(0, LocationAction::resolve())), Refusal::SCENE_OVER);
}

TEST_F(InvestigationSceneTest, AWhisperThatSummonsIntoAnEmptyDeckLetsNoTrailGoCold) {
    SceneOptions counted;
    counted.saved = {{"resolves_since_deal", 2}};
    auto& s = arrange("vault", {"v_voice", "v_note"}, {}, counted);
    const int curiosity = run->curiosity();
    // This is the third resolution, and the choice puts a card into a deck that was empty. The row
    // refills with that card, but the note neither goes cold nor leaves its place.
    const auto result = s.act(0, LocationAction::choose(0));
    ASSERT_TRUE(result.succeeded());
    EXPECT_EQ(result.summoned, card("v_drowned"));
    EXPECT_EQ(take_lines(),
              (Lines{"resolved v_voice@0", "summoned v_drowned", "chose v_voice Call", "refilled [v_drowned]"}));
    EXPECT_EQ(row_ids(), (Lines{"v_note", "v_drowned"}));
    EXPECT_EQ(run->curiosity(), curiosity + 1);
    EXPECT_EQ(run->clues(), 3);
    EXPECT_TRUE(run->has_story_event("called"));
    // A summoned horror is evaded or fought, never avoided.
    EXPECT_EQ(s.actions(1).size(), 2u);
    EXPECT_EQ(s.can_act(1, LocationAction::avoid())->message, "What you summon, you must face.");
}

TEST_F(InvestigationSceneTest, AStrikeThatEndsTheRunStillLetsTheRefillRunItsCourse) {
    SceneOptions counted;
    counted.saved = {{"resolves_since_deal", 2}};
    auto& s = arrange("vault", {"v_ghoul", "v_wraith", "v_note", "v_coin"}, {"v_scrap"}, counted);
    (void)run->lose_health(run->health() - 3);
    ASSERT_TRUE(s.act(3, LocationAction::resolve()).succeeded());
    // Health runs out during the strikes, but the sequence isn't cut short. v_wraith is still
    // reported as striking, though its 2 Sanity is no longer taken, and the cold trail and the
    // refill follow as usual.
    EXPECT_EQ(take_lines(), (Lines{"resolved v_coin@3", "struck v_ghoul@0", "struck v_wraith@1", "cold v_note@2",
                                   "refilled [v_scrap]"}));
    EXPECT_TRUE(run->is_over());
    EXPECT_EQ(run->sanity(), 40);
    // Once the run is over, acting and leaving name that as the reason, while escape has only a
    // false to return.
    EXPECT_EQ(s.act(0, LocationAction::engage()).refusal, Refusal::RUN_OVER);
    EXPECT_EQ(s.leave().refusal, Refusal::RUN_OVER);
    EXPECT_FALSE(s.escape());
}

TEST_F(InvestigationSceneTest, HiddenCardsTurnWithoutCounting) {
    SceneOptions counted;
    counted.saved = {{"resolves_since_deal", 2}};
    auto& s = arrange("vault", {"v_safe", "v_note"}, {"v_scrap"}, counted);
    // With 2 already counted, a reveal that counted as a resolution would set off the strikes and
    // the refill. The single event line and the unchanged count show that it doesn't.
    const auto result = s.act(0, LocationAction::reveal());
    ASSERT_TRUE(result.succeeded());
    EXPECT_EQ(result.revealed, card("v_letter"));
    EXPECT_EQ(take_lines(), (Lines{"revealed v_safe->v_letter@0"}));
    EXPECT_EQ(row_ids(), (Lines{"v_letter", "v_note"}));
    EXPECT_EQ(s.resolves_since_deal(), 2);
    // Turning the card over this way spends the run's 2 Clues. The Pocket's light does the same
    // for nothing.
    EXPECT_EQ(run->clues(), 0);
    EXPECT_EQ(s.forfeited_clues(), 4);  // the letter now counts as a clue card on the row
}

TEST_F(InvestigationSceneTest, FightsAreHandedToTheRunner) {
    SceneOptions study;
    study.horror_study = HorrorStudyData{2, 1};
    auto& s = arrange("vault", {"v_note", "v_ghoul"}, {"v_scrap"}, study);
    // Preparing pays the 2 Clues, notes the index and hands the enemies to the caller. The card
    // stays on the row until finish_fight or cancel_fight is called.
    ASSERT_TRUE(s.act(1, LocationAction::prepare()).succeeded());
    EXPECT_EQ(take_lines(), (Lines{"fight@1 [brute] exposed 1"}));
    EXPECT_EQ(run->clues(), 0);
    EXPECT_EQ(s.fighting_index(), 1);
    // While a fight is open, acts, pocketing, Pocket uses and leaving are all turned away, so the
    // row can't shift under the stored index.
    EXPECT_EQ(s.act(0, LocationAction::resolve()).refusal, Refusal::FIGHT_IN_PROGRESS);
    EXPECT_EQ(s.pocket(0).refusal, Refusal::FIGHT_IN_PROGRESS);
    EXPECT_EQ(s.use_pocket().refusal, Refusal::FIGHT_IN_PROGRESS);
    EXPECT_EQ(s.leave().refusal, Refusal::FIGHT_IN_PROGRESS);
    EXPECT_FALSE(s.escape());
    EXPECT_TRUE(s.actions(0).empty());

    // An open fight is part of the save. From here on the test goes through scene, because s
    // refers to the scene arranged before the reload.
    EXPECT_EQ(reload().fighting_index(), 1);
    // Cancelling puts the index back to -1 and keeps the card. It emits no line and adds nothing
    // to the count, which is why the count is 1 after the second, finished fight.
    scene->cancel_fight();
    EXPECT_EQ(scene->fighting_index(), -1);
    EXPECT_EQ(row_ids(), (Lines{"v_note", "v_ghoul"}));
    ASSERT_TRUE(scene->act(1, LocationAction::engage()).succeeded());
    scene->finish_fight();
    EXPECT_EQ(take_lines(), (Lines{"fight@1 [brute] exposed 0", "resolved v_ghoul@1"}));
    EXPECT_EQ(scene->resolves_since_deal(), 1);

    log::Capture capture;
    // Finishing twice is answered with a log line and not with a second resolution.
    scene->finish_fight();
    EXPECT_EQ(capture.lines(), (Lines{"InvestigationSceneState: no fight to finish"}));
}

TEST_F(InvestigationSceneTest, AnEnduredHorrorWithoutEnemiesStillAsksForItsFight) {
    auto& s = arrange("crypt", {"c_tomb"});
    // An empty enemy list still means a fight. Callers must not take it as "nothing to do", since
    // the card stays and the scene goes on until the fight is finished.
    const auto result = s.act(0, LocationAction::engage());
    ASSERT_TRUE(result.succeeded());
    EXPECT_TRUE(result.fight_enemies.empty());
    EXPECT_EQ(take_lines(), (Lines{"fight@0 [] exposed 0"}));
    EXPECT_EQ(row_ids(), (Lines{"c_tomb"}));
    EXPECT_FALSE(s.is_ended());
}

TEST_F(InvestigationSceneTest, TheFinaleIsDealtLastAndTheStartDealsOnce) {
    // The order depends on the seed, so several seeds are tried: the finale has to be at the front
    // for each, not by a lucky shuffle.
    for (std::int64_t seed = 1; seed <= 6; ++seed) {
        new_run({"m_one", "m_three", "strike"}, seed);
        SceneOptions madness;
        madness.madness = true;
        auto& s = open("crypt", madness);
        ASSERT_FALSE(deck_ids().empty()) << seed << " " << row_ids().size();
        // Cards are dealt from the back, so the front of the deck is what comes out last.
        EXPECT_EQ(deck_ids().front(), "c_tomb") << seed;
        EXPECT_EQ(row_ids().size(), 2u);
        EXPECT_EQ(s.deck_size(), 5);  // 5 cards, 2 illusions, 2 dealt
        EXPECT_EQ(s.start_values().at("clues"), 2);
        // The scene has already started when it was opened. A second start must do nothing, or a
        // second deal would show up in the lines.
        s.start();
        EXPECT_EQ(take_lines().size(), 1u) << "one deal only";
    }
}

TEST_F(InvestigationSceneTest, ALocationSmallerThanADealIsDealtWholeAndRunsOut) {
    auto& s = open("cell");
    EXPECT_EQ(take_lines(), (Lines{"dealt [l_chalk,l_chalk]"}));
    EXPECT_EQ(s.deck_size(), 0);
    // The later card is resolved first, so the other one keeps index 0.
    ASSERT_TRUE(s.act(1, LocationAction::resolve()).succeeded());
    ASSERT_TRUE(s.act(0, LocationAction::study()).succeeded());
    EXPECT_EQ(take_lines(), (Lines{"resolved l_chalk@1", "resolved l_chalk@0", "ended exhausted 0"}));
    EXPECT_TRUE(s.is_ended());
    EXPECT_FALSE(s.escape());
}

TEST_F(InvestigationSceneTest, MadnessGainedDuringTheSceneIsListed) {
    // The scene has to be there before the loss in order to list what it adds. Losing 11 takes
    // Sanity from 40 to 29, just below the 30 that makes 75 percent.
    auto& s = arrange("vault", {"v_note"});
    (void)run->lose_sanity(11);  // below 75 %
    ASSERT_EQ(s.madness_added().size(), 1u);
    EXPECT_EQ(s.madness_added().front(), run->deck().get_pile(DeckState::Pile::DISCARD).back()->card_id());
}

TEST_F(InvestigationSceneTest, ASavedSceneGoesOnAsTheSceneItself) {
    SceneOptions options;
    options.madness = true;
    options.leave_rules = LeaveRulesData::all_on();
    new_run({"m_one", "m_two", "m_three", "strike"}, 11);
    open("vault", options);
    // A few steps first, so that the save is taken in the middle of a scene and not at its start.
    play(4);
    const Json scene_saved = scene->to_save();
    // Scene and run are saved at the same point. They belong together, since the random state is
    // in the run's save.
    const Json run_saved = run->to_save();
    const Lines straight = play(12);
    // Guards the comparison at the end: two nearly empty lists would match without proving
    // anything.
    EXPECT_GT(straight.size(), 10u);

    // The run comes first because the scene is restored on top of it.
    run = RunState::restored(balance, content.cards(), &locations, run_saved);
    ASSERT_TRUE(run);
    const Json rng = run->rng().to_save();
    // The row and deck are left empty here because the save supplies them, as the next check
    // confirms.
    arrange("vault", {}, {}, SceneOptions{options.leave_rules, true, std::nullopt, 100, scene_saved});
    EXPECT_EQ(scene->to_save(), scene_saved);
    EXPECT_EQ(run->rng().to_save(), rng);  // restoring draws nothing
    EXPECT_EQ(play(12), straight);
}

TEST_F(InvestigationSceneTest, MalformedFragmentsRestoreToNothing) {
    auto& s = arrange("vault", {"v_note"}, {"v_ghoul"});
    const Json good = s.to_save();
    // Each entry spoils one field of a good save: an unknown card, a string in place of a list, a
    // count too large for an integer or below zero. The row has one card, so fighting may be 0, or
    // -1 for no fight, but neither 1 nor -2.
    const std::pair<const char*, Json> broken[] = {
        {"deck", Json::array({"nowhere"})},
        {"row", "v_note"},
        {"resolves_since_deal", 1e300},
        {"resolves_since_deal", -1},
        {"fighting", 1},
        {"fighting", -2},
        {"outcome", "LEFT"},
        {"start_values", {{"health", 2.5}}},
        {"madness",
         {{"acting", {99}}, {"silenced", Json::array()}, {"unresolved", Json::array()}, {"misreads_left", 0}}},
        {"struck_on_leave", nullptr},
    };
    for (const auto& [key, value] : broken) {
        // Starts from a fresh copy each time, so a refusal can come only from the one field
        // replaced.
        Json saved = good;
        saved[key] = value;
        log::Capture capture;
        EXPECT_FALSE(InvestigationSceneState::restored(locations.get_deck("vault"), *run, locations, saved)) << key;
        // One line per refused save: restoring reports a problem once.
        EXPECT_EQ(capture.lines().size(), 1u) << key;
    }
    Json missing = good;
    // A field that is absent is refused like a wrong one; no default is filled in.
    missing.erase("clues_lost");
    log::Capture capture;
    EXPECT_FALSE(InvestigationSceneState::restored(locations.get_deck("vault"), *run, locations, missing));
    EXPECT_FALSE(InvestigationSceneState::restored(nullptr, *run, locations, good));
}

}  // namespace
}  // namespace quennor::testing
