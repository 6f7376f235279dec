/*
 * Checks the hold-to-confirm button that ends a turn, by feeding it mouse and key events and then
 * moving a fake clock forward. Every test builds its own Holding, which puts one button on a
 * headless screen with fixed hold and drain times and counts its confirmations. An event is
 * handled in a step of zero seconds, and waiting is done separately, so the expected progress can
 * be worked out exactly. The tests release what they pressed before a new press, since a hold
 * starts only from a fresh one.
 */
#include "scenes/combat/end_turn_button.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/key.h"
#include "engine/text_case.h"
#include "scenes/common/ui_theme.h"
#include "tests/scenes/common/kit_fixture.h"
#include "tests/support/headless_viewport.h"

namespace quennor {

namespace {

using engine::Vec2;

// The button on the table, with the fake clock of the viewport; hold 600 ms, drain 250 ms.
struct Holding {
    // As the first member, the changed tokens are in place before the viewport and the button are
    // built, and outlast both. The unknown key name is there for the test of hold_keys().
    testing::KitTokens tokens{[](Json& doc) {
        doc["components"]["end_turn"]["hold_ms"] = 600;
        doc["components"]["end_turn"]["release_drain_ms"] = 250;
        doc["components"]["end_turn"]["keys"] = {"Space", "Enter", "NoSuchKey"};
    }};
    testing::HeadlessViewport viewport{false};
    EndTurnButton* button = nullptr;
    int confirmed = 0;
    // The centre of the rectangle set below: 100 + 180 / 2 = 190 and 600 + 56 / 2 = 628. Move both
    // together.
    Vec2 middle{190, 628};

    Holding() {
        auto* screen = viewport.root().make_child<engine::Control>("Screen");
        screen->set_theme(UiTheme::build());
        screen->set_rect({0, 0, 1280, 720});
        button = screen->make_child<EndTurnButton>();
        button->set_rect({100, 600, 180, 56});
        // The handler keeps a pointer to this object, so a Holding must stay where it was built
        // and not be copied.
        button->confirmed.connect([this]() { ++confirmed; });
        viewport.step();
    }
    // The step lasts zero seconds: the event is delivered, but no hold or drain time passes.
    void press(bool down) {
        viewport.mouse_button(middle, down);
        viewport.step(1, 0.0);
    }
    // In frames of 25 ms (the tree cuts longer frames short).
    void wait(double seconds) {
        // Rounding keeps a quotient such as 0.3 / 0.025 from losing a frame to floating-point
        // error; it gives 12 frames. A wait under half a frame does nothing.
        int frames = static_cast<int>(std::lround(seconds / 0.025));
        if (frames > 0) {
            viewport.step(frames, seconds / frames);
        }
    }
};

}  // namespace

TEST(EndTurnButtonTest, AnEarlyReleaseDrainsInTheDrainTimeAndAPressFillsOn) {
    Holding h;
    h.press(true);
    EXPECT_TRUE(h.button->holding());
    h.wait(0.3);
    EXPECT_NEAR(h.button->progress(), 0.5, 1e-4);
    h.press(false);
    EXPECT_FALSE(h.button->holding());
    // The drain time runs from the release, whatever the progress was: half of 250 ms takes 0.5
    // down to 0.25, not to 0. At 225 ms about 0.05 is left.
    h.wait(0.125);
    EXPECT_NEAR(h.button->progress(), 0.25, 1e-4);
    h.wait(0.1);
    EXPECT_GT(h.button->progress(), 0.0) << "still draining just before the drain time";
    h.wait(0.025);
    EXPECT_NEAR(h.button->progress(), 0.0, 1e-4);

    // A press at a quarter completes after three quarters of the hold time.
    h.press(true);
    h.wait(0.3);
    h.press(false);
    h.wait(0.125);
    ASSERT_NEAR(h.button->progress(), 0.25, 1e-4);
    h.press(true);
    // From 0.25 the missing 0.75 of 600 ms is 450 ms, so 425 ms is one frame short and the next
    // frame confirms.
    h.wait(0.425);
    EXPECT_EQ(h.confirmed, 0);
    h.wait(0.025);
    EXPECT_EQ(h.confirmed, 1);
    EXPECT_EQ(h.button->progress(), 0.0);
    // Progress is back at 0 while the mouse is still down; fired() stays set until the release,
    // and the long wait below shows that no second hold begins.
    EXPECT_TRUE(h.button->fired());
    h.wait(1.0);
    EXPECT_EQ(h.confirmed, 1) << "a hold kept past completion confirms once";
    h.press(false);
    EXPECT_FALSE(h.button->fired());
}

TEST(EndTurnButtonTest, HoldKeysIgnoreRepeatsAndLeavingEmptiesAtOnce) {
    Holding h;
    EXPECT_EQ(h.button->hold_keys(),
              (std::vector<engine::KeyCode>{engine::keys::SPACE, engine::keys::ENTER, engine::keys::KP_ENTER}))
        << "Enter brings the keypad Enter; an unknown name is skipped";
    h.viewport.key(engine::keys::KP_ENTER, true);
    h.viewport.step(1, 0.0);
    h.wait(0.7);
    EXPECT_EQ(h.confirmed, 1);
    for (int i = 0; i < 5; ++i) {
        // The last argument marks the event as a repeat. The five waits add up to 1.5 s, time
        // enough for further confirmations if a repeat could start a hold.
        h.viewport.key(engine::keys::KP_ENTER, true, true);
        h.wait(0.3);
    }
    EXPECT_EQ(h.confirmed, 1) << "repeats are ignored";
    h.viewport.key(engine::keys::KP_ENTER, false);
    h.viewport.step(1, 0.0);
    h.viewport.key(engine::keys::SPACE, true);
    h.viewport.step(1, 0.0);
    h.wait(0.7);
    EXPECT_EQ(h.confirmed, 2) << "a new press starts a new hold";
    h.viewport.key(engine::keys::SPACE, false);
    h.viewport.step(1, 0.0);

    // The pointer leaving the button while pressing empties it without draining.
    h.press(true);
    h.wait(0.3);
    // This point is outside the button, which spans 100 to 280 across and 600 to 656 down. No time
    // passes in the step, so a progress of 0 cannot come from draining.
    h.viewport.mouse_move({600, 300}, 1);
    h.viewport.step(1, 0.0);
    EXPECT_EQ(h.button->progress(), 0.0);
    EXPECT_FALSE(h.button->holding());
    h.press(false);

    // Switching to another window does the same.
    h.press(true);
    h.wait(0.3);
    h.viewport.tree().notify(engine::Notification::WM_FOCUS_OUT);
    EXPECT_EQ(h.button->progress(), 0.0);

    // With the keys off (a pile page open), a hold key does nothing.
    h.press(false);
    h.button->set_keys_enabled(false);
    h.viewport.key(engine::keys::SPACE, true);
    h.viewport.step(1, 0.0);
    EXPECT_FALSE(h.button->holding());
}

TEST(EndTurnButtonTest, WarnsOfUnspentEnergyWhileHeld) {
    Holding h;
    h.button->show_energy(0);
    h.press(true);
    EXPECT_FALSE(h.button->warning_shown());
    h.press(false);
    // One second is well past the 250 ms drain, so the next press starts from empty.
    h.wait(1.0);

    h.button->show_energy(2);
    h.press(true);
    EXPECT_TRUE(h.button->warning_shown());
    EXPECT_EQ(h.button->warning_text(), "2 Energy unspent");
    h.press(false);
    EXPECT_FALSE(h.button->warning_shown());
    h.press(true);
    h.wait(0.7);
    EXPECT_FALSE(h.button->warning_shown()) << "hidden on completion";
    h.press(false);
    h.press(true);
    h.button->cancel();
    EXPECT_FALSE(h.button->warning_shown()) << "and on cancel";
    h.press(false);

    // A hold key shows it only past a tap's length: a tap is a press of the focused control.
    h.viewport.key(engine::keys::SPACE, true);
    h.viewport.step(1, 0.0);
    EXPECT_FALSE(h.button->warning_shown()) << "at the press";
    // A mouse press warns at once, but a key has to be held: there is no warning at 250 ms and
    // there is one at 350 ms.
    h.wait(0.25);
    EXPECT_FALSE(h.button->warning_shown()) << "still a tap";
    h.wait(0.1);
    EXPECT_TRUE(h.button->warning_shown()) << "a hold now";
    h.viewport.key(engine::keys::SPACE, false);
    h.viewport.step(1, 0.0);
    EXPECT_FALSE(h.button->warning_shown());
}

TEST(EndTurnButtonTest, FacesForEachState) {
    Holding h;
    using Words = std::pair<std::string, std::string>;
    EXPECT_EQ(h.button->face_words(), (Words{"END TURN", "hold"}));
    h.press(true);
    EXPECT_EQ(h.button->face_words(), (Words{"END TURN", "keep holding\u2026"}));
    h.press(false);
    h.button->set_disabled(true);
    h.button->set_waiting(true);
    EXPECT_EQ(h.button->face_words(), (Words{"ENEMIES' TURN", "WAIT"}));
    h.press(true);
    EXPECT_FALSE(h.button->holding()) << "a press while waiting does nothing";
    h.press(false);
    // The button is still disabled here, so ending the wait does not bring back the "hold" hint:
    // the face is struck and its second line empty.
    h.button->set_waiting(false);
    EXPECT_TRUE(h.button->struck());
    EXPECT_EQ(h.button->face_words(), (Words{"END TURN", ""}));

    // A hold during which the button becomes disabled is cancelled at the next frame.
    h.button->set_disabled(false);
    h.press(true);
    h.wait(0.1);
    h.button->set_disabled(true);
    // The hold had reached about 0.17. A drain would leave some of it after 100 ms, so 0 shows
    // that the cancel empties the button outright.
    h.wait(0.1);
    EXPECT_FALSE(h.button->holding());
    EXPECT_EQ(h.button->progress(), 0.0);
}

}  // namespace quennor
