/*
 * Checks playing a card in a fight: whether it may be played, what it costs, the order in which a
 * play unfolds, and what the previews promise beforehand. The tests start a fight with a small
 * deck, adjust the run or the fight, then ask can_play, play_card or a preview and compare the
 * answer with the resulting state. Signal lines are recorded where the order of steps matters.
 * Previews are also checked for leaving the fight as it was.
 */
#include "core/combat/card_play.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/combat/combat_context.h"
#include "platform/log.h"
#include "tests/support/fight_fixture.h"

namespace quennor {
namespace {

using Pile = DeckState::Pile;
using Refusal = PlayResult::Refusal;

// Stands for passing no enemy at all, which target() turns into a null reference.
constexpr int NO_TARGET = -1;
constexpr int FOREIGN = 9;  // an enemy of no fight

class CardPlayTest : public testing::FightFixture {
protected:
    // Decks of at most five cards: the opening draw puts every card in hand.
    void begin(const std::vector<std::string>& deck,
               const std::vector<std::string>& enemies = {"brute", "imp", "shade"}) {
        fight(deck, enemies);
        // A failed ASSERT leaves just this helper, not the test that called it. The signals of the
        // start are cleared below so that a test sees its own actions.
        ASSERT_TRUE(combat->start());
        events.clear();
    }
    EnemyRef target(int index) {
        if (index == NO_TARGET) {
            return nullptr;
        }
        if (index == FOREIGN) {
            // A new enemy with the same data as the brute is still a different object, so it must
            // be refused although a brute is in the fight.
            return std::make_shared<Enemy>(*content.enemy("brute"));
        }
        return enemy(static_cast<std::size_t>(index));
    }
    // Has to be called after begin, because it connects to the current fight and run. What
    // happened during the start is therefore not recorded.
    void watch_player() {
        // Makes one handler per value. The inner handler keeps the name as a bare pointer, which
        // works because the names passed in are string literals.
        auto line = [this](const char* name) {
            return [this, name](int old, int now) {
                events.add(std::string(name) + " " + std::to_string(old) + "->" + std::to_string(now));
            };
        };
        combat->context().energy_changed.connect(events, line("energy"));
        combat->context().block_changed.connect(events, line("block"));
        events.watch(*run, true);
    }
    static std::vector<int> changes(const PlayerPreview& p) {
        // The order is energy, sanity, clues, health, block, resolve, and the expected rows of the
        // preview tests depend on it.
        return {p.energy, p.sanity, p.clues, p.health, p.block, p.resolve};
    }
};

TEST_F(CardPlayTest, ChecksRunInTheirFixedOrderAndTheFirstFailingOneAnswers) {
    struct Case {
        const char* name;
        std::string card;
        std::function<void()> setup;
        int target;
        Refusal refusal;
        std::string message;
    };
    auto nothing = [] {};
    // The setups look up combat, run and enemies when they are called. That is why the table can
    // be built before any fight exists.
    auto no_energy = [this] { combat->context().set_energy(0); };
    auto lose_sanity = [this](int amount) { return [this, amount] { run->lose_sanity(amount); }; };
    auto kill_imp = [this] { enemy(1)->take_damage(99); };
    // Sanity starts at 40, so half is 20: losing 21 leaves 19, which is below, while losing 20
    // leaves exactly half, which is not above. The sacrifice costs 3 and must leave at least 1
    // point, so it is refused at 3 sanity and allowed at 4. Several rows fail two checks at once,
    // such as strike without target and without energy, to show which check answers first.
    const std::vector<Case> cases = {
        {"tagged unplayable", "m_one", nothing, NO_TARGET, Refusal::UNPLAYABLE, "m_one is unplayable."},
        {"below a share of sanity", "despair", nothing, NO_TARGET, Refusal::CONDITION_NOT_MET,
         "Playable only below 50% Sanity."},
        {"then the clues of the same condition", "despair", lose_sanity(21), NO_TARGET, Refusal::CONDITION_NOT_MET,
         "Needs 9 Clues."},
        {"above a share of sanity, at the share", "composure", lose_sanity(20), NO_TARGET, Refusal::CONDITION_NOT_MET,
         "Playable only above 50% Sanity."},
        {"above a share of sanity, over it", "composure", lose_sanity(19), NO_TARGET, Refusal::NONE, ""},
        {"a least number of clues", "deduce", nothing, NO_TARGET, Refusal::CONDITION_NOT_MET, "Needs 3 Clues."},
        {"no enemy chosen comes before energy", "strike", no_energy, NO_TARGET, Refusal::INVALID_TARGET,
         "Choose an enemy."},
        {"an untargetable enemy", "strike", nothing, 2, Refusal::INVALID_TARGET, "Choose an enemy."},
        {"a dead enemy", "strike", kill_imp, 1, Refusal::INVALID_TARGET, "Choose an enemy."},
        {"an enemy of another fight", "strike", nothing, FOREIGN, Refusal::INVALID_TARGET, "Choose an enemy."},
        {"a card aimed at no enemy ignores the target", "guard", nothing, 2, Refusal::NONE, ""},
        {"energy before clues", "dear", [this] { combat->context().set_energy(2); }, NO_TARGET,
         Refusal::NOT_ENOUGH_ENERGY, "Not enough Energy."},
        {"clues before sanity", "forbidden", nothing, NO_TARGET, Refusal::NOT_ENOUGH_CLUES, "Not enough Clues."},
        {"never the last point of sanity", "sacrifice", lose_sanity(37), NO_TARGET, Refusal::NOT_ENOUGH_SANITY,
         "Not enough Sanity."},
        {"a sanity cost below the sanity", "sacrifice", lose_sanity(36), NO_TARGET, Refusal::NONE, ""},
        {"a sanity cost of 1 at the last point", "whim", lose_sanity(39), NO_TARGET, Refusal::NOT_ENOUGH_SANITY,
         "Not enough Sanity."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        begin({c.card});
        // The setup follows begin because it changes the energy, sanity or enemies of the fight
        // just started.
        c.setup();
        const PlayResult result = combat->can_play(card(c.card), target(c.target));
        EXPECT_EQ(result.refusal(), c.refusal);
        EXPECT_EQ(result.message(), c.message);
        EXPECT_EQ(result.played(), c.refusal == Refusal::NONE);
    }
}

TEST_F(CardPlayTest, SanityConditionsCompareRealShares) {
    // Half of 65 is 32.5, so 32 is below it and 33 is not. Halving in whole numbers would give 32
    // and wrongly refuse the first case.
    balance.max_sanity = 65;
    for (const auto& [sanity, playable] : std::vector<std::pair<int, bool>>{{32, true}, {33, false}}) {
        SCOPED_TRACE(sanity);
        begin({"despair"});
        run->lose_sanity(65 - sanity);
        // With these clues the card's second requirement of 9 is met, so the sanity comparison
        // alone decides.
        run->gain_clues(7);
        const PlayResult result = combat->can_play(card("despair"));
        EXPECT_EQ(result.played(), playable);
        EXPECT_EQ(result.message(), playable ? "" : "Playable only below 50% Sanity.");
    }
}

TEST_F(CardPlayTest, CardsOutsideTheHandAndFightsNotInPlayAreRefused) {
    // The fight is set up but not started, so its cards are still in the draw pile. The turn is
    // checked before the card, which is why even a null card gets the turn message.
    fight({"strike", "guard"}, {"brute"});
    EXPECT_EQ(combat->can_play(card("strike", Pile::DRAW), enemy(0)).refusal(), Refusal::NOT_YOUR_TURN);
    EXPECT_EQ(combat->can_play(nullptr).message(), "It is not your turn.");
    ASSERT_TRUE(combat->start());
    const CardRef strike = card("strike");
    EXPECT_EQ(combat->can_play(nullptr).refusal(), Refusal::NOT_IN_HAND);
    ASSERT_TRUE(combat->play_card(strike, enemy(0)).played());
    const PlayResult again = combat->play_card(strike, enemy(0));
    EXPECT_EQ(again.refusal(), Refusal::NOT_IN_HAND);
    EXPECT_EQ(again.message(), "That card is not in your hand.");
    // One strike of 6 brought the brute from 20 to 14; a second hit would have left 8.
    EXPECT_EQ(enemy(0)->health(), 14) << "a refused play changes nothing";

    // This copy has an id but no card data. It does lie in the hand, so the refusal comes from the
    // lookup of the data and not from its place.
    auto ghost = std::make_shared<CardInstance>(99, "ghost");
    ASSERT_TRUE(run->deck().add_card(ghost, Pile::HAND));
    const PlayResult unknown = combat->can_play(ghost);
    EXPECT_EQ(unknown.refusal(), Refusal::UNPLAYABLE);
    EXPECT_EQ(unknown.message(), "Unknown card.");

    // CardPlay is asked directly here because the fight answers first for its own state: once the
    // run has ended, the fight reports COMBAT_OVER and RUN_OVER would not be seen through it.
    CardPlay play(combat->context());
    run->lose_health(50);
    const PlayResult over = play.can_play(card("guard"));
    EXPECT_EQ(over.refusal(), Refusal::RUN_OVER);
    EXPECT_EQ(over.message(), "The run is over.");
    const PlayResult fight_over = combat->can_play(card("guard"));
    EXPECT_EQ(fight_over.refusal(), Refusal::COMBAT_OVER);
    EXPECT_EQ(fight_over.message(), "The fight is over.");
}

TEST_F(CardPlayTest, APlayPaysThenMovesThenResolvesThenLeavesAndAnnounces) {
    begin({"pact"}, {"brute"});
    watch_player();
    ASSERT_TRUE(combat->play_card(card("pact")).played());
    // The cost of 10 takes sanity from 40 to 30, exactly 75 percent, and that brings a madness
    // card. It arrives while the cost is being paid, before pact has left the hand. The card
    // reaches its final pile before the play is announced, so a listener to that signal finds it
    // there.
    EXPECT_EQ(events.lines, (std::vector<std::string>{
                                "energy 3->2",
                                "sanity 40->30",
                                "added m_two#2 discard",
                                "inserted m_two#2 discard madness",
                                "madness 75 m_two#2",
                                "moved pact#1 hand->in_play",
                                "block 0->1",
                                "moved pact#1 in_play->discard",
                                "played pact#1",
                            }));
}

TEST_F(CardPlayTest, CluesAndSanityArePaidStraightFromTheRun) {
    begin({"deduce", "sacrifice"}, {"brute"});
    // Exposed would raise damage and resolve would absorb horror, so both are set up to show that
    // a sanity cost goes through neither.
    combat->context().apply_status("exposed", 1);
    combat->context().gain_resolve(5);
    run->gain_clues(1);
    ASSERT_TRUE(combat->play_card(card("deduce")).played());
    ASSERT_TRUE(combat->play_card(card("sacrifice")).played());
    // The cost of 3 comes off in full: 40 - 3 = 37, with all 5 resolve left.
    EXPECT_EQ(run->sanity(), 37) << "no status grows a sanity cost and resolve does not absorb it";
    EXPECT_EQ(combat->context().resolve(), 5);
    EXPECT_EQ(run->clues(), 3);
    begin({"whim"}, {"brute"});
    ASSERT_TRUE(combat->play_card(card("whim", Pile::HAND)).played());
    EXPECT_EQ(run->sanity(), 39) << "a sanity cost of 1 is paid too";
}

TEST_F(CardPlayTest, AnUpgradedCopyIsCheckedAndPaidWithItsUpgrade) {
    begin({"lunge"}, {"brute"});
    combat->context().set_energy(1);
    const CardRef lunge = card("lunge");
    EXPECT_EQ(combat->can_play(lunge, enemy(0)).refusal(), Refusal::NOT_ENOUGH_ENERGY);
    // The upgrade changes the copy that the test already holds, so the same reference goes from
    // too expensive to playable with 1 energy.
    ASSERT_TRUE(run->transformer().upgrade(lunge, CardTransformer::Reason::REST));
    ASSERT_TRUE(combat->play_card(lunge, enemy(0)).played());
    EXPECT_EQ(combat->context().energy(), 0);
    // The pile is chosen from the upgraded copy too, and the brute's loss of 5 comes from the same
    // play.
    EXPECT_EQ(run->deck().pile_of(lunge), Pile::EXHAUST);
    EXPECT_EQ(enemy(0)->health(), 15);
}

TEST_F(CardPlayTest, ACardLeavesPlayWithTheDataItHasAfterItsEffects) {
    begin({"riddle"}, {"brute"});
    const CardRef riddle = card("riddle");
    ASSERT_TRUE(combat->play_card(riddle).played());
    // The effects turn the copy into another card while it is in play. The reference stays valid,
    // but the pile it goes to is decided by the data of burn.
    EXPECT_EQ(riddle->card_id(), "burn");
    EXPECT_EQ(run->deck().pile_of(riddle), Pile::EXHAUST);
}

TEST_F(CardPlayTest, ARevealedCardsEffectsResolveInsideTheRevealBeforeTheRestOfTheList) {
    begin({"omen"}, {"brute"});
    watch_player();
    // watch_player does not connect to resolve, which is needed here to place the revealed card's
    // effect among the others.
    combat->context().resolve_changed.connect(events, [this](int old, int now) {
        events.add("resolve " + std::to_string(old) + "->" + std::to_string(now));
    });
    const CardRef omen = card("omen");
    ASSERT_TRUE(combat->play_card(omen).played());
    // The copy keeps its number 1 while omen becomes steady. The 3 resolve of steady arrive before
    // the 2 block that come next in omen's own list, and the card then leaves and is announced as
    // steady.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"moved omen#1 hand->in_play", "transformed omen->steady#1 reveal",
                                                      "resolve 0->3", "block 0->2", "moved steady#1 in_play->discard",
                                                      "played steady#1"}));
}

TEST_F(CardPlayTest, DamagePreviewsCountStatusesBlockAndOnlySureHitsAndChangeNothing) {
    struct Case {
        const char* name;
        std::string card;
        std::function<void()> setup;
        std::size_t enemy;
        int health_lost;
    };
    auto nothing = [] {};
    // Strike deals 6: a block of 4 lets 2 through, and exposed raises it to 9. The haymaker row
    // gives 5 because the imp has no more health to lose. A random hit counts as 0, since a
    // preview promises just what is certain.
    const std::vector<Case> cases = {
        {"through block", "strike", [this] { enemy(0)->gain_block(4); }, 0, 2},
        {"on the exposed", "strike", [this] { enemy(0)->apply_status("exposed", 1); }, 0, 9},
        {"a status the card applies first", "expose", nothing, 0, 9},
        {"the walk stops at the twin's death", "haymaker", nothing, 1, 5},
        {"an untargetable enemy", "strike", nothing, 2, 0},
        {"a random enemy is never sure", "scatter", nothing, 0, 0},
        {"a card the fight refuses", "strike", [this] { combat->context().set_energy(0); }, 0, 0},
        {"a dead enemy", "haymaker", [this] { enemy(1)->take_damage(5); }, 1, 0},
        {"heat falls on the twin only", "strike", nothing, 3, 6},
        {"an intent condition that holds", "opening", nothing, 0, 4},
        {"an intent condition that does not hold", "opening", [this] { enemy(0)->choose_intent(run->rng()); }, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        begin({c.card}, {"brute", "imp", "shade", "hot"});
        c.setup();
        // The snapshot is taken after the setup, so that its own changes are not blamed on the
        // preview. Comparing whole saves covers all the state an enemy stores.
        std::vector<Json> before;
        for (const auto& e : combat->enemies()) {
            before.push_back(e->to_save());
        }
        // A preview that used up a random number would change the later course of the fight, so
        // the generator has to stay where it was.
        const auto rng = run->rng().state();
        EXPECT_EQ(combat->preview_damage(card(c.card), enemy(c.enemy)), c.health_lost);
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(enemy(i)->to_save(), before[i]);
        }
        EXPECT_EQ(run->rng().state(), rng);
    }
    begin({"strike"}, {"brute"});
    // A null card, a card without data and an enemy from elsewhere all give 0, so a caller can ask
    // without checking first.
    EXPECT_EQ(combat->preview_damage(nullptr, enemy(0)), 0);
    auto ghost = std::make_shared<CardInstance>(99, "ghost");
    ASSERT_TRUE(run->deck().add_card(ghost, Pile::HAND));
    EXPECT_EQ(combat->preview_damage(ghost, enemy(0)), 0);
    EXPECT_EQ(changes(combat->preview_player(ghost)), changes(PlayerPreview()));
    EXPECT_EQ(combat->preview_damage(card("strike"), std::make_shared<Enemy>(*content.enemy("brute"))), 0);
}

TEST_F(CardPlayTest, PlayerPreviewsAreChangesBoundedByTheStartValues) {
    struct Case {
        const char* name;
        std::string card;
        std::function<void()> setup;
        int target;
        std::vector<int> changes;  // energy, sanity, clues, health, block, resolve
    };
    auto nothing = [] {};
    // Each row lists changes, not totals. Mend after losing 3 health shows +3 and at full health
    // 0. Scrape deals 3, which a block of 5 holds, giving -3 block and 0 health. In the last_stand
    // row the 10 block are used up and the loss stops at 50, all the health there is. A refused
    // card shows no cost either.
    const std::vector<Case> cases = {
        {"energy and block", "guard", nothing, NO_TARGET, {-1, 0, 0, 0, 5, 0}},
        {"healing at full health", "mend", nothing, NO_TARGET, {0, 0, 0, 0, 0, 0}},
        {"healing up to the maximum", "mend", [this] { run->lose_health(3); }, NO_TARGET, {0, 0, 0, 3, 0, 0}},
        {"a sanity cost", "pact", nothing, NO_TARGET, {-1, -10, 0, 0, 1, 0}},
        {"sanity at its maximum", "calm", nothing, NO_TARGET, {0, 0, 0, 0, 0, 0}},
        {"sanity up to the maximum", "calm", [this] { run->lose_sanity(3); }, NO_TARGET, {0, 3, 0, 0, 0, 0}},
        {"energy and clues", "dear", [this] { run->gain_clues(3); }, NO_TARGET, {-3, 0, -5, 0, 0, 0}},
        {"resolve", "steady", nothing, NO_TARGET, {-1, 0, 0, 0, 0, 3}},
        {"self-damage through block and statuses, checked on the first enemy",
         "last_stand",
         [this] {
             combat->context().gain_block(10);
             combat->context().apply_status("exposed", 1);
         },
         NO_TARGET,
         {0, 0, 0, -50, -10, 0}},
        {"self-damage held by block", "scrape", [this] { combat->context().gain_block(5); }, NO_TARGET,
         {0, 0, 0, 0, -3, 0}},
        {"self-damage without block", "scrape", nothing, NO_TARGET, {0, 0, 0, -3, 0, 0}},
        {"an unplayable card", "dread", nothing, NO_TARGET, {0, 0, 0, 0, 0, 0}},
        {"a card the fight refuses",
         "guard",
         [this] { combat->context().set_energy(0); },
         NO_TARGET,
         {0, 0, 0, 0, 0, 0}},
        {"an untargetable target", "strike", nothing, 2, {0, 0, 0, 0, 0, 0}},
        {"a chosen target", "strike", nothing, 0, {-1, 0, 0, 0, 0, 0}},
        {"a card aimed at no enemy looks at every enemy's intent", "brace", nothing, 2, {-1, 0, 0, 0, 4, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        begin({c.card});
        c.setup();
        // Read after the setup and before the preview, which has to work on its own figures and
        // leave the real ones alone.
        const int health = run->health();
        const int block = combat->context().block();
        EXPECT_EQ(changes(combat->preview_player(card(c.card), target(c.target))), c.changes);
        EXPECT_EQ(run->health(), health);
        EXPECT_EQ(combat->context().block(), block);
    }
    begin({"guard"});
    EXPECT_EQ(changes(combat->preview_player(nullptr)), changes(PlayerPreview()));
}

TEST_F(CardPlayTest, AKeptPlayerPreviewNoLongerNeedsItsFight) {
    begin({"last_stand"});
    combat->context().apply_status("exposed", 1);
    // The preview takes the values and statuses it needs when it is made. After the fight is gone,
    // exposed still raises 6 damage to 9.
    PlayerPreview kept(combat->context());
    combat.reset();
    kept.damage_player(6);
    EXPECT_EQ(kept.health, -9);
}

TEST_F(CardPlayTest, HeldEffectsResolveWithTheCardAsSourceAndLeaveItWhereItIs) {
    begin({"dread", "guard"}, {"brute"});
    CardPlay play(combat->context());
    // False means that nothing was resolved: guard has no held effects, and a null card is
    // accepted and gives the same answer.
    EXPECT_FALSE(play.resolve_held(card("guard")));
    EXPECT_TRUE(play.resolve_held(card("dread")));
    // The 3 damage of dread come off the 50 health although the card cannot be played, and it
    // stays in the hand for another time.
    EXPECT_EQ(run->health(), 47);
    EXPECT_EQ(run->deck().pile_of(card("dread")), Pile::HAND);
    EXPECT_FALSE(play.resolve_held(nullptr));
}

}  // namespace
}  // namespace quennor
