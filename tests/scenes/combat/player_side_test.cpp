/*
 * Covers the player's side of the table: the energy seal, the pile button and the row of hand
 * cards. The hand tests share the Table fixture and take the expected poses from CombatLayout,
 * asked with the card's index and the size of the hand. Cards are placed either at once, by
 * layout(false), or by stepping the viewport, which runs the pending layout and its slide. Reduced
 * motion is a static switch, so the test that turns it on turns it off again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/cards/card_instance.h"
#include "engine/font.h"
#include "engine/label.h"
#include "scenes/combat/combat_layout.h"
#include "scenes/combat/energy_seal.h"
#include "scenes/combat/hand_row.h"
#include "scenes/combat/pile_button.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/delta_tab.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/ink_seal.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/round_stamp.h"
#include "scenes/common/theme_tokens.h"
#include "tests/scenes/common/card_fixture.h"
#include "tests/support/headless_viewport.h"

namespace quennor {

namespace {

using engine::Vec2;

// A fight screen's stand-in: a full-screen control holding the hand row.
struct Table {
    // The two pointers below lead to nodes made under this viewport's root; Table never deletes
    // them.
    testing::HeadlessViewport viewport{false};
    engine::Control* screen = nullptr;
    HandRow* row = nullptr;

    Table() {
        screen = viewport.root().make_child<engine::Control>("Screen");
        // The width must match the 1280 that layout() hands to CombatLayout, or the expected poses
        // would belong to another window.
        screen->set_rect({0, 0, 1280, 720});
        row = screen->make_child<HandRow>();
        row->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
        // Set before the first step, so the row already has its screen when the tree first runs.
        row->screen = screen->handle_as<engine::Control>();
        viewport.step();
    }
    // Appends a card without laying out the row; the test must then call layout or step the
    // viewport. With the default id the cards carry the same name, so their labels can be
    // compared.
    HandCardView* add(const std::string& id = "strike") {
        auto* view = row->make_child<HandCardView>();
        view->show_card(testing::kit_card(id), &testing::kit_cards());
        return view;
    }
    // Built anew at each call from the shared tokens. It knows nothing of the row, so the caller
    // supplies the index, the count and whether the card is lifted.
    [[nodiscard]] CombatLayout layout() const { return CombatLayout(*ThemeTokens::shared(), 1280); }
};

}  // namespace

TEST(EnergySealTest, ShowsEnergyOverTheMaximumAndTheCostTab) {
    testing::HeadlessViewport viewport(false);
    auto* seal = viewport.root().make_child<EnergySeal>();
    seal->show_energy(2, 3);
    EXPECT_EQ(seal->energy_text(), "2");
    EXPECT_EQ(seal->maximum_text(), "/3");
    EXPECT_EQ(seal->size(), (Vec2{kit::measure("combat/seal_size"), kit::measure("combat/seal_size")}));

    // The sign decides the tab's look: below zero is rust, above zero is ink with a plus, and zero
    // hides the tab.
    seal->show_delta(-2);
    EXPECT_TRUE(seal->tab().is_visible());
    // The escape takes exactly four hex digits, so this is the minus sign U+2212 followed by the
    // digit 2, not a hyphen.
    EXPECT_EQ(seal->tab().stamp()->text(), "\u22122");
    EXPECT_EQ(seal->tab().stamp()->tone(), kit::colour("rust-700"));
    seal->show_delta(1);
    EXPECT_EQ(seal->tab().stamp()->text(), "+1");
    EXPECT_EQ(seal->tab().stamp()->tone(), kit::colour("ink-900"));
    seal->show_delta(0);
    EXPECT_FALSE(seal->tab().is_visible());
}

TEST(PileButtonTest, StacksThenTightensTheCaptionAsTheTicketNarrows) {
    testing::HeadlessViewport viewport(false);
    auto* pile = viewport.root().make_child<PileButton>("discard");
    EXPECT_EQ(pile->caption_text(), "Discard");
    EXPECT_EQ(PileButton::caption_for("graveyard"), "Graveyard");
    pile->set_fit_width(400.0f);
    pile->show_count(9);
    EXPECT_FALSE(pile->stacked());
    pile->show_count(10);
    EXPECT_FALSE(pile->stacked()) << "one and two digits measure alike";

    // Find the widths at which it stacks and tightens, narrowing a pixel at a time.
    float stacks_at = 0.0f;
    float tightens_at = 0.0f;
    // Goes from 400 down to 21. Each variable keeps the first width at which its state appears,
    // with 0 meaning not seen yet.
    for (float width = 400.0f; width > 20.0f; width -= 1.0f) {
        pile->set_fit_width(width);
        if (pile->stacked() && stacks_at == 0.0f) {
            stacks_at = width;
        }
        if (pile->tight() && tightens_at == 0.0f) {
            tightens_at = width;
        }
    }
    // A zero would mean the state never came, and the comparison of the two widths would then
    // prove nothing.
    ASSERT_GT(stacks_at, 0.0f);
    ASSERT_GT(tightens_at, 0.0f);
    // The smaller width is reached later, so on the way down the caption stacks first and tightens
    // afterwards.
    EXPECT_LT(tightens_at, stacks_at);
    pile->set_fit_width(400.0f);
    EXPECT_FALSE(pile->stacked());
    EXPECT_FALSE(pile->tight()) << "widening restores both";

    pile->show_tab("+2", "icon_madness");
    EXPECT_TRUE(pile->tab().is_visible());
    pile->clear_tab();
    EXPECT_FALSE(pile->tab().is_visible());
    EXPECT_EQ(pile->seal().icon(), "icon_pile_discard");
}

TEST(HandRowTest, FansTheCardsByTheTablesPoses) {
    Table table;
    std::vector<HandCardView*> views;
    for (int i = 0; i < 5; ++i) {
        views.push_back(table.add());
    }
    // Passing false places the cards without a slide, so their positions can be read with no
    // viewport step.
    table.row->layout(false);
    CombatLayout layout = table.layout();
    for (int i = 0; i < 5; ++i) {
        CombatLayout::CardPose pose = layout.card_pose(i, 5, false);
        EXPECT_EQ(views[i]->position(), pose.position) << i;
        EXPECT_EQ(views[i]->z_index(), pose.z) << i;
        // The pose is in degrees and the view in radians, hence the conversion and the small
        // tolerance.
        EXPECT_NEAR(views[i]->rotation(), pose.rotation_deg * M_PI / 180.0, 1e-6);
    }
    // One selected card leaves the fan for the lifted pose.
    views[1]->set_selected(true);
    table.row->layout(false);
    CombatLayout::CardPose lifted = layout.card_pose(1, 5, true);
    // y grows downwards, so subtracting the lift raises the card above the lifted pose.
    EXPECT_EQ(views[1]->position(), lifted.position - (Vec2{0, static_cast<float>(views[1]->lift())}));
    EXPECT_EQ(views[1]->z_index(), CombatLayout::LIFTED_Z);
    // Two selected cards stay in the fan, each raised by its lift.
    views[3]->set_selected(true);
    table.row->layout(false);
    // Card 1 is still selected, yet its pose is now asked for with false: the lifted pose belongs
    // to a single selection.
    for (int i : {1, 3}) {
        CombatLayout::CardPose pose = layout.card_pose(i, 5, false);
        EXPECT_EQ(views[i]->position(), pose.position - (Vec2{0, static_cast<float>(views[i]->lift())})) << i;
        EXPECT_EQ(views[i]->z_index(), pose.z);
    }
    // Both are put back first, so the ghost is tested in a plain fan.
    views[1]->set_selected(false);
    views[3]->set_selected(false);

    // The dragged card's ghost lies under the fan, and its neighbour takes the overlap.
    views[2]->set_ghost(true);
    table.row->layout(false);
    EXPECT_EQ(views[2]->z_index(), CombatLayout::HAND_Z_BASE - 1);
    engine::Rect2 ghost = table.row->target_bounds(*views[2]);
    // Ten pixels in from the ghost's left edge and halfway down, where card 1 reaches over from
    // the left.
    Vec2 overlap{ghost.position.x + 10.0f, ghost.center().y};
    EXPECT_EQ(table.row->card_at(overlap), views[1]);
    views[2]->set_ghost(false);
}

TEST(HandRowTest, EachNameKeepsToThePartOfItsCardTheNextCardLeaves) {
    Table table;
    std::vector<HandCardView*> views;
    for (int i = 0; i < 7; ++i) {
        views.push_back(table.add());
    }
    table.row->layout(false);
    // The seventh card has no neighbour on top, so its label gives the uncut width to compare
    // with.
    float whole = views[6]->name_label().rect().end().x;
    for (int i = 0; i < 6; ++i) {
        // The distance between two neighbours' left edges is the strip of the lower card that
        // stays in view.
        float shown = views[i + 1]->position().x - views[i]->position().x;
        ASSERT_LT(shown, PlayerCardView::card_size().x) << "the fan overlaps";
        EXPECT_LE(views[i]->name_label().rect().end().x, shown) << i;
    }
    // The uncut name is wider than the strip, so the limits checked in the loop really had
    // something to cut.
    EXPECT_GT(whole, views[1]->position().x - views[0]->position().x) << "the last card's name has the whole width";
}

TEST(HandRowTest, SlidesOnceWhenTheHandChangesAndJumpsWithReducedMotion) {
    Table table;
    auto* first = table.add();
    auto* second = table.add();
    table.viewport.step(2);
    EXPECT_FALSE(table.row->layout_pending());
    Vec2 before = second->position();
    EXPECT_EQ(before, table.layout().card_pose(1, 2, false).position) << "new cards stand at their place at once";

    // A third card: the others slide, the newcomer is placed at once; several changes make one layout.
    auto* third = table.add();
    // The newcomer goes to the front, which gives both older cards new targets: first moves from
    // place 0 of 2 to 1 of 3, second from 1 of 2 to 2 of 3.
    table.row->move_child(third, 0);
    table.viewport.step();
    EXPECT_TRUE(table.row->reflow_running());
    EXPECT_EQ(third->position(), table.layout().card_pose(0, 3, false).position);
    // Read in mid-slide. Asking for the same layout again must neither restart the slide nor make
    // the card jump.
    Vec2 sliding = first->position();
    table.row->layout();
    EXPECT_TRUE(table.row->reflow_running()) << "the same targets again do not restart the slide";
    EXPECT_EQ(first->position(), sliding);
    table.viewport.step(30);
    EXPECT_FALSE(table.row->reflow_running());
    EXPECT_EQ(first->position(), table.layout().card_pose(1, 3, false).position);

    // With the switch on, the change back to two cards must be finished after two steps, with no
    // slide running.
    AccentMaterial::set_reduced_motion(true);
    third->hide();
    third->free_later();
    table.viewport.step(2);
    EXPECT_FALSE(table.row->reflow_running());
    EXPECT_EQ(second->position(), table.layout().card_pose(1, 2, false).position);
    // The checks above are EXPECTs, which carry on after a failure, so the switch is reset for
    // later tests either way.
    AccentMaterial::set_reduced_motion(false);
}

}  // namespace quennor
