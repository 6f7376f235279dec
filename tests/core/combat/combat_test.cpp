/*
 * Plays small fights through Combat and compares the recorded event lines, phases, outcomes and
 * saves with exact expectations. A test sets a fight up with fight(), or with begin(), which also
 * starts it, then plays cards and ends turns. The fight works on the fixture's run, so health lost
 * through the run can end the fight, and the deck and random numbers are the run's own. Event
 * lines are compared in order, which makes the order of signals part of what is tested. Saved
 * fights are restored and must go on as before.
 */
#include "core/combat/combat.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/rng.h"
#include "platform/log.h"
#include "tests/support/fight_fixture.h"

namespace quennor {
namespace {

using Lines = std::vector<std::string>;
using Phase = Combat::Phase;
using Outcome = Combat::Outcome;
using Pile = DeckState::Pile;
using Type = IntentData::Type;
using Win = Combat::WinCondition;

class CombatTest : public testing::FightFixture {
protected:
    // Drops the event lines of the opening, so a test's expected lines begin with its first
    // action. A failed assertion leaves just this helper, not the test that called it.
    void begin(const std::vector<std::string>& deck, const std::vector<std::string>& enemies, Win win = Win::DEFEAT_ALL,
               int survive_turns = 0, int key = -1, std::int64_t seed = 42) {
        fight(deck, enemies, win, survive_turns, key, seed);
        ASSERT_TRUE(combat->start());
        events.clear();
    }
    PlayResult play(const std::string& card_id, std::size_t target) {
        return combat->play_card(card(card_id), enemy(target));
    }
};

TEST_F(CombatTest, SetUpChecksMarkTheFightInvalidAndItNeverStarts) {
    struct Case {
        const char* name;
        std::vector<std::string> enemies;
        Win win;
        int survive_turns;
        int key;
        std::string error;
    };
    // An untargetable enemy cannot be the key or carry a Defeat-all fight, but a Survive fight may
    // consist of it alone. Key indexes count from 0, so with one enemy 1 is already outside.
    const std::vector<Case> cases = {
        {"defeat all, nobody targetable",
         {"shade"},
         Win::DEFEAT_ALL,
         0,
         -1,
         "Combat: a Defeat-all fight needs a targetable enemy"},
        {"survive no turn", {"brute"}, Win::SURVIVE, 0, -1, "Combat: a Survive fight lasts at least 1 turn (got 0)"},
        {"a key outside the list",
         {"brute"},
         Win::DEFEAT_KEY,
         0,
         1,
         "Combat: a Defeat-key fight's key must be one of its targetable enemies (got 1)"},
        {"no key",
         {"brute"},
         Win::DEFEAT_KEY,
         0,
         -1,
         "Combat: a Defeat-key fight's key must be one of its targetable enemies (got -1)"},
        {"an untargetable key",
         {"brute", "shade"},
         Win::DEFEAT_KEY,
         0,
         1,
         "Combat: a Defeat-key fight's key must be one of its targetable enemies (got 1)"},
        {"survive untargetable enemies", {"shade"}, Win::SURVIVE, 2, -1, ""},
        {"the first enemy as key", {"brute", "shade"}, Win::DEFEAT_KEY, 0, 0, ""},
        {"a targetable key", {"shade", "brute"}, Win::DEFEAT_KEY, 0, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made before fight(), because the error line is logged while the fight is built, not when
        // start() refuses it.
        log::Capture capture;
        fight({"strike"}, c.enemies, c.win, c.survive_turns, c.key);
        EXPECT_EQ(capture.err(), c.error.empty() ? Lines{} : Lines{c.error});
        EXPECT_EQ(combat->valid(), c.error.empty());
        EXPECT_EQ(combat->start(), c.error.empty());
        EXPECT_EQ(combat->phase(), c.error.empty() ? Phase::PLAYER : Phase::NOT_STARTED);
    }
    // combat is still the fight of the last case, {shade, brute} with key 1, so this check depends
    // on that case staying last.
    EXPECT_EQ(combat->key_enemy(), enemy(1));
    fight({"strike"}, {"brute"}, Win::DEFEAT_ALL, 3, 0);
    EXPECT_EQ(combat->survive_turns(), 0) << "only a Survive fight has survive turns";
    EXPECT_EQ(combat->key_enemy(), nullptr) << "only a Defeat-key fight has a key";
    log::Capture capture;
    fight({"strike"}, {"brute"}, Win::DEFEAT_KEY, 0, 1);
    EXPECT_EQ(combat->key_enemy(), nullptr) << "a key just past the list names nobody";
}

TEST_F(CombatTest, AnEnemyThatDiesBeforeTheStartEndsNothing) {
    fight({"strike"}, {"imp"});
    // The imp is the sole enemy, so a started fight would have nobody left to beat. Before start()
    // the death must neither change the phase nor send an event.
    enemy(0)->take_damage(99);
    EXPECT_EQ(combat->phase(), Phase::NOT_STARTED);
    EXPECT_TRUE(events.lines.empty());
}

TEST_F(CombatTest, AFightIsLostWhenItsRunEndsEvenBeforeItStarts) {
    fight({"strike"}, {"brute"});
    // Takes the run's whole 50 health. The fight hears of it through the run and is lost without
    // start() having been called.
    run->lose_health(50);
    EXPECT_EQ(events.lines, Lines{"ended lost"});
    EXPECT_EQ(combat->outcome(), Outcome::LOST);

    events.clear();
    // Built directly rather than with fight(), so that it gets the run that has just ended. The
    // loss is announced by start(), late enough for a watcher connected after construction, and a
    // second start() announces nothing more.
    combat =
        std::make_unique<Combat>(*run, content.cards(), balance, std::vector<const EnemyData*>{content.enemy("brute")});
    watch(*combat);
    EXPECT_TRUE(events.lines.empty());
    EXPECT_FALSE(combat->start()) << "built on a run already over";
    EXPECT_EQ(events.lines, Lines{"ended lost"});
    EXPECT_EQ(combat->outcome(), Outcome::LOST);
    EXPECT_FALSE(combat->start());
    EXPECT_EQ(events.lines.size(), 1u);
}

TEST_F(CombatTest, InnateCardsOpenTheHandAndShortenTheFirstDraw) {
    struct Case {
        int innate;
        int others;
        int hand;
        int innate_in_hand;
    };
    // The opening hand is 5 cards, grows with the innate ones and stops at 7. With 3 innate and 4
    // others, 3 + 2 drawn make 5; with 6 innate nothing is drawn on top; with 8 innate 7 are in
    // hand and 8 + 2 - 7 = 3 cards stay in the draw pile.
    for (const auto& c : std::vector<Case>{{8, 2, 7, 7}, {3, 4, 5, 3}, {5, 3, 5, 5}, {6, 1, 6, 6}}) {
        SCOPED_TRACE(c.innate);
        std::vector<std::string> deck(static_cast<std::size_t>(c.innate), "jab");
        deck.insert(deck.end(), static_cast<std::size_t>(c.others), "guard");
        fight(deck, {"brute"});
        events.watch(run->deck());
        ASSERT_TRUE(combat->start());
        const auto in_hand = hand();
        EXPECT_EQ(static_cast<int>(in_hand.size()), c.hand);
        EXPECT_EQ(std::count(in_hand.begin(), in_hand.end(), "jab"), c.innate_in_hand);
        EXPECT_EQ(run->deck().pile_size(Pile::DRAW), c.innate + c.others - c.hand);
        EXPECT_TRUE(std::none_of(events.lines.begin(), events.lines.end(),
                                 [](const std::string& line) { return line.starts_with("skipped"); }));
    }
}

TEST_F(CombatTest, EachTurnStartsWithFreshEnergyAndNoBlockOrResolve) {
    begin({"guard", "steady"}, {"wall"});
    EXPECT_EQ(combat->context().energy(), 3);
    ASSERT_TRUE(combat->play_card(card("guard")).played());
    ASSERT_TRUE(combat->play_card(card("steady")).played());
    EXPECT_EQ(combat->context().energy(), 1);
    EXPECT_EQ(combat->context().block(), 5);
    EXPECT_EQ(combat->context().resolve(), 3);
    ASSERT_TRUE(combat->end_turn());
    EXPECT_EQ(combat->turn(), 2);
    EXPECT_EQ(combat->context().energy(), 3);
    EXPECT_EQ(combat->context().block(), 0);
    EXPECT_EQ(combat->context().resolve(), 0);
}

TEST_F(CombatTest, BlockTakesTheAttackAndResolveTheHorrorWithAThresholdCrossed) {
    begin({"guard", "steady"}, {"brute", "wailer"});
    ASSERT_TRUE(combat->play_card(card("guard")).played());
    ASSERT_TRUE(combat->play_card(card("steady")).played());
    std::vector<IntentOutcome> outcomes;
    combat->enemy_acted.connect(events, [&outcomes](const EnemyRef&, const IntentData&, const IntentOutcome& outcome) {
        outcomes.push_back(outcome);
    });
    events.watch(*run);
    events.clear();
    ASSERT_TRUE(combat->end_turn());
    ASSERT_EQ(outcomes.size(), 2u);
    // Block meets the attack: 8 - 5 leaves 3 health to lose. Resolve meets the horror: 13 - 3
    // leaves 10 sanity to lose. Neither stands in for the other.
    EXPECT_EQ(outcomes[0].absorbed, 5);
    EXPECT_EQ(outcomes[0].health_lost, 3);
    EXPECT_EQ(outcomes[1].absorbed, 3);
    EXPECT_EQ(outcomes[1].absorbed_by, "resolve");
    EXPECT_EQ(outcomes[1].sanity_lost, 10);
    // Losses are reported before the action that caused them. 30 of 40 sanity is 75 percent, so
    // landing exactly on the threshold already brings the Madness card.
    EXPECT_EQ(events.lines, (Lines{"health 50->47", "acted brute attack 8", "sanity 40->30", "madness 75 m_one#3",
                                   "acted wailer horror 13", "turn 2"}));
    EXPECT_NE(card("m_one"), nullptr) << "the Madness card went to the discard pile and is drawn in turn 2";
}

TEST_F(CombatTest, APreparedFightExposesTargetableEnemiesForItsFirstTurns) {
    fight({"strike"}, {"brute"});
    EXPECT_TRUE(combat->prepare(1));
    fight({"strike"}, {"brute", "shade"});
    EXPECT_FALSE(combat->prepare(0));
    EXPECT_TRUE(combat->prepare(2));
    EXPECT_TRUE(combat->prepared());
    EXPECT_EQ(combat->exposed_turns(), 2);
    ASSERT_TRUE(combat->start());
    EXPECT_FALSE(combat->prepare(1));
    EXPECT_EQ(enemy(1)->statuses().stacks("exposed"), 0) << "untargetable";
    std::vector<int> stacks;
    for (int turn = 0; turn < 3; ++turn) {
        // Read at the start of a player turn. The count drops by one with each ended turn, so 2
        // exposed turns cover turns 1 and 2 and are gone in turn 3.
        stacks.push_back(enemy(0)->statuses().stacks("exposed"));
        if (turn == 0) {
            EXPECT_EQ(combat->preview_damage(card("strike"), enemy(0)), 9);
        }
        ASSERT_TRUE(combat->end_turn());
    }
    EXPECT_EQ(stacks, (std::vector<int>{2, 1, 0}));
}

TEST_F(CombatTest, AKillingPlayEndsTheFightAfterItsCardPlayed) {
    struct Case {
        const char* name;
        std::string card;
        std::vector<std::string> enemies;
        Win win;
        Lines lines;
        Outcome outcome;
    };
    // The shade cannot be targeted: it is ignored when a Defeat-all fight looks for its last
    // enemy, yet keeps a Survive fight going. In the last case the card kills the imp and then the
    // player, and the result is one loss, because the outcome is settled after the whole card has
    // resolved.
    const std::vector<Case> cases = {
        {"the last targetable enemy",
         "smite",
         {"imp", "shade"},
         Win::DEFEAT_ALL,
         {"played smite#1 -> imp", "ended won"},
         Outcome::WON},
        {"a survive fight's last living enemy",
         "smite",
         {"imp"},
         Win::SURVIVE,
         {"played smite#1 -> imp", "ended won"},
         Outcome::WON},
        {"survive with an untargetable enemy alive",
         "smite",
         {"imp", "shade"},
         Win::SURVIVE,
         {"played smite#1 -> imp"},
         Outcome::IN_PROGRESS},
        {"the last enemy and then the player",
         "last_stand",
         {"imp"},
         Win::DEFEAT_ALL,
         {"played last_stand#1 -> imp", "ended lost"},
         Outcome::LOST},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        begin({c.card}, c.enemies, c.win, 3);
        ASSERT_TRUE(play(c.card, 0).played());
        EXPECT_EQ(events.lines, c.lines);
        EXPECT_EQ(combat->outcome(), c.outcome);
    }
    // From here on combat is the lost fight of the last case, and its last_stand lies in the
    // discard pile. The play is refused with COMBAT_OVER, not for the card being outside the hand.
    EXPECT_EQ(combat->phase(), Phase::OVER);
    EXPECT_FALSE(combat->end_turn());
    EXPECT_EQ(combat->can_play(card("last_stand", Pile::DISCARD)).refusal(), PlayResult::Refusal::COMBAT_OVER);
}

TEST_F(CombatTest, AHeldEffectThatWinsEndsTheFightAtOnce) {
    // Seed 1 deals the cards in deck order. ember has to come before dread, whose held effect
    // would cost 3 health and so betray that the hand was resolved further.
    begin({"ember", "dread", "guard"}, {"brute"}, Win::DEFEAT_ALL, 0, -1, 1);
    ASSERT_EQ(hand(), (Lines{"ember", "dread", "guard"})) << "pick another seed";
    ASSERT_TRUE(combat->end_turn());
    // The win comes out while ember's effect is still running, hence before the line for the card
    // itself.
    EXPECT_EQ(events.lines, (Lines{"ended won", "held ember#1 50/40"}));
    EXPECT_EQ(run->health(), 50) << "no later held card resolves";
    EXPECT_EQ(run->deck().pile_size(Pile::HAND), 3) << "the hand is not discarded";
}

TEST_F(CombatTest, HeldEffectsResolveInHandOrderBeforeTheHandIsDiscarded) {
    // A Defeat-all fight would end when ember kills the brute and keep the hand; the shade and the
    // Survive condition let the turn go on to the discard.
    begin({"dread", "guard", "ember"}, {"brute", "shade"}, Win::SURVIVE, 2, -1, 1);
    ASSERT_EQ(hand(), (Lines{"dread", "guard", "ember"})) << "pick another seed";
    events.watch(run->deck());
    ASSERT_TRUE(combat->end_turn());
    ASSERT_GE(events.lines.size(), 3u);
    // The numbers are health and sanity from before the card's effect. dread costs 3 health, which
    // shows first in ember's line as 47.
    EXPECT_EQ(events.lines[0], "held dread#1 50/40");
    EXPECT_EQ(events.lines[1], "held ember#3 47/40");
    EXPECT_EQ(events.lines[2], "moved dread#1 hand->discard") << "the hand goes after the held effects";
    EXPECT_NE(std::find(events.lines.begin(), events.lines.end(), "hand discarded [dread#1,guard#2,ember#3] kept []"),
              events.lines.end());
    EXPECT_TRUE(enemy(0)->is_dead());
    EXPECT_EQ(combat->phase(), Phase::PLAYER) << "the shade still counts in a Survive fight";
}

TEST_F(CombatTest, AHeldEffectThatEndsTheRunLosesTheFightBeforeItsCardHeld) {
    begin({"dread"}, {"brute"});
    // Leaves 3 health, exactly what dread takes when held. The held line still shows that 3, since
    // it gives the values from before the effect.
    run->lose_health(47);
    ASSERT_TRUE(combat->end_turn());
    EXPECT_EQ(events.lines, (Lines{"ended lost", "held dread#1 3/40"}));
    EXPECT_EQ(combat->outcome(), Outcome::LOST);
}

TEST_F(CombatTest, AFatalBlowEndsTheFightAfterItsEnemyActedAndNobodyElseActs) {
    begin({"guard"}, {"brute", "imp"});
    // Leaves 8 health for the brute's attack of 8; guard is not played, so no block stands in the
    // way.
    run->lose_health(42);
    // A finished enemy turn would count this stack down to 0, so finding 1 afterwards shows that
    // the round broke off at the brute.
    enemy(1)->apply_status("exposed", 1);
    ASSERT_TRUE(combat->end_turn());
    EXPECT_EQ(events.lines, (Lines{"acted brute attack 8", "ended lost"}));
    EXPECT_EQ(run->outcome(), RunState::Outcome::DEATH);
    EXPECT_EQ(enemy(1)->statuses().stacks("exposed"), 1) << "statuses do not count down";
    enemy(1)->take_damage(99);
    EXPECT_EQ(events.lines.size(), 2u) << "a fight ends once";
}

TEST_F(CombatTest, ASurviveFightCountsItsTurnsAfterTheEnemiesAct) {
    for (int turns : {1, 2, 3}) {
        SCOPED_TRACE(turns);
        begin({"guard"}, {"shade", "imp"}, Win::SURVIVE, turns);
        Lines expected;
        for (int turn = 1; turn <= turns; ++turn) {
            EXPECT_EQ(combat->phase(), Phase::PLAYER);
            ASSERT_TRUE(combat->end_turn());
            // The enemies act in the last turn as well, so surviving 2 turns means taking both
            // rounds: two actions, "turn 2", two actions, "ended won".
            expected.insert(expected.end(), {"acted shade horror 2", "acted imp attack 2"});
            expected.push_back(turn < turns ? "turn " + std::to_string(turn + 1) : "ended won");
        }
        EXPECT_EQ(events.lines, expected);
        EXPECT_EQ(combat->turn(), turns);
        EXPECT_EQ(combat->outcome(), Outcome::WON);
        EXPECT_FALSE(enemy(0)->is_dead());
    }
}

TEST_F(CombatTest, KillingTheKeyWinsAndClearsTheOtherLivingEnemies) {
    begin({"smite", "smite"}, {"imp", "brute", "imp"}, Win::DEFEAT_KEY, 0, 1);
    // Both copies share an id and the shuffle decides which comes up first, so the refs are kept
    // and their texts, which carry the copy number, build the expected lines.
    const CardRef first = card("smite");
    ASSERT_TRUE(combat->play_card(first, enemy(0)).played());
    EXPECT_EQ(combat->phase(), Phase::PLAYER);
    const EnemyRef dead_imp = enemy(0);
    const EnemyRef brute = enemy(1);
    const CardRef second = card("smite");
    ASSERT_TRUE(combat->play_card(second, brute).played());
    EXPECT_EQ(events.lines, (Lines{"played " + first->text() + " -> imp", "played " + second->text() + " -> brute",
                                   "cleared", "ended won"}));
    // Only living enemies are cleared: the last imp goes, while the first one, already dead,
    // stays. The key therefore keeps index 1, also in the save.
    EXPECT_EQ(combat->enemies(), (std::vector<EnemyRef>{dead_imp, brute}));
    EXPECT_EQ(combat->key_enemy(), brute);
    EXPECT_EQ(combat->to_save()["key_enemy"], 1);
}

TEST_F(CombatTest, SummonedEnemiesLeaveAtAKeyWinAndTheKeyIsFoundAgain) {
    begin({"smite"}, {"caller", "brute"}, Win::DEFEAT_KEY, 0, 1);
    ASSERT_TRUE(combat->end_turn());
    ASSERT_EQ(combat->enemies().size(), 3u);
    events.clear();
    ASSERT_TRUE(play("smite", 1).played());
    EXPECT_EQ(events.lines, (Lines{"played smite#1 -> brute", "cleared", "ended won"}));
    // The caller and its summoned enemy have left, which moves the brute from index 1 to 0. A key
    // index kept as it was would point past the list.
    ASSERT_EQ(combat->enemies().size(), 1u);
    EXPECT_EQ(combat->key_enemy(), enemy(0));
    EXPECT_EQ(enemy(0)->data().id, "brute");
}

TEST_F(CombatTest, ASummonerStopsAtItsLimitAndTheSummonedWaitForTheNextTurn) {
    begin({"smite", "guard"}, {"swarm"});
    std::vector<std::string> summoned;
    combat->enemy_acted.connect(events,
                                [&summoned](const EnemyRef& enemy, const IntentData&, const IntentOutcome& outcome) {
                                    if (enemy->data().id == "swarm") {
                                        summoned.push_back(outcome.summoned_id);
                                    }
                                });
    for (int turn = 0; turn < 3; ++turn) {
        ASSERT_TRUE(combat->end_turn());
    }
    // swarm has room for two living imps. A new one sits out the enemy turn it arrives in: the
    // first appears in turn 1 and attacks from turn 2. In turn 3 the swarm still acts but adds
    // nobody, which the empty id tells apart, as the amount is 0 either way.
    EXPECT_EQ(events.lines, (Lines{"added imp", "acted swarm summon 0", "turn 2",                        //
                                   "added imp", "acted swarm summon 0", "acted imp attack 2", "turn 3",  //
                                   "acted swarm summon 0", "acted imp attack 2", "acted imp attack 2", "turn 4"}));
    EXPECT_EQ(summoned, (Lines{"imp", "imp", ""}));
    // Killing one of the two frees a place, so the next summon works again: the limit counts the
    // living, not the length of the list.
    ASSERT_TRUE(combat->play_card(card("smite"), enemy(1)).played());
    events.clear();
    ASSERT_TRUE(combat->end_turn());
    EXPECT_EQ(events.lines, (Lines{"added imp", "acted swarm summon 0", "acted imp attack 2", "turn 5"}));
    EXPECT_EQ(combat->enemies().size(), 4u) << "the dead imp keeps its place";
    EXPECT_NE(enemy(3)->intent(), nullptr) << "chosen when the next turn began";
}

TEST_F(CombatTest, RandomDrawsComeInAFixedOrderOverTwoTurns) {
    // Five cards are exactly one hand, so the draw pile is empty after turn 1 and turn 2 has to
    // reshuffle the lot.
    const std::vector<std::string> deck = {"strike", "guard", "burn", "mend", "steady"};
    fight(deck, {"cultist", "cultist"});
    // A copy of the generator, taken before start(), repeats the expected draws without touching
    // the run's own.
    Rng probe = run->rng();
    std::vector<CardRef> pile = run->deck().get_pile(Pile::DRAW);
    auto expect_turn = [&](int turn) {
        SCOPED_TRACE(turn);
        probe.shuffle(pile);  // the opening shuffle, then the reshuffle of the discard pile
        // Cards are drawn from the back of the pile, so the hand is the shuffled pile reversed.
        std::vector<CardRef> expected_hand(pile.rbegin(), pile.rend());
        EXPECT_EQ(run->deck().get_pile(Pile::HAND), expected_hand);
        for (std::size_t i = 0; i < 2; ++i) {
            // One roll from 1 to 4 per enemy, in list order and after the shuffle: 1 is an attack,
            // 2 to 4 a horror. Changing this order would give the same seed a different fight.
            const auto roll = probe.draw(1, 4);
            EXPECT_EQ(enemy(i)->intent()->type, roll == 1 ? Type::ATTACK : Type::HORROR);
        }
        // Equal states mean that nothing else was drawn, neither while the hand was dealt nor,
        // before turn 2, while the enemies acted.
        EXPECT_EQ(run->rng().state(), probe.state());
        pile = expected_hand;  // discarded in hand order
    };
    ASSERT_TRUE(combat->start());
    expect_turn(1);
    ASSERT_TRUE(combat->end_turn());
    expect_turn(2);
}

TEST_F(CombatTest, DisposingEndsTheFightSilently) {
    fight({"strike"}, {"brute"});
    combat->dispose();
    run->lose_health(50);
    // A disposed fight is over without a result: it no longer listens to the run, so the run's end
    // neither sends a line nor turns the outcome to lost.
    EXPECT_EQ(combat->phase(), Phase::OVER);
    EXPECT_EQ(combat->outcome(), Outcome::IN_PROGRESS);
    EXPECT_FALSE(combat->start());
    EXPECT_TRUE(events.lines.empty());
}

// Plays the first playable hand card at the first targetable enemy.
bool play_first(Combat& fight, RunState& run) {
    for (const auto& copy : run.deck().get_pile(Pile::HAND)) {
        const auto targets = fight.context().targetable_enemies();
        const EnemyRef target = targets.empty() ? nullptr : targets.front();
        if (fight.can_play(copy, target).played()) {
            return fight.play_card(copy, target).played();
        }
    }
    return false;
}

// Plays while anything is playable, then ends the turn.
void play_a_turn(Combat& fight, RunState& run) {
    // The play happens in the condition, hence the empty body. A play may end the fight, so the
    // phase is checked before the next one; end_turn() then just returns false, which is why its
    // result is dropped.
    while (fight.phase() == Phase::PLAYER && play_first(fight, run)) {
    }
    (void)fight.end_turn();
}

TEST_F(CombatTest, ARestoredFightContinuesWithTheSameDrawsAndResults) {
    const std::vector<std::string> deck = {"strike", "guard", "haymaker", "steady", "jab",    "burn",
                                           "mend",   "pact",  "scatter",  "keep",   "strike", "guard"};
    begin(deck, {"cultist", "hot", "caller"});
    play_a_turn(*combat, *run);
    ASSERT_TRUE(play_first(*combat, *run)) << "saved in the middle of a turn";
    // Run and fight are saved with no step between, because the fight is restored on top of the
    // restored run and the two must fit together.
    const Json run_saved = run->to_save();
    const Json fight_saved = combat->to_save();

    auto restored_run = RunState::restored(balance, content.cards(), &content.locations(), run_saved);
    ASSERT_NE(restored_run, nullptr);
    auto restored = Combat::restored(fight_saved, *restored_run, content.data());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->to_save(), fight_saved);
    EXPECT_EQ(restored_run->to_save(), run_saved) << "restoring draws nothing";
    EXPECT_EQ(restored->exposed_turns(), 0);
    testing::RunEvents restored_events;
    watch(*restored, restored_events);
    events.clear();

    for (int turn = 0; turn < 4 && combat->phase() == Phase::PLAYER; ++turn) {
        SCOPED_TRACE(turn);
        play_a_turn(*combat, *run);
        play_a_turn(*restored, *restored_run);
        EXPECT_EQ(restored->to_save(), combat->to_save());
        EXPECT_EQ(restored_run->to_save(), run->to_save());
    }
    EXPECT_EQ(restored_events.lines, events.lines);
    // Guards the comparison above, which two empty lists would pass too.
    EXPECT_GT(events.lines.size(), 8u);
}

TEST_F(CombatTest, AMalformedSaveGivesAnErrorLineAndNoFight) {
    begin({"strike"}, {"brute"});
    const Json saved = combat->to_save();
    struct Case {
        const char* name;
        std::function<void(Json&)> spoil;
        Lines errors;
    };
    // Each edit breaks one value, and the error names the entry it was found under. A malformed
    // enemy gives two lines, first the enemy's own and then the fight's.
    const std::vector<Case> cases = {
        {"not an object", [](Json& j) { j = Json::array(); }, {"Combat: saved fight has no valid \"combat\""}},
        {"an unknown phase", [](Json& j) { j["phase"] = "lunch"; }, {"Combat: saved fight has no valid \"phase\""}},
        {"a turn out of range", [](Json& j) { j["turn"] = 1e12; }, {"Combat: saved fight has no valid \"turn\""}},
        {"negative energy", [](Json& j) { j["energy"] = -1; }, {"Combat: saved fight has no valid \"energy\""}},
        {"statuses that are no list",
         [](Json& j) { j["statuses"] = 5; },
         {"Combat: saved fight has no valid \"statuses\""}},
        {"no statuses", [](Json& j) { j.erase("statuses"); }, {"Combat: saved fight has no valid \"statuses\""}},
        {"an unknown enemy",
         [](Json& j) { j["enemies"][0]["id"] = "ghost"; },
         {"Combat: saved fight names an unknown enemy \"ghost\""}},
        {"an enemy without a scale",
         [](Json& j) { j["enemies"][0].erase("scale"); },
         {"Combat: saved fight has no valid \"enemies\""}},
        {"enemies that are no list",
         [](Json& j) { j["enemies"] = "many"; },
         {"Combat: saved fight has no valid \"enemies\""}},
        {"a malformed enemy",
         [](Json& j) { j["enemies"][0]["heat"] = "warm"; },
         {"Enemy: saved enemy brute is malformed", "Combat: saved fight has no valid \"enemies\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json spoiled = saved;
        c.spoil(spoiled);
        log::Capture capture;
        EXPECT_EQ(Combat::restored(spoiled, *run, content.data()), nullptr);
        EXPECT_EQ(capture.err(), c.errors);
    }
    Json spent = saved;
    spent["energy"] = 0;
    EXPECT_NE(Combat::restored(spent, *run, content.data()), nullptr) << "no energy left is a fine save";
}

TEST_F(CombatTest, ARestoredFightListensToItsRunOnlyWhileItGoesOn) {
    begin({"smite", "guard"}, {"imp"});
    const Json going = combat->to_save();
    ASSERT_TRUE(play("smite", 0).played());
    const Json won = combat->to_save();
    // Drops the original fight, so the restored two are the ones left to hear the run.
    combat.reset();
    auto restored_won = Combat::restored(won, *run, content.data());
    auto restored_going = Combat::restored(going, *run, content.data());
    ASSERT_TRUE(restored_won && restored_going);
    EXPECT_EQ(restored_won->outcome(), Outcome::WON);
    testing::RunEvents won_events;
    testing::RunEvents going_events;
    watch(*restored_won, won_events);
    watch(*restored_going, going_events);
    // One loss on the shared run: the open fight ends lost, the won one sends nothing, as a
    // finished fight must not end again.
    run->lose_health(50);
    EXPECT_TRUE(won_events.lines.empty());
    EXPECT_EQ(going_events.lines, Lines{"ended lost"});
}

}  // namespace
}  // namespace quennor
