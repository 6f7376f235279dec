/*
 * Checks TipNote and TipLeader on their own, without a layer that queues or places them. The width
 * tests search for texts that sit right at a limit, measuring with the same UiTheme::text_lines
 * call and token values that state the limit, so they hold when fonts or tokens change. The others
 * cover how present moves the two buttons between its narrow and wide forms, how progress drives
 * the entry, and when the leader shows.
 */
#include "scenes/shell/tip_note.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/box_container.h"
#include "engine/label.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/ui_theme.h"
#include "tests/support/headless_viewport.h"

namespace quennor {

namespace {

float token(const char* key) { return static_cast<float>(kit::number(std::string("tip_note/") + key)); }

const std::string SHORT_RULE = "Clues open the way.";
const std::string LONG_RULE =
    "Every location hides clues under its cards. Study a card to turn it over, spend sanity to look again, and "
    "keep an eye on the season: when it turns, the trail goes cold and every unread card decays a little more. "
    "A cold trail cannot be followed again, so choose well which cards to leave for later and which to study now.";

struct NoteRig {
    testing::HeadlessViewport viewport{false};
    TipNote* note = nullptr;
    NoteRig() {
        auto* root = viewport.root().make_child<engine::Control>("Root");
        // The theme sits on the parent, so it is in place before the note is created and measured.
        root->set_theme(UiTheme::build());
        note = root->make_child<TipNote>();
        viewport.step();
    }
};

}  // namespace

TEST(TipNoteTest, NarrowWidthGrowsInStepsAndFallsBackToTheMaximum) {
    NoteRig rig;
    TipNote& note = *rig.note;
    // The narrow form never starts below the width its buttons need, even if the token is smaller.
    float start = std::max(token("min_width"), std::ceil(note.row_min_width()));
    EXPECT_FLOAT_EQ(note.fit_width(SHORT_RULE), start);
    // Three copies are too long for every step, and the narrow form then answers with its maximum
    // instead of failing.
    EXPECT_FLOAT_EQ(note.fit_width(LONG_RULE + " " + LONG_RULE + " " + LONG_RULE), token("max_width"));
    // A text that needs more than the first width: the answer is the first step at which it fits.
    std::string medium;
    float fitted = start;
    // Adds one word at a time until the fitted width first leaves the starting width.
    for (size_t end = LONG_RULE.find(' '); end != std::string::npos && fitted == start;
         end = LONG_RULE.find(' ', end + 1)) {
        medium = LONG_RULE.substr(0, end);
        fitted = note.fit_width(medium);
    }
    ASSERT_GT(fitted, start);
    // A result equal to the maximum could also be the fallback, so it would prove nothing about
    // the steps.
    ASSERT_LT(fitted, token("max_width"));
    EXPECT_LE(UiTheme::text_lines(medium, "body", fitted - note.side_insets()), token("max_lines"));
    // One step narrower has to break the line limit, otherwise a smaller width should have been
    // chosen.
    EXPECT_GT(UiTheme::text_lines(medium, "body", fitted - TipNote::WIDTH_STEP - note.side_insets()),
              token("max_lines"));
    EXPECT_FLOAT_EQ(std::fmod(fitted - start, TipNote::WIDTH_STEP), 0.0f);
    EXPECT_FLOAT_EQ(note.pin_overhang(), token("pin_size") / 2);
}

TEST(TipNoteTest, WideWidthIsZeroWhenNothingFitsAndItsBoundIsInclusive) {
    NoteRig rig;
    TipNote& note = *rig.note;
    std::string huge = LONG_RULE + " " + LONG_RULE + " " + LONG_RULE + " " + LONG_RULE;
    // Unlike fit_width, the wide form has no fallback: 0 tells the caller not to use it.
    EXPECT_FLOAT_EQ(note.fit_wide_width("Clues", huge), 0.0f);
    float wide = note.fit_wide_width("Clues", SHORT_RULE);
    EXPECT_FLOAT_EQ(wide, std::max(token("wide_min_width"), std::ceil(note.row_min_width())));

    // A rule text that needs exactly the widest wide form still has one.
    float buttons = note.row_min_width() - note.side_insets() + kit::spacing("space-3");
    float widest_text = token("wide_max_width") - note.side_insets();
    // The title must fit on one line here, or it would be the title and not the rule that decides
    // the width.
    ASSERT_LE(UiTheme::text_lines("Clues", "title", widest_text - buttons), 1);
    std::string rule;
    std::string words = LONG_RULE + " " + LONG_RULE;
    int most = static_cast<int>(token("wide_max_lines"));
    for (size_t end = 1; end < words.size() && rule.empty(); ++end) {
        std::string candidate = words.substr(0, end);
        // Accepts a text that fits at the widest form but not one step below it, so the search has
        // to reach the upper bound itself.
        if (UiTheme::text_lines(candidate, "body", widest_text) <= most &&
            UiTheme::text_lines(candidate, "body", widest_text - TipNote::WIDTH_STEP) > most) {
            rule = candidate;
        }
    }
    ASSERT_FALSE(rule.empty()) << "no rule text needs exactly the widest form";
    EXPECT_FLOAT_EQ(note.fit_wide_width("Clues", rule), token("wide_max_width"));
}

TEST(TipNoteTest, PresentMovesTheButtonsInOrderAndSizesTheNote) {
    NoteRig rig;
    TipNote& note = *rig.note;
    engine::Vec2 narrow = note.present("Clues", LONG_RULE, 400.0f);
    EXPECT_FALSE(note.is_wide());
    EXPECT_FLOAT_EQ(narrow.x, 400.0f);
    EXPECT_EQ(note.size(), narrow);
    EXPECT_EQ(note.got_it_button()->parent(), note.button_row());
    EXPECT_TRUE(note.button_row()->is_visible());
    EXPECT_FALSE(note.side_group()->is_visible());

    engine::Vec2 wide = note.present("Clues", LONG_RULE, 700.0f, true);
    EXPECT_TRUE(note.is_wide());
    EXPECT_FLOAT_EQ(wide.x, 700.0f);
    EXPECT_LT(wide.y, narrow.y);
    // The index comparison below only means something when both buttons share a parent, hence the
    // assertions.
    ASSERT_EQ(note.got_it_button()->parent(), note.side_group());
    ASSERT_EQ(note.how_to_play_button()->parent(), note.side_group());
    EXPECT_LT(note.got_it_button()->index_in_parent(), note.how_to_play_button()->index_in_parent());
    EXPECT_EQ(note.got_it_button()->text(), TipNote::GOT_IT);
    EXPECT_EQ(note.how_to_play_button()->text(), TipNote::HOW_TO_PLAY);
    EXPECT_TRUE(note.side_group()->is_visible());
    EXPECT_FALSE(note.button_row()->is_visible());

    // Going back to narrow moves the buttons a second time, and their order has to survive that
    // too.
    note.present("Clues", SHORT_RULE, 400.0f);
    EXPECT_LT(note.got_it_button()->index_in_parent(), note.how_to_play_button()->index_in_parent());
    EXPECT_EQ(note.got_it_button()->parent(), note.button_row());

    int pressed = 0;
    note.got_it.connect(note, [&] { ++pressed; });
    // Adding 10 here and 1 above makes the sum tell the signals apart: 11 means that each fired
    // once, while 2 or 20 would mean crossed wires.
    note.how_to_play.connect(note, [&] { pressed += 10; });
    note.got_it_button()->pressed.emit();
    note.how_to_play_button()->pressed.emit();
    EXPECT_EQ(pressed, 11);
}

TEST(TipNoteTest, ProgressFadesAndSlidesAndIsClamped) {
    NoteRig rig;
    TipNote& note = *rig.note;
    // A note that was never given a progress is fully shown.
    EXPECT_FLOAT_EQ(note.progress(), 1.0f);
    const struct {
        float given, expected;
    } cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {3.0f, 1.0f}};
    for (const auto& c : cases) {
        note.set_progress(c.given);
        EXPECT_FLOAT_EQ(note.progress(), c.expected) << c.given;
        EXPECT_FLOAT_EQ(note.modulate().a, c.expected) << c.given;
        // The offset shrinks as progress grows: at 0.25 three quarters of it are left. Only the
        // holder inside moves, so the note's own position stays free for whoever places it.
        EXPECT_FLOAT_EQ(note.holder()->position().y, token("enter_offset") * (1.0f - c.expected)) << c.given;
        EXPECT_FLOAT_EQ(note.position().y, 0.0f);
    }
}

TEST(TipNoteTest, LeaderShowsOnlyWithTwoPoints) {
    TipLeader leader;
    EXPECT_FALSE(leader.is_visible());
    // The line uses the first two points and ignores the third.
    leader.set_points({{1, 2}, {3, 4}, {5, 6}});
    EXPECT_TRUE(leader.is_visible());
    EXPECT_EQ(leader.from(), engine::Vec2(1, 2));
    EXPECT_EQ(leader.to(), engine::Vec2(3, 4));
    // Too few points also clear the earlier line, so no old ends remain.
    leader.set_points({{1, 2}});
    EXPECT_FALSE(leader.is_visible());
    EXPECT_FALSE(leader.has_points());
}

}  // namespace quennor
