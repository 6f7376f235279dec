/*
 * Drives the kit's choice list, toggle and slider as a player would, by mouse, touch and keyboard,
 * in a headless viewport. Each test puts one control under a themed Screen, connects a listener
 * that records what the control emits, then compares that record with the control's state. Input
 * is followed by viewport steps before results are read, and key presses need the control to hold
 * focus first. Expected sizes and colours are read from the kit tokens rather than written out as
 * numbers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/key.h"
#include "engine/style_box_flat.h"
#include "platform/log.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/choice_list.h"
#include "scenes/common/ink_style_box.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/survey_slider.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/toggle.h"
#include "scenes/common/ui_theme.h"
#include "tests/support/headless_viewport.h"

namespace quennor {

using engine::Side;
using engine::Vec2;

namespace {

// Unwraps the flat box inside a segment's "normal" style. The returned reference does not keep the
// style box alive, so it is read at once and not stored. If the cast fails, a static empty box is
// returned so that the reference still points at something.
const engine::StyleBoxFlat& face_of(const CaptionButton& segment) {
    auto face = std::dynamic_pointer_cast<InkStyleBox>(segment.theme_stylebox("normal"));
    EXPECT_NE(face, nullptr);
    static const engine::StyleBoxFlat NONE;
    return face ? *face->base : NONE;
}

// A full-size root carrying the kit theme, so controls added below it find their styles. The
// pointer refers to a child of the viewport's root, so a Screen must not be used after its
// viewport is gone.
struct Screen {
    explicit Screen(testing::HeadlessViewport& viewport) {
        root = viewport.root().make_child<engine::Control>("Screen");
        root->set_theme(UiTheme::build());
        root->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    }
    engine::Control* root;
};

}  // namespace

TEST(ChoiceListTest, SelectEmitsEveryTimeAndSettingSelectedEmitsNothing) {
    log::Capture capture;
    testing::HeadlessViewport viewport(false);
    Screen screen(viewport);
    auto* list = screen.root->add(std::make_unique<ChoiceList>(std::vector<std::string>{"Seen", "Found", "Lore"}));
    list->set_position({100, 100});
    std::vector<int> heard;
    list->chosen.connect(*list, [&heard](int index) { heard.push_back(index); });

    // With three options the valid indexes are 0 to 2; 5 and -1 are ignored, with no signal and
    // the selection still on 0.
    list->select(5);
    list->select(-1);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(list->selected(), 0);
    list->select(1);
    // Choosing the current option again still emits, hence two entries of 1.
    list->select(1);
    EXPECT_EQ(heard, (std::vector<int>{1, 1}));

    list->set_selected(2);
    // Still the two entries from select: set_selected moves the selection silently, so code can
    // sync the list without setting off its own listener.
    EXPECT_EQ(heard.size(), 2u);
    float rule = kit::rule("rule");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CaptionButton& segment = *list->buttons()[static_cast<std::size_t>(i)];
        EXPECT_EQ(segment.is_pressed(), i == 2);
        // One rule and one face on every segment, selected or not.
        EXPECT_FLOAT_EQ(face_of(segment).border_width(Side::BOTTOM), rule);
        EXPECT_EQ(segment.theme_font("font"), kit::style("label").font);
        EXPECT_EQ(face_of(segment).bg_color, kit::semantic(i == 2 ? "surface.card" : "surface.pressed"));
    }
    // One left rule on the first segment and a right rule on each: four vertical rules for three.
    int verticals = 0;
    for (const CaptionButton* segment : list->buttons()) {
        // Only the first segment has a left rule; the others rely on their neighbour's right one,
        // which gives 1 + 3 = 4 and no doubled lines.
        verticals += face_of(*segment).border_width(Side::LEFT) > 0 ? 1 : 0;
        verticals += face_of(*segment).border_width(Side::RIGHT) > 0 ? 1 : 0;
    }
    EXPECT_EQ(verticals, 4);

    // A click on the selected segment chooses it again; widths never move with the selection.
    viewport.step(2);
    std::vector<float> widths;
    for (const CaptionButton* segment : list->buttons()) {
        widths.push_back(segment->size().x);
        EXPECT_GE(segment->size().y, kit::top_level("touch/min_height"));
    }
    // The selection is already on index 2 from set_selected, so the next click tests choosing the
    // same segment again.
    heard.clear();
    CaptionButton* third = list->buttons()[2];
    viewport.click(third->global_rect().position + third->size() / 2.0f);
    viewport.step(2);
    EXPECT_EQ(heard, std::vector<int>{2});
    CaptionButton* first = list->buttons()[0];
    viewport.click(first->global_rect().position + first->size() / 2.0f);
    viewport.step(2);
    EXPECT_EQ(heard, (std::vector<int>{2, 0}));
    EXPECT_EQ(list->selected(), 0);
    // A finger, and the accept key on a focused segment.
    CaptionButton* second = list->buttons()[1];
    viewport.touch(0, second->global_rect().position + second->size() / 2.0f, true);
    viewport.step();
    // The finger lifts at the point where it went down, and that one tap adds a single entry.
    viewport.touch(0, second->global_rect().position + second->size() / 2.0f, false);
    viewport.step(2);
    EXPECT_EQ(heard, (std::vector<int>{2, 0, 1}));
    third->grab_focus();
    viewport.tap_key(engine::keys::ENTER);
    viewport.step(2);
    EXPECT_EQ(heard, (std::vector<int>{2, 0, 1, 2}));
    EXPECT_EQ(list->selected(), 2);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        EXPECT_FLOAT_EQ(list->buttons()[i]->size().x, widths[i]);
    }
    // The segments touch.
    EXPECT_FLOAT_EQ(list->buttons()[1]->position().x, list->buttons()[0]->position().x + widths[0]);
    // A first choice outside the options is the first option.
    for (int first : {3, -1}) {
        // For three options, 3 is one past the last index and -1 is below the first. Both fall
        // back to 0, while the valid 2 further down is kept.
        ChoiceList odd({"One", "Two", "Three"}, first);
        EXPECT_EQ(odd.selected(), 0);
        EXPECT_TRUE(odd.buttons()[0]->is_pressed());
    }
    EXPECT_EQ(ChoiceList({"One", "Two", "Three"}, 2).selected(), 2);
    EXPECT_TRUE(capture.err().empty());
}

TEST(ToggleTest, KeepsItsWidthInBothStatesAndFlipsByPointerAndKey) {
    testing::HeadlessViewport viewport(false);
    Screen screen(viewport);
    auto* toggle = screen.root->add(std::make_unique<Toggle>("Reduce motion across every screen of the game"));
    toggle->set_position({100, 100});
    // Measured while off, to be compared after the toggle turns on; a width that depended on the
    // state would shift the layout around it.
    float off_width = toggle->combined_minimum_size().x;
    // More than the box and two gaps, which shows that the caption adds to the width.
    EXPECT_GT(off_width, Toggle::box_side() + 2 * kit::spacing("space-3"));
    EXPECT_FLOAT_EQ(toggle->combined_minimum_size().y, kit::top_level("touch/min_height"));
    std::vector<bool> heard;
    toggle->toggled.connect(*toggle, [&heard](bool on) { heard.push_back(on); });

    viewport.step();
    viewport.click(toggle->global_rect().position + Vec2{10, 20});
    viewport.step();
    EXPECT_TRUE(toggle->is_on());
    EXPECT_FLOAT_EQ(toggle->combined_minimum_size().x, off_width);
    toggle->grab_focus();
    viewport.tap_key(engine::keys::ENTER);
    viewport.step();
    EXPECT_FALSE(toggle->is_on());
    viewport.touch(0, toggle->global_rect().position + Vec2{10, 20}, true);
    viewport.step();
    viewport.touch(0, toggle->global_rect().position + Vec2{10, 20}, false);
    viewport.step();
    // Click, Enter and tap each flip the state once, and the signal carries the new value: on,
    // off, on.
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true}));
}

TEST(SurveySliderTest, KeysAndPointerSnapToTheKeyStep) {
    testing::HeadlessViewport viewport(false);
    Screen screen(viewport);
    auto* slider = screen.root->add(std::make_unique<SurveySlider>());
    slider->set_custom_minimum_size({400, 0});
    // The height given is 0; the hit height checked below comes from the control's own minimum
    // size.
    slider->set_rect({100, 100, 400, 0});
    EXPECT_DOUBLE_EQ(slider->step(), 0.05);
    EXPECT_FLOAT_EQ(slider->combined_minimum_size().y, kit::measure("slider/hit_height"));
    EXPECT_EQ(SurveySlider::tick_shares(), (std::vector<double>{0.0, 0.25, 0.5, 0.75, 1.0}));
    std::vector<double> heard;
    slider->value_changed.connect(*slider, [&heard](double value) { heard.push_back(value); });
    viewport.step();

    slider->grab_focus();
    slider->set_value(0.95);
    // Drops whatever set_value emitted, so the count below covers key presses alone.
    heard.clear();
    viewport.tap_key(engine::keys::RIGHT);
    viewport.step();
    EXPECT_DOUBLE_EQ(slider->value(), 1.0);
    viewport.tap_key(engine::keys::RIGHT);
    viewport.step();
    EXPECT_DOUBLE_EQ(slider->value(), 1.0);
    // The first press goes from 0.95 to 1.0. The second is already at the top, changes nothing and
    // emits nothing.
    EXPECT_EQ(heard.size(), 1u);
    viewport.tap_key(engine::keys::LEFT);
    viewport.step();
    EXPECT_NEAR(slider->value(), 0.95, 1e-9);

    engine::Rect2 track = slider->track_rect();
    // Turns a share of the track, 0 to 1, into a viewport point. The track rectangle is relative
    // to the slider, so the slider's global position is added.
    auto at_share = [&](float share) {
        return slider->global_rect().position + Vec2{track.position.x + share * track.size.x, 20};
    };
    viewport.click(at_share(0.41f));
    viewport.step();
    // Clicks snap to the nearest multiple of 0.05: 0.41 is 8.2 steps and goes down to 8, or 0.40,
    // while 0.43 is 8.6 steps and goes up to 9, or 0.45.
    EXPECT_NEAR(slider->value(), 0.4, 1e-9);
    viewport.click(at_share(0.43f));
    viewport.step();
    EXPECT_NEAR(slider->value(), 0.45, 1e-9);
    viewport.touch(0, at_share(0.8f), true);
    viewport.step();
    viewport.touch(0, at_share(0.8f), false);
    viewport.step();
    EXPECT_NEAR(slider->value(), 0.8, 1e-9);

    // A drag that leaves the control keeps setting the value while the button is held.
    viewport.mouse_button(at_share(0.5f), true);
    viewport.step();
    // The slider spans x from 100 to 500, so 900 is far past its right end and the value is held
    // at 1.0.
    viewport.mouse_move({900, 300}, 1);
    viewport.step();
    EXPECT_DOUBLE_EQ(slider->value(), 1.0);
    EXPECT_TRUE(slider->is_dragging());
    // The release also happens outside the control and must still end the drag.
    viewport.mouse_button({900, 300}, false);
    viewport.step();
    EXPECT_FALSE(slider->is_dragging());
}

}  // namespace quennor
