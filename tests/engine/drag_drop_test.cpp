/*
 * Drives the scene tree's drag and drop with simulated mouse and touch input and checks what the
 * controls report back. Each test builds a Table on the root of a HeadlessViewport, sends presses,
 * moves and releases, and calls step() before it looks at the outcome. The Table's callbacks write
 * the grab point, the drop point, the dropped names and the drag endings into its fields, which
 * the tests compare along with the state the tree exposes. Callback points are in the control's
 * own space, so expected values are screen points less the control's origin.
 */
#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/color_rect.h"
#include "engine/control.h"
#include "engine/scene_tree.h"
#include "tests/support/headless_viewport.h"

namespace quennor::engine {

namespace {

// A card that offers its name as drag data, and two slots: one takes text, the other refuses everything.
struct Table {
    // The callbacks capture this, so a Table has to stay at one address for as long as the tree
    // can call them.
    explicit Table(Node& root) {
        card = root.make_child<Control>("card");
        card->set_rect({100, 100, 60, 90});
        card->set_drag_forwarding(
            [this](Vec2 at) -> std::optional<std::any> {
                grabbed_at = at;
                auto preview = std::make_unique<ColorRect>(Color(1, 1, 1, 0.5f), "ghost");
                // The offset is half the card's size, which centres the ghost on the pointer: with
                // the pointer at (140, 130) the preview's position is (110, 85).
                preview->set_rect({-30, -45, 60, 90});
                card->set_drag_preview(std::move(preview));
                return std::any(std::string("card-7"));
            },
            nullptr, nullptr);
        slot = root.make_child<Control>("slot");
        slot->set_rect({400, 100, 80, 100});
        // The predicate decides whether the drop callback runs. It admits std::string alone, which
        // keeps the any_cast below from throwing std::bad_any_cast.
        slot->set_drag_forwarding(
            nullptr, [](Vec2, const std::any& data) { return data.type() == typeid(std::string); },
            [this](Vec2 at, const std::any& data) {
                dropped.push_back(std::any_cast<std::string>(data));
                dropped_at = at;
            });
        refusing = root.make_child<Control>("refusing");
        refusing->set_rect({600, 100, 80, 100});
        refusing->set_drag_forwarding(
            nullptr, [](Vec2, const std::any&) { return false; }, nullptr);
        root.tree()->drag_ended.connect(*card, [this](bool ok) { endings.push_back(ok); });
    }
    Control* card;
    Control* slot;
    Control* refusing;
    Vec2 grabbed_at;
    Vec2 dropped_at;
    std::vector<std::string> dropped;
    std::vector<bool> endings;
};

}  // namespace

TEST(DragDropTest, DragStartsPastTheThresholdAndThePreviewFollowsThePointer) {
    testing::HeadlessViewport viewport(false);
    Table table(viewport.root());
    viewport.mouse_button({120, 120}, true);
    // One unit short of the threshold, measured from the press at x = 120.
    viewport.mouse_move({120 + Control::DRAG_THRESHOLD - 1, 120}, 1);
    viewport.step();
    EXPECT_FALSE(viewport.tree().is_dragging()) << "a press that barely moved is still a click";

    viewport.mouse_move({140, 130}, 1);
    viewport.step();
    ASSERT_TRUE(viewport.tree().is_dragging());
    EXPECT_EQ(table.grabbed_at, Vec2(20, 20)) << "the card is asked where the press was, in its own space";
    EXPECT_EQ(viewport.tree().drag_source(), table.card);
    CanvasNode* preview = viewport.tree().drag_preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->position(), Vec2(110, 85));
    viewport.mouse_move({300, 300}, 1);
    viewport.step();
    EXPECT_EQ(preview->position(), Vec2(270, 255));

    viewport.mouse_move({440, 150}, 1);
    viewport.mouse_button({440, 150}, false);
    viewport.step();
    EXPECT_FALSE(viewport.tree().is_dragging());
    EXPECT_EQ(table.dropped, (std::vector<std::string>{"card-7"}));
    // The release at (440, 150) less the slot's origin (400, 100).
    EXPECT_EQ(table.dropped_at, Vec2(40, 50));
    EXPECT_EQ(table.endings, (std::vector<bool>{true}));
    EXPECT_EQ(viewport.tree().drag_preview(), nullptr) << "the preview goes with the drag";
}

TEST(DragDropTest, ADropNobodyTakesEndsTheDragUnsuccessfully) {
    testing::HeadlessViewport viewport(false);
    Table table(viewport.root());
    const Vec2 releases[] = {{640, 150}, {900, 500}};  // the refusing slot, then empty table
    for (Vec2 at : releases) {
        viewport.mouse_button({120, 120}, true);
        // This first move of 30 units each way starts the drag, and the next one carries it to the
        // target. Press, moves and release are all handled by the one step below.
        viewport.mouse_move({150, 150}, 1);
        viewport.mouse_move(at, 1);
        viewport.mouse_button(at, false);
        viewport.step();
    }
    EXPECT_TRUE(table.dropped.empty());
    EXPECT_EQ(table.endings, (std::vector<bool>{false, false}));
}

TEST(DragDropTest, TouchDragsLikeTheMouse) {
    testing::HeadlessViewport viewport(false);
    Table table(viewport.root());
    viewport.touch(0, {120, 120}, true);
    // The last argument is the movement since the previous touch point: (120, 120) plus (80, 30)
    // gives (200, 150), and a further (240, 0) reaches the slot.
    viewport.touch_drag(0, {200, 150}, {80, 30});
    viewport.touch_drag(0, {440, 150}, {240, 0});
    viewport.touch(0, {440, 150}, false);
    viewport.step();
    EXPECT_EQ(table.dropped, (std::vector<std::string>{"card-7"}));
}

TEST(DragDropTest, AButtonOnADraggedCardLetsGoWithoutAPress) {
    testing::HeadlessViewport viewport(false);
    Table table(viewport.root());
    auto* use = table.card->make_child<Button>("Use");
    // On the screen the button spans x 105 to 155 and y 105 to 135. The press at (120, 120)
    // therefore lands on it, while (150, 150) is off the button but still on the card.
    use->set_rect({5, 5, 50, 30});
    int presses = 0;
    use->pressed.connect([&] { ++presses; });
    viewport.mouse_button({120, 120}, true);
    viewport.step();
    ASSERT_TRUE(use->is_held());
    viewport.mouse_move({150, 150}, 1);
    viewport.step();
    ASSERT_TRUE(viewport.tree().is_dragging()) << "the button has no drag data; the card under it has";
    EXPECT_FALSE(use->is_held()) << "the drag took the press over";
    // The pointer returns to the button before the release, so a button that had kept its press
    // would count a click here.
    viewport.mouse_move({120, 120}, 1);
    viewport.mouse_button({120, 120}, false);
    viewport.step();
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(use->draw_mode(), Button::DrawMode::HOVER);
}

TEST(DragDropTest, FreeingTheSourceMidDragStillEndsItCleanly) {
    testing::HeadlessViewport viewport(false);
    Table table(viewport.root());
    viewport.mouse_button({120, 120}, true);
    viewport.mouse_move({150, 150}, 1);
    viewport.step();
    ASSERT_TRUE(viewport.tree().is_dragging());
    table.card->free_later();
    viewport.step();
    EXPECT_EQ(viewport.tree().drag_source(), nullptr);
    // No move comes before this release, so the slot has to be found from the release point
    // itself. table.card must not be used any more by now.
    viewport.mouse_button({440, 150}, false);
    viewport.step();
    EXPECT_EQ(table.dropped, (std::vector<std::string>{"card-7"})) << "the data outlives its source";
}

}  // namespace quennor::engine
