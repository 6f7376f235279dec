/*
 * Checks fonts, the layouts made from them, and upper-casing. A font is loaded from a path and
 * size, and the with_ calls derive others from it while the original stays usable for comparison.
 * Widths are mostly compared with other measured widths instead of fixed numbers, so the cases
 * depend little on the font files' exact metrics. Layouts come from a cache shared by all fonts,
 * which matters to the test that counts its entries.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/font.h"
#include "engine/font_face.h"
#include "engine/text_case.h"
#include "engine/text_layout.h"
#include "platform/log.h"

namespace quennor::engine {

namespace {
// The tests need this family to have tabular figures and a Bold file beside it.
constexpr const char* CASLON = "pkg://assets/fonts/librecaslontext/LibreCaslonText-VF.ttf";
// The counterpart: no Bold file, and no glyphs for the arrow and the minus sign.
constexpr const char* FELL = "pkg://assets/fonts/imfellenglish/IMFeENit28P.ttf";
constexpr const char* FAMILIES[] = {
    "pkg://assets/fonts/imfellenglishsc/IMFeENsc28P.ttf", FELL, CASLON,
    "pkg://assets/fonts/shadowsintolight/ShadowsIntoLight.ttf",
    "pkg://assets/fonts/specialelite/SpecialElite-Regular.ttf",
};
}  // namespace

TEST(FontTest, LoadsEveryFamilyWithMetrics) {
    for (const char* path : FAMILIES) {
        auto font = Font::load(path, 20);
        // Fatal, since the checks below dereference the font.
        ASSERT_NE(font, nullptr) << path;
        EXPECT_GT(font->ascent(), 10.0f) << path;
        EXPECT_GT(font->descent(), 0.0f) << path;
        EXPECT_FLOAT_EQ(font->height(), font->ascent() + font->descent());
        EXPECT_GT(font->string_width("Lantern"), 30.0f) << path;
        // Twice the size gives about twice the width; two pixels of slack are allowed.
        EXPECT_NEAR(font->with_size(40)->string_width("Lantern"), 2 * font->string_width("Lantern"), 2.0f);
    }
}

TEST(FontTest, MissingFileIsAnErrorLineAndNoFont) {
    // In place before the load, so that the error line is captured.
    log::Capture capture;
    EXPECT_EQ(Font::load("pkg://assets/fonts/none/Missing.ttf"), nullptr);
    EXPECT_EQ(capture.err(), (std::vector<std::string>{"FontFace: cannot read pkg://assets/fonts/none/Missing.ttf"}));
}

TEST(FontTest, WeightAboveFiveHundredTakesTheBoldFileBeside) {
    auto regular = Font::load(CASLON, 18);
    // With no weight axis to turn, a bolder weight has to come from another file.
    EXPECT_FALSE(regular->face()->has_weight_axis());
    auto bold = regular->with_weight(700);
    EXPECT_EQ(bold->face()->path(), "pkg://assets/fonts/librecaslontext/LibreCaslonText-Bold.ttf");
    // 500 itself still keeps the regular face; the change comes only above it.
    EXPECT_EQ(regular->with_weight(500)->face(), regular->face());
    EXPECT_GT(bold->string_width("Draw three cards"), regular->string_width("Draw three cards"));
    // A family without a Bold file keeps its face.
    auto fell = Font::load(FELL, 18);
    EXPECT_EQ(fell->with_weight(700)->face(), fell->face());
}

TEST(FontTest, TabularFiguresAndGlyphSpacingChangeAdvances) {
    auto font = Font::load(CASLON, 20);
    // Without the feature in the font, the comparisons below would mean nothing.
    ASSERT_TRUE(font->face()->has_feature("tnum"));
    auto tabular = font->with_features({"tnum"});
    EXPECT_FLOAT_EQ(tabular->string_width("1"), tabular->string_width("0"));
    // Shows that the feature changes anything at all: the font's default figures give another
    // width.
    EXPECT_NE(font->string_width("1111"), tabular->string_width("1111"));
    // The last glyph gets its spacing too: 5 × 3 = 15, where counting only the gaps would give 12.
    auto spaced = font->with_spacing(3);
    // Added after each of the five glyphs.
    EXPECT_NEAR(spaced->string_width("cards"), font->string_width("cards") + 15.0f, 0.01f);
}

TEST(FontTest, MissingCodePointsComeFromTheFallbackFace) {
    auto fell = Font::load(FELL, 20);
    // The precondition of the test: if the face had the arrow itself, the fallback would never be
    // asked.
    ASSERT_FALSE(fell->face()->has_code_point(U'\u2192'));
    ASSERT_FALSE(fell->face()->has_code_point(U'\u2212'));
    for (char32_t cp : {U'\u2212', U'\u00d7', U'\u2192', U'\u00b7'}) {
        EXPECT_TRUE(fell->face()->has_code_point(cp) || FontFace::fallback()->has_code_point(cp)) << static_cast<std::uint32_t>(cp);
    }
    auto layout = fell->layout("12 \u2192 9");
    ASSERT_EQ(layout->line_count(), 1);
    bool from_fallback = false;
    for (const auto& glyph : layout->lines()[0].glyphs) {
        // Glyph 0 is what a font draws for a character it lacks.
        EXPECT_NE(glyph.glyph, 0u) << "a glyph drew as the empty box";
        // One glyph from the fallback is enough, as the digits may come from the font's own face.
        from_fallback = from_fallback || glyph.face == FontFace::fallback().get();
    }
    EXPECT_TRUE(from_fallback);
}

TEST(TextLayoutTest, WrapsByWordsThenInsideLongWordsAndAtLineFeeds) {
    auto font = Font::load(CASLON, 16);
    float word = font->string_width("lantern");
    // The space is measured between two words, as it occurs in the texts below.
    float space = font->string_width("lantern lantern") - 2 * word;
    struct Case {
        std::string text;
        // Zero means no limit: three words at width 0 stay on one line.
        float width;
        int lines;
    };
    // The extra pixel keeps rounding from pushing a word that just fits to the next line. Empty
    // text has no lines at all, while a line feed at the end opens a second, empty one.
    const Case cases[] = {
        {"", 100, 0},
        {"lantern", 0, 1},
        {"lantern lantern lantern", 0, 1},
        {"lantern lantern lantern", word * 2 + space + 1, 2},
        {"lantern lantern lantern", word + 1, 3},
        {"lantern\nlantern", 1000, 2},
        {"lantern\n", 1000, 2},
        {"lanternlanternlantern", word + 1, 3},
    };
    for (const auto& c : cases) {
        auto layout = font->layout(c.text, c.width);
        EXPECT_EQ(layout->line_count(), c.lines) << c.text << " at " << c.width;
        // The count asked of the font directly must agree with the layout's.
        EXPECT_EQ(font->line_count(c.text, c.width), c.lines);
        EXPECT_FLOAT_EQ(layout->size().y, static_cast<float>(c.lines) * font->height());
        if (c.width > 0) {
            for (const auto& line : layout->lines()) {
                EXPECT_LE(line.width, c.width) << c.text;
            }
        }
    }
    // Lines keep their text, spaces trimmed at the break.
    auto layout = font->layout("lantern lantern lantern", word + 1);
    // A line's begin and end are byte offsets into this text, end exclusive. The range still holds
    // the space at the break, but the line's width leaves it out and equals the bare word.
    const std::string& text = layout->text();
    EXPECT_EQ(text.substr(layout->lines()[1].begin, layout->lines()[1].end - layout->lines()[1].begin), "lantern ");
    EXPECT_FLOAT_EQ(layout->lines()[1].width, word);
}

TEST(TextLayoutTest, IsCachedByTextFontAndWidth) {
    // The cache outlives single tests, so it is emptied before its entries are counted.
    TextLayout::clear_cache();
    auto font = Font::load(CASLON, 16);
    auto a = font->layout("Seal the door", 80);
    EXPECT_EQ(font->layout("Seal the door", 80), a);
    EXPECT_NE(font->layout("Seal the door", 81), a);
    EXPECT_NE(font->with_size(17)->layout("Seal the door", 80), a);
    // Widths 80 and 81 and size 17 make three entries; the repeated request added none.
    EXPECT_EQ(TextLayout::cache_size(), 3u);
}

TEST(TextLayoutTest, TabsMoveToTheNextStopAndDrawNothing) {
    auto font = Font::load(CASLON, 16);
    float a = font->string_width("a");
    float wide = font->string_width("lantern");
    // The case with "lantern" before the tab expects the stop at 100, which holds only if the word
    // ends between 50 and 100.
    ASSERT_GT(wide, 50.0f);
    ASSERT_LT(wide, 100.0f);
    struct Case {
        std::string text;
        // Zero picks the default stop, the width of four spaces; the last case gets a space as "x
        // x" less "xx".
        float tab_stop;
        float b_at;  // the pen position of the last glyph, the "b"
    };
    const Case cases[] = {
        {"a\tb", 50, 50},
        {"\tb", 50, 50},
        {"a\t\tb", 50, 100},
        {"lantern\tb", 50, 100},  // past the first stop: the next one
        {"a\tb", 0, 4 * (font->string_width("x x") - font->string_width("xx"))},
    };
    for (const Case& c : cases) {
        auto layout = font->layout(c.text, 0.0f, c.tab_stop);
        ASSERT_EQ(layout->line_count(), 1) << c.text;
        const auto& glyphs = layout->lines()[0].glyphs;
        ASSERT_FALSE(glyphs.empty());
        EXPECT_NEAR(glyphs.back().position.x, c.b_at, 0.01f) << c.text;
        EXPECT_NEAR(layout->size().x, c.b_at + font->string_width("b"), 0.01f) << c.text;
    }
    EXPECT_EQ(font->layout("a\tb", 0.0f, 50)->lines()[0].glyphs.size(), 2u) << "the tab has no glyph";
    EXPECT_NE(font->layout("a\tb", 0.0f, 50), font->layout("a\tb", 0.0f, 60)) << "cached apart by tab stop";
    // A tab's room counts when wrapping: the word after it goes to the next line.
    auto wrapped = font->layout("a\tlantern", a + 60, 50);
    EXPECT_EQ(wrapped->line_count(), 2);
}

TEST(TextCaseTest, UpperCasesUnicode) {
    EXPECT_EQ(text_case::to_upper("end turn"), "END TURN");
    // One letter can become two, so the result may be longer than the input.
    EXPECT_EQ(text_case::to_upper("\u00e9tude stra\u00dfe"), "\u00c9TUDE STRASSE");
    EXPECT_EQ(text_case::to_upper(""), "");
    // Bytes that are not valid UTF-8 return the whole text unchanged, its plain letters included.
    // The space after the escape matters: a hex digit there would be read as part of it.
    EXPECT_EQ(text_case::to_upper("bad \xff byte"), "bad \xff byte");
}

}  // namespace quennor::engine
