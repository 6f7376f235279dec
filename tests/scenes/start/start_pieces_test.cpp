/*
 * Checks the small pieces of the start screen: the resume button, the contour rings, the build
 * stamp, the foot link and the double rule. Sizes are compared with kit tokens or with a piece's
 * own contents, mostly after a viewport step, because the resume button refits its width at the
 * end of the frame and not in the setter. The contours are compared as plain point lists without a
 * viewport, and the last test sets the pieces at fixed positions for the goldens.
 */
#include "scenes/start/start_pieces.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/label.h"
#include "scenes/common/ink_seal.h"
#include "scenes/common/kit_tokens.h"
#include "engine/color_rect.h"
#include "scenes/common/ui_theme.h"
#include "tests/scenes/shell/shell_golden.h"
#include "tests/support/headless_viewport.h"

namespace quennor {

TEST(StartPiecesTest, ResumeButtonFitsItsContentsAtTheEndOfTheFrame) {
    testing::HeadlessViewport viewport(false);
    auto* button = viewport.root().add(ResumeButton::make("icon_story", "Continue story"));
    viewport.step();
    engine::Vec2 padding = kit::pair("start_screen/resume_padding");
    // Width without a caption line. It is compared again at the end to show that clearing the
    // caption brings the button back to this size.
    float bare = button->custom_minimum_size().x;
    EXPECT_FALSE(button->caption_label().is_visible());
    // Both parts of the padding pair count towards the width. The comparison is strict because the
    // words need room beyond padding, seal and gap.
    EXPECT_GT(bare, padding.x + padding.y + button->seal().diameter() + kit::measure("start_screen/resume_gap"));
    EXPECT_FLOAT_EQ(bare, button->contents().combined_minimum_size().x);
    EXPECT_GE(button->size().y, kit::measure("start_screen/resume_height"));

    button->set_caption("The Drowned Chapel · a long and winding caption line");
    // The accessible name joins title and caption and is right at once, before the step that
    // widens the button.
    EXPECT_EQ(button->accessible_name(), "Continue story The Drowned Chapel · a long and winding caption line");
    viewport.step();
    EXPECT_GT(button->custom_minimum_size().x, bare);
    EXPECT_TRUE(button->caption_label().is_visible());

    button->set_caption("");
    viewport.step();
    // The exact match shows that an empty caption leaves no spare room behind.
    EXPECT_FLOAT_EQ(button->custom_minimum_size().x, bare);
}

TEST(StartPiecesTest, ContoursKeepTheirShapesAndFollowTheRightEdge) {
    auto narrow = StartContours::rings({1280.0f, 720.0f});
    auto wide = StartContours::rings({1920.0f, 1080.0f});
    ASSERT_EQ(narrow.size(), 6u);
    for (std::size_t ring = 0; ring < narrow.size(); ++ring) {
        ASSERT_EQ(narrow[ring].size(), 41u);
        // The first three rings stay where they are; the other three move by the gain in width,
        // 1920 - 1280 = 640. Heights stay the same although the screen grows from 720 to 1080.
        float shift = ring < 3 ? 0.0f : 640.0f;
        for (std::size_t i = 0; i < narrow[ring].size(); ++i) {
            EXPECT_NEAR(wide[ring][i].x - narrow[ring][i].x, shift, 0.11f);
            EXPECT_FLOAT_EQ(wide[ring][i].y, narrow[ring][i].y);
        }
    }
    // The second group sits 120 pixels left of the right edge, at the height 300.
    float left = 1e9f;
    float right = -1e9f;
    for (const auto& point : narrow[5]) {
        left = std::min(left, point.x);
        right = std::max(right, point.x);
    }
    // The middle of the ring's extent should lie near 1280 - 120 = 1160; the tolerance leaves room
    // for an uneven outline.
    EXPECT_NEAR((left + right) / 2.0f, 1160.0f, 6.0f);
}

TEST(StartPiecesTest, StampFootLinkAndRuleDrawFromTheirTokens) {
    testing::HeadlessViewport viewport(false);
    auto* stamp = viewport.root().make_child<BuildStamp>();
    stamp->set_words("Playtest build");
    viewport.step();
    EXPECT_TRUE(stamp->label().uppercase());
    // shown_text() gives the capitals as drawn, from words that were set in mixed case.
    EXPECT_EQ(stamp->label().shown_text(), "PLAYTEST BUILD");
    EXPECT_GT(stamp->combined_minimum_size().x, stamp->label().combined_minimum_size().x);
    // The pivot is half the size, so any turn or scaling of the stamp goes about its middle.
    EXPECT_EQ(stamp->pivot(), stamp->size() * 0.5f);

    auto* link = viewport.root().make_child<FootLink>("Licences");
    link->set_position({400.0f, 400.0f});
    viewport.step();
    EXPECT_EQ(link->text(), "Licences");
    // Taken before the pointer moves, while the underline is still partly transparent. Hovering
    // must change it to the full paper colour, alpha included.
    engine::Color resting = link->underline_colour();
    EXPECT_FLOAT_EQ(resting.a, 0.55f);
    // Aims at the middle of the link, which needs the step above to have its size; the step after
    // lets the hover register.
    viewport.mouse_move(link->global_rect().position + link->size() * 0.5f);
    viewport.step();
    engine::Color hovered = link->underline_colour();
    engine::Color paper = kit::colour("paper-100");
    EXPECT_FLOAT_EQ(hovered.r, paper.r);
    EXPECT_FLOAT_EQ(hovered.a, paper.a);

    // Built outside any tree: its default colour and its minimum height of 4 need no layout.
    DoubleRule rule;
    EXPECT_FLOAT_EQ(rule.colour().r, 1.0f);
    EXPECT_FLOAT_EQ(rule.custom_minimum_size().y, 4.0f);
}

}  // namespace quennor

namespace quennor {

TEST(StartPiecesTest, PiecesLookLikeTheGoldens) {
    testing::check_screen_goldens("start_pieces", [](testing::HeadlessViewport& viewport) {
        viewport.root().add(UiTheme::desk());
        viewport.root().make_child<StartContours>();
        // One button has a caption and the next has none, so the goldens hold both forms.
        auto* story = viewport.root().add(ResumeButton::make("icon_story", "Continue story", "The Drowned Chapel"));
        story->set_position({200.0f, 200.0f});
        auto* expedition = viewport.root().add(ResumeButton::make("icon_expedition", "Continue expedition"));
        expedition->set_position({200.0f, 300.0f});
        auto* stamp = viewport.root().make_child<BuildStamp>();
        stamp->set_words("Playtest build");
        stamp->set_position({40.0f, 620.0f});
        auto* link = viewport.root().make_child<FootLink>("Licences");
        link->set_position({580.0f, 620.0f});
        auto* rule = viewport.root().make_child<DoubleRule>(kit::colour("sepia-300"));
        rule->set_position({200.0f, 450.0f});
        // The width has to be given here; the height of 4 is the rule's own minimum.
        rule->set_size({400.0f, 4.0f});
    });
}

}  // namespace quennor
