/*
 * Drives single-line and multi-line text fields with simulated keys, pointer and frames, and
 * checks text, caret, selection, signals and the window's text input state. Keys and typed text go
 * to the viewport, not to a field, so they reach whichever field has the focus; focused_field
 * therefore creates a field and focuses it in one go. What the input did is read after a step of
 * the viewport, while direct calls such as set_text are checked at once.
 */
#include "engine/text_field.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/clipboard.h"
#include "engine/window.h"
#include "tests/support/headless_viewport.h"

namespace quennor::engine {

namespace {

// Gives the field its rectangle and runs one frame before taking the focus. The node belongs to
// the viewport's tree, so the returned pointer must not be used after the viewport is gone.
template <typename Field>
Field* focused_field(testing::HeadlessViewport& viewport, Rect2 rect = {100, 100, 300, 36}) {
    auto* field = viewport.root().make_child<Field>();
    field->set_rect(rect);
    viewport.step();
    field->grab_focus();
    return field;
}

constexpr testing::KeyModifiers SHIFT{.shift = true};
constexpr testing::KeyModifiers CTRL{.ctrl = true};

}  // namespace

TEST(TextFieldTest, TypingEditsAtTheCaretAndShiftSelects) {
    testing::HeadlessViewport viewport(false);
    auto* field = focused_field<LineEdit>(viewport);
    std::vector<std::string> changes;
    // Every emission is appended, so the list shows how often the signal came as well as with what
    // text.
    field->text_changed.connect([&](const std::string& text) { changes.push_back(text); });

    struct Step {
        const char* what;
        std::function<void()> act;
        const char* text;
        // Counted in code points, not bytes: the end of "Café!" is 5, though its UTF-8 form takes
        // 6 bytes.
        int caret;
        const char* selected;
    };
    // The rows run in order on one field, each starting from the text, caret and selection the row
    // before left behind; moving or removing one changes what the later ones must expect.
    const Step steps[] = {
        {"typed", [&] { viewport.text("Cafe"); }, "Cafe", 4, ""},
        {"backspace", [&] { viewport.tap_key(keys::BACKSPACE); }, "Caf", 3, ""},
        {"accented", [&] { viewport.text("é!"); }, "Café!", 5, ""},
        {"left", [&] { viewport.tap_key(keys::LEFT); }, "Café!", 4, ""},
        {"select two back",
         [&] {
             // The caret goes from 4 to 2 while the other end of the selection stays at 4, which
             // selects code points 2 and 3.
             viewport.tap_key(keys::LEFT, SHIFT);
             viewport.tap_key(keys::LEFT, SHIFT);
         },
         "Café!", 2, "fé"},
        {"typing replaces the selection", [&] { viewport.text("ff"); }, "Caff!", 4, ""},
        {"home", [&] { viewport.tap_key(keys::HOME); }, "Caff!", 0, ""},
        {"delete", [&] { viewport.tap_key(keys::DELETE); }, "aff!", 0, ""},
        {"select to the end", [&] { viewport.tap_key(keys::END, SHIFT); }, "aff!", 4, "aff!"},
        {"right ends the selection at its end", [&] { viewport.tap_key(keys::RIGHT); }, "aff!", 4, ""},
        {"select all", [&] { viewport.tap_key(keys::A, CTRL); }, "aff!", 4, "aff!"},
        {"backspace clears it", [&] { viewport.tap_key(keys::BACKSPACE); }, "", 0, ""},
        {"backspace on nothing", [&] { viewport.tap_key(keys::BACKSPACE); }, "", 0, ""},
    };
    for (const Step& s : steps) {
        s.act();
        viewport.step();
        EXPECT_EQ(field->text(), s.text) << s.what;
        EXPECT_EQ(field->caret(), s.caret) << s.what;
        EXPECT_EQ(field->selected_text(), s.selected) << s.what;
    }
    // Caret moves and selections report nothing, and neither does backspace in an empty field.
    // Typing over a selection is one change: "Caff!" follows "Café!" with no "Ca!" between them.
    EXPECT_EQ(changes, (std::vector<std::string>{"Cafe", "Caf", "Café!", "Caff!", "aff!", ""}));
}

TEST(TextFieldTest, MaximumLengthCountsCodePointsAndPlaceholderIsNoText) {
    testing::HeadlessViewport viewport(false);
    auto* field = focused_field<LineEdit>(viewport);
    field->set_placeholder("Your name");
    EXPECT_EQ(field->text(), "");
    field->set_max_length(5);
    viewport.text("Zoë");
    // Three of the five code points are taken, so only the first two of this text fit; the rest is
    // dropped instead of the whole input being refused.
    viewport.text("Ångström");
    viewport.step();
    EXPECT_EQ(field->text(), "ZoëÅn");
    EXPECT_EQ(field->length(), 5);
    // Text set by code is cut to the limit in the same way as typed text.
    field->set_text("Ümlaut and more");
    EXPECT_EQ(field->text(), "Ümlau");
    // Lowering the limit cuts the text.
    field->set_max_length(2);
    EXPECT_EQ(field->text(), "Üm");
}

TEST(TextFieldTest, EnterSubmitsASingleLineAndBreaksAMultiLineField) {
    testing::HeadlessViewport viewport(false);
    auto* line = focused_field<LineEdit>(viewport);
    std::vector<std::string> submitted;
    line->text_submitted.connect([&](const std::string& text) { submitted.push_back(text); });
    viewport.text("one");
    viewport.tap_key(keys::ENTER);
    viewport.step();
    EXPECT_EQ(submitted, (std::vector<std::string>{"one"}));
    // Submitting has left "one" in the field with the caret at its end, so the insertion is
    // appended, its line feed turned into a space.
    line->insert_text_at_caret(" two\nthree");
    EXPECT_EQ(line->text(), "one two three") << "a single line takes no line feed";

    // The new field takes the focus from the line, so the keys from here on go to the area.
    auto* area = focused_field<TextEdit>(viewport, {100, 200, 300, 120});
    viewport.text("first");
    viewport.tap_key(keys::ENTER);
    viewport.text("second line");
    viewport.step();
    EXPECT_EQ(area->text(), "first\nsecond line");
    viewport.tap_key(keys::UP);
    viewport.step();
    // Any caret from 0 to 5 is on "first"; the exact column is left open.
    EXPECT_LE(area->caret(), 5) << "up moves to the first line";
    viewport.tap_key(keys::END);
    viewport.step();
    // The end of the whole text would be 5 + 1 + 11 = 17.
    EXPECT_EQ(area->caret(), 5) << "end of the line, not of the text";
}

TEST(TextFieldTest, CaretCanBePlacedByCodeAndByThePointer) {
    testing::HeadlessViewport viewport(false);
    auto* field = focused_field<LineEdit>(viewport);
    field->set_text("lantern");
    // Setting the text puts the caret at its end.
    EXPECT_EQ(field->caret(), 7);
    field->set_caret(3);
    field->insert_text_at_caret("-");
    EXPECT_EQ(field->text(), "lan-tern");
    // A position beyond the text is held to its length, 8.
    field->set_caret(99);
    EXPECT_EQ(field->caret(), 8);
    // The end is exclusive: code points 1 and 2 are selected, not 3.
    field->select(1, 3);
    EXPECT_EQ(field->selected_text(), "an");

    // Row 118 is the middle of the field, 100 + 36 / 2, and two pixels from its left edge is
    // before the first letter.
    viewport.click({field->global_rect().position.x + 2, 118});
    viewport.step();
    EXPECT_EQ(field->caret(), 0);
    // Still inside the field, which ends at column 400, but right of the text, so the caret goes
    // to the end.
    viewport.click({390, 118});
    viewport.step();
    EXPECT_EQ(field->caret(), 8);
    // Dragging across selects.
    viewport.mouse_button({field->global_rect().position.x + 2, 118}, true);
    viewport.mouse_move({390, 118}, 1);
    viewport.mouse_button({390, 118}, false);
    viewport.step();
    EXPECT_EQ(field->selected_text(), "lan-tern");
}

TEST(TextFieldTest, CaretCountsTrailingSpacesAndShortTextIsNotScrolledAway) {
    testing::HeadlessViewport viewport(false);
    // Text set before the field has its width: once laid out, all of it shows from the start.
    auto* field = viewport.root().make_child<LineEdit>();
    field->set_text("Selected words here");
    field->set_rect({100, 100, 300, 36});
    viewport.step();
    // The caret is at the end here, position 19, so this is the value to return to after the trip
    // to the start.
    float start = field->caret_position().x;
    field->set_caret(0);
    // Had the field scrolled, the first character would lie left of the margin and this would
    // differ.
    EXPECT_EQ(field->caret_position().x, field->theme_stylebox("normal")->content_margin(Side::LEFT));
    field->set_caret(19);
    EXPECT_EQ(field->caret_position().x, start) << "nothing scrolled when the text fits";

    field->set_text("a");
    float after_a = field->caret_position().x;
    field->insert_text_at_caret(" ");
    float after_space = field->caret_position().x;
    field->insert_text_at_caret(" ");
    EXPECT_GT(after_space, after_a + 1.0f) << "a trailing space moves the caret";
    // The second space must move the caret as far as the first, within half a pixel.
    EXPECT_NEAR(field->caret_position().x - after_space, after_space - after_a, 0.5f);
}

TEST(TextFieldTest, CaretBlinksOnTheTreeClockAndTypingShowsItAgain) {
    testing::HeadlessViewport viewport(false);
    auto* field = focused_field<LineEdit>(viewport);
    // Frames of the fake clock; half a blink is a little under 40 of them.
    const int half_blink = static_cast<int>(TextField::CARET_BLINK_SECONDS / testing::HeadlessViewport::FRAME_SECONDS);
    // The frame count is rounded down, so the checks stay a frame clear of the change: one frame
    // short of it the caret still shows, and two frames later it is hidden.
    viewport.step(half_blink - 1);
    EXPECT_TRUE(field->is_caret_visible());
    viewport.step(2);
    EXPECT_FALSE(field->is_caret_visible());
    viewport.step(half_blink);
    EXPECT_TRUE(field->is_caret_visible());
    viewport.step(half_blink);
    EXPECT_FALSE(field->is_caret_visible());
    // Typed while the caret is hidden, otherwise the check below would prove nothing.
    viewport.text("x");
    viewport.step();
    EXPECT_TRUE(field->is_caret_visible()) << "a key shows the caret at once";
    field->release_focus();
    // The caret was showing a moment ago; losing the focus hides it without waiting for a frame.
    EXPECT_FALSE(field->is_caret_visible());
}

TEST(TextFieldTest, ReadOnlyFieldsTakeNoTyping) {
    testing::HeadlessViewport viewport(false);
    auto* field = focused_field<LineEdit>(viewport);
    field->set_text("fixed");
    // Set after the text, and the field keeps its focus, so the typing does reach it and is turned
    // down there.
    field->set_editable(false);
    viewport.text("more");
    viewport.tap_key(keys::BACKSPACE);
    viewport.step();
    EXPECT_EQ(field->text(), "fixed");
}

TEST(TextFieldTest, CutCopyAndPasteGoThroughTheClipboard) {
    testing::HeadlessViewport viewport;
    auto* field = focused_field<LineEdit>(viewport);
    field->set_text("brass key");
    field->select(0, 5);
    viewport.tap_key(keys::X, CTRL);
    viewport.step();
    EXPECT_EQ(field->text(), " key");
    EXPECT_EQ(clipboard::text(), "brass");
    // Puts the caret after " key", so that the paste is appended there.
    viewport.tap_key(keys::END);
    viewport.tap_key(keys::V, CTRL);
    viewport.step();
    EXPECT_EQ(field->text(), " keybrass");
    field->select_all();
    viewport.tap_key(keys::C, CTRL);
    viewport.step();
    EXPECT_EQ(clipboard::text(), " keybrass");
    EXPECT_EQ(field->text(), " keybrass");
}

}  // namespace quennor::engine

namespace quennor::engine {

TEST(TextFieldTest, TextInputIsAskedForOnlyWhileAFieldHasFocus) {
    testing::HeadlessViewport viewport;
    // Fatal, because the next line dereferences the window pointer.
    ASSERT_TRUE(viewport.has_window());
    Window& window = *viewport.tree().window();
    EXPECT_FALSE(window.text_input()) << "no field focused: no system keyboard";
    auto* first = focused_field<LineEdit>(viewport);
    EXPECT_TRUE(window.text_input());
    auto* second = focused_field<TextEdit>(viewport, {100, 200, 300, 80});
    EXPECT_TRUE(window.text_input()) << "focus passed from field to field";
    auto* button = viewport.root().make_child<Button>("Go");
    button->grab_focus();
    // The button takes the focus but no text, so text input ends in the same frame.
    EXPECT_FALSE(window.text_input());
    first->grab_focus();
    EXPECT_TRUE(window.text_input());
    // A focused field taken out of the tree.
    first->free_later();
    // The removal is deferred, so it takes this frame to happen; first must not be used after it.
    viewport.step();
    EXPECT_FALSE(window.text_input());
    second->grab_focus();
    EXPECT_TRUE(window.text_input());
}

}  // namespace quennor::engine
