/*
 * Drives scroll areas, a scroll bar and a slider with simulated wheel, key and pointer input, and
 * checks the resulting offsets and values exactly. Most tests build the same column of ten
 * buttons, step the viewport once, then send input and step again before reading the result. The
 * expected numbers all derive from that fixed geometry, 400 units of content behind a 100-unit
 * page, so a change to the fixture shifts them across several tests. Within a test the checks
 * build on each other, as each starts from the offset the previous one left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/box_container.h"
#include "engine/button.h"
#include "engine/scroll_bar.h"
#include "engine/scroll_container.h"
#include "engine/slider.h"
#include "tests/support/headless_viewport.h"

namespace quennor::engine {

namespace {

// A 200 × 100 scroll area at (100, 100) over a column of ten 40-pixel buttons.
struct ScrollList {
    // Zero separation and a minimum height of 40 put item i at 40 * i to 40 * i + 40 in the
    // column, which the focus and wheel expectations rely on. The nodes hang under the given
    // parent and the struct keeps plain pointers, so a list is usable only while that tree lives.
    explicit ScrollList(Node& parent) {
        area = parent.make_child<ScrollContainer>();
        area->set_rect({100, 100, 200, 100});
        area->set_follow_focus(true);
        column = area->make_child<VBoxContainer>();
        column->set_separation(0);
        column->set_h_size_flags(size_flags::EXPAND_FILL);
        for (int i = 0; i < 10; ++i) {
            auto* b = column->make_child<Button>("Item " + std::to_string(i), "item" + std::to_string(i));
            b->set_custom_minimum_size({0, 40});
            items.push_back(b);
        }
    }
    ScrollContainer* area;
    VBoxContainer* column;
    std::vector<Button*> items;
};

}  // namespace

TEST(ScrollTest, ContentScrollsByTheWheelThroughTheControlsInside) {
    testing::HeadlessViewport viewport(false);
    ScrollList list(viewport.root());
    viewport.step();
    EXPECT_EQ(list.area->vertical_scroll_max(), 300);
    EXPECT_TRUE(list.area->v_scroll_bar()->is_visible());
    EXPECT_LT(list.column->size().x, 200) << "the shown bar takes its width from the content";

    viewport.wheel({150, 150}, MouseButton::WHEEL_DOWN);
    viewport.wheel({150, 150}, MouseButton::WHEEL_DOWN, 2.0f);
    viewport.step();
    EXPECT_EQ(list.area->scroll_vertical(), 30) << "a tenth of the page per notch, times the notches";
    EXPECT_EQ(list.column->position().y, -30);
    // Ten notches would move 100 units up from 30, so this reaches the clamp at 0.
    viewport.wheel({150, 150}, MouseButton::WHEEL_UP, 10.0f);
    viewport.step();
    EXPECT_EQ(list.area->scroll_vertical(), 0) << "never above the top";

    // A wheel over the area does not press the button under it.
    int presses = 0;
    // With the scroll back at 0, the pointer at y 150 is 50 units into the column, inside item 1
    // at 40 to 80. At another offset a different button would lie under it and the check would
    // prove nothing.
    list.items[1]->pressed.connect([&] { ++presses; });
    viewport.wheel({150, 150}, MouseButton::WHEEL_DOWN);
    viewport.step();
    EXPECT_EQ(presses, 0);
}

TEST(ScrollTest, FocusMovedByKeysIsScrolledIntoViewAndPageKeysScroll) {
    testing::HeadlessViewport viewport(false);
    ScrollList list(viewport.root());
    viewport.step();
    list.items[0]->grab_focus();
    for (int i = 0; i < 5; ++i) {
        viewport.tap_key(keys::DOWN);
    }
    viewport.step();
    ASSERT_TRUE(list.items[5]->has_focus());
    // Item 5 spans 200..240: the least scroll that shows it.
    EXPECT_EQ(list.area->scroll_vertical(), 140);
    // Focus goes from item 5 to item 2. The view covers 140 to 240, so item 4 at 160 needs no
    // scroll, while items 3 and 2 start above it and pull the offset up.
    viewport.tap_key(keys::UP);
    viewport.tap_key(keys::UP);
    viewport.tap_key(keys::UP);
    viewport.step();
    EXPECT_EQ(list.area->scroll_vertical(), 80) << "item 2 at 80..120 comes back into view at the top";

    struct Case {
        KeyCode key;
        float scroll;
    };
    // The order matters, as each case starts where the last ended: 80 plus a page of 100 is 180,
    // then the end at 300, where another page down changes nothing, then the top.
    const Case cases[] = {{keys::PAGE_DOWN, 180}, {keys::END, 300}, {keys::PAGE_DOWN, 300}, {keys::HOME, 0}};
    for (const Case& c : cases) {
        viewport.tap_key(c.key);
        viewport.step();
        EXPECT_EQ(list.area->scroll_vertical(), c.scroll) << key_name(c.key);
    }
}

TEST(ScrollTest, AHiddenBarCanBeDrivenByASeparateScrollBar) {
    testing::HeadlessViewport viewport(false);
    ScrollList list(viewport.root());
    list.area->set_vertical_scroll_mode(ScrollMode::NEVER_SHOW);
    auto* bar = viewport.root().make_child<ScrollBar>(true, "outside");
    bar->set_rect({320, 100, 12, 100});
    list.area->set_external_vertical_bar(bar);
    viewport.step();
    EXPECT_FALSE(list.area->v_scroll_bar()->is_visible());
    EXPECT_EQ(list.column->size().x, 200) << "no room is kept for a bar that is not shown";
    // The bar's maximum is the whole content height, not the largest offset, which is the maximum
    // less the page: 400 - 100 = 300.
    EXPECT_EQ(bar->max_value(), 400);
    EXPECT_EQ(bar->page(), 100);

    // No step comes between this call and the check, so the area has to follow the bar at once.
    bar->set_value(120);
    EXPECT_EQ(list.area->scroll_vertical(), 120);
    viewport.wheel({150, 150}, MouseButton::WHEEL_DOWN);
    viewport.step();
    EXPECT_EQ(list.area->scroll_vertical(), 130);
    EXPECT_EQ(bar->value(), 130) << "the outside bar follows the area";

    // Dragging the outside bar's grabber, a quarter of the track (the bar less its track's end margins): the
    // grabber's free room stands for the whole scroll range.
    Rect2 grab = bar->grabber_rect();
    auto track = bar->theme_stylebox("scroll");
    float track_length = 100 - track->content_margin(Side::TOP) - track->content_margin(Side::BOTTOM);
    EXPECT_EQ(grab.size.y, track_length / 4);
    // The grabber's rectangle is relative to the bar, so the bar's global position is added to get
    // a pointer position.
    Vec2 at = bar->global_rect().position + grab.center();
    viewport.mouse_button(at, true);
    viewport.mouse_move(at + Vec2{0, 15}, 1);
    viewport.mouse_button(at + Vec2{0, 15}, false);
    viewport.step();
    // The free room is three quarters of the track and maps to 300 units. With a track of 100, the
    // grabber would be 25 and the room 75, so 15 pixels would scroll 60 units, from 130 to 190.
    EXPECT_NEAR(list.area->scroll_vertical(), 130 + 15 * 300.0f / (track_length - grab.size.y), 0.01f);
}

TEST(ScrollTest, WideContentScrollsSidewaysByTheSideWheel) {
    testing::HeadlessViewport viewport(false);
    auto* area = viewport.root().make_child<ScrollContainer>();
    area->set_horizontal_scroll_mode(ScrollMode::AUTO);
    area->set_vertical_scroll_mode(ScrollMode::DISABLED);
    area->set_rect({0, 0, 300, 80});
    auto* row = area->make_child<HBoxContainer>();
    row->set_separation(0);
    for (int i = 0; i < 6; ++i) {
        row->make_child<Control>()->set_custom_minimum_size({100, 60});
    }
    viewport.step();
    ASSERT_TRUE(area->h_scroll_bar()->is_visible());
    float max = area->horizontal_scroll_max();
    // Six cells of 100 make 600 units, less the 300 visible.
    EXPECT_EQ(max, 300);
    viewport.wheel({150, 40}, MouseButton::WHEEL_RIGHT);
    viewport.step();
    EXPECT_EQ(area->scroll_horizontal(), 30);
    viewport.wheel({150, 40}, MouseButton::WHEEL_LEFT);
    // The left notch takes the offset from 30 to 0 and this one brings it back to 30, so a wheel
    // down that was ignored would show as 0.
    viewport.wheel({150, 40}, MouseButton::WHEEL_DOWN);  // with only sideways scrolling, the wheel goes sideways
    viewport.step();
    EXPECT_EQ(area->scroll_horizontal(), 30);
    EXPECT_EQ(area->scroll_vertical(), 0);
}

TEST(ScrollTest, SliderSnapsToItsStepByPointerKeysAndWheel) {
    testing::HeadlessViewport viewport(false);
    auto* slider = viewport.root().make_child<Slider>();
    slider->set_min(0);
    slider->set_max(1);
    slider->set_step(0.25);
    slider->set_rect({100, 100, 216, 20});
    std::vector<double> values;
    // Connected after the range and step are set, so the list holds only changes caused by the
    // input below.
    slider->value_changed.connect([&](double v) { values.push_back(v); });
    viewport.step();

    // The knob's centre travels from half a knob inside the left edge to half a knob inside the
    // right one, so a fraction of the range lies at 100 + knob / 2 + room * fraction.
    float knob = slider->theme_stylebox("grabber")->minimum_size().x;
    float room = 216 - knob;
    // A press at 40 % of the room snaps to 0.5; dragging to 90 % snaps to 1.
    Vec2 at{100 + knob / 2 + room * 0.4f, 110};
    viewport.mouse_button(at, true);
    viewport.mouse_move({100 + knob / 2 + room * 0.9f, 110}, 1);
    viewport.mouse_button({100 + knob / 2 + room * 0.9f, 110}, false);
    viewport.step();
    // The drag reports each snapped value once, and the release at the same place adds no third
    // entry.
    EXPECT_EQ(values, (std::vector<double>{0.5, 1.0}));
    EXPECT_TRUE(slider->has_focus());

    // The key and the wheel notch together lower the value by two steps of 0.25, from 1 to 0.5.
    viewport.tap_key(keys::LEFT);
    viewport.wheel({150, 110}, MouseButton::WHEEL_DOWN);
    viewport.step();
    EXPECT_EQ(slider->value(), 0.5);
    // 0.65 is 2.6 steps and rounds to 3. Rounding down would give 0.5, the value already set.
    slider->set_value(0.65);
    EXPECT_EQ(slider->value(), 0.75) << "values from code snap too";
}

}  // namespace quennor::engine
