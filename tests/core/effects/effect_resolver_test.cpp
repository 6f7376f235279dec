/*
 * Runs JSON effect lists through EffectResolver and looks at the resulting fight. The fixture sets
 * up a run and a combat, an EffectContext carries the played card and the chosen enemy, and the
 * resolver hands each effect to the handler registered for its operation. The tests cover
 * targeting, intent conditions, added cards and use of the random generator, as well as the
 * messages logged for misuse. Previews go through separate calls and must leave health, statuses
 * and random state alone.
 */
#include "core/effects/effect_resolver.h"

#include <gtest/gtest.h>

#include <set>

#include "core/combat/damage_preview.h"
#include "core/effects/effect_context.h"
#include "core/rng.h"
#include "platform/log.h"
#include "tests/support/fight_fixture.h"

namespace quennor {
namespace {

using Pile = DeckState::Pile;

// Takes the same JSON form as content files, so the tests cover parsing of the effects as well.
std::vector<EffectData> effects(const std::string& list) {
    return EffectData::list_from_array(Json::parse(list));
}

class EffectResolverTest : public testing::FightFixture {
protected:
    std::shared_ptr<EffectResolver> resolver = EffectResolver::create_default();
};

TEST_F(EffectResolverTest, EffectsActInOrderOnTheLiveStateAndStopWhenTheRunEnds) {
    // "shade" is untargetable, which makes it the control for effects that hit all enemies.
    fight({"strike"}, {"imp", "brute", "shade"});
    EffectContext context(combat->context(), nullptr, enemy(0));
    resolver->resolve(effects(R"([{"op": "damage", "amount": 6, "target": "enemy"},
        {"op": "damage", "amount": 6, "target": "enemy"}, {"op": "damage", "amount": 3, "target": "all_enemies"}])"),
                      context);
    // Two hits of 6 bring the imp to 0. The brute then drops from 20 to 17 by the area hit, which
    // shows that the list continues after an enemy dies.
    EXPECT_EQ(enemy(0)->health(), 0);
    EXPECT_EQ(enemy(1)->health(), 17);
    EXPECT_EQ(enemy(2)->health(), 10) << "untargetable enemies are skipped";
    // Resolving stores the resolver in the context, where handlers can reach it.
    EXPECT_EQ(context.resolver, resolver.get());
    // Losing 100 sanity ends the run, so the rest of the list is abandoned: no clues are added,
    // and the brute stays at 17 and not 14.
    resolver->resolve(effects(R"([{"op": "lose_sanity", "amount": 100}, {"op": "gain_clues", "amount": 3},
        {"op": "damage", "amount": 3, "target": "all_enemies"}])"),
                      context);
    EXPECT_TRUE(run->is_over());
    EXPECT_EQ(run->clues(), 2);
    EXPECT_EQ(enemy(1)->health(), 17);
}

TEST_F(EffectResolverTest, ARandomEnemyCostsOneDrawPerEffectAndNoneWithoutTargets) {
    std::set<std::int64_t> picks;
    for (std::int64_t seed = 0; seed < 8; ++seed) {
        fight({"strike"}, {"imp", "brute", "shade"}, Combat::WinCondition::DEFEAT_ALL, 0, -1, seed);
        // A copy of the run's generator, so drawing from it predicts the pick without using up the
        // real draw. The bounds are 0 and 1 because two of the three enemies can be targeted.
        Rng probe = run->rng();
        const auto pick = probe.draw(0, 1);
        picks.insert(pick);
        EffectContext context(combat->context());
        resolver->resolve(effects(R"([{"op": "damage", "amount": 1, "target": "random_enemy"}])"), context);
        EXPECT_EQ(enemy(static_cast<std::size_t>(pick))->health(),
                  enemy(static_cast<std::size_t>(pick))->max_health() - 1);
        // Equal states prove that the effect used exactly one draw. An extra or missing draw would
        // shift every later random result of a seeded run.
        EXPECT_EQ(run->rng().state(), probe.state());
    }
    EXPECT_EQ(picks.size(), 2u) << "both targetable enemies were drawn over the seeds";
    // With no enemy to target, the effect must leave the generator untouched.
    fight({"strike"}, {"shade"}, Combat::WinCondition::SURVIVE, 1);
    const auto before = run->rng().state();
    EffectContext lonely(combat->context());
    resolver->resolve(effects(R"([{"op": "damage", "amount": 1, "target": "random_enemy"}])"), lonely);
    EXPECT_EQ(run->rng().state(), before);
}

TEST_F(EffectResolverTest, AnIntentConditionLooksAtTheTargetElseAtEveryEnemy) {
    fight({"strike"}, {"brute", "cultist"});
    // Starting the combat gives the enemies their intents, which are read right below.
    ASSERT_TRUE(combat->start());
    // The cultist's opening move is not fixed, so the expected totals depend on it.
    const bool cultist_attacks = enemy(1)->intent()->type == IntentData::Type::ATTACK;
    const auto block_if_attack = effects(R"([{"op": "block", "amount": 4, "if_intent": "attack"}])");
    const auto block_if_horror = effects(R"([{"op": "block", "amount": 1, "if_intent": "horror"}])");
    EffectContext on_brute(combat->context(), nullptr, enemy(0));
    resolver->resolve(block_if_attack, on_brute);
    resolver->resolve(block_if_horror, on_brute);
    EXPECT_EQ(combat->context().block(), 4) << "the brute opens with an attack";
    EffectContext on_cultist(combat->context(), nullptr, enemy(1));
    resolver->resolve(block_if_attack, on_cultist);
    EXPECT_EQ(combat->context().block(), cultist_attacks ? 8 : 4);
    EffectContext anyone(combat->context());
    resolver->resolve(block_if_horror, anyone);
    // Without a target the condition holds if any enemy matches. If the cultist opens with an
    // attack, no one intends horror and block stays at 8; otherwise it goes from 4 to 5.
    EXPECT_EQ(combat->context().block(), (cultist_attacks ? 8 : 5));
}

TEST_F(EffectResolverTest, AddedCardsGoToTheNamedPileAndUnnamedOnesToDiscard) {
    const std::vector<std::pair<std::string, Pile>> cases = {
        {"draw", Pile::DRAW}, {"hand", Pile::HAND}, {"discard", Pile::DISCARD}, {"", Pile::DISCARD}};
    for (const auto& [pile, expected] : cases) {
        SCOPED_TRACE(pile);
        fight({"strike"}, {"brute"});
        Json effect = {{"op", "add_card"}, {"card_id", "guard"}};
        // The empty name leaves the key out altogether, which tests the default and not an empty
        // value.
        if (!pile.empty()) {
            effect["pile"] = pile;
        }
        EffectContext context(combat->context());
        resolver->resolve(EffectData::list_from_array(Json::array({effect})), context);
        EXPECT_NE(card("guard", expected), nullptr);
        // The draw pile already holds the strike, so the new card makes two there and one in the
        // other piles.
        EXPECT_EQ(run->deck().pile_size(expected), expected == Pile::DRAW ? 2 : 1);
    }
}

TEST_F(EffectResolverTest, CardsAddedToAFullHandGoToDiscardAndMisusedOperationsSayWhy) {
    fight({"strike", "strike", "strike", "strike", "strike", "strike", "strike"}, {"brute"});
    // Fills the hand, so the added guard has to go elsewhere.
    run->deck().draw(7);
    const CardRef source = card("strike");
    EffectContext context(combat->context(), source, enemy(0));
    // Must exist before the first resolve, since the messages are compared as one list at the end.
    log::Capture capture;
    resolver->resolve(effects(R"([{"op": "add_card", "card_id": "guard", "pile": "hand"},
        {"op": "reveal"}, {"op": "resolve", "amount": 2, "target": "all_enemies"}, {"op": "resolve", "amount": 2}])"),
                      context);
    EXPECT_EQ(run->deck().pile_size(Pile::DISCARD), 1);
    EXPECT_EQ(combat->context().resolve(), 2);
    // A context without a combat, as for effects outside a fight: there are no enemies and no card
    // being played.
    CombatContext bare(*run, nullptr);
    EffectContext whisper(bare);
    resolver->resolve(effects(R"([{"op": "reveal"}, {"op": "transform", "card_id": "guard"},
        {"op": "damage", "amount": 4}, {"op": "block", "amount": 1, "if_intent": "attack"}])"),
                      whisper);
    // With no enemy around, the damage lands on the player, 50 - 4 = 46. The block is skipped
    // because no enemy can have the required intent.
    EXPECT_EQ(run->health(), 46);
    EXPECT_EQ(bare.block(), 0);
    EffectResolver partial;
    // The base handler has no apply() of its own and just logs that. The unregistered draw is
    // logged as well, and neither stops the list.
    partial.register_(EffectData::Op::HEAL, std::make_shared<EffectHandler>());
    partial.resolve(effects(R"([{"op": "heal", "amount": 1}, {"op": "draw", "amount": 1}])"), whisper);
    EXPECT_EQ(capture.err(), (std::vector<std::string>{
                                 "CardTransformer: cannot reveal " + source->text() + ": it is not Unknowable",
                                 "resolve: only the player can gain Resolve",
                                 "reveal: no card is being played",
                                 "transform: no card is being played",
                                 "EffectHandler: no apply() for op heal",
                                 "EffectResolver: no handler for op \"draw\"",
                             }));
}

TEST_F(EffectResolverTest, PreviewsChangeNothingAndCountOnlySureHits) {
    fight({"strike"}, {"brute", "imp"});
    const auto list = effects(R"([{"op": "apply_status", "status": "exposed", "amount": 1, "target": "all_enemies"},
        {"op": "damage", "amount": 4, "target": "all_enemies"}, {"op": "damage", "amount": 9, "target": "random_enemy"},
        {"op": "damage", "amount": 3, "target": "self"}, {"op": "block", "amount": 2}])");
    EffectContext context(combat->context());
    DamagePreview on_brute(enemy(0));
    resolver->preview(list, context, on_brute);
    // The preview carries the exposed status over to the next effect, so 4 damage counts as 6. The
    // random hit of 9 is left out because it may land on the imp.
    EXPECT_EQ(on_brute.health_lost(), 6);
    PlayerPreview player(combat->context());
    const auto before = run->rng().state();
    resolver->preview_player(list, context, player);
    // The value is a change, not a total. The block comes after the damage in the list, so it
    // absorbs none of the 3.
    EXPECT_EQ(player.health, -3);
    EXPECT_EQ(player.block, 2);
    EXPECT_EQ(enemy(0)->health(), 20);
    EXPECT_TRUE(enemy(0)->statuses().ids().empty());
    EXPECT_EQ(run->rng().state(), before);
    EXPECT_EQ(run->health(), 50);
}

}  // namespace
}  // namespace quennor
