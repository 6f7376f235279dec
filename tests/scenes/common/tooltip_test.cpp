/*
 * Checks where a tooltip is placed, how its words and sections are laid out, and which pointer and
 * touch sequences open or close it. Placement is tested with plain numbers and no scene. The
 * behaviour tests attach a tooltip to a control in a HeadlessViewport, feed it input and then step
 * enough frames for the delays of the press detector to pass. Stepping is what moves time on, so
 * each wait is a number of frames.
 */
#include "scenes/common/tooltip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/box_container.h"
#include "engine/button.h"
#include "engine/canvas_layer.h"
#include "engine/label.h"
#include "platform/log.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/press_detector.h"
#include "scenes/common/ui_theme.h"
#include "tests/support/headless_viewport.h"

namespace quennor {

using engine::Rect2;
using engine::Vec2;

namespace {

const Rect2 SCREEN{0, 0, 1280, 720};

// Frames of the headless viewport needed to pass a token's milliseconds.
int frames_past(std::string_view token) {
    // Rounds up to whole frames and adds two to spare. At 60 frames a second, for example, 490 ms
    // is 29.4 frames, which gives 30 + 2 = 32.
    return static_cast<int>(std::ceil(kit::number(token) / 1000.0 / testing::HeadlessViewport::FRAME_SECONDS)) + 2;
}

}  // namespace

TEST(TooltipTest, PlacementRules) {
    // The anchor is the point the tooltip is centred over, and placed is the expected top left
    // corner.
    struct Case {
        const char* what;
        Vec2 size;
        Vec2 anchor;
        bool flips;
        Vec2 placed;
    };
    // The gap is 12. Above the anchor, x is 640 - 200 / 2 = 540 and y is 400 - 60 - 12 = 328. With
    // the anchor at 40 the top would be -32, so it flips to 40 + 12 = 52; at 72 it is exactly 0
    // and stays. Sideways the result is held on the screen, 1280 - 200 = 1080 at most, and the
    // left edge wins when the tooltip is too wide.
    const Case cases[] = {
        {"centred above", {200, 60}, {640, 400}, false, {540, 328}},
        {"flips below the anchor at the top", {200, 60}, {640, 40}, true, {540, 52}},
        {"exactly at the top does not flip", {200, 60}, {640, 72}, false, {540, 0}},
        {"clamped at the left", {200, 60}, {30, 400}, false, {0, 328}},
        {"clamped at the right", {200, 60}, {1270, 400}, false, {1080, 328}},
        {"wider than the screen starts at its left", {1400, 60}, {640, 400}, false, {0, 328}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Tooltip::flips(c.size, c.anchor, SCREEN, 12), c.flips);
        Vec2 placed = Tooltip::place(c.size, c.anchor, SCREEN, 12);
        EXPECT_FLOAT_EQ(placed.x, c.placed.x);
        EXPECT_FLOAT_EQ(placed.y, c.placed.y);
    }

    struct Finger {
        const char* what;
        Vec2 finger;
        Vec2 placed;
    };
    // With the finger at 60 the top would be 60 - 60 - 12 = -12, so the tooltip goes beside it: x
    // is 640 + 28 = 668 and y is 60 - 30 = 30. At 1200 the right side would end at 1428, past
    // 1280, so it goes left to 1200 - 28 - 200 = 972. At 10 the centred top of -20 is clamped to
    // 0.
    const Finger fingers[] = {
        {"room above: as place", {640, 400}, {540, 328}},
        {"near the top: right of the finger, centred on it", {640, 60}, {668, 30}},
        {"no room on the right: left of it", {1200, 60}, {972, 30}},
        {"clamped to the top", {640, 10}, {668, 0}},
    };
    for (const Finger& f : fingers) {
        SCOPED_TRACE(f.what);
        Vec2 placed = Tooltip::place_by_finger({200, 60}, f.finger, SCREEN, 12, 28);
        EXPECT_FLOAT_EQ(placed.x, f.placed.x);
        EXPECT_FLOAT_EQ(placed.y, f.placed.y);
    }
    // Wider than the room on either side: the left edge of the screen.
    EXPECT_FLOAT_EQ(Tooltip::place_by_finger({700, 60}, {640, 20}, SCREEN, 12, 28).x, 0.0f);
}

TEST(TooltipTest, WordsWrapOnlyPastTheWidestLine) {
    log::Capture capture;
    auto short_line = Tooltip::words("Sanity 7/12");
    EXPECT_FALSE(short_line->autowrap());
    EXPECT_EQ(short_line->line_count(), 1);
    // The room for text is the widest tooltip less its margin on both sides.
    float widest = kit::measure("tooltip/max_width") - 2.0f * Tooltip::horizontal_margin();
    EXPECT_LT(short_line->combined_minimum_size().x, widest);

    auto long_line = Tooltip::words(
        "A long explanation of why this button is refused just now, running well past the widest line a slip holds.");
    EXPECT_TRUE(long_line->autowrap());
    // Wrapped text takes the full width exactly, whereas a short line keeps its own smaller width.
    EXPECT_FLOAT_EQ(long_line->combined_minimum_size().x, widest);
    EXPECT_GT(long_line->line_count(), 1);
    EXPECT_TRUE(capture.err().empty());
}

TEST(TooltipTest, HoverAtTheTopFlipsBelowTheControlWithAnUpNotch) {
    testing::HeadlessViewport viewport(false);
    auto* control = viewport.root().make_child<engine::Control>("Chip");
    // Four pixels from the top edge leaves no room above, which forces the flip.
    control->set_rect({600, 4, 80, 30});
    Tooltip* tooltip = Tooltip::attach(*control, std::string("Weak: deals less damage."));
    // Asks for the notch; a tooltip without this flag keeps Arrow::NONE, as the builder test
    // checks.
    tooltip->points = true;
    EXPECT_DOUBLE_EQ(tooltip->detector()->hover_seconds(), kit::number("tooltip/hover_ms") / 1000.0);
    EXPECT_DOUBLE_EQ(tooltip->detector()->long_press_seconds(), kit::number("tooltip/long_press_ms") / 1000.0);
    // The detector listens without swallowing events, so the control can still react to them.
    EXPECT_FALSE(tooltip->detector()->consume_events);

    viewport.mouse_move({640, 20});
    viewport.step(frames_past("tooltip/hover_ms"));
    ASSERT_TRUE(tooltip->is_open());
    EXPECT_TRUE(tooltip->flipped());
    // The control ends at 4 + 30 = 34, and the gap is counted from there.
    EXPECT_FLOAT_EQ(tooltip->position().y, 34.0f + kit::measure("tooltip/offset_above_finger"));
    EXPECT_EQ(tooltip->arrow, Tooltip::Arrow::UP);
    // arrow_at is measured from the tooltip's left edge, so the sum is a screen position: the
    // control's centre, 600 + 80 / 2 = 640.
    EXPECT_FLOAT_EQ(tooltip->position().x + tooltip->arrow_at, 640.0f);

    viewport.mouse_move({900, 400});
    // One frame is enough, as closing has no delay like the one before opening.
    viewport.step();
    EXPECT_FALSE(tooltip->is_open());
}

TEST(TooltipTest, LongPressShowsWithoutActivatingAndATapActivatesWithoutShowing) {
    testing::HeadlessViewport viewport(false);
    auto* screen = viewport.root().make_child<engine::Control>("Screen");
    screen->set_theme(UiTheme::build());
    screen->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    auto* button = screen->add(UiTheme::make_button("End turn"));
    button->set_rect({500, 10, 200, 44});
    Tooltip* tooltip = Tooltip::attach(*button, std::string("Ends your turn."));
    int presses = 0;
    button->pressed.connect(*button, [&presses] { ++presses; });
    int opened = 0;
    tooltip->opened.connect(*tooltip, [&opened] { ++opened; });

    // A finger held near the top of the screen: beside the finger.
    viewport.touch(0, {520, 20}, true);
    viewport.step(frames_past("tooltip/long_press_ms"));
    ASSERT_TRUE(tooltip->is_open());
    // For a finger the way out of a tight top edge is sideways, where its own hand would not cover
    // the words, so this does not count as flipped.
    EXPECT_FALSE(tooltip->flipped());
    EXPECT_FLOAT_EQ(tooltip->position().x, 520.0f + kit::measure("tooltip/beside_finger"));
    viewport.touch(0, {520, 20}, false);
    viewport.step();
    EXPECT_FALSE(tooltip->is_open());
    // The release after a long press must not also press the button, or reading its explanation
    // would end the turn.
    EXPECT_EQ(presses, 0);

    viewport.touch(0, {520, 20}, true);
    viewport.step();
    viewport.touch(0, {520, 20}, false);
    // Waits past the hover delay after the finger has lifted, so a tooltip opened late by the tap
    // would show up in the count, which must still be the 1 from the long press.
    viewport.step(frames_past("tooltip/hover_ms"));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(tooltip->is_open());
}

TEST(TooltipTest, BuilderShowsTheValuesOfTheMomentOfOpening) {
    testing::HeadlessViewport viewport(false);
    // A label passes the pointer by; with a tooltip it hears it and passes it on.
    auto* control = viewport.root().make_child<engine::Label>("12 gold");
    control->set_rect({400, 400, 100, 50});
    // Confirms the starting state; otherwise the PASS filter at the end would not prove that
    // attach changed it.
    ASSERT_EQ(control->mouse_filter(), engine::PointerFilter::IGNORE);
    int sanity = 7;
    // Captures sanity by reference, so the text depends on when the builder runs.
    Tooltip* tooltip = Tooltip::attach(*control, Tooltip::Builder([&sanity] {
        return std::unique_ptr<engine::Control>(Tooltip::words("Sanity " + std::to_string(sanity)));
    }));
    // Changed after attaching and before opening: "Sanity 7" would mean that the builder had run
    // too early.
    sanity = 5;
    viewport.mouse_move({450, 420});
    viewport.step(frames_past("tooltip/hover_ms"));
    ASSERT_TRUE(tooltip->is_open());
    ASSERT_EQ(tooltip->content()->child_count(), 1);
    auto* shown = dynamic_cast<engine::Label*>(tooltip->content()->child(0));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), "Sanity 5");
    EXPECT_EQ(tooltip->arrow, Tooltip::Arrow::NONE);
    // Above the control, centred on it.
    EXPECT_FLOAT_EQ(tooltip->position().y + tooltip->size().y, 400.0f - kit::measure("tooltip/offset_above_finger"));
    EXPECT_EQ(dynamic_cast<engine::CanvasLayer*>(tooltip->parent())->layer(), Tooltip::LAYER);
    EXPECT_EQ(control->mouse_filter(), engine::PointerFilter::PASS);
}

TEST(TooltipTest, AnInnerTooltipSuppressesTheEnclosingPiecesHover) {
    testing::HeadlessViewport viewport(false);
    auto* enemy = viewport.root().make_child<engine::Control>("Enemy");
    enemy->set_rect({200, 200, 300, 200});
    auto* outer = enemy->add(std::make_unique<PressDetector>(*enemy));
    int outer_hovers = 0;
    outer->hover_started.connect(*enemy, [&outer_hovers] { ++outer_hovers; });
    auto* chip = enemy->make_child<engine::Control>("Chip");
    chip->set_rect({20, 20, 60, 30});
    // PASS lets the pointer reach the enemy as well, so without suppression the outer detector
    // would count this hover too.
    chip->set_mouse_filter(engine::PointerFilter::PASS);
    Tooltip* tooltip = Tooltip::attach(*chip, std::string("Weak"));

    // The chip's position is relative to the enemy, so it covers x 220 to 280 and y 220 to 250 on
    // the screen and the pointer is inside both.
    viewport.mouse_move({240, 230});
    viewport.step(60);
    EXPECT_TRUE(tooltip->is_open());
    EXPECT_EQ(outer_hovers, 0);

    // Outside the chip but still inside the enemy, so the inner tooltip closes and the outer
    // hover, held back until now, starts once.
    viewport.mouse_move({400, 350});
    viewport.step(60);
    EXPECT_FALSE(tooltip->is_open());
    EXPECT_EQ(outer_hovers, 1);
}

TEST(TooltipTest, SectionsShowTitlesAloneAndRulesBetween) {
    log::Capture capture;
    // The second section has an empty body, which must give no blank label beneath its title.
    auto view = Tooltip::section_view({{"Weak", "Deals 25% less damage."}, {"Exhaust", ""}}, 300, 8, true);
    ASSERT_EQ(view->child_count(), 2);
    // The first section: title and body, no rule.
    EXPECT_EQ(view->child(0)->child_count(), 2);
    // The second: a rule strip and the title alone.
    ASSERT_EQ(view->child(1)->child_count(), 2);
    // The rule comes ahead of the title, so it separates this section from the one above.
    EXPECT_EQ(view->child(1)->child(0)->name(), "Rule");
    // The 300 is the outer width, so the sections themselves get it less both side margins.
    EXPECT_FLOAT_EQ(view->combined_minimum_size().x, 300.0f - 2.0f * Tooltip::horizontal_margin());
    EXPECT_TRUE(capture.err().empty());
}

}  // namespace quennor
