/*
 * Follows an Item from the row or the Pocket to its effect, both in a scene and in a fight. The
 * two share the run, and with it the one Pocket, so an Item used up in one is gone for the other.
 * Targets differ: a scene names a row index, a fight names a card. A refused use keeps the Item
 * where it is. Scene and fight events go into one list, which lets the tests check their order.
 */
#include <gtest/gtest.h>

#include "core/combat/combat.h"
#include "core/data/location_validator.h"
#include "core/investigation/investigation_scene_state.h"
#include "core/investigation/pocket_use_resolver.h"
#include "platform/log.h"
#include "tests/support/scene_fixture.h"

namespace quennor::testing {
namespace {

using Refusal = InvestigationResult::Refusal;
using Lines = std::vector<std::string>;

class PocketUseTest : public SceneFixture {
protected:
    // The cast isn't checked at run time, so the id must be that of an Item card.
    RunState::Item item(const std::string& id) const {
        return std::static_pointer_cast<const LocationItemData>(card(id));
    }
    // Fills the Pocket through the run itself, so no row card is used and the scene's count
    // doesn't move.
    void hold(const std::string& id) { ASSERT_TRUE(run->pocket_card(item(id))); }
    // A started fight against the brute with the run's deck.
    Combat& fight() {
        // A new fight replaces and destroys the one before it, so a reference from an earlier call
        // must not be used afterwards.
        combat = std::make_unique<Combat>(*run, content.cards(), balance,
                                          std::vector<const EnemyData*>{content.enemy("brute")});
        EXPECT_TRUE(combat->start());
        combat->pocket_used.connect(events,
                                    [this](const RunState::Item& used) { events.add("fight used " + used->id); });
        return *combat;
    }

    // Being a member of the derived fixture, it is destroyed before the base fixture's members,
    // among them the run that the fight works on.
    std::unique_ptr<Combat> combat;
};

TEST_F(PocketUseTest, PocketingSwapsTheOldItemOut) {
    hold("v_flare");
    auto& s = arrange("vault", {"v_note", "v_lamp", "v_coin"}, {"v_scrap"});
    EXPECT_EQ(s.pocket(0).refusal, Refusal::NOT_POCKETABLE);
    EXPECT_EQ(s.pocket(2).message, "This card can't be Pocketed.");
    // The old Item is dropped before the new one goes in, and pocketing counts as a resolution,
    // just like taking a card.
    ASSERT_TRUE(s.pocket(1).succeeded());
    EXPECT_EQ(take_lines(), (Lines{"dropped v_flare", "pocketed v_lamp@1"}));
    EXPECT_EQ(run->pocket(), item("v_lamp"));
    EXPECT_EQ(s.resolves_since_deal(), 1);
    EXPECT_EQ(reload().to_save(), scene->to_save());
}

TEST_F(PocketUseTest, RestoringSanityInASceneAndInAFight) {
    hold("v_lamp");
    auto& s = arrange("vault", {"v_note"});
    // At full Sanity the Item has no target, and scene and fight refuse it in the same words.
    EXPECT_TRUE(s.pocket_targets().empty());
    const auto refused = s.use_pocket();
    EXPECT_EQ(refused.refusal, Refusal::NO_TARGET);
    EXPECT_EQ(refused.message, "My nerves are as steady as they will get.");
    EXPECT_EQ(s.pocket_use_refusal()->message, refused.message);
    Combat& f = fight();
    EXPECT_EQ(f.use_pocket().refusal(), PlayResult::Refusal::NO_TARGET);
    EXPECT_EQ(f.use_pocket().message(), "My nerves are as steady as they will get.");
    EXPECT_TRUE(f.pocket_targets().empty());

    (void)run->lose_sanity(3);
    // A single null target means "usable, with no card to pick". It isn't the same as an empty
    // list, which means the Item can't be used now.
    EXPECT_EQ(f.pocket_targets(), (std::vector<CardRef>{nullptr}));
    ASSERT_TRUE(f.use_pocket().played());
    EXPECT_EQ(run->sanity(), 40);  // 5 restored, capped at the maximum
    EXPECT_FALSE(run->pocket());
    EXPECT_EQ(f.use_pocket().refusal(), PlayResult::Refusal::POCKET_EMPTY);

    hold("v_lamp");
    (void)run->lose_sanity(8);
    // Drops the line of the use in the fight, so that the next read holds the scene's events
    // alone.
    events.clear();
    EXPECT_EQ(s.use_pocket(3).refusal, Refusal::NO_TARGET);  // a use without a target takes -1
    ASSERT_TRUE(s.use_pocket().succeeded());
    // 40 less 8 is 32, and the 5 restored make 37, this time without reaching the cap.
    EXPECT_EQ(run->sanity(), 37);
    EXPECT_EQ(take_lines(), (Lines{"pocket_used v_lamp"}));
    // Using the Pocket isn't a resolution, so it doesn't bring the deal's limit nearer.
    EXPECT_EQ(s.resolves_since_deal(), 0);
    EXPECT_EQ(s.use_pocket().refusal, Refusal::POCKET_EMPTY);
}

TEST_F(PocketUseTest, LightingAHiddenCardCostsNoClue) {
    hold("v_flare");
    auto& s = arrange("vault", {"v_note", "v_safe"}, {"v_scrap"});
    // Targets are row indices, and only the face-down card qualifies.
    EXPECT_EQ(s.pocket_targets(), (std::vector<int>{1}));
    EXPECT_EQ(s.use_pocket(0).message, "Nothing hidden here to light.");
    ASSERT_TRUE(s.use_pocket(1).succeeded());
    EXPECT_EQ(take_lines(), (Lines{"revealed v_safe->v_letter@1", "pocket_used v_flare"}));
    // The 2 Clues that the reveal action would have spent are still there.
    EXPECT_EQ(run->clues(), 2);
    EXPECT_EQ(s.resolves_since_deal(), 0);
}

TEST_F(PocketUseTest, DrivingOffAHorrorCountsItAsResolved) {
    hold("v_charm");
    auto& s = arrange("vault", {"v_vigil", "il_shape", "v_drowned"}, {"v_scrap"});
    EXPECT_EQ(s.pocket_targets(), (std::vector<int>{2}));  // summoned yes, endured and illusions never
    EXPECT_EQ(s.use_pocket(0).message, "No Horror here to drive off.");
    ASSERT_TRUE(s.use_pocket(2).succeeded());
    EXPECT_EQ(take_lines(), (Lines{"resolved v_drowned@2", "pocket_used v_charm"}));
    // The count comes from the horror leaving the row, not from the use. No Health is lost, since
    // there is neither an evade to pay for nor a strike.
    EXPECT_EQ(s.resolves_since_deal(), 1);
    EXPECT_EQ(run->health(), 50);
}

TEST_F(PocketUseTest, SilencingInASceneAndInAFight) {
    hold("v_salt");
    SceneOptions options;
    options.madness = true;
    // Puts the scene in a state where a madness is already acting. The 1 points to m_one in the
    // run's deck, which the event below reports as m_one#1.
    options.saved = {
        {"madness", {{"acting", {1}}, {"silenced", Json::array()}, {"unresolved", {1}}, {"misreads_left", 0}}}};
    new_run({"m_one", "strike"});
    // A new run starts with an empty Pocket, so the Item has to be put in again.
    hold("v_salt");
    auto& s = arrange("vault", {"il_glimmer"}, {"v_scrap", "v_note"}, options);
    EXPECT_EQ(s.pocket_targets(), (std::vector<int>{0}));
    // Silencing the madness also takes its illusion off the row.
    ASSERT_TRUE(s.use_pocket(0).succeeded());
    // The last row card went, so the row refills.
    EXPECT_EQ(take_lines(),
              (Lines{"silenced m_one#1 il_glimmer@0", "pocket_used v_salt", "refilled [v_note,v_scrap]"}));

    new_run({"strike", "guard"});
    hold("v_salt");
    Combat& f = fight();
    EXPECT_EQ(f.use_pocket().message(), "Nothing here to silence.");
    const CardRef madness_card = run->card_factory().create("m_one");
    // In a fight the target is a madness card in hand. Before this one is added there is nothing
    // to silence.
    ASSERT_TRUE(run->deck().add_card(madness_card, DeckState::Pile::HAND));
    EXPECT_EQ(f.pocket_targets(), (std::vector<CardRef>{madness_card}));
    EXPECT_EQ(f.use_pocket().refusal(), PlayResult::Refusal::NO_TARGET);  // the card must be named
    events.clear();
    ASSERT_TRUE(f.use_pocket(madness_card).played());
    // The silenced card is exhausted rather than discarded.
    EXPECT_EQ(run->deck().pile_of(madness_card), DeckState::Pile::EXHAUST);
    EXPECT_EQ(take_lines(), (Lines{"fight used v_salt"}));
}

TEST_F(PocketUseTest, SceneOnlyUsesAreNoUseInAFight) {
    for (const char* id : {"v_flare", "v_charm"}) {
        // A fresh run for each Item keeps the Pocket and the fight of one round out of the next.
        new_run();
        hold(id);
        Combat& f = fight();
        const auto refused = f.use_pocket();
        EXPECT_EQ(refused.refusal(), PlayResult::Refusal::NOT_HERE);
        EXPECT_EQ(refused.message(), "That is no use in a fight.");
        // The refusal must not use the Item up: it is still good in a scene.
        EXPECT_EQ(run->pocket(), item(id));
        EXPECT_TRUE(f.pocket_targets().empty());
    }
    new_run();
    hold("v_lamp");
    Combat& f = fight();
    (void)run->lose_sanity(1);
    // One Sanity was lost just before, so the lamp would have had a target. The refusal can
    // therefore only come from the fight being over.
    f.dispose();
    EXPECT_EQ(f.use_pocket().message(), "The fight is over.");
    EXPECT_TRUE(f.pocket_targets().empty());
    EXPECT_EQ(run->pocket(), item("v_lamp"));
}

TEST_F(PocketUseTest, AUseKindWithoutAHandlerGrants) {
    hold("v_whistle");
    auto& s = arrange("vault", {"v_note"});
    log::Capture capture;
    // A use kind that no handler knows is logged and treated as a grant. The use succeeds and
    // empties the Pocket.
    ASSERT_TRUE(s.use_pocket().succeeded());
    EXPECT_EQ(capture.lines().front(), "PocketUseResolver: no handler for use kind \"whistle\"");
    EXPECT_FALSE(run->pocket());

    // A Pocket holding an item that grants gives its card and gold.
    ASSERT_TRUE(run->pocket_card(item("v_coin")));
    ASSERT_TRUE(s.use_pocket().succeeded());
    EXPECT_EQ(run->gold(), 15);
    EXPECT_EQ(run->deck().get_pile(DeckState::Pile::DISCARD).back()->card_id(), "keep");
}

TEST_F(PocketUseTest, UsingARowItemAtOnce) {
    auto& s = arrange("vault", {"v_note", "v_flare", "v_scrap", "v_safe"}, {"v_ring"});
    // The target index is counted with the used Item still on the row.
    EXPECT_EQ(s.use_now_targets(1), (std::vector<int>{3}));
    EXPECT_EQ(s.use_now(0).message, "Only a consumable Item can be used.");
    EXPECT_EQ(s.use_now(1, 2).message, "Nothing hidden here to light.");
    // No refusal means the Item can be used on something; which target is right is checked only in
    // use_now.
    EXPECT_FALSE(s.use_now_refusal(1));
    ASSERT_TRUE(s.use_now(1, 3).succeeded());
    // The Item leaves the row first, so the card aimed at as 3 is reported as revealed at 2.
    EXPECT_EQ(take_lines(), (Lines{"used_now v_flare@1", "revealed v_safe->v_letter@2"}));
    EXPECT_EQ(row_ids(), (Lines{"v_note", "v_scrap", "v_letter"}));
    EXPECT_FALSE(run->pocket());

    // The use that reaches the deal's limit: the card it revealed neither strikes nor goes cold.
    SceneOptions counted;
    counted.saved = {{"resolves_since_deal", 2}};
    auto& t = arrange("vault", {"v_note", "v_flare", "v_ghoul", "v_safe"}, {"v_ring"}, counted);
    ASSERT_TRUE(t.use_now(1, 3).succeeded());
    EXPECT_EQ(take_lines(), (Lines{"used_now v_flare@1", "revealed v_safe->v_letter@2", "struck v_ghoul@1",
                                   "cold v_note@0", "refilled [v_ring]"}));
    EXPECT_EQ(row_ids(), (Lines{"v_ghoul", "v_letter", "v_ring"}));

    // Driving off at once counts both the item and the horror.
    auto& u = arrange("vault", {"v_charm", "v_ghoul", "v_note"}, {"v_ring", "v_scrap"});
    // From a count of 0 the two resolutions make 2, one short of the limit, so nothing strikes and
    // the row isn't refilled.
    ASSERT_TRUE(u.use_now(0, 1).succeeded());
    EXPECT_EQ(take_lines(), (Lines{"used_now v_charm@0", "resolved v_ghoul@0"}));
    EXPECT_EQ(u.resolves_since_deal(), 2);
}

TEST_F(PocketUseTest, TheHandlersSayWhichKindsTakeAnAmount) {
    auto uses = PocketUseResolver::create_default();
    // There are three answers: true and false come from a known kind, while nullopt means that no
    // handler knows it. Callers have to keep nullopt apart from false.
    EXPECT_EQ(uses->uses_amount("restore_sanity"), true);
    EXPECT_EQ(uses->uses_amount("reveal_hidden"), false);
    EXPECT_EQ(uses->uses_amount("silence_madness"), false);
    EXPECT_EQ(uses->uses_amount("whistle"), std::nullopt);

    // All three Items give an amount, but they differ in kind: one that takes none, one that takes
    // it and one that is unknown.
    root->write("data/amounts/a.json", R"({"id": "a", "name": "A", "story_id": "mere", "art_id": "loc_art",
        "ambience": "amb_water", "cards": [
          {"id": "a_flare", "name": "F", "type": "item", "text": "T", "art_id": "loc_art",
           "use": {"kind": "reveal_hidden", "amount": 1}},
          {"id": "a_lamp", "name": "L", "type": "item", "text": "T", "art_id": "loc_art",
           "use": {"kind": "restore_sanity", "amount": 1}},
          {"id": "a_odd", "name": "O", "type": "item", "text": "T", "art_id": "loc_art",
           "use": {"kind": "odd", "amount": 1}}]})");
    // The validator asks the handlers through this function, so the rule about amounts is kept in
    // one place. The lambda holds its own copy of uses.
    LocationValidator validator(files::packaged(LocationValidator::SCHEMA_PATH), files::packaged(ArtManifest::PATH),
                                [uses](const std::string& kind) { return uses->uses_amount(kind); });
    LocationDatabase checked;
    // Only a_flare is reported. a_odd passes because an unknown kind gives nullopt, which isn't
    // taken as "takes no amount".
    EXPECT_EQ(described(checked.load_directory(files::packaged("data/amounts"), nullptr, &validator)),
              (Lines{"E data/amounts/a.json: a_flare: use.amount: reveal_hidden doesn't take an amount"}));
}

}  // namespace
}  // namespace quennor::testing
