/*
 * Checks ContentWarningScreen against the record it is given: setup() fills in the texts, a few
 * viewport steps settle the layout, and then the labels, the button and the page rectangle are
 * read. Records come from the packaged file or from a temporary one with chosen texts, and both go
 * through load_from_file().
 */
#include "scenes/start/content_warning_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/data/content_warning_data.h"
#include "engine/label.h"
#include "engine/scene_tree.h"
#include "engine/text_case.h"
#include "platform/files.h"
#include "platform/log.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/theme_tokens.h"
#include "tests/scenes/shell/shell_golden.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/temp_dir.h"

namespace quennor {

namespace {

std::shared_ptr<const ContentWarningData> warning_with(const std::string& title, const std::string& body,
                                                       const std::string& button) {
    // The directory only has to last until the load below is done; what leaves the function is the
    // parsed record.
    testing::TempDir dir;
    Json document{{"title", title}, {"body", body}, {"button", button}};
    std::string path = dir.write("content_warning.json", json::print_compact(document));
    Issues issues;
    auto warning = ContentWarningData::load_from_file(path, issues);
    // ASSERT cannot be used in a function that returns a value, so a problem is recorded here and
    // the caller still receives the pointer.
    EXPECT_TRUE(issues.empty());
    return warning;
}

std::shared_ptr<const ContentWarningData> packaged_warning() {
    Issues issues;
    auto warning = ContentWarningData::load_from_file(files::packaged(ContentWarningData::PATH), issues);
    EXPECT_TRUE(issues.empty());
    return warning;
}

}  // namespace

TEST(ContentWarningScreenTest, ShowsTheRecordsTextsAndTheButtonInUpperCase) {
    log::Capture capture;
    testing::HeadlessViewport viewport(false);
    auto* screen = viewport.root().add(std::make_unique<ContentWarningScreen>());
    auto warning = packaged_warning();
    // Has to stop the test on null, since the record is dereferenced in the next line.
    ASSERT_TRUE(warning);
    screen->setup(*warning);
    viewport.step(2);

    EXPECT_EQ(screen->title_label()->text(), warning->title());
    // The type style decides on capitals, so the label is compared with the token instead of a
    // fixed true. text() returns the words as they were set, whichever way they are drawn.
    EXPECT_EQ(screen->title_label()->uppercase(), ThemeTokens::shared()->type_style("display-m").caps);
    EXPECT_EQ(screen->body_label()->text(), warning->body());
    EXPECT_FALSE(screen->body_label()->uppercase());
    EXPECT_EQ(screen->continue_button->caption(), engine::text_case::to_upper(warning->button()));
    // Guards the check above: if the packaged button text were already in capitals, that check
    // would pass without any conversion.
    EXPECT_NE(screen->continue_button->caption(), warning->button());
    // Nothing is focused: keyboard use starts from the engine's focus navigation.
    EXPECT_EQ(viewport.tree().focus_owner(), nullptr);

    int heard = 0;
    screen->continued.connect(*screen, [&] { ++heard; });
    viewport.click(screen->continue_button->global_rect().center());
    viewport.step();
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(capture.err().empty());
}

TEST(ContentWarningScreenTest, ALongBodyWrapsInsideTheCentredPageWhichGrowsDown) {
    testing::HeadlessViewport viewport(false);
    auto* screen = viewport.root().add(std::make_unique<ContentWarningScreen>());
    screen->setup(*warning_with("Before", "Short.", "On"));
    viewport.step(3);
    // Kept as the baseline: the long text must leave the width alone and add only height.
    const engine::Rect2 short_page = screen->page()->global_rect();
    EXPECT_FLOAT_EQ(short_page.size.x, ContentWarningScreen::PAGE_MIN_WIDTH);

    std::string body;
    // Gives about a thousand characters without a line break, so the extra lines can only come
    // from wrapping.
    for (int i = 0; i < 12; ++i) {
        body += "The marsh keeps what it takes, and the water remembers every name it has been given. ";
    }
    // A second setup() on the same screen replaces the short texts, so this also covers refilling
    // a page that is already laid out.
    screen->setup(*warning_with("Before", body, "On"));
    viewport.step(3);
    const engine::Rect2 page = screen->page()->global_rect();
    EXPECT_GT(screen->body_label()->line_count(), 4);
    EXPECT_FLOAT_EQ(page.size.x, ContentWarningScreen::PAGE_MIN_WIDTH);
    EXPECT_GT(page.size.y, short_page.size.y);
    // 640 and 360 are half of the 1280 by 720 viewport, so the tall page is centred both ways.
    EXPECT_NEAR(page.center().x, 640.0f, 1.0f);
    EXPECT_NEAR(page.center().y, 360.0f, 1.0f);
    // The body stays inside the page.
    const engine::Rect2 text = screen->body_label()->global_rect();
    EXPECT_GE(text.position.x, page.position.x);
    EXPECT_LE(text.position.x + text.size.x, page.position.x + page.size.x);
    EXPECT_LE(text.position.y + text.size.y, page.position.y + page.size.y);
}

TEST(ContentWarningScreenTest, MatchesItsGoldens) {
    testing::check_screen_goldens("content_warning", [](testing::HeadlessViewport& viewport) {
        auto* screen = viewport.root().add(std::make_unique<ContentWarningScreen>());
        // Uses the packaged texts, so an edit to that record can change the picture as well.
        screen->setup(*packaged_warning());
    });
}

}  // namespace quennor
