/*
 * Checks the gestures and looks of a hand card by sending mouse and touch input to a viewport and
 * reading what the card reports. A small fixture turns the card's signals into words, so one
 * comparison covers which signals came, in what order and that no others came. The gesture tests
 * depend on frames: a press, a rest or a move takes effect as the viewport is stepped. Other tests
 * set the card's state directly and check hit testing, ghosting and redraws.
 */
#include "scenes/common/hand_card_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/data/card_data.h"
#include "scenes/combat/hand_row.h"
#include "scenes/common/drawn_control.h"
#include "scenes/common/press_detector.h"
#include "tests/support/headless_viewport.h"
#include "tests/scenes/common/card_fixture.h"

namespace quennor {

using engine::Vec2;
using Words = std::vector<std::string>;

namespace {

// A hand card at (100, 100) whose signals are written down as words.
struct Hand {
    explicit Hand(engine::Node& parent, Vec2 at = {100, 100}) {
        view = parent.make_child<HandCardView>();
        view->set_position(at);
        view->setup(std::make_shared<CardInstance>(1, "strike"), testing::kit_cards(), true);
        view->tapped.connect(listener, [this](HandCardView*) { heard.push_back("tap"); });
        view->details_requested.connect(
            listener, [this](HandCardView*, bool modal) { heard.push_back(modal ? "long" : "hover"); });
        view->details_dismissed.connect(listener, [this](HandCardView*) { heard.push_back("dismiss"); });
        view->drag_refused.connect(listener, [this](HandCardView*) { heard.push_back("refused"); });
        // The tilt is read when the signal fires, so a test can set it after building the fixture,
        // as long as it does so before the drag. The handler writes it to the card during
        // drag_started, in time for the preview to use it.
        view->drag_started.connect(listener, [this](HandCardView* v) {
            heard.push_back("drag");
            v->drag_tilt_degrees = tilt;
        });
    }
    ConnectionOwner listener;
    HandCardView* view;
    Words heard;
    float tilt = 0.0f;
};

// Leaves the button down, so the caller can look at the running drag and has to release it
// afterwards.
void drag(testing::HeadlessViewport& viewport, Vec2 from, Vec2 to) {
    viewport.mouse_button(from, true);
    viewport.step();
    viewport.mouse_move(to, 1);
    viewport.step();
}

// Rounds up to whole frames and adds two to spare, so that a rest surely passes the hover time. A
// hover time of 0.25 s with frames of 0.1 s would give 3 + 2 = 5.
int hover_frames() {
    return static_cast<int>(std::ceil(PressDetector::HOVER_SECONDS / testing::HeadlessViewport::FRAME_SECONDS)) + 2;
}

}  // namespace

TEST(HandCardViewTest, OnlyAPlayableInstanceDrags) {
    struct Case {
        const char* what;
        std::function<void(HandCardView&)> set;
        bool drags;
    };
    const Case cases[] = {
        {"playable", [](HandCardView&) {}, true},
        {"unplayable", [](HandCardView& v) { v.set_unplayable("No."); }, false},
        {"waiting", [](HandCardView& v) { v.set_waiting(); }, false},
        {"no instance", [](HandCardView& v) {
             // Clearing the instance first leaves a card that has data to show but nothing to
             // play, so there is no payload to drag.
             v.card = nullptr;
             v.show_card(testing::kit_card("strike"), &testing::kit_cards());
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::HeadlessViewport viewport(false);
        Hand hand(viewport.root());
        c.set(*hand.view);
        EXPECT_EQ(hand.view->drag_payload().has_value(), c.drags);
        drag(viewport, {150, 150}, {190, 190});
        EXPECT_EQ(viewport.tree().is_dragging(), c.drags);
        // Comparing the whole list also rules out a tap or a second signal from the same gesture.
        // It is read before the button is released.
        EXPECT_EQ(hand.heard, c.drags ? Words{"drag"} : Words{"refused"});
        if (c.drags) {
            // Given a pointer, any_cast returns null for another payload type instead of throwing,
            // so the check below has to come before the payload is read.
            const auto* payload = std::any_cast<HandCardDrag>(&viewport.tree().drag_data());
            ASSERT_NE(payload, nullptr);
            EXPECT_EQ(payload->hand_card, hand.view->card);
        }
        viewport.mouse_button({190, 190}, false);
        viewport.step();
    }
}

TEST(HandCardViewTest, TheDragPreviewIsAPlainTiltedCopyHeldAtTheGrabPoint) {
    testing::HeadlessViewport viewport(false);
    Hand hand(viewport.root());
    // The card is selected so that the preview's unselected look proves something: the copy takes
    // the card's data but not its selection.
    hand.view->set_selected(true);
    hand.tilt = 6.0f;
    drag(viewport, {150, 160}, {200, 200});
    ASSERT_TRUE(viewport.tree().is_dragging());
    auto* holder = dynamic_cast<engine::Control*>(viewport.tree().drag_preview());
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->child_count(), 1);
    auto* preview = dynamic_cast<PlayerCardView*>(holder->child(0));
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->selected());
    EXPECT_TRUE(preview->playable());
    EXPECT_EQ(preview->data(), hand.view->data());
    // The tilt is given in degrees but rotation is in radians: 6 degrees is about 0.1047.
    EXPECT_NEAR(preview->rotation(), 6.0f * M_PI / 180.0, 1e-5) << "the tilt set on drag_started";
    Vec2 grab = preview->pivot();
    // With a pivot of (50, 60) the preview would sit at (-50, -60). Rotation leaves the pivot
    // where it is, so that point lands on the holder's (0, 0) at any tilt.
    EXPECT_EQ(preview->position(), -grab);
    // The grabbed point stays under the pointer: the preview's pivot maps onto the holder's origin.
    EXPECT_NEAR(preview->local_transform().xform(grab).x, 0.0f, 1e-3f);
    EXPECT_NEAR(preview->local_transform().xform(grab).y, 0.0f, 1e-3f);
    viewport.mouse_button({200, 200}, false);
    viewport.step();
}

TEST(HandCardViewTest, LongPressHoverAndDragCancelling) {
    testing::HeadlessViewport viewport(false);
    Hand hand(viewport.root());
    viewport.mouse_button({150, 150}, true);
    // Held without moving for long enough to become a long press; the release that follows must
    // add nothing.
    viewport.step(40);
    viewport.mouse_button({150, 150}, false);
    viewport.step();
    EXPECT_EQ(hand.heard, Words{"long"}) << "no tap after a long press";

    hand.heard.clear();
    // The pointer first leaves the card and a frame passes, so that coming back counts as a new
    // entry and the rest is timed from there.
    viewport.mouse_move({400, 600});
    viewport.step();
    viewport.mouse_move({160, 160});
    viewport.step(hover_frames());
    EXPECT_EQ(hand.heard, Words{"hover"});
    // A drag that starts while details are open by resting closes them.
    drag(viewport, {160, 160}, {200, 200});
    // The order matters: the open details are dismissed before the drag is reported.
    EXPECT_EQ(hand.heard, (Words{"hover", "dismiss", "drag"}));
    viewport.mouse_button({200, 200}, false);
    viewport.step();

    hand.heard.clear();
    // The mouse is parked off the card, so a hover heard after this could come only from the
    // finger. The wait after lifting it is as long as a real hover needs.
    viewport.mouse_move({600, 600});
    viewport.step();
    viewport.touch(0, {150, 150}, true);
    viewport.step();
    viewport.touch(0, {150, 150}, false);
    viewport.step(hover_frames());
    EXPECT_EQ(hand.heard, Words{"tap"}) << "a finger never rests";
}

TEST(HandCardViewTest, OnlyTheTopmostCardOfAnOverlapTakesThePress) {
    testing::HeadlessViewport viewport(false);
    auto* row = viewport.root().make_child<HandRow>();
    row->set_size({1280, 720});
    // The cards stand where the test puts them: the row does not fan its children here.
    row->set_processing(false);
    // Both cards cover (170, 150), but only the first covers (120, 150), since the second starts
    // at x = 160. With equal layers the later child is on top.
    Hand under(*row, {100, 100});
    Hand over(*row, {160, 100});
    EXPECT_EQ(row->card_at({170, 150}), over.view);
    EXPECT_EQ(row->card_at({120, 150}), under.view);
    EXPECT_EQ(row->card_at({10, 10}), nullptr);
    viewport.click({170, 150});
    viewport.step();
    EXPECT_EQ(over.heard, Words{"tap"});
    EXPECT_TRUE(under.heard.empty());

    under.view->set_z_index(1);
    EXPECT_EQ(row->card_at({170, 150}), under.view) << "the higher layer wins";
    over.view->hide();
    // The layer is put back to 0 so that hiding the other card is the only reason for this one to
    // win.
    under.view->set_z_index(0);
    EXPECT_EQ(row->card_at({170, 150}), under.view) << "hidden cards take nothing";

    // A turned card counts by its own rectangle.
    under.view->set_pivot({0, 0});
    // A quarter turn about the top left corner sends local (x, y) to (100 - y, 100 + x). The point
    // (90, 150) is then local (50, 10), on the card, while (120, 150) is local (50, -20), off it.
    // The bounds swap width and height and reach left from x = 100.
    under.view->set_rotation(static_cast<float>(M_PI / 2));
    EXPECT_EQ(row->card_at({120, 150}), nullptr);
    EXPECT_EQ(row->card_at({90, 150}), under.view);
    engine::Rect2 bounds = under.view->bounds();
    Vec2 size = PlayerCardView::card_size();
    EXPECT_NEAR(bounds.position.x, 100 - size.y, 1e-3f);
    EXPECT_NEAR(bounds.size.x, size.y, 1e-3f);
    EXPECT_NEAR(bounds.size.y, size.x, 1e-3f);
}

TEST(HandCardViewTest, TheGhostHidesEverythingElse) {
    testing::HeadlessViewport viewport(false);
    Hand hand(viewport.root());
    // The waiting look is set first, so that the test can tell whether the ghost disturbs it. The
    // ghost works through self_modulate and the alpha of the drawing children, leaving modulate to
    // the waiting dim.
    hand.view->set_waiting();
    engine::Color dimmed = hand.view->modulate();
    hand.view->set_ghost(true);
    EXPECT_TRUE(hand.view->is_ghost());
    EXPECT_TRUE(hand.view->ghost_layer().is_visible());
    EXPECT_EQ(hand.view->self_modulate().a, 0.0f);
    for (engine::CanvasNode* child : hand.view->drawing_children()) {
        EXPECT_EQ(child->modulate().a, 0.0f) << child->name();
    }
    EXPECT_EQ(hand.view->modulate(), dimmed) << "the waiting dim is untouched";
    hand.view->set_ghost(false);
    EXPECT_FALSE(hand.view->ghost_layer().is_visible());
    EXPECT_EQ(hand.view->self_modulate().a, 1.0f);
    for (engine::CanvasNode* child : hand.view->drawing_children()) {
        EXPECT_EQ(child->modulate().a, 1.0f) << child->name();
    }
}

TEST(HandCardViewTest, BracketsFollowSelectionOrTheBracketedFlag) {
    testing::HeadlessViewport viewport(true);
    Hand hand(viewport.root());
    EXPECT_FALSE(hand.view->brackets_shown());
    hand.view->set_bracketed(true);
    EXPECT_TRUE(hand.view->brackets_shown());
    hand.view->set_bracketed(false);
    hand.view->set_selected(true);
    EXPECT_TRUE(hand.view->brackets_shown());
    viewport.step();
    // Counted after a step, so redraws asked for by the calls above are already in the number.
    int drawn = hand.view->own_redraws();
    // The flag has been false since the earlier reset, so this call changes nothing.
    hand.view->set_bracketed(false);
    viewport.step();
    EXPECT_EQ(hand.view->own_redraws(), drawn) << "the same value asks for no redraw";
    // The brackets already show because of the selection, yet a real change of the flag still
    // costs exactly one redraw.
    hand.view->set_bracketed(true);
    viewport.step();
    EXPECT_EQ(hand.view->own_redraws(), drawn + 1);
}

}  // namespace quennor
