/*
 * Feeds scripted mouse and touch input to a PressDetector through a headless viewport and checks
 * the order of the signals it sends; the last test instead hands events straight to a DragTracker.
 * Input takes effect as the viewport is stepped, 60 frames to a second, so frame counts stand for
 * times: 12 frames are 0.2 s and 31 just pass 0.5 s. Most tests read the words a Piece has written
 * down, clearing them between gestures where one piece serves several.
 */
#include "scenes/common/press_detector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/control.h"
#include "engine/input_event.h"
#include "tests/support/headless_viewport.h"

namespace quennor {

using engine::Vec2;

namespace {

// A control with a detector on it, and a log of its signals in the order they came. The connected
// handlers hold this record's address, so it must stay where it was built; a test that needs to
// hold one by pointer makes it with make_unique.
struct Piece {
    Piece(engine::Node& parent, engine::Rect2 rect = {100, 100, 200, 100}) {
        control = parent.make_child<engine::Control>("piece");
        control->set_rect(rect);
        control->set_mouse_filter(engine::PointerFilter::STOP);
        detector = control->add(std::make_unique<PressDetector>(*control));
        for (auto [signal, name] : {std::pair{&detector->tapped, "tap"}, std::pair{&detector->long_pressed, "long"},
                                    std::pair{&detector->hover_started, "hover"},
                                    std::pair{&detector->hover_ended, "unhover"},
                                    std::pair{&detector->released, "release"}}) {
            // The handler outlives this loop, so it takes its own copy of the word. A local string
            // also gives the lambda something to capture, as structured bindings can't be captured
            // before C++20.
            std::string word = name;
            signal->connect(listener, [this, word] { heard.push_back(word); });
        }
    }
    // Ends the connections when the piece's record goes before its nodes.
    ConnectionOwner listener;
    engine::Control* control;
    // Points into the control's component, which the control was handed above; it is good only as
    // long as that node lives.
    PressDetector* detector;
    std::vector<std::string> heard;
};

using Words = std::vector<std::string>;

}  // namespace

TEST(PressDetectorTest, TapsLongPressesAndTravel) {
    testing::HeadlessViewport viewport(false);
    Piece piece(viewport.root());
    viewport.mouse_button({150, 150}, true);
    viewport.step();
    viewport.mouse_button({150, 150}, false);
    viewport.step();
    EXPECT_EQ(piece.heard, (Words{"tap", "release"}));

    // The long press comes while the button is still down, at frame 31 of the hold. Letting go
    // then adds a release but no tap, so one press gives one or the other.
    piece.heard.clear();
    viewport.mouse_button({150, 150}, true);
    viewport.step(31);  // just past 0.5 s
    EXPECT_EQ(piece.heard, Words{"long"});
    viewport.mouse_button({150, 150}, false);
    viewport.step();
    EXPECT_EQ(piece.heard, (Words{"long", "release"}));

    piece.heard.clear();
    viewport.mouse_button({150, 150}, true);
    viewport.step();
    // Travel of exactly 24 units (150 to 174) still counts as a press; 24.01 ends it at once with
    // a release and no tap.
    viewport.mouse_move({174, 150}, 1);
    viewport.step();
    EXPECT_TRUE(piece.heard.empty());
    viewport.mouse_move({174.01f, 150}, 1);
    viewport.step();
    EXPECT_EQ(piece.heard, Words{"release"});
    viewport.mouse_button({174, 150}, false);
    // The press has already ended by travel, so neither the button coming up nor 40 more frames
    // may add a second release or a late long press.
    viewport.step(40);
    EXPECT_EQ(piece.heard, Words{"release"});

    piece.heard.clear();
    viewport.mouse_button({150, 150}, true, engine::MouseButton::RIGHT);
    viewport.step(40);
    viewport.mouse_button({150, 150}, false, engine::MouseButton::RIGHT);
    viewport.step();
    EXPECT_TRUE(piece.heard.empty());
}

TEST(PressDetectorTest, ALongPressDoesNotAlsoPressAButtonThatKeepsItsClicks) {
    testing::HeadlessViewport viewport(false);
    auto* button = viewport.root().make_child<engine::Button>("Go");
    button->set_rect({100, 100, 120, 40});
    int presses = 0;
    button->pressed.connect([&] { ++presses; });
    auto* detector = button->add(std::make_unique<PressDetector>(*button));
    // The button has to see the same events to make its own clicks. The quick click therefore
    // counts as a press, while the 40-frame hold raises the long press and must leave the count at
    // 1.
    detector->consume_events = false;
    int longs = 0;
    detector->long_pressed.connect([&] { ++longs; });
    viewport.click({150, 120});
    viewport.step(2);
    EXPECT_EQ(presses, 1);
    viewport.mouse_button({150, 120}, true);
    viewport.step(40);
    viewport.mouse_button({150, 120}, false);
    viewport.step();
    EXPECT_EQ(longs, 1);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(PressDetector::of(*button), detector);
}

// A control that lets its presses through to a control behind it, which takes them: the release goes to the
// one behind, and the press must still end (with a long press shown, that release closes it), also when it
// began on an inner piece of the control (the tree then tells the control nothing when the one behind takes
// the hover).
TEST(PressDetectorTest, APressTakenByTheControlBehindEndsAtItsRelease) {
    struct Case {
        int held_frames;
        bool on_inner_piece;
    };
    // One frame is well short of the long press and 40 frames (about 0.67 s) well past it; each is
    // tried with the pointer on the control itself and on a child of it.
    for (auto [held_frames, on_inner_piece] : {Case{1, false}, Case{40, false}, Case{1, true}, Case{40, true}}) {
        SCOPED_TRACE(::testing::Message() << held_frames << " frames held" << (on_inner_piece ? ", on an inner piece" : ""));
        testing::HeadlessViewport viewport(false);
        auto* behind = viewport.root().make_child<engine::Control>("behind");
        behind->set_rect({0, 0, 400, 300});
        behind->set_mouse_filter(engine::PointerFilter::STOP);
        Piece piece(*behind);
        piece.control->set_mouse_filter(engine::PointerFilter::PASS);
        piece.detector->consume_events = false;
        if (on_inner_piece) {
            auto* inner = piece.control->make_child<engine::Control>("inner");
            // Placed relative to the control at (100, 100), this covers 120 to 220 across and 120
            // to 170 down, so the pointer at (150, 150) lies on it.
            inner->set_rect({20, 20, 100, 50});
            inner->set_mouse_filter(engine::PointerFilter::PASS);
        }
        viewport.mouse_move({150, 150});
        viewport.step();
        viewport.mouse_button({150, 150}, true);
        viewport.step(held_frames);
        viewport.mouse_button({150, 150}, false);
        viewport.step(40);
        // The short hold gives no tap, since the release goes to the control behind; the press is
        // merely closed.
        EXPECT_EQ(piece.heard, held_frames > 30 ? (Words{"long", "release"}) : Words{"release"});
        EXPECT_FALSE(piece.detector->is_pressing());
    }
}

TEST(PressDetectorTest, HoversRestWithinTheRadiusAndNeverForAFinger) {
    testing::HeadlessViewport viewport(false);
    Piece piece(viewport.root());
    viewport.mouse_move({150, 150});
    viewport.step(12);  // 0.2 s
    viewport.mouse_move({170, 150});  // out of the rest radius: the wait starts again
    viewport.step(12);
    EXPECT_TRUE(piece.heard.empty());
    viewport.mouse_move({172, 151});  // within it: the wait goes on
    // The wait runs from the move to 170: 12 frames and then 10 make 22, enough for a hover. Had
    // the small move to (172, 151) begun it again, 10 frames would be too few, as 12 were above.
    viewport.step(10);
    EXPECT_EQ(piece.heard, Words{"hover"});
    EXPECT_TRUE(PressDetector::pointer_inside(&viewport.tree()));
    piece.detector->cancel();
    EXPECT_EQ(piece.heard, (Words{"hover", "unhover"}));
    // Cancelling with no hover shown must send nothing, so the count stays at two.
    piece.detector->cancel();
    EXPECT_EQ(piece.heard.size(), 2u);

    Piece touched(viewport.root(), {400, 100, 200, 100});
    viewport.touch(0, {450, 150}, true);
    viewport.step();
    viewport.touch(0, {450, 150}, false);
    viewport.step();
    // A drag after the finger has lifted resembles a mouse moving with no button down, which would
    // start a hover. Other words may be heard from the touch, so just the hovers are counted.
    viewport.touch_drag(0, {455, 150}, {5, 0});
    viewport.step(40);
    EXPECT_TRUE(PressDetector::pointer_is_touch());
    EXPECT_EQ(std::count(touched.heard.begin(), touched.heard.end(), "hover"), 0);
}

TEST(PressDetectorTest, AHoverCarriesToAPieceReachedWithinTwoFrames) {
    // Both sides of the limit: after a gap of 2 frames the new piece hovers on its first frame,
    // after 3 it has to wait as usual.
    for (int frames : {2, 3}) {
        SCOPED_TRACE(frames);
        testing::HeadlessViewport viewport(false);
        auto first = std::make_unique<Piece>(viewport.root());
        viewport.mouse_move({150, 150});
        viewport.step(30);
        ASSERT_EQ(first->heard, Words{"hover"});
        first->control->free_later();
        viewport.step(frames);
        Piece second(viewport.root());
        viewport.mouse_move({151, 150});
        viewport.step(1);
        // One frame is far too short for an ordinary wait, so a word heard here can come only from
        // the carried hover.
        EXPECT_EQ(second.heard.empty(), frames == 3);
        viewport.step(30);
        EXPECT_EQ(second.heard, Words{"hover"});
    }
}

// A page shown over a screen holds the screen's other pieces still (their processing off), the pointer
// left where it was: a hover shown ends, and a hover or long press under way never comes.
TEST(PressDetectorTest, APieceHeldStillUnderAPageEndsItsHoverAndStartsNone) {
    struct Case {
        const char* what;
        bool press;
        int frames_before_hold;
        Words heard;
    };
    // 30 frames are enough for a hover to show; 5 are too few for a hover or a long press. The
    // held press ends with a release although the button is never let go.
    const Case cases[] = {
        {"a hover shown ends", false, 30, {"hover", "unhover"}},
        {"a hover under way never comes", false, 5, {}},
        {"a long press under way never comes", true, 5, {"release"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::HeadlessViewport viewport(false);
        auto* screen = viewport.root().make_child<engine::Control>("screen");
        screen->set_rect({0, 0, 400, 300});
        Piece piece(*screen);
        // The pointer rests on an inner piece: the tree tells only that piece when the pointer leaves.
        auto* inner = piece.control->make_child<engine::Control>("inner");
        inner->set_rect({20, 20, 100, 50});
        inner->set_mouse_filter(engine::PointerFilter::PASS);
        viewport.mouse_move({150, 150});
        if (c.press) {
            viewport.mouse_button({150, 150}, true);
        }
        viewport.step(c.frames_before_hold);
        // Set on the parent, so the piece is stopped through what it inherits.
        screen->set_process_mode(engine::ProcessMode::DISABLED);
        viewport.step(40);
        // Off the piece but still on the screen. Leaving late must not repeat the unhover or bring
        // any other word.
        viewport.mouse_move({350, 250});
        viewport.step(40);
        EXPECT_EQ(piece.heard, c.heard);
        EXPECT_FALSE(piece.detector->is_hovering());
    }
}

TEST(DragTrackerTest, TravelPastTheToleranceBecomesHorizontalMovement) {
    engine::Control strip;
    DragTracker tracker;
    auto button = [](Vec2 at, bool pressed) {
        engine::MouseButtonEvent e;
        e.position = at;
        e.pressed = pressed;
        return e;
    };
    auto move = [](Vec2 to) {
        engine::MouseMotionEvent e;
        e.position = to;
        e.button_mask = 1;
        return e;
    };
    EXPECT_EQ(tracker.feed(strip, button({100, 100}, true)), 0.0f);
    EXPECT_EQ(tracker.feed(strip, move({110, 100})), 0.0f);
    EXPECT_FALSE(tracker.dragged);
    // The first movement past the tolerance hands over the whole travel since the press, 130 - 100
    // = 30, and not the 20 since the last event, so the content catches up with the pointer. After
    // that each move gives its own step, 135 - 130 = 5.
    EXPECT_EQ(tracker.feed(strip, move({130, 100})), 30.0f);
    EXPECT_TRUE(tracker.dragged);
    EXPECT_EQ(tracker.feed(strip, move({135, 100})), 5.0f);
    EXPECT_EQ(tracker.feed(strip, button({135, 100}, false)), 0.0f);
    // The flag outlasts the release, so a caller can still tell a drag from a click then; the next
    // press clears it.
    EXPECT_TRUE(tracker.dragged);

    EXPECT_EQ(tracker.feed(strip, button({100, 100}, true)), 0.0f);
    EXPECT_FALSE(tracker.dragged);
    // Travel counts in any direction but just its horizontal part is returned: 60 down marks a
    // drag and moves nothing.
    EXPECT_EQ(tracker.feed(strip, move({100, 160})), 0.0f);
    EXPECT_TRUE(tracker.dragged);
}

}  // namespace quennor
