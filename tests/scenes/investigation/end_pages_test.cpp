/*
 * Drives the three closing pages of an investigation (results, dead end and ending) as bare
 * panels, with no investigation screen around them. `Page` sets up a themed 1280×720 screen in a
 * headless viewport and puts one panel of the wanted type on it. A test then shows content, reads
 * back the texts, and emits a button's `pressed` by hand to see that the panel's own signal
 * follows. Checks that depend on layout, such as sizes and scrolling, need a viewport step after
 * each show or key press.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "core/story/story_runner.h"
#include "engine/key.h"
#include "engine/scroll_container.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/ui_theme.h"
#include "scenes/investigation/dead_end_panel.h"
#include "scenes/investigation/ending_panel.h"
#include "scenes/investigation/results_panel.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/story_content.h"

namespace quennor {

namespace {

// A page of type T over a full 1280×720 screen.
template <typename T>
struct Page {
    testing::HeadlessViewport viewport{false};
    // Owned by the viewport's tree, so this plain pointer is good only while the `Page` lives.
    T* panel = nullptr;
    // Raised by the lambdas that tests connect to a panel signal; they capture the page by
    // reference.
    int pressed = 0;

    // The theme and the size go on the parent before the panel is made, so the panel starts under
    // both. The one step lets it settle before a test looks at it.
    Page() {
        auto* screen = viewport.root().make_child<engine::Control>("Screen");
        screen->set_theme(UiTheme::build());
        screen->set_rect({0, 0, 1280, 720});
        panel = screen->template make_child<T>();
        viewport.step();
    }
};

// The sentence has 78 characters with its closing space, so 60 rounds give 4680, far more than a
// 720 pixel high screen can show at once.
std::string long_text() {
    std::string text;
    for (int i = 0; i < 60; ++i) {
        text += "The lamps went out one by one along the quay, and the water kept its counsel. ";
    }
    return text;
}

}  // namespace

TEST(EndPagesTest, ResultsShowTheirLinesAndPassTheButtonUp) {
    Page<ResultsPanel> page;
    EXPECT_FALSE(page.panel->is_visible());
    page.panel->action_pressed.connect([&page] { ++page.pressed; });
    page.panel->show_results("T", {"a", "b"}, "Continue");
    page.viewport.step();
    EXPECT_TRUE(page.panel->is_visible());
    EXPECT_EQ(page.panel->title_text(), "T");
    EXPECT_EQ(page.panel->lines_text(), "a\nb");
    EXPECT_EQ(page.panel->action_button->text(), "Continue");
    // Two one-letter lines need hardly any width, so this holds only because the page keeps a
    // minimum.
    EXPECT_GE(page.panel->page().size().x, ResultsPanel::MIN_PAGE_WIDTH);
    page.panel->action_button->pressed.emit();
    EXPECT_EQ(page.pressed, 1);
}

TEST(EndPagesTest, DeadEndShowsItsWordsAndCaption) {
    Page<DeadEndPanel> page;
    page.panel->leave_pressed.connect([&page] { ++page.pressed; });
    page.panel->show_dead_end("Nothing leads on from here.", "Leave");
    EXPECT_TRUE(page.panel->is_visible());
    EXPECT_EQ(page.panel->words_text(), "Nothing leads on from here.");
    EXPECT_EQ(page.panel->leave_button->text(), "Leave");
    page.panel->leave_button->pressed.emit();
    EXPECT_EQ(page.pressed, 1);
}

TEST(EndPagesTest, AStoryCutShortShowsTheLineOfItsOutcome) {
    testing::StoryContent content;
    struct Case {
        bool insane;
        const char* title;
        const char* text;
    };
    for (const Case& c : {Case{true, "Cut short", "Mad."}, Case{false, "Cut short", "Dead."}}) {
        SCOPED_TRACE(c.text);
        auto runner = StoryRunner::new_story(content.story(), content.data(), 7);
        ASSERT_NE(runner, nullptr);
        if (c.insane) {
            // Losing the maximum takes the run to its end whatever it started with; the branch
            // decides which of the two outcomes the story end reports.
            runner->run().lose_sanity(runner->run().max_sanity());
        } else {
            runner->run().lose_health(runner->run().max_health());
        }
        ASSERT_TRUE(runner->run().is_over());
        // Built inside the loop, so that no text of the first case can be left over in the second.
        Page<EndingPanel> page;
        page.panel->show_story_end(*runner);
        EXPECT_EQ(page.panel->title_text(), c.title);
        EXPECT_EQ(page.panel->body_text(), c.text);
        EXPECT_EQ(page.panel->footer_text(), "Fixture, First. Curiosity 0.");
        EXPECT_EQ(page.panel->back_button->text(), "Back to title");
    }
    // These titles come from the outcome alone, without a story to supply its own words.
    EXPECT_EQ(EndingPanel::run_end_title(RunView::Outcome::DEATH), "You died.");
    EXPECT_EQ(EndingPanel::run_end_title(RunView::Outcome::INSANITY), "Your mind gives way.");
}

TEST(EndPagesTest, TheExpeditionFooterCountsFromOneAndKeepsItsPluralForMany) {
    EXPECT_EQ(EndingPanel::expedition_footer(2, 4, 9, 37, 1), "Act II · Row 4 of 9 · 37 gold · 1 card gained");
    EXPECT_EQ(EndingPanel::expedition_footer(2, 4, 9, 37, 2), "Act II · Row 4 of 9 · 37 gold · 2 cards gained");
    // The act is turned into a Roman numeral counted from one, while the row is printed as given:
    // 0 stays "Row 0".
    EXPECT_EQ(EndingPanel::expedition_footer(1, 0, 7, 0, 11), "Act I · Row 0 of 7 · 0 gold · 11 cards gained");
}

TEST(EndPagesTest, AShortEndingFitsWhileALongOneScrollsByKeys) {
    Page<EndingPanel> page;
    page.panel->show_page("Home", "You went home.", "Fixture");
    page.viewport.step(2);
    // Centred on the screen in both directions.
    engine::Rect2 placed = page.panel->page().global_rect();
    EXPECT_NEAR(placed.position.x + placed.size.x / 2.0f, 640.0f, 1.0f);
    EXPECT_NEAR(placed.position.y + placed.size.y / 2.0f, 360.0f, 1.0f);
    EXPECT_FALSE(page.panel->overflows());
    EXPECT_EQ(page.panel->text_area().focus_mode(), engine::FocusMode::NONE);

    // With neither title nor text, the text area must shrink to no height at all instead of
    // holding a gap above the footer.
    page.panel->show_page("", "", "Footer");
    page.viewport.step(2);
    EXPECT_EQ(page.panel->text_area().size().y, 0.0f);

    page.panel->show_page("Long", long_text(), "Fixture");
    page.viewport.step(2);
    ASSERT_TRUE(page.panel->overflows());
    engine::ScrollContainer& area = page.panel->text_area();
    EXPECT_GE(area.size().y, EndingPanel::MIN_SCROLL_PX);
    EXPECT_LE(page.panel->page().size().y, 720.0f);
    EXPECT_EQ(area.focus_mode(), engine::FocusMode::ALL);
    area.grab_focus();
    // Already at the top, so the key must leave the offset at 0 and not take it below.
    page.viewport.tap_key(engine::keys::UP);
    page.viewport.step();
    EXPECT_EQ(area.scroll_vertical(), 0.0f);
    page.viewport.tap_key(engine::keys::DOWN);
    page.viewport.step();
    float line = area.scroll_vertical();
    EXPECT_GT(line, 0.0f);
    page.viewport.tap_key(engine::keys::PAGE_DOWN);
    page.viewport.step();
    // The sum comes to the area's height: a page down moves by one height less one line, keeping a
    // line in view. From 20 in an area 400 high it goes 380 further, to 400.
    EXPECT_FLOAT_EQ(area.scroll_vertical(), line + area.size().y - line);
    page.viewport.tap_key(engine::keys::END);
    page.viewport.step();
    EXPECT_FLOAT_EQ(area.scroll_vertical(), area.vertical_scroll_max());
    page.viewport.tap_key(engine::keys::HOME);
    page.viewport.step();
    EXPECT_EQ(area.scroll_vertical(), 0.0f);

    // A new show scrolls back to the top.
    page.viewport.tap_key(engine::keys::DOWN);
    // The offset is moved off 0 first; otherwise the last check would pass without any scrolling
    // back.
    page.viewport.step();
    page.panel->show_page("Long", long_text(), "Fixture");
    EXPECT_EQ(area.scroll_vertical(), 0.0f);
}

}  // namespace quennor
