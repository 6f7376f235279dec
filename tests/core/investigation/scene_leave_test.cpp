/*
 * Checks what it takes to leave a scene: what holds the player back, what leaving costs, and how
 * Madness cards and the illusions they bring change both. A test builds a run, a row and a deck
 * through the fixture, acts on the scene, then compares the lines from take_lines, which hands
 * back what was announced since the last take. In those lines the number after @ is the row index,
 * or -1 when no row card is meant. No test goes back to a scene reference once it has arranged,
 * opened or reloaded another scene.
 */
#include <gtest/gtest.h>

#include "core/investigation/investigation_scene_state.h"
#include "platform/log.h"
#include "tests/support/scene_fixture.h"

namespace quennor::testing {
namespace {

using Refusal = InvestigationResult::Refusal;
using Lines = std::vector<std::string>;
using Scene = InvestigationSceneState;

// An empty can_leave() means the player may go. Mapping it to nullopt lets a test compare against
// a Refusal without first reading through an empty optional.
std::optional<Refusal> refusal_of(const std::optional<InvestigationResult>& result) {
    return result ? std::optional<Refusal>(result->refusal) : std::nullopt;
}

// A plain SceneOptions{} is the contrast to this: with it the tests below see no summons block, no
// strikes and no forfeited clues.
SceneOptions with_rules(LeaveRulesData rules = LeaveRulesData::all_on()) {
    SceneOptions options;
    options.leave_rules = rules;
    return options;
}

class SceneLeaveTest : public SceneFixture {};

TEST_F(SceneLeaveTest, TheFinaleHoldsThePlayerBackWithOrWithoutRulesButEscapeEndsTheScene) {
    for (const auto& options : {SceneOptions{}, with_rules()}) {
        auto& s = arrange("crypt", {"c_dust"}, {"c_tomb"}, options);
        const auto refused = s.can_leave();
        ASSERT_EQ(refusal_of(refused), Refusal::FINALE_AHEAD);
        EXPECT_EQ(refused->message, Scene::FINALE_TEXT);
        EXPECT_EQ(s.leave().refusal, Refusal::FINALE_AHEAD);
        EXPECT_FALSE(s.is_spent());
        // escape() returns false once the scene has ended, as the second call shows, so its
        // success here also proves that the refused leave() ended nothing.
        EXPECT_TRUE(s.escape());
        EXPECT_EQ(take_lines(), (Lines{"ended left 1"}));
        EXPECT_FALSE(s.escape());
    }
}

TEST_F(SceneLeaveTest, SummonsAndKeyCardsHoldThePlayerBackOnlyWhileTheRowCanMove) {
    auto& s = arrange("vault", {"v_note"}, {"v_drowned"}, with_rules());
    ASSERT_EQ(refusal_of(s.can_leave()), Refusal::MUST_FACE);
    EXPECT_EQ(s.can_leave()->message, "What you summon, you must face.");

    // Nothing on the row can move: a Hidden card without the clues, a consumable while the Pocket is full
    // and its use has no target.
    ASSERT_TRUE(run->pocket_card(std::static_pointer_cast<const LocationItemData>(card("v_lamp"))));
    (void)run->spend_clues(run->clues());
    // The run must be prepared before this question is asked: with no clues for v_safe and no
    // Pocket room for v_charm the row is stuck, and the block lifts although v_drowned still waits
    // in the deck.
    auto& stuck = arrange("vault", {"v_safe", "v_charm"}, {"v_drowned"}, with_rules());
    EXPECT_FALSE(stuck.can_leave());
    EXPECT_FALSE(stuck.is_spent());  // the deck still holds a card
    LeaveRulesData no_summons;
    // One rule goes off while the others stay as they are, so the changed answer for the same row
    // and deck can come from this rule alone.
    no_summons.summons_block = false;
    EXPECT_FALSE(arrange("vault", {"v_note"}, {"v_drowned"}, with_rules(no_summons)).can_leave());
    EXPECT_FALSE(arrange("vault", {"v_note"}, {"v_drowned"}).can_leave());

    // Key cards, on the row or in the deck (inside a Hidden card too), until they have been dealt and resolved.
    auto& keyed = arrange("crypt", {"c_map", "c_dust"}, {}, with_rules());
    // A key card lying open on the row still counts as unseen. Being dealt is not enough; it drops
    // out of the list when it is resolved.
    EXPECT_EQ(keyed.unseen_key_cards(), (std::vector<Scene::Card>{card("c_map")}));
    ASSERT_EQ(refusal_of(keyed.can_leave()), Refusal::KEY_CARDS_AHEAD);
    EXPECT_EQ(keyed.can_leave()->message, "There's more here I need to see.");
    ASSERT_TRUE(keyed.act(0, LocationAction::resolve()).succeeded());
    EXPECT_TRUE(keyed.unseen_key_cards().empty());
    EXPECT_FALSE(keyed.can_leave());
    LeaveRulesData no_keys;
    no_keys.key_cards = false;
    // With the rule off the list itself is empty although c_map is still in the deck, so callers
    // need not check the rule again.
    EXPECT_TRUE(arrange("crypt", {"c_dust"}, {"c_map"}, with_rules(no_keys)).unseen_key_cards().empty());
}

TEST_F(SceneLeaveTest, LeavingWithHorrorsThatStrikeAndKill) {
    (void)run->lose_health(run->health() - 7);
    auto& s = arrange("vault", {"v_ghoul", "v_note", "v_wraith"}, {"v_ghoul", "v_scrap"}, with_rules());
    const LeaveCost cost = s.leave_cost();
    EXPECT_EQ(cost.strikes, (std::vector<Scene::Card>{card("v_ghoul"), card("v_wraith"), card("v_ghoul")}));
    EXPECT_EQ(cost.indices, (std::vector<int>{0, 2, -1}));
    // Damage is worked out strike by strike against the Health that remains. From 7, the first
    // ghoul takes 3 and the wraith 3, leaving 1, so the second ghoul is cut from 3 to 1 and the
    // total is exactly 7.
    EXPECT_EQ(cost.damages, (std::vector<LocationCostData>{{3, 0}, {3, 2}, {1, 0}}));
    EXPECT_EQ(cost.total_health(), 7);
    EXPECT_TRUE(cost.ends_run);
    EXPECT_EQ(cost.forfeited_clues, 3);

    ASSERT_TRUE(s.leave().succeeded());
    EXPECT_EQ(take_lines(), (Lines{"struck v_ghoul@0", "struck v_wraith@2", "struck v_ghoul@-1"}));
    EXPECT_TRUE(run->is_over());
    // When the strikes kill, the run ends and not the scene: no "ended" line is announced and the
    // outcome stays open.
    EXPECT_EQ(s.outcome(), Scene::Outcome::IN_PROGRESS);
    EXPECT_EQ(s.struck_on_leave().size(), 3u);
    // The strikes are part of the saved state, so a reloaded scene can still tell which cards
    // struck.
    EXPECT_EQ(reload().struck_on_leave().size(), 3u);

    // A strike that takes the last Health takes no Sanity on top.
    new_run();
    (void)run->lose_health(run->health() - 3);
    // The same wraith cost 3 Health and 2 Sanity above, when Health was left over afterwards. At 3
    // Health the strike is fatal and its Sanity part falls to 0.
    const LeaveCost last = arrange("vault", {"v_wraith"}, {}, with_rules()).leave_cost();
    EXPECT_EQ(last.damages, (std::vector<LocationCostData>{{3, 0}}));
    EXPECT_TRUE(last.ends_run);
}

TEST_F(SceneLeaveTest, LeavingWithoutStrikesCostsTheCluesLeftBehind) {
    LeaveRulesData quiet;
    quiet.strike_on_leave = false;
    auto& s = arrange("vault", {"v_ghoul", "v_note"}, {"v_scrap", "v_safe"}, with_rules(quiet));
    const LeaveCost cost = s.leave_cost();
    EXPECT_TRUE(cost.strikes.empty());
    EXPECT_EQ(cost.forfeited_clues, 3);  // the Hidden card's letter does not count
    ASSERT_TRUE(s.leave().succeeded());
    EXPECT_EQ(take_lines(), (Lines{"ended left 3"}));
    // A second leave() is refused by its own reason and does not charge the player again.
    EXPECT_EQ(s.leave().refusal, Refusal::SCENE_OVER);

    auto& free = arrange("vault", {"v_ghoul", "v_note"});
    EXPECT_EQ(free.leave_cost().forfeited_clues, 0);
    EXPECT_TRUE(free.leave_cost().strikes.empty());
    ASSERT_TRUE(free.leave().succeeded());
    // The number in this line is not the forfeited clues: those are 0 here, yet the line says 1.
    EXPECT_EQ(take_lines(), (Lines{"ended left 1"}));
    EXPECT_EQ(run->health(), 50);
}

TEST_F(SceneLeaveTest, ASpentSceneHasNothingLeftButLeaving) {
    (void)run->spend_clues(run->clues());
    auto& s = arrange("vault", {"v_safe"}, {}, with_rules());
    EXPECT_TRUE(s.is_spent());
    (void)run->gain_clues(2);
    // Being spent is worked out from the present state and is not remembered. Two clues make
    // v_safe playable again, so the answer turns back to false.
    EXPECT_FALSE(s.is_spent());
}

TEST_F(SceneLeaveTest, TheMadnessCardsThatActAreDrawnWhenMoreQualifyThanTheBalanceAllows) {
    SceneOptions options;
    options.madness = true;
    // Three candidates, two may act: two draws pick them, and they act in the deck's order.
    new_run({"m_one", "m_three", "m_two", "strike"}, 3);
    auto& s = open("vault", options);
    const auto acting = s.acting_madness();
    ASSERT_EQ(acting.size(), 2u);
    std::vector<CardRef> in_order;
    // Walking the draw pile and keeping the two chosen copies gives the order to expect, whichever
    // of the three candidates the draws picked.
    for (const auto& copy : run->deck().get_pile(DeckState::Pile::DRAW)) {
        if (copy == acting[0] || copy == acting[1]) {
            in_order.push_back(copy);
        }
    }
    EXPECT_EQ(in_order, acting);

    // Two candidates that only misread: nothing is drawn for them.
    new_run({"m_two", "m_four", "strike"}, 5);
    open("vault");
    // The generator's state after opening without Madness is the yardstick. The run is then
    // rebuilt with the same deck and seed, so a single extra draw in the second opening would make
    // the two states differ.
    const Json plain = run->rng().to_save();
    new_run({"m_two", "m_four", "strike"}, 5);
    open("vault", options);
    EXPECT_EQ(run->rng().to_save(), plain);
    EXPECT_EQ(scene->acting_madness().size(), 2u);
    EXPECT_EQ(scene->to_save()["madness"]["misreads_left"], 2);
}

TEST_F(SceneLeaveTest, MisreadsAndTheirSilencing) {
    SceneOptions options;
    options.madness = true;
    // Saved Madness state fixes which cards act and how many misreads remain, so the test does not
    // hang on draws. The numbers under "acting" start at 1: a deck of one card uses 1, a deck of
    // two uses 1 and 2.
    options.saved = {
        {"madness",
         {{"acting", {1, 2}}, {"silenced", Json::array()}, {"unresolved", Json::array()}, {"misreads_left", 2}}}};
    new_run({"m_two", "m_four"});
    auto& s = arrange("vault", {"v_note", "v_scrap", "il_glimmer"}, {}, options);
    const auto acting = s.acting_madness();
    ASSERT_EQ(acting.size(), 2u);

    // A clue-like illusion ignores the misread and uses none up.
    const int clues = run->clues();
    ASSERT_TRUE(s.act(2, LocationAction::study()).succeeded());
    EXPECT_EQ(run->clues(), clues);
    EXPECT_EQ(take_lines(), (Lines{"resolved il_glimmer@2", "illusion il_glimmer@2"}));

    const auto result = s.act(0, LocationAction::study());
    ASSERT_TRUE(result.succeeded());
    EXPECT_TRUE(result.misread);
    EXPECT_EQ(run->clues(), clues + 1);  // the skim clues instead of the study clues
    // The misread is announced before the card resolves, so a listener knows of it when the result
    // arrives.
    EXPECT_EQ(take_lines(), (Lines{"misread v_note@0", "resolved v_note@0"}));

    EXPECT_TRUE(s.has_something_to_silence(acting[0]));
    s.apply_silence(acting[0]);
    EXPECT_EQ(take_lines(), (Lines{"silenced " + acting[0]->text() + " -@-1"}));
    EXPECT_FALSE(s.has_something_to_silence(acting[0]));
    // Of the 2 misreads, the study of v_note used one and silencing acting[0] took the other. With
    // 0 left the second card has nothing to silence, and the next study is read correctly.
    EXPECT_FALSE(s.has_something_to_silence(acting[1]));  // no misread is left
    EXPECT_FALSE(s.act(0, LocationAction::study()).misread);
}

TEST_F(SceneLeaveTest, TheLastMisreadIsUsedUpByAStudy) {
    SceneOptions options;
    options.madness = true;
    options.saved = {
        {"madness",
         {{"acting", {1}}, {"silenced", Json::array()}, {"unresolved", Json::array()}, {"misreads_left", 1}}}};
    new_run({"m_two"});
    auto& s = arrange("vault", {"v_scrap", "v_scrap"}, {}, options);
    EXPECT_TRUE(s.act(0, LocationAction::study()).misread);
    EXPECT_FALSE(s.act(0, LocationAction::study()).misread);
    EXPECT_FALSE(s.has_something_to_silence(s.acting_madness()[0]));
}

TEST_F(SceneLeaveTest, IllusionsComeInAboveTheFinaleAndAreMetOrSilenced) {
    SceneOptions options;
    options.madness = true;
    for (std::int64_t seed = 1; seed <= 8; ++seed) {
        new_run({"m_one", "m_three"}, seed);
        auto& s = open("crypt", options);
        // The front of deck_ids is the bottom of the deck. Several seeds are tried because the
        // illusions are placed by chance, and none may end up below the finale.
        EXPECT_EQ(deck_ids().front(), "c_tomb") << seed;
        const Json saved = s.to_save();
        EXPECT_EQ(saved["madness"]["unresolved"].size(), 2u);
    }

    options.saved = {
        {"madness", {{"acting", {1, 2}}, {"silenced", Json::array()}, {"unresolved", {1, 2}}, {"misreads_left", 0}}}};
    new_run({"m_one", "m_three"});
    auto& s = arrange("vault", {"v_note", "il_shape"}, {"il_glimmer", "v_scrap"}, options);
    const auto acting = s.acting_madness();
    // Acting cards follow the deck's order, which the test does not fix, so the two are told apart
    // by card id and not by position.
    const CardRef glimmer_card = acting[0]->card_id() == "m_one" ? acting[0] : acting[1];
    const CardRef shape_card = acting[0]->card_id() == "m_three" ? acting[0] : acting[1];
    // The answer is a position among the acting cards, naming the one that brought the illusion on
    // that row. An ordinary card such as v_note gives -1.
    EXPECT_EQ(s.acting_index_for_row(1), acting[0] == shape_card ? 0 : 1);
    EXPECT_EQ(s.acting_index_for_row(0), -1);

    // A horror-like illusion is faced, nothing else.
    EXPECT_EQ(s.can_act(1, LocationAction::evade())->message, "There's no getting away from it. Face it.");
    EXPECT_EQ(s.actions(1).size(), 1u);

    // Silencing takes the illusion away, here from the deck.
    s.apply_silence(glimmer_card);
    EXPECT_EQ(take_lines(), (Lines{"silenced " + glimmer_card->text() + " il_glimmer@-1"}));
    // Only the illusion is taken out; v_scrap stays in the deck.
    EXPECT_EQ(deck_ids(), (Lines{"v_scrap"}));
    EXPECT_FALSE(s.has_something_to_silence(glimmer_card));

    // Faced: it is met and its card stops bringing it.
    const int sanity = run->sanity();
    ASSERT_TRUE(s.act(1, LocationAction::face()).succeeded());
    EXPECT_EQ(run->sanity(), sanity - 2);
    EXPECT_EQ(take_lines(), (Lines{"resolved il_shape@1", "illusion il_shape@1"}));
    EXPECT_FALSE(s.has_something_to_silence(shape_card));
    // One illusion was silenced and the other faced. Both ways clear the entry, and the cleared
    // list survives a reload, so neither illusion comes back.
    EXPECT_EQ(reload().to_save()["madness"]["unresolved"], Json::array());
}

TEST_F(SceneLeaveTest, AHorrorLikeIllusionStrikesAtRefillsAndOnLeaving) {
    SceneOptions options = with_rules();
    options.madness = true;
    // Two resolves are already on the count, so resolving v_coin is the one that brings the
    // refill, and with it the strike.
    options.saved = {
        {"madness", {{"acting", {1}}, {"silenced", Json::array()}, {"unresolved", {1}}, {"misreads_left", 0}}},
        {"resolves_since_deal", 2}};
    new_run({"m_three"});
    auto& s = arrange("vault", {"il_shape", "v_coin"}, {"v_scrap"}, options);
    ASSERT_TRUE(s.act(1, LocationAction::resolve()).succeeded());
    // The strike falls between the resolve and the refill, so the horror hits before the new card
    // is dealt.
    EXPECT_EQ(take_lines(),
              (Lines{"resolved v_coin@1", "struck il_shape@0", "illusion il_shape@0", "refilled [v_scrap]"}));
    EXPECT_EQ(run->health(), 49);
    EXPECT_EQ(run->sanity(), 39);
    EXPECT_TRUE(s.has_something_to_silence(s.acting_madness()[0]));  // struck, not gone
    // Being struck does not meet the illusion. It already took 1 Health and 1 Sanity at the
    // refill, and leaving would cost the same again.
    const LeaveCost cost = s.leave_cost();
    EXPECT_EQ(cost.damages, (std::vector<LocationCostData>{{1, 1}}));
}

TEST_F(SceneLeaveTest, ASilencedIllusionThatCannotBeFoundIsAnErrorLine) {
    SceneOptions options;
    options.madness = true;
    // The saved state claims an unresolved illusion for the card, but the row and deck arranged
    // below do not hold il_glimmer. This mismatch is what brings out the error line.
    options.saved = {
        {"madness", {{"acting", {1}}, {"silenced", Json::array()}, {"unresolved", {1}}, {"misreads_left", 0}}}};
    new_run({"m_one"});
    auto& s = arrange("vault", {"v_note"}, {}, options);
    log::Capture capture;
    s.apply_silence(s.acting_madness()[0]);
    EXPECT_EQ(capture.lines(),
              (Lines{"InvestigationSceneState: the illusion il_glimmer is neither on the row nor in the deck"}));

    // Only an acting card, and only with Madness rules.
    capture.clear();
    const CardRef idle = run->card_factory().create("m_three");
    ASSERT_TRUE(run->deck().add_card(idle, DeckState::Pile::DISCARD));
    s.apply_silence(idle);
    auto& plain = arrange("vault", {"v_note"});
    plain.apply_silence(idle);
    // Two refusals, two equal lines: one for a card in the deck that is not acting, one for a
    // scene without Madness rules. Clearing the capture beforehand keeps the earlier error out of
    // the count.
    EXPECT_EQ(capture.lines(), (Lines(2, "InvestigationSceneState: only an acting Madness card can be silenced")));
    // A silencing that fails is logged but not announced, so listeners never hear of it.
    EXPECT_TRUE(take_lines().empty());
}

}  // namespace
}  // namespace quennor::testing
