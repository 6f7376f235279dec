/*
 * Runs single enemy intents through an IntentResolver and checks both the IntentOutcome it returns
 * and the state left in the run, the combat and the enemies. The fixture starts a fight, intent()
 * builds the data, and act() hands it to the resolver with the acting enemy and the combat's
 * context. Tests that need another line-up call fight() again, or build the run and then the
 * combat by hand. Expected numbers rest on the fixture's content, such as 50 health and 40 sanity
 * at the start.
 */
#include "core/combat/intent_resolver.h"

#include <gtest/gtest.h>

#include "core/combat/combat_context.h"
#include "platform/log.h"
#include "tests/support/fight_fixture.h"

namespace quennor {
namespace {

using Pile = DeckState::Pile;
using Type = IntentData::Type;

// Leaves the other fields at their defaults; tests set status, card_id, pile, enemy_id or
// max_alive on the result where the type needs them.
IntentData intent(Type type, int amount = 0) {
    IntentData made;
    made.type = type;
    made.amount = amount;
    return made;
}

class IntentResolverTest : public testing::FightFixture {
protected:
    void SetUp() override { fight({"strike", "guard"}, {"brute"}); }

    IntentOutcome act(const IntentData& what, std::size_t actor = 0) {
        return intents->act(what, *enemy(actor), combat->context());
    }

    // One resolver can serve several fights within a test, because the enemy and the context
    // arrive with each call.
    std::shared_ptr<IntentResolver> intents = IntentResolver::create_default();
};

// Exposed raises the amount before the shield is taken off: horror 4 becomes 4 + 2 = 6, 1 resolve
// absorbs 1, and sanity falls by 5 from 40 to 35. Shielding first would lose only 4. When the
// shield holds everything, lost_stat stays empty; with no shield, absorbed_by does.
TEST_F(IntentResolverTest, AttacksAndHorrorGoThroughStatusesThenBlockOrResolveThenTheRun) {
    struct Case {
        const char* name;
        Type type;
        int amount;
        int shield;  // block for an attack, resolve for horror
        bool exposed;
        IntentOutcome expected;
    };
    // The horror flag picks whether sanity_lost or health_lost receives the loss. The other keeps
    // its default, so the comparison also catches a loss booked to the wrong stat.
    auto outcome = [](int amount, int lost, int absorbed, const char* by, int from, int to, const char* stat, int was,
                      int now, bool horror) {
        IntentOutcome o;
        o.amount = amount;
        (horror ? o.sanity_lost : o.health_lost) = lost;
        o.absorbed = absorbed;
        o.absorbed_by = by;
        o.absorbed_from = from;
        o.absorbed_to = to;
        o.lost_stat = stat;
        o.lost_from = was;
        o.lost_to = now;
        return o;
    };
    const std::vector<Case> cases = {
        {"attack through block", Type::ATTACK, 8, 5, false, outcome(8, 3, 5, "block", 5, 0, "health", 50, 47, false)},
        {"attack held by block", Type::ATTACK, 8, 10, false, outcome(8, 0, 8, "block", 10, 2, "", 0, 0, false)},
        {"one point through block", Type::ATTACK, 6, 5, false, outcome(6, 1, 5, "block", 5, 0, "health", 50, 49, false)},
        {"attack on the exposed", Type::ATTACK, 6, 0, true, outcome(9, 9, 0, "", 0, 0, "health", 50, 41, false)},
        {"horror through resolve", Type::HORROR, 5, 2, false,
         outcome(5, 3, 2, "resolve", 2, 0, "sanity", 40, 37, true)},
        {"horror on the exposed", Type::HORROR, 4, 1, true, outcome(6, 5, 1, "resolve", 1, 0, "sanity", 40, 35, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts a new fight for each case, so that losses, shields and exposed stacks from the
        // case before do not carry over into the expected numbers.
        SetUp();
        CombatContext& player = combat->context();
        if (c.type == Type::ATTACK) {
            player.gain_block(c.shield);
        } else {
            player.gain_resolve(c.shield);
        }
        if (c.exposed) {
            player.apply_status("exposed", 1);
        }
        EXPECT_EQ(act(intent(c.type, c.amount)), c.expected);
    }
}

TEST_F(IntentResolverTest, HorrorThatTakesTheLastSanityReportsOnlyWhatWasLost) {
    // Leaves 40 - 37 = 3 sanity. The outcome then keeps the full amount of 9 but reports a loss of
    // 3, and reaching 0 ends the run as INSANITY.
    run->lose_sanity(37);
    const IntentOutcome outcome = act(intent(Type::HORROR, 9));
    EXPECT_EQ(outcome.amount, 9);
    EXPECT_EQ(outcome.sanity_lost, 3);
    EXPECT_EQ(outcome.lost_from, 3);
    EXPECT_EQ(outcome.lost_to, 0);
    EXPECT_EQ(run->outcome(), RunState::Outcome::INSANITY);
}

TEST_F(IntentResolverTest, BlockGoesToTheActingEnemyAndStatusesArriveFresh) {
    fight({"strike"}, {"imp", "brute"});
    enemy(1)->gain_block(2);
    // The brute at index 1 acts, so its own block goes from 2 to 7 while the imp at index 0 must
    // stay at 0.
    IntentOutcome outcome = act(intent(Type::BLOCK, 5), 1);
    EXPECT_EQ(outcome.block_gained, 5);
    EXPECT_EQ(outcome.enemy_block_from, 2);
    EXPECT_EQ(outcome.enemy_block_to, 7);
    EXPECT_EQ(enemy(0)->block(), 0);

    IntentData exposed = intent(Type::APPLY_STATUS, 2);
    exposed.status = "exposed";
    outcome = act(exposed);
    EXPECT_EQ(outcome.status, "exposed");
    EXPECT_EQ(outcome.stacks, 2);
    StatusSet& statuses = combat->context().statuses();
    std::vector<int> after_each_count_down;
    // The first count_down() spares fresh stacks, which gives 2, 1, 0. Stacks that did not arrive
    // fresh would give 1, 0, 0.
    for (int turn = 0; turn < 3; ++turn) {
        statuses.count_down();
        after_each_count_down.push_back(statuses.stacks("exposed"));
    }
    EXPECT_EQ(after_each_count_down, (std::vector<int>{2, 1, 0}));
}

TEST_F(IntentResolverTest, AddedCardsGoWhereTheIntentSaysAndAFullHandSendsThemToDiscard) {
    fight({"strike", "strike", "strike", "strike", "strike", "strike", "strike"}, {"brute"});
    // Drawing all seven cards fills the hand, so the card aimed at HAND lands in discard. The
    // seven starting cards also explain the numbering of the added ones, #8 and #9.
    run->deck().draw(7);
    // Must come before the first act(), or the insertions would not be recorded.
    events.watch(run->transformer());
    IntentData madness = intent(Type::ADD_CARD);
    madness.card_id = "m_one";
    madness.pile = Pile::HAND;
    IntentData guard = intent(Type::ADD_CARD);
    guard.card_id = "guard";
    guard.pile = Pile::DRAW;
    IntentData unknown = intent(Type::ADD_CARD);
    unknown.card_id = "no_such_card";
    log::Capture capture;
    EXPECT_EQ(act(madness).card_id, "m_one");
    EXPECT_EQ(act(guard).card_id, "guard");
    // An unknown id inserts nothing: card_id comes back empty, no event line appears and one error
    // line is written.
    EXPECT_EQ(act(unknown).card_id, "");
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{"inserted m_one#8 discard madness", "inserted guard#9 draw effect"}));
    EXPECT_EQ(capture.err().size(), 1u);
}

TEST_F(IntentResolverTest, SummonsStopAtTheLimitOfLivingEnemiesOfThatRecord) {
    fight({"strike"}, {"swarm"});
    // Held by value, so the same summon can be repeated while the enemy list grows.
    const IntentData summon = enemy(0)->intents().front();
    EXPECT_EQ(act(summon).summoned_id, "imp");
    EXPECT_EQ(act(summon).summoned_id, "imp");
    EXPECT_EQ(act(summon).summoned_id, "") << "two living imps already";
    ASSERT_EQ(combat->enemies().size(), 3u);
    EXPECT_TRUE(enemy(1)->summoned());
    // The dead imp stays in enemies(), so the next summon brings the list to 4, yet only one
    // living imp counts against the limit of two.
    enemy(1)->take_damage(99);
    EXPECT_EQ(act(summon).summoned_id, "imp") << "a dead imp does not count";
    EXPECT_EQ(combat->enemies().size(), 4u);
    // Four summons were tried and three lines recorded: a refused summon raises no event.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"added imp", "added imp", "added imp"}));
}

TEST_F(IntentResolverTest, SummonsKeepTheSummonersScale) {
    // The run is replaced first because the new Combat is built on it.
    run = std::make_unique<RunState>(balance, content.cards(), "tester", std::vector<std::string>{"strike"}, 1);
    combat =
        std::make_unique<Combat>(*run, content.cards(), balance, std::vector<const EnemyData*>{content.enemy("swarm")},
                                 Combat::WinCondition::DEFEAT_ALL, 0, std::vector<EnemyScale>{EnemyScale(200, 1, 0)});
    act(enemy(0)->intents().front());
    ASSERT_EQ(combat->enemies().size(), 2u);
    // An equal scale alone would not show that the imp was built with it, so its health and its
    // first intent's amount are checked too.
    EXPECT_EQ(enemy(1)->scale(), EnemyScale(200, 1, 0));
    EXPECT_EQ(enemy(1)->max_health(), 10);
    EXPECT_EQ(enemy(1)->intents().front().amount, 3);
}

// Covers a type with no handler, a handler that keeps the base act(), and a summon whose enemy_id
// was never linked to a record. Each gives a default IntentOutcome and one error line.
TEST_F(IntentResolverTest, MissingHandlersAndUnlinkedSummonsAreReportedAndDoNothing) {
    log::Capture capture;
    IntentResolver empty;
    EXPECT_EQ(empty.act(intent(Type::ATTACK, 5), *enemy(0), combat->context()), IntentOutcome{});
    IntentResolver base;
    base.register_(Type::BLOCK, std::make_shared<IntentHandler>());
    EXPECT_EQ(base.act(intent(Type::BLOCK, 5), *enemy(0), combat->context()), IntentOutcome{});
    IntentData unlinked = intent(Type::SUMMON);
    unlinked.enemy_id = "ghost";
    // With a limit of 3 and no ghost alive, the limit cannot be the reason for the refusal.
    unlinked.max_alive = 3;
    EXPECT_EQ(act(unlinked), IntentOutcome{});
    EXPECT_EQ(capture.err(), (std::vector<std::string>{"IntentResolver: no handler for intent attack",
                                                       "IntentHandler: no act() for intent block",
                                                       "SummonIntentHandler: ghost is not linked to an enemy"}));
    EXPECT_EQ(run->health(), 50);
    EXPECT_EQ(enemy(0)->block(), 0);
    EXPECT_EQ(combat->enemies().size(), 1u);
    EXPECT_EQ(IntentResolver::type_name(Type::APPLY_STATUS), "apply_status");
}

}  // namespace
}  // namespace quennor
