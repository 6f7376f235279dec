/*
 * Checks the tip page through its public calls and real key events: which section and entry it
 * opens at, where the focus goes, how its lists scroll, and what happens when the opener or the
 * tips are gone. PageRig lays out a page beside a focused opener, and open() is then given the
 * content, an optional profile and an optional entry. Some scrolling happens a few frames after
 * the call, so the tests step the viewport a stated number of times before they look. TouchSystem
 * switches the page to its tab form and has to be in force before the page opens.
 */
#include "scenes/shell/how_to_play_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/data/game_data.h"
#include "core/profile/player_profile.h"
#include "core/tips/tip_data.h"
#include "core/tips/tip_database.h"
#include "core/tips/tip_section_data.h"
#include "core/tips/tip_text.h"
#include "engine/button.h"
#include "engine/key.h"
#include "engine/label.h"
#include "engine/scroll_container.h"
#include "platform/log.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/choice_list.h"
#include "scenes/common/ui_theme.h"
#include "tests/scenes/shell/shell_golden.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/save_states.h"

namespace quennor {

namespace {

std::shared_ptr<const GameData> content() { return testing::packaged_content(); }

// The page as a phone or a tablet shows it.
struct TouchSystem {
    // The override applies to the whole process. The destructor clears it and does not restore an
    // earlier value, so one guard must not be nested in another.
    TouchSystem() { TipText::set_touch_override(true); }
    ~TouchSystem() { TipText::set_touch_override(std::nullopt); }
    // A copy's destructor would clear the override while the first guard was still meant to hold
    // it.
    TouchSystem(const TouchSystem&) = delete;
    TouchSystem& operator=(const TouchSystem&) = delete;
};

struct PageRig {
    testing::HeadlessViewport viewport{false};
    engine::Control* root = nullptr;
    HowToPlayScreen* page = nullptr;
    CaptionButton* opener = nullptr;
    PageRig() {
        root = viewport.root().make_child<engine::Control>("Root");
        root->set_theme(UiTheme::build());
        root->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
        opener = root->add(UiTheme::make_button("Open"));
        page = root->make_child<HowToPlayScreen>();
        page->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
        viewport.step();
        // The opener takes the focus last, after the page has been laid out, because closing the
        // page gives the focus back to whoever held it when open() was called.
        opener->grab_focus();
    }
};

}  // namespace

TEST(HowToPlayScreenTest, OpensAtAnEntryOfTheThirdSectionAndScrollsAfterTwoFrames) {
    PageRig rig;
    const auto sections = content()->tips->sections();
    ASSERT_GE(sections.size(), 3u);
    const auto third = content()->tips->in_section(sections[2]->id);
    ASSERT_GE(third.size(), 2u);
    // Taking the last of at least two entries gives the page a target below the top of the list,
    // so an ignored entry would show up as a scroll of 0.
    const std::string entry = third.back()->id;
    rig.page->open(content(), nullptr, entry);
    EXPECT_TRUE(rig.page->is_visible());
    EXPECT_EQ(rig.page->current_section(), sections[2]->id);
    EXPECT_TRUE(rig.page->index_rows()[2]->is_pressed());
    EXPECT_FALSE(rig.page->index_rows()[0]->is_pressed());
    EXPECT_TRUE(rig.page->index_rows()[2]->has_focus());
    EXPECT_EQ(rig.page->back_button->text(), content()->tips->words("back"));
    // One frame after opening the list still stands at the top: the scroll has to wait until the
    // new rows have been laid out and have real positions.
    rig.viewport.step();
    EXPECT_FLOAT_EQ(rig.page->scroller()->scroll_vertical(), 0.0f);
    rig.viewport.step(3);
    // The list cannot scroll past its end. An entry at y = 900 in a list whose maximum is 700 ends
    // at 700, while one at 300 ends at exactly 300.
    float expected = std::min(rig.page->entry_row(entry)->position().y, rig.page->scroller()->vertical_scroll_max());
    EXPECT_FLOAT_EQ(rig.page->scroller()->scroll_vertical(), expected);

    rig.page->close();
    EXPECT_FALSE(rig.page->is_visible());
    EXPECT_TRUE(rig.opener->has_focus()) << "the focus goes back to the opener";

    // Cancel with the focus inside the page closes it, and so does a cancel nothing else took.
    int closed = 0;
    // Connected after the first close, so the expected count of 2 covers just the two Escape
    // presses below.
    rig.page->closed.connect(*rig.page, [&] { ++closed; });
    rig.page->open(content(), nullptr);
    rig.viewport.tap_key(engine::keys::ESCAPE);
    rig.viewport.step();
    EXPECT_FALSE(rig.page->is_visible());
    EXPECT_TRUE(rig.opener->has_focus());
    rig.page->open(content(), nullptr);
    // With no focus owner, Escape is not delivered to a control inside the page, so this exercises
    // the other way in which a cancel reaches it.
    static_cast<engine::Control*>(rig.viewport.tree().focus_owner())->release_focus();
    rig.viewport.tap_key(engine::keys::ESCAPE);
    rig.viewport.step();
    EXPECT_FALSE(rig.page->is_visible());
    EXPECT_EQ(closed, 2);
}

TEST(HowToPlayScreenTest, MetShowsOnlyWhenTheSectionIsFilledAgain) {
    // The capture starts before the rig, so it records errors from building the page as well as
    // from freeing its rows.
    log::Capture capture;
    PageRig rig;
    auto profile = std::make_shared<PlayerProfile>();
    const auto sections = content()->tips->sections();
    const std::string tip = content()->tips->in_section(sections[0]->id).front()->id;
    rig.page->open(content(), profile);
    EXPECT_EQ(rig.page->status_label(tip)->text(), content()->tips->words("unmet"));
    // The page was given this same profile object, so it could notice the change; the label
    // nevertheless keeps the text it got when the section was filled.
    profile->meet_tip(tip);
    EXPECT_EQ(rig.page->status_label(tip)->text(), content()->tips->words("unmet"));
    // Going to the second section and back makes the page build the first one again. The label is
    // then looked up afresh, because the earlier one belongs to the discarded entries.
    rig.page->index_rows()[1]->pressed.emit();
    rig.page->index_rows()[0]->pressed.emit();
    EXPECT_EQ(rig.page->status_label(tip)->text(), content()->tips->words("met"));
    // Discarded entries are freed later, so a frame must pass before a complaint about them could
    // reach the log.
    rig.viewport.step();
    EXPECT_EQ(capture.err(), std::vector<std::string>{}) << "the old entries are freed without a complaint";
}

TEST(HowToPlayScreenTest, ClosingAfterTheOpenerWasFreedFocusesNothingInParticular) {
    PageRig rig;
    rig.page->open(content(), nullptr);
    int closed = 0;
    rig.page->closed.connect(*rig.page, [&] { ++closed; });
    // The opener really goes away during the next frame, while the page is still open. close()
    // must notice that instead of focusing a control that no longer exists, and must still emit
    // closed.
    rig.opener->free_later();
    rig.viewport.step();
    rig.page->close();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rig.viewport.tree().focus_owner(), nullptr);
    rig.page->close();
    EXPECT_EQ(closed, 1) << "a hidden page does not close again";
}

TEST(HowToPlayScreenTest, ScrollingKeysOnlyWhileTheListOverflows) {
    PageRig rig;
    rig.page->open(content(), nullptr);
    // A page as tall as the whole list shows it all: the scroller takes no focus and keys pass it by.
    rig.page->set_size({1280, 4000});
    // The new height has to pass through layout before overflows() and the focus mode reflect it.
    rig.viewport.step(2);
    EXPECT_FALSE(rig.page->overflows());
    EXPECT_EQ(rig.page->scroller()->focus_mode(), engine::FocusMode::NONE);
    // The event is handed straight to the scroller, since the test has to read is_taken() from it
    // afterwards; a key tapped through the viewport gives nothing back.
    engine::KeyEvent end;
    end.keycode = engine::keys::END;
    end.pressed = true;
    rig.page->scroller()->on_input(end);
    EXPECT_FALSE(end.is_taken()) << "a short list takes no key";

    rig.page->set_size({1280, 300});
    rig.viewport.step(2);
    ASSERT_TRUE(rig.page->overflows());
    rig.page->scroller()->grab_focus();
    rig.viewport.tap_key(engine::keys::DOWN);
    rig.viewport.step();
    EXPECT_GT(rig.page->scroller()->scroll_vertical(), 0.0f) << "one line further";
    EXPECT_TRUE(rig.page->scroller()->has_focus());
    rig.viewport.tap_key(engine::keys::END);
    rig.viewport.step();
    const float bottom = rig.page->scroller()->vertical_scroll_max();
    EXPECT_FLOAT_EQ(rig.page->scroller()->scroll_vertical(), bottom);
    EXPECT_TRUE(rig.page->scroller()->has_focus());

    // At the end a key that moves nothing goes on as usual.
    engine::KeyEvent again;
    // A new event is used so that the flag being read can come from this one call alone.
    again.keycode = engine::keys::END;
    again.pressed = true;
    rig.page->scroller()->on_input(again);
    EXPECT_FALSE(again.is_taken()) << "ui_end at the end";
    // The scroller leaves this key alone at the bottom, so it goes on to ordinary focus movement.
    // Were it taken, a keyboard user could not leave the list downwards.
    rig.viewport.tap_key(engine::keys::DOWN);
    rig.viewport.step();
    EXPECT_FLOAT_EQ(rig.page->scroller()->scroll_vertical(), bottom);
    EXPECT_FALSE(rig.page->scroller()->has_focus()) << "ui_down at the end moves the focus instead";

    // The previous key moved the focus away, so the scroller needs it back before Page Up and Home
    // can reach it.
    rig.page->scroller()->grab_focus();
    rig.viewport.tap_key(engine::keys::PAGE_UP);
    rig.viewport.step();
    EXPECT_LT(rig.page->scroller()->scroll_vertical(), bottom);
    rig.viewport.tap_key(engine::keys::HOME);
    rig.viewport.step();
    EXPECT_FLOAT_EQ(rig.page->scroller()->scroll_vertical(), 0.0f);
}

TEST(HowToPlayScreenTest, TouchFormShowsTabsAndScrollsTheChosenTabIntoView) {
    TouchSystem touch;
    PageRig rig;
    // Narrow enough that the tabs do not all fit.
    rig.page->set_size({560, 720});
    const auto sections = content()->tips->sections();
    ASSERT_GE(sections.size(), 3u);
    rig.page->open(content(), nullptr);
    EXPECT_FALSE(rig.page->index_column()->is_visible());
    EXPECT_TRUE(rig.page->tab_strip()->is_visible());
    ASSERT_NE(rig.page->tabs(), nullptr);
    const auto& tabs = rig.page->tabs()->buttons();
    ASSERT_EQ(tabs.size(), sections.size());
    EXPECT_TRUE(tabs[0]->has_focus());
    // The scroll that brings the chosen tab into view is delayed. Letting it finish here makes
    // sure that the later movement comes from the new choice.
    rig.viewport.step(3);
    engine::ScrollContainer& strip = *rig.page->tab_strip();
    ASSERT_GT(strip.horizontal_scroll_max(), 0.0f) << "the tabs overflow the strip";
    EXPECT_FLOAT_EQ(strip.scroll_horizontal(), 0.0f);

    // Choosing the last tab: its section shows with its list at the top, and once two frames have passed
    // the strip shows the tab's right edge at its own.
    rig.page->scroller()->set_scroll_vertical(40.0f);
    // The list was scrolled to 40 just before, so the check for 0 proves that a change of section
    // resets it.
    rig.page->tabs()->select(static_cast<int>(tabs.size()) - 1);
    EXPECT_EQ(rig.page->current_section(), sections.back()->id);
    EXPECT_FLOAT_EQ(rig.page->scroller()->scroll_vertical(), 0.0f);
    rig.viewport.step();
    EXPECT_FLOAT_EQ(strip.scroll_horizontal(), 0.0f) << "still waiting";
    rig.viewport.step(2);
    const engine::Rect2 last = tabs.back()->rect();
    // The strip scrolls just far enough to show the tab's right edge, rounded up to a whole unit.
    // A tab ending at 812.4 in a strip 560 wide gives 252.4, so 253; rounding down would cut off a
    // sliver.
    EXPECT_FLOAT_EQ(strip.scroll_horizontal(), std::ceil(last.end().x - strip.size().x));
    EXPECT_GT(strip.scroll_horizontal(), 0.0f);

    // Back to the first: the strip goes back to the tab's left edge.
    rig.page->tabs()->select(0);
    rig.viewport.step(3);
    EXPECT_FLOAT_EQ(strip.scroll_horizontal(), tabs[0]->rect().position.x);
    EXPECT_EQ(rig.page->current_section(), sections.front()->id);

    // Opening at an entry of the third section selects its tab and gives it the focus.
    rig.page->close();
    // The page is opened a second time on the same rig, so the choice of the first tab made above
    // must give way to the requested entry's section.
    rig.page->open(content(), nullptr, content()->tips->in_section(sections[2]->id).front()->id);
    EXPECT_EQ(rig.page->tabs()->selected(), 2);
    EXPECT_TRUE(tabs[2]->has_focus());
}

TEST(HowToPlayScreenTest, AFileWithoutSectionsOrWordsFocusesBack) {
    std::filesystem::path empty = std::filesystem::temp_directory_path() / "how_to_play_no_sections";
    // create_directories accepts a directory that already exists, so a repeated run works too.
    std::filesystem::create_directories(empty);
    auto tips = std::make_shared<TipDatabase>();
    EXPECT_TRUE(tips->load_directory(empty.string()).empty());
    // The change is made to a copy of the game data, so the packaged content that the other tests
    // share keeps its tips.
    auto data = std::make_shared<GameData>(*content());
    data->tips = tips;
    PageRig rig;
    // The requested entry cannot be found in an empty database. The page must still open, with no
    // section chosen, the back button focused and a built-in word on it.
    rig.page->open(data, nullptr, "clue_cards");
    EXPECT_EQ(rig.page->current_section(), "");
    EXPECT_TRUE(rig.page->back_button->has_focus());
    EXPECT_EQ(rig.page->back_button->text(), "Back");
    EXPECT_TRUE(rig.page->index_rows().empty());
}

// The page on the desk, opened at an entry of the third section of the shipped tips, with a profile that
// has met some of them: the index form, and the tab form of a touch system.
void build_open_page(testing::HeadlessViewport& viewport) {
    auto* root = viewport.root().make_child<engine::Control>("Root");
    root->set_theme(UiTheme::build());
    root->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    auto* page = root->make_child<HowToPlayScreen>();
    page->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    auto profile = std::make_shared<PlayerProfile>();
    const auto sections = content()->tips->sections();
    const auto third = content()->tips->in_section(sections[2]->id);
    // The entry marked as met is the one the page opens at, so the picture shows a met tip beside
    // the unmet rest of its section.
    profile->meet_tip(third.front()->id);
    viewport.step();
    page->open(content(), profile, third.front()->id);
}

TEST(HowToPlayScreenTest, IndexFormLooksLikeTheGoldens) {
    testing::check_screen_goldens("how_to_play_index", build_open_page);
}

TEST(HowToPlayScreenTest, TabFormLooksLikeTheGoldens) {
    // The same builder serves both forms; this guard alone makes the difference, so it has to live
    // until the comparison returns.
    TouchSystem touch;
    testing::check_screen_goldens("how_to_play_tabs", build_open_page);
}

}  // namespace quennor
