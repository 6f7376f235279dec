/*
 * Checks how Label breaks, cuts, transforms and places its text. Most tests lay labels out in a
 * headless viewport and compare the strings they report with widths measured by the label's own
 * font, so no pixel widths of words are written into the expectations. The alignment test instead
 * captures the drawn picture and looks for lit pixels. Changes to a label's rectangle are followed
 * by a viewport step before its laid-out lines are read.
 */
#include "engine/label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/font.h"
#include "engine/image.h"
#include "tests/support/headless_viewport.h"

namespace quennor::engine {

namespace {

// The height of 1 is deliberately too small, so a larger height after the step comes from the
// label growing to fit its wrapped lines. The root owns the label; the returned pointer is valid
// only while the viewport lives.
Label* wrapped_label(testing::HeadlessViewport& viewport, std::string text, float width) {
    auto* label = viewport.root().make_child<Label>(std::move(text));
    label->set_autowrap(true);
    label->set_rect({0, 0, width, 1});
    viewport.step();
    return label;
}

// Nothing is put between the lines, so comparing the result with the source text reveals a letter
// that was lost, repeated or added at a break.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) {
        out += line;
    }
    return out;
}

}  // namespace

TEST(LabelTest, WrapsByWordsThenInsideWordsTooLongForALine) {
    testing::HeadlessViewport viewport(false);
    // This label exists only to supply the font that the other labels use by default, because the
    // widths must be measured before those labels are made.
    auto font = viewport.root().make_child<Label>()->sized_font();
    // Rounding up and adding one pixel gives two words room without leaving space for a third.
    // Five words therefore wrap as 2, 2 and 1.
    float two_words = std::ceil(font->string_width("word word")) + 1.0f;

    auto* words = wrapped_label(viewport, "word word word word word", two_words);
    EXPECT_EQ(words->shown_lines(), (std::vector<std::string>{"word word", "word word", "word"}));
    float line_spacing = static_cast<float>(words->theme_constant("line_spacing"));
    // Three lines have two gaps between them, so the spacing counts twice and is not added after
    // the last line.
    EXPECT_EQ(words->size().y, std::ceil(3 * font->height() + 2 * line_spacing)) << "grown to its lines";

    float eight = std::ceil(font->string_width("abcdefgh")) + 1.0f;
    auto* long_word = wrapped_label(viewport, "abcdefghijklmnopqrstuvwx", eight);
    auto lines = long_word->shown_lines();
    // The width is measured on the first eight of 24 letters. Other letters may be wider, so three
    // lines is the lower bound and not the exact count.
    EXPECT_GE(lines.size(), 3u);
    EXPECT_EQ(joined(lines), "abcdefghijklmnopqrstuvwx") << "no letter is lost at the breaks";
    for (const auto& line : lines) {
        EXPECT_LE(font->string_width(line), eight) << line;
    }
}

TEST(LabelTest, MaximumLinesLimitTheHeightAndAnEllipsisMarksTheCut) {
    testing::HeadlessViewport viewport(false);
    auto font = viewport.root().make_child<Label>()->sized_font();
    float two_words = std::ceil(font->string_width("word word")) + 1.0f;
    auto* label = wrapped_label(viewport, "word word word word word", two_words);
    label->set_max_lines_visible(2);
    viewport.step();
    // line_count still reports every wrapped line, while visible_line_count and the minimum height
    // follow the limit: two lines and the one gap between them.
    EXPECT_EQ(label->line_count(), 3);
    EXPECT_EQ(label->visible_line_count(), 2);
    float line_spacing = static_cast<float>(label->theme_constant("line_spacing"));
    EXPECT_EQ(label->combined_minimum_size().y, std::ceil(2 * font->height() + line_spacing));
    EXPECT_EQ(label->shown_lines(), (std::vector<std::string>{"word word", "word word"}));

    label->set_text_overrun(TextOverrun::ELLIPSIS);
    auto cut = label->shown_lines();
    ASSERT_EQ(cut.size(), 2u);
    // The sizes here are in bytes, so the whole encoded ellipsis is compared and not just its last
    // byte. The cut must be marked even though "word word" fits its own line, because the third
    // line is hidden.
    EXPECT_EQ(cut[1].substr(cut[1].size() - Label::ELLIPSIS.size()), Label::ELLIPSIS);
    EXPECT_LE(font->string_width(cut[1]), label->size().x);

    // One unwrapped line that overruns its width: cut at a code point, never inside one.
    auto* single = viewport.root().make_child<Label>("Fête des lumières, très tard");
    single->set_text_overrun(TextOverrun::ELLIPSIS);
    single->set_rect({0, 0, std::ceil(font->string_width("Fête des")) + 2.0f, 20});
    viewport.step();
    auto shown = single->shown_lines();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].substr(shown[0].size() - Label::ELLIPSIS.size()), Label::ELLIPSIS);
    EXPECT_LE(font->string_width(shown[0]), single->size().x);
    // The text can always be shortened, so its length must not force a parent to be wider.
    EXPECT_EQ(single->combined_minimum_size().x, 0) << "a label that cuts its text asks for no width";
    // Text that fits is left alone.
    single->set_text("Fête");
    EXPECT_EQ(single->shown_lines(), (std::vector<std::string>{"Fête"}));
}

TEST(LabelTest, UpperCaseBoldMarkupAndFontSizeOverrides) {
    testing::HeadlessViewport viewport(false);
    auto* label = viewport.root().make_child<Label>("Déjà [b]vu[/b] ici");
    EXPECT_EQ(label->shown_text(), "Déjà [b]vu[/b] ici") << "markup is text until switched on";
    label->set_bold_markup(true);
    label->set_uppercase(true);
    // The accented letters take two bytes each, so upper-casing has to work on code points;
    // changing ASCII bytes alone would leave "é" and "à" as they were.
    EXPECT_EQ(label->shown_text(), "DÉJÀ VU ICI");
    EXPECT_EQ(label->shown_lines(), (std::vector<std::string>{"DÉJÀ VU ICI"}));
    // "[lb]" is a literal bracket, inside a bold run too, so escaped words never switch bold on.
    label->set_uppercase(false);
    // Traced from the left: "[lb]b]" gives "[b]", then "[b]" opens a bold run, "[lb]x]" gives
    // "[x]", "[/b]" closes the run, and "[lb]/b]" gives "[/b]".
    label->set_text("[lb]b] and [b][lb]x][/b][lb]/b]");
    EXPECT_EQ(label->shown_text(), "[b] and [x][/b]");
    label->set_text("Déjà [b]vu[/b] ici");
    label->set_uppercase(true);

    Vec2 before = label->combined_minimum_size();
    label->add_theme_font_size_override("font_size", 32);
    // Read without a step in between, so the override has to discard any measurement kept from the
    // call before.
    Vec2 after = label->combined_minimum_size();
    EXPECT_GT(after.x, before.x * 1.5f);
    EXPECT_GT(after.y, before.y * 1.5f);

    // A bold word of a family with a bold face is wider than the same word set regular, and wrapping keeps
    // the runs' words whole.
    auto caslon = Font::load("pkg://assets/fonts/librecaslontext/LibreCaslonText-VF.ttf");
    auto make = [&](const char* text) {
        auto* l = viewport.root().make_child<Label>(text);
        l->set_bold_markup(true);
        l->add_theme_font_override("font", caslon);
        return l;
    };
    EXPECT_GT(make("[b]Caution[/b]")->combined_minimum_size().x, make("Caution")->combined_minimum_size().x);
    auto* spaced = viewport.root().make_child<Label>("keep the spaces");
    spaced->add_theme_font_override("font", caslon);
    // The empty bold pair splits the text right after a space, making two runs of what is one run
    // in the plain label. Dropping that space at the seam would make the width differ by more than
    // the one pixel allowed for rounding.
    EXPECT_NEAR(make("keep [b][/b]the spaces")->combined_minimum_size().x, spaced->combined_minimum_size().x, 1.0f)
        << "words set run by run keep the spaces between them";
    auto* three = make("[b]three[/b]");
    auto* runs = make("one [b]two three[/b] four");
    runs->set_autowrap(true);
    // The column is just wide enough for the bold "three". "two three" must break inside its bold
    // run, and the words on either side of a change of run must not share a line, which gives four
    // lines.
    runs->set_rect({0, 0, three->combined_minimum_size().x + 2.0f, 1});
    viewport.step();
    EXPECT_EQ(runs->line_count(), 4);
    EXPECT_EQ(runs->shown_lines(), (std::vector<std::string>{"one", "two", "three", "four"}));
}

namespace {

// The box around the lit pixels of a picture inside area (text drawn light on the black screen).
Rect2 ink_box(const Image& image, const Rect2& area) {
    // The bounds start inside out, so the first lit pixel sets all four. If none is found, x1
    // stays at -1 and the empty rectangle returned has no area, which the caller checks for.
    int x0 = INT32_MAX;
    int y0 = INT32_MAX;
    int x1 = -1;
    int y1 = -1;
    for (int y = static_cast<int>(area.position.y); y < static_cast<int>(area.end().y); ++y) {
        for (int x = static_cast<int>(area.position.x); x < static_cast<int>(area.end().x); ++x) {
            // Green alone is enough for light text on black, and the threshold leaves out faint
            // pixels at the glyph edges.
            if (image.pixel(x, y).g > 0.3f) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) {
        return {};
    }
    // Both bounds are lit pixels themselves, hence the added one: columns 5 to 9 are 5 pixels
    // wide.
    return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
            static_cast<float>(y1 - y0 + 1)};
}

}  // namespace

TEST(LabelTest, AlignsItsBlockInsideItsRectangleAndSpacesItsLines) {
    struct Case {
        HorizontalAlignment h;
        VerticalAlignment v;
    };
    const Case cases[] = {
        {HorizontalAlignment::LEFT, VerticalAlignment::TOP},
        {HorizontalAlignment::CENTER, VerticalAlignment::CENTER},
        {HorizontalAlignment::RIGHT, VerticalAlignment::BOTTOM},
    };
    const Rect2 area{100, 100, 400, 200};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.h));
        // A fresh viewport for each case keeps the text of the previous label out of the captured
        // picture.
        testing::HeadlessViewport viewport;
        ASSERT_TRUE(viewport.has_window());
        auto* label = viewport.root().make_child<Label>("Mid");
        label->set_horizontal_alignment(c.h);
        label->set_vertical_alignment(c.v);
        label->set_rect(area);
        viewport.step();
        Rect2 ink = ink_box(viewport.capture(), area);
        ASSERT_TRUE(ink.has_area());
        float left_gap = ink.position.x - area.position.x;
        float right_gap = area.end().x - ink.end().x;
        float top_gap = ink.position.y - area.position.y;
        float bottom_gap = area.end().y - ink.end().y;
        // Glyphs sit a few pixels inside their line box: side bearings, ascent and descent.
        switch (c.h) {
            case HorizontalAlignment::LEFT:
                EXPECT_LT(left_gap, 4);
                break;
            case HorizontalAlignment::CENTER:
                EXPECT_NEAR(left_gap, right_gap, 3);
                break;
            case HorizontalAlignment::RIGHT:
                EXPECT_LT(right_gap, 4);
                break;
        }
        switch (c.v) {
            case VerticalAlignment::TOP:
                EXPECT_LT(top_gap, 8);
                break;
            case VerticalAlignment::CENTER:
                EXPECT_NEAR(top_gap, bottom_gap, 8);
                break;
            case VerticalAlignment::BOTTOM:
                EXPECT_LT(bottom_gap, 8);
                break;
        }
    }

    // Two lines of the same word: the theme's line spacing moves the second one down by that much.
    auto second_line_top = [&](int spacing) {
        testing::HeadlessViewport viewport;
        // ASSERT_TRUE returns without a value and so cannot be used in a lambda that returns a
        // float.
        EXPECT_TRUE(viewport.has_window());
        auto* label = viewport.root().make_child<Label>("Mid\nMid");
        label->add_theme_constant_override("line_spacing", spacing);
        label->set_rect(area);
        viewport.step();
        Image image = viewport.capture();
        // The search stops after one font height so that it finds the first line alone. If its ink
        // has y 105 and height 10, it ends at 115, and the second search starts at 116, below
        // every pixel of the first line.
        Rect2 first = ink_box(image, {area.position, {area.size.x, label->sized_font()->height()}});
        float below_first = first.end().y + 1.0f;
        return ink_box(image, {area.position.x, below_first, area.size.x, area.end().y - below_first}).position.y;
    };
    // Both lines hold the same word, so the offset of its ink inside the line box cancels out in
    // the difference and only the spacing remains.
    EXPECT_FLOAT_EQ(second_line_top(20) - second_line_top(0), 20);
}

}  // namespace quennor::engine

namespace quennor::engine {

TEST(LabelTest, TabStopsAndTheEllipsisOfAVeryLongLine) {
    testing::HeadlessViewport viewport(false);
    auto* tabbed = viewport.root().make_child<Label>("a\tb");
    tabbed->set_tab_stop(120);
    auto font = tabbed->sized_font();
    // "a" ends before 120, so the tab moves on to the stop itself and "b" starts there; the width
    // of "a" does not count.
    EXPECT_EQ(tabbed->combined_minimum_size().x, std::ceil(120 + font->string_width("b")));

    // A line thousands of letters long is cut where the ellipsis still fits, and one more letter would not.
    std::string long_line;
    for (int i = 0; i < 3000; ++i) {
        long_line += static_cast<char>('a' + i % 26);
    }
    auto* cut = viewport.root().make_child<Label>(long_line);
    cut->set_text_overrun(TextOverrun::ELLIPSIS);
    for (int step = 0; step < 40; ++step) {
        // The widths run from 1 to 508 in steps of 13, so the cut is tried from almost no room up
        // to many letters.
        float width = 1.0f + 13.0f * static_cast<float>(step);
        SCOPED_TRACE(width);
        cut->set_rect({0, 0, width, 40});
        viewport.step();
        std::vector<std::string> lines = cut->shown_lines();
        ASSERT_EQ(lines.size(), 1u);
        const std::string& shown = lines[0];
        ASSERT_TRUE(shown.ends_with(Label::ELLIPSIS));
        std::string kept = shown.substr(0, shown.size() - Label::ELLIPSIS.size());
        EXPECT_EQ(kept, long_line.substr(0, kept.size()));
        // When no letter is kept, the ellipsis is shown even if it is wider than the label, so the
        // upper bound applies only when some text remains.
        if (!kept.empty()) {
            EXPECT_LE(font->string_width(shown), width);
        }
        // The kept text must also be the longest possible: one more letter with the ellipsis would
        // overflow. Adding 1 to the size adds a whole letter because the line is plain ASCII.
        EXPECT_GT(font->string_width(long_line.substr(0, kept.size() + 1) + std::string(Label::ELLIPSIS)), width);
    }
}

}  // namespace quennor::engine
