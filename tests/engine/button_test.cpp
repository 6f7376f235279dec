/*
 * Drives buttons with simulated mouse, key and touch input, and checks which signals they emit and
 * which draw mode they report. Input goes into a headless viewport, and a step then lets the scene
 * handle it before the results are read. A small recorder around each watched button counts its
 * signals, so that a press, a hold and a toggle can be told apart. Most of the work needs no
 * window; the icon test does, because it reads drawn pixels.
 */
#include "engine/button.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/button_group.h"
#include "engine/input_event.h"
#include "engine/image.h"
#include "engine/scene_tree.h"
#include "engine/style_box.h"
#include "engine/texture.h"
#include "engine/theme.h"
#include "tests/support/headless_viewport.h"

namespace quennor::engine {

namespace {

using Mode = Button::DrawMode;

// The connected lambdas capture this, so a recorder must stay at one address for as long as its
// button can emit.
struct Watched {
    // The default rectangle covers x 100 to 220 and y 100 to 140, which is why the tests aim at
    // (150, 120).
    explicit Watched(Node& parent, std::string name = "button", Rect2 rect = {100, 100, 120, 40}) {
        button = parent.make_child<Button>("Go", std::move(name));
        button->set_rect(rect);
        button->pressed.connect([this] { ++presses; });
        button->toggled.connect([this](bool on) { toggles.push_back(on); });
        button->button_down.connect([this] { ++downs; });
        button->button_up.connect([this] { ++ups; });
    }
    // Created by the parent node and part of its tree; the recorder does not delete it.
    Button* button;
    int presses = 0;
    int downs = 0;
    int ups = 0;
    // Keeps the reported states in order, so a test can check the sequence and not just how many
    // there were.
    std::vector<bool> toggles;
};

}  // namespace

TEST(ButtonTest, PointerPressesCountOnlyWhenReleasedInside) {
    testing::HeadlessViewport viewport(false);
    Watched w(viewport.root());
    Vec2 inside{150, 120};
    Vec2 outside{400, 400};

    viewport.mouse_move(inside);
    viewport.step();
    EXPECT_EQ(w.button->draw_mode(), Mode::HOVER);
    viewport.mouse_button(inside, true);
    viewport.step();
    EXPECT_EQ(w.button->draw_mode(), Mode::PRESSED);
    EXPECT_TRUE(w.button->has_focus()) << "a click focuses a button";
    // Dragged out while held: drawn as hovering nothing, and letting go there presses nothing.
    viewport.mouse_move(outside, 1);
    viewport.step();
    EXPECT_EQ(w.button->draw_mode(), Mode::NORMAL);
    viewport.mouse_move(inside, 1);
    viewport.step();
    EXPECT_EQ(w.button->draw_mode(), Mode::PRESSED) << "back inside while still held";
    viewport.mouse_move(outside, 1);
    viewport.mouse_button(outside, false);
    viewport.step();
    EXPECT_EQ(w.presses, 0);
    // One down and one up cover the whole drag: coming back inside while held is not a second
    // down, and a release outside still reports the up.
    EXPECT_EQ(w.downs, 1);
    EXPECT_EQ(w.ups, 1);

    viewport.click(inside);
    viewport.step();
    // The abandoned drag left nothing behind, so a full click adds exactly one press.
    EXPECT_EQ(w.presses, 1);
    // Other buttons press nothing.
    viewport.click(inside, MouseButton::RIGHT);
    viewport.step();
    EXPECT_EQ(w.presses, 1);
}

TEST(ButtonTest, AcceptKeyPressesTheFocusedButtonOnRelease) {
    testing::HeadlessViewport viewport(false);
    Watched w(viewport.root());
    w.button->grab_focus();
    viewport.key(keys::ENTER, true);
    viewport.key(keys::ENTER, true, true);  // a held key repeats
    viewport.step();
    EXPECT_EQ(w.button->draw_mode(), Mode::PRESSED);
    // The key going down only starts the hold; the press is counted when the key comes up.
    EXPECT_EQ(w.presses, 0);
    viewport.key(keys::ENTER, false);
    viewport.step();
    EXPECT_EQ(w.presses, 1);
    // Two key-down events were sent, but the repeat does not start a second hold.
    EXPECT_EQ(w.downs, 1);

    // Focus leaving while the key is held lets go without pressing.
    viewport.key(keys::SPACE, true);
    viewport.step();
    // Focus goes before the key comes up, so the release can no longer complete the press and the
    // count stays at 1 from the ENTER part.
    w.button->release_focus();
    viewport.key(keys::SPACE, false);
    viewport.step();
    EXPECT_EQ(w.presses, 1);
    EXPECT_FALSE(w.button->is_held());
}

// Tries three ways in, a click, the accept key and a direct call to press(), and checks the count
// once after all of them.
TEST(ButtonTest, DisabledButtonsPressNothingAndDrawDisabled) {
    testing::HeadlessViewport viewport(false);
    Watched w(viewport.root());
    w.button->set_disabled(true);
    viewport.mouse_move({150, 120});
    viewport.click({150, 120});
    viewport.step();
    w.button->grab_focus();
    viewport.tap_key(keys::ENTER);
    viewport.step();
    w.button->press();
    EXPECT_EQ(w.presses, 0);
    EXPECT_EQ(w.button->draw_mode(), Mode::DISABLED);
}

TEST(ButtonTest, DisablingAHeldButtonLetsGoAndToggleModeOffClearsTheState) {
    testing::HeadlessViewport viewport(false);
    Watched w(viewport.root());
    // Both passes use the same button, so the second also shows that the first left no hold
    // behind.
    for (bool by_key : {false, true}) {
        if (by_key) {
            w.button->grab_focus();
            viewport.key(keys::ENTER, true);
        } else {
            viewport.mouse_button({150, 120}, true);
        }
        viewport.step();
        // An assertion that stops the test, because without a real hold the checks below would
        // pass without proving anything.
        ASSERT_TRUE(w.button->is_held());
        w.button->set_disabled(true);
        EXPECT_FALSE(w.button->is_held());
        // Enabled again before the release arrives. If the button still counted as held, that
        // release would press it, so zero presses shows that disabling dropped the hold itself.
        w.button->set_disabled(false);
        if (by_key) {
            viewport.key(keys::ENTER, false);
        } else {
            viewport.mouse_button({150, 120}, false);
        }
        viewport.step();
        EXPECT_EQ(w.presses, 0) << (by_key ? "key" : "pointer");
    }

    w.button->set_toggle_mode(true);
    w.button->set_pressed(true);
    // Leaving toggle mode must also drop the pressed state, or a plain button would stay drawn as
    // pressed with no click to undo it.
    w.button->set_toggle_mode(false);
    EXPECT_FALSE(w.button->is_pressed());
    EXPECT_EQ(w.button->draw_mode(), Mode::HOVER) << "the pointer is still over it";
}

TEST(ButtonTest, TouchTapPressesThroughTheEmulatedMouse) {
    testing::HeadlessViewport viewport(false);
    Watched w(viewport.root());
    viewport.touch(0, {150, 120}, true);
    viewport.touch(0, {150, 120}, false);
    viewport.step();
    // Exactly one press: the touch and the mouse events made from it must not both count.
    EXPECT_EQ(w.presses, 1);
}

TEST(ButtonTest, ToggleButtonsFlipAndSetStateWithOrWithoutASignal) {
    testing::HeadlessViewport viewport(false);
    Watched w(viewport.root());
    w.button->set_toggle_mode(true);
    viewport.mouse_move({150, 120});
    viewport.click({150, 120});
    viewport.step();
    EXPECT_TRUE(w.button->is_pressed());
    EXPECT_EQ(w.button->draw_mode(), Mode::HOVER_PRESSED);
    viewport.mouse_move({500, 500});
    viewport.step();
    // With the pointer away and no button held, PRESSED here shows the latched toggle state.
    EXPECT_EQ(w.button->draw_mode(), Mode::PRESSED);

    w.button->set_pressed_no_signal(false);
    w.button->set_pressed(false);  // no change, no signal
    w.button->set_pressed(true);
    // The first true comes from the click and the second from the last set_pressed. The silent
    // reset lies between them, which is why no false appears.
    EXPECT_EQ(w.toggles, (std::vector<bool>{true, true}));
    // Setting the state from code emits toggled but not pressed, so the click alone is counted.
    EXPECT_EQ(w.presses, 1);
}

TEST(ButtonTest, GroupedButtonsExcludeEachOther) {
    testing::HeadlessViewport viewport(false);
    auto group = std::make_shared<ButtonGroup>();
    // Held by pointer because the signal lambdas keep each recorder's address; storing the
    // recorders by value would move them when the vector grows.
    std::vector<std::unique_ptr<Watched>> all;
    for (int i = 0; i < 3; ++i) {
        // The buttons start at x 100, 250 and 400 and are 120 wide, so a click at x 160 hits b0
        // and one at x 310 hits b1.
        all.push_back(std::make_unique<Watched>(viewport.root(), "b" + std::to_string(i),
                                                Rect2(100.0f + 150.0f * static_cast<float>(i), 100, 120, 40)));
        // Joining the group is enough to make a click latch: toggle mode is not switched on here.
        all.back()->button->set_button_group(group);
    }
    std::vector<std::string> group_presses;
    group->pressed.connect([&](Button* b) { group_presses.push_back(b->name()); });

    viewport.click({160, 120});
    viewport.step();
    viewport.click({310, 120});
    viewport.step();
    EXPECT_EQ(group->pressed_button(), all[1]->button);
    EXPECT_FALSE(all[0]->button->is_pressed());
    // b0 hears true from its own click and false when b1 takes over, so listeners on the losing
    // button are told as well.
    EXPECT_EQ(all[0]->toggles, (std::vector<bool>{true, false}));
    // Pressing the pressed one again keeps it pressed, unless the group allows none.
    viewport.click({310, 120});
    viewport.step();
    EXPECT_TRUE(all[1]->button->is_pressed());
    group->allow_unpress = true;
    viewport.click({310, 120});
    viewport.step();
    EXPECT_EQ(group->pressed_button(), nullptr);
    // The group reports a button that becomes pressed. The repeated click on b1 and the one that
    // releases it add no entry.
    EXPECT_EQ(group_presses, (std::vector<std::string>{"b0", "b1"}));

    // A button that is destroyed leaves its group.
    all[2]->button->set_pressed(true);
    // b2 is the group's pressed button when it goes, so the group must forget it both as a member
    // and as the pressed one. The removal is looked for after the step, not right after this call.
    all[2]->button->free_later();
    viewport.step();
    EXPECT_EQ(group->buttons().size(), 2u);
    EXPECT_EQ(group->pressed_button(), nullptr);
}

}  // namespace quennor::engine

namespace quennor::engine {

TEST(ButtonTest, IconTakesItsStateColourAndIsNarrowedToTheThemeWidth) {
    testing::HeadlessViewport viewport;
    ASSERT_TRUE(viewport.has_window());
    auto theme = std::make_shared<Theme>();
    theme->set_color("icon_normal_color", "Button", Color(0, 1, 0));
    theme->set_color("icon_disabled_color", "Button", Color(0, 0, 1));
    theme->set_constant("icon_max_width", "Button", 16);
    auto* button = viewport.root().make_child<Button>("");
    button->set_theme(theme);
    // The icon is plain white, so the sampled pixel shows the theme colour unchanged.
    button->set_icon(Texture::from_image(Image(32, 16, Color::white())));
    button->set_position({100, 100});
    viewport.step();
    Vec2 margins = button->theme_stylebox("normal")->minimum_size();
    EXPECT_EQ(button->combined_minimum_size().x, 16 + margins.x) << "32 × 16 halved to 16 wide";
    Vec2 centre = button->global_rect().center();
    // Captures afresh on each call, so a step must come between a state change and the sample.
    auto at_centre = [&] { return viewport.capture().pixel(static_cast<int>(centre.x), static_cast<int>(centre.y)); };
    EXPECT_EQ(at_centre(), Color(0, 1, 0));
    // The hover state has no colour of its own: it keeps the normal one.
    button->on_pointer_enter();
    viewport.step();
    EXPECT_EQ(button->draw_mode(), Mode::HOVER);
    EXPECT_EQ(at_centre(), Color(0, 1, 0));
    button->set_disabled(true);
    viewport.step();
    EXPECT_EQ(at_centre(), Color(0, 0, 1));
}

}  // namespace quennor::engine

namespace quennor::engine {

TEST(ButtonTest, InputListenersSeeThePressFirstAndMayKeepItFromTheButton) {
    testing::HeadlessViewport viewport(false);
    Watched w(viewport.root());
    int seen = 0;
    bool keep = false;
    // The listener reads keep through a reference, so flipping it later changes what the connected
    // listener does.
    w.button->gui_input_received.connect([&](InputEvent& event) {
        if (event.type() == InputEvent::Type::MOUSE_BUTTON) {
            ++seen;
            if (keep) {
                Control::accept_event(event);
            }
        }
    });
    viewport.click({150, 120});
    viewport.step();
    EXPECT_EQ(seen, 2) << "down and up, though the button takes both";
    EXPECT_EQ(w.presses, 1);
    keep = true;
    viewport.click({150, 120});
    viewport.step();
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(w.presses, 1) << "a listener that accepts the press keeps it from the button";
    // The accepted press does not even start a hold, so the down count stays at 1 from the first
    // click.
    EXPECT_EQ(w.downs, 1);
}

}  // namespace quennor::engine
