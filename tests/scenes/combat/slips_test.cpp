/*
 * Covers the fight's text slips, the turn ledger built from them, the narration, the survive box
 * and the survey chain. Text widths are measured with the theme's own font and margins come from
 * the kit tokens, so the expectations follow the theme. The ledger, narration and survive box are
 * filled through their calls and read back as text, sizes and states. The chain is checked through
 * the points and dashes it computes, the last time with a malformed token.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/font.h"
#include "engine/label.h"
#include "engine/text_metrics.h"
#include "platform/log.h"
#include "scenes/combat/narration_slip.h"
#include "scenes/combat/paper_slip.h"
#include "scenes/combat/survey_chain.h"
#include "scenes/combat/survive_box.h"
#include "scenes/combat/turn_ledger.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/theme_tokens.h"
#include "tests/scenes/common/kit_fixture.h"
#include "tests/support/headless_viewport.h"

namespace quennor {

namespace {

using engine::Vec2;

// Measures the text as one unwrapped line, at the body size and in the weight that PaperSlip uses
// for its bold lead or its plain rest. Expected widths built from this stay right when the font
// changes.
float body_width(const std::string& text, bool bold) {
    ThemeTokens* tokens = ThemeTokens::shared();
    auto font = tokens->font("body", bold ? PaperSlip::BOLD_WEIGHT : ThemeTokens::REGULAR_WEIGHT);
    return font->with_size(kit::style("body").size)->string_width(text);
}

// The padding token is for one side, so the total is doubled: (8, 4) would give (16, 8).
Vec2 paper_margins() {
    Vec2 padding = kit::pair("combat/hint_padding");
    return padding * 2.0f;
}

}  // namespace

TEST(PaperSlipTest, SizesItselfFromItsOwnWordWrap) {
    testing::HeadlessViewport viewport(false);
    auto* slip = viewport.root().make_child<PaperSlip>();
    float line = static_cast<float>(kit::style("body").line);

    // Empty words: hidden, one line high.
    EXPECT_FALSE(slip->is_visible());
    // Though hidden, the empty slip has the height of one line plus both margins, not zero.
    EXPECT_EQ(slip->slip_size().y, line + paper_margins().y);

    // Width 0: one line as wide as the words.
    slip->show_words("Release", "to play on Grief");
    EXPECT_TRUE(slip->is_visible());
    EXPECT_EQ(slip->text(), "Release to play on Grief");
    // The joining space is measured with the plain run, since only the lead is bold. Rounding up
    // and adding a pixel leaves room so that a fraction cannot push the last word onto a second
    // line.
    float words = std::ceil(body_width("Release", true) + body_width(" to play on Grief", false)) + 1.0f;
    EXPECT_NEAR(slip->slip_size().x, words + paper_margins().x, 1.0f);
    EXPECT_EQ(slip->slip_size().y, line + paper_margins().y);

    // A two-word bold lead counts bold in the wrap: a width that holds the words set plain, not bold.
    std::string text = "Hold fast";
    float plain = body_width("Hold fast", false);
    float bold = body_width("Hold fast", true);
    // The next checks need a width between the two, which exists only if bold is really wider.
    ASSERT_LT(plain, bold);
    // Halfway between: if plain took 60 and bold 66, the room would be 63, enough for the first
    // and too little for the second.
    float room = (plain + bold) / 2.0f;
    EXPECT_EQ(PaperSlip::own_line_count(text, 0, room), 1) << "plain, the two words fit one line";
    // The second argument is the number of leading words set in bold.
    EXPECT_EQ(PaperSlip::own_line_count(text, 2, room), 2) << "as a two-word bold lead they do not";
    EXPECT_EQ(PaperSlip::own_line_count(text, 1, room), 1) << "only the lead's words are bold";
    // A single word wider than the width stands alone, unsplit.
    EXPECT_EQ(PaperSlip::own_line_count("Indescribable", 0, 10.0f), 1);
    // A no-break space joins words.
    EXPECT_EQ(PaperSlip::own_line_count("a\u00a0b\u00a0c\u00a0d", 0, 1.0f), 1);
    // The same four letters with ordinary spaces: at one pixel wide, each word takes a line of its
    // own.
    EXPECT_EQ(PaperSlip::own_line_count("a b c d", 0, 1.0f), 4);
}

TEST(PaperSlipTest, ShowsBracketsAsTyped) {
    testing::HeadlessViewport viewport(false);
    auto* slip = viewport.root().make_child<PaperSlip>();
    // These look like markup tags, so a label that parsed markup would swallow them. Both the
    // label's shown text and the slip's own text are checked.
    slip->show_words("[b]Grief[/b]", "takes [lb] 3");
    EXPECT_EQ(slip->words().shown_text(), "[b]Grief[/b] takes [lb] 3");
    EXPECT_EQ(slip->text(), "[b]Grief[/b] takes [lb] 3");
}

TEST(PaperSlipTest, ChipIsAlwaysItsHeightAndChipSizeRestoresTheLook) {
    testing::HeadlessViewport viewport(false);
    auto* slip = viewport.root().make_child<PaperSlip>(240.0f);
    slip->show_words("Release above the line", "to play Strike, and then some more words to wrap");
    // Kept from before chip_size() is called. That call reports the size the words would have as a
    // chip and must leave look, width and size as they were.
    Vec2 paper = slip->slip_size();
    EXPECT_GT(slip->line_count(), 1);
    Vec2 chip = slip->chip_size();
    EXPECT_EQ(chip.y, kit::measure("play_line/label_height"));
    EXPECT_FALSE(slip->chip());
    EXPECT_FALSE(slip->bare());
    EXPECT_EQ(slip->slip_width(), 240.0f);
    EXPECT_EQ(slip->slip_size(), paper);

    // The words that wrapped to several lines as paper now get the chip's fixed height.
    slip->set_chip(true);
    EXPECT_TRUE(slip->bare());
    EXPECT_EQ(slip->slip_size().y, kit::measure("play_line/label_height"));
    EXPECT_EQ(slip->colour(), kit::colour_at("play_line/label_text"));
    // Leaving the chip does not bring the paper back: the slip stays bare and takes the light text
    // colour instead of the chip's.
    slip->set_chip(false);
    EXPECT_TRUE(slip->bare()) << "leaving the chip keeps the slip bare";
    EXPECT_EQ(slip->colour(), kit::colour("paper-100"));
}

TEST(TurnLedgerTest, HeadingsNeverBreakTheHeadAndMakeRoomForTheRing) {
    testing::HeadlessViewport viewport(false);
    auto* ledger = viewport.root().make_child<TurnLedger>(200.0f);
    EXPECT_EQ(ledger->accessible_name(), TurnLedger::ROLE);
    EXPECT_FALSE(ledger->is_visible());

    // begin starts a heading and add_row puts a row under it. Head and detail are joined by a
    // middle dot; with an empty detail, as for "Wight", the dot is left out too.
    ledger->begin("Grief Shape", "Horror 12");
    ledger->add_row("icon_sanity", "Sanity", "30\u00a0\u2192\u00a018\u00a0(\u221212)");
    ledger->begin("Wight", "");
    EXPECT_TRUE(ledger->is_visible());
    EXPECT_EQ(ledger->text(), "Grief Shape \u00b7 Horror 12\nSanity 30\u00a0\u2192\u00a018\u00a0(\u221212)\nWight");
    ASSERT_EQ(ledger->lines().size(), 3U);
    EXPECT_EQ(ledger->rules().size(), 2U);
    // text() keeps ordinary spaces, but the drawn line has no-break spaces before the dot and
    // between "Horror" and "12". A wrap can therefore not begin a line with the dot or part the
    // number from its word.
    EXPECT_EQ(ledger->lines()[0]->rest(), "Grief Shape\u00a0\u00b7 Horror\u00a012");

    // The width of a row, which the ring does not change, serves as the full width to compare
    // with.
    float inner = ledger->lines()[1]->slip_width();
    ledger->set_ring_side(TurnLedger::RingSide::LEFT);
    float room = ledger->ring_room();
    EXPECT_GT(room, 0.0f);
    // On the left the heading is both narrowed and moved by the ring's room. On the right it is
    // only narrowed and starts at 0 again.
    EXPECT_FLOAT_EQ(ledger->lines()[0]->slip_width(), inner - room);
    EXPECT_FLOAT_EQ(ledger->lines()[0]->position().x, room);
    EXPECT_FLOAT_EQ(ledger->lines()[1]->position().x, 0.0f) << "rows below are not moved";
    ledger->set_ring_side(TurnLedger::RingSide::RIGHT);
    EXPECT_FLOAT_EQ(ledger->lines()[0]->position().x, 0.0f);
    EXPECT_FLOAT_EQ(ledger->lines()[0]->slip_width(), inner - room);
    Vec2 inset = kit::pair("combat/chain/ledger_to_inset");
    // How far the ring reaches in: the inset, the radius, half the stroke that lies outside the
    // radius, the outline and the gap.
    float reach = inset.x + kit::measure("combat/chain/ring_radius") + kit::measure("combat/chain/ring_width") / 2.0f +
                  kit::measure("combat/chain/ring_outline") + kit::measure("combat/chain/ledger_ring_gap");
    // The slip's padding already covers part of the reach, so only the rest is needed. If the
    // padding covers it all, the room is 0 and not negative.
    EXPECT_FLOAT_EQ(room, std::max(reach - kit::pair("combat/hint_padding").x, 0.0f));

    ledger->clear();
    EXPECT_FALSE(ledger->is_visible());
    EXPECT_EQ(ledger->text(), "");
    // clear also forgets the ring's side, so the next headings start at full width until a side is
    // set again.
    EXPECT_EQ(ledger->ring_side(), TurnLedger::RingSide::NONE);
}

TEST(NarrationSlipTest, OneLongLineSetsTheStyleAndSizeForTheFight) {
    testing::HeadlessViewport viewport(false);
    auto* slip = viewport.root().make_child<NarrationSlip>();
    slip->place({0, 0}, 300.0f);
    // reserve is given the fight's lines before one is shown, and the whole set decides the style
    // and the height. These two short lines allow the hand style.
    slip->reserve({"The reeds lean in.", "It is closer now."});
    slip->show_line("The reeds lean in.");
    EXPECT_EQ(slip->style(), NarrationSlip::HAND_STYLE);
    float short_height = slip->size().y;

    std::string long_line =
        "The water has risen over the causeway and the lamps go out one by one, and something that was never a "
        "man walks where the path used to be.";
    slip->reserve({"The reeds lean in.", long_line});
    // The same short line as before, but now reserved beside a long one: it takes the body style
    // and the greater height although its own words have not changed.
    slip->show_line("The reeds lean in.");
    EXPECT_EQ(slip->style(), NarrationSlip::BODY_STYLE) << "every line of the fight in the body style";
    float tall = slip->size().y;
    EXPECT_GT(tall, short_height);
    slip->show_line("");
    EXPECT_EQ(slip->size().y, tall) << "a turn beyond the lines keeps the size";
    EXPECT_EQ(slip->text(), "");
    EXPECT_TRUE(slip->torn_foot());

    // A width below the margins still gives the text one pixel.
    slip->place({0, 0}, 4.0f);
    // Taking the margins from a width of 4 leaves nothing or less, so the label's width is held at
    // 1 or more.
    EXPECT_GE(slip->label().custom_minimum_size().x, 1.0f);
}

TEST(SurviveBoxTest, MarksDoneCurrentAndComingTurns) {
    testing::HeadlessViewport viewport(false);
    auto* box = viewport.root().make_child<SurviveBox>();
    struct Case {
        int turn, total;
        const char* title;
        std::vector<std::string> states;
    };
    // The turn is held between 1 and the total: 0 reads as 1, and 7 of 3 as 3. With a total of 0
    // the lower bound wins, so the title says turn 1 but there are no boxes.
    const Case cases[] = {
        {2, 3, "Turn 2 of 3", {"done", "current", "future"}},
        {0, 3, "Turn 1 of 3", {"current", "future", "future"}},
        {7, 3, "Turn 3 of 3", {"done", "done", "current"}},
        {1, 0, "Turn 1 of 0", {}},
        {2, 2, "Turn 2 of 2", {"done", "current"}},
    };
    for (const Case& c : cases) {
        // One box is reused for all the cases, so its states must be rebuilt as the total goes
        // from 3 to 0 and then to 2.
        box->show_turns(c.turn, c.total);
        EXPECT_EQ(box->title_words(), c.title);
        EXPECT_EQ(box->box_states(), c.states) << c.title;
    }
    box->show_turns(2, 3);
    EXPECT_EQ(box->accessible_name(), "Survive: turn 2 of 3");
    // The drawn caption is in capitals, while the accessible name keeps "Survive" in ordinary
    // case.
    EXPECT_EQ(box->caption().shown_text(), "SURVIVE");
}

TEST(SurveyChainTest, CurvesByTheLiftAndWalksItsDashes) {
    testing::HeadlessViewport viewport(false);
    auto* chain = viewport.root().make_child<SurveyChain>();
    // The third argument is the lift; with 0 the curve is the straight line between its ends.
    chain->set_ends({0, 100}, {200, 100}, 0.0f);
    std::vector<Vec2> points = chain->curve_points();
    // Both ends count as points, so there is one more point than there are segments.
    ASSERT_EQ(points.size(), static_cast<std::size_t>(SurveyChain::SEGMENTS + 1));
    for (Vec2 p : points) {
        EXPECT_FLOAT_EQ(p.y, 100.0f) << "level ends without lift: straight";
    }
    chain->set_ends({0, 100}, {0, 100}, 40.0f);
    // Both ends lie at y 100 and y grows downwards, so a lift of 40 puts the middle at 100 - 40/2
    // = 80.
    EXPECT_FLOAT_EQ(chain->point_at(0.5f).y, 80.0f) << "equal ends rise by half the lift at the middle";
    EXPECT_EQ(chain->curve_points().back(), (Vec2{0, 100}));

    // Shorter than one pitch: one dash, from the start.
    Vec2 dots = kit::pair("combat/chain/dots");
    // One pitch is the sum of the pair, and the ends are set half a pitch apart.
    chain->set_ends({10, 10}, {10 + (dots.x + dots.y) / 2.0f, 10}, 0.0f);
    auto dashes = chain->dashes();
    ASSERT_EQ(dashes.size(), 1U);
    EXPECT_EQ(dashes[0].first, (Vec2{10, 10}));
    chain->set_ends({0, 0}, {10.0f * (dots.x + dots.y), 0}, 0.0f);
    // Over ten pitches dashes start at 0, 1 and so on up to 10, which makes 11; the last starts at
    // the end itself.
    EXPECT_EQ(chain->dashes().size(), 11U) << "a dash at every pitch up to the end";
}

// A pitch of zero would never advance the walk: the chain draws its stroke and ring and no dots.
TEST(SurveyChainTest, AZeroPitchDrawsNoDots) {
    // The edit and the capture precede the chain, so it reads the zero pair and its report is
    // caught.
    testing::KitTokens tokens([](Json& doc) { doc["components"]["combat"]["chain"]["dots"] = {0, 0}; });
    log::Capture capture;
    testing::HeadlessViewport viewport(true);
    auto* chain = viewport.root().make_child<SurveyChain>();
    chain->set_ends({20, 20}, {300, 200}, 60.0f);
    EXPECT_TRUE(chain->dashes().empty());
    // Runs frames with the zero pitch in force; a walk that never advanced would hang here.
    viewport.step(2);
    bool reported = false;
    for (const std::string& line : capture.err()) {
        reported = reported || line == "theme tokens: malformed components/combat/chain/dots";
    }
    EXPECT_TRUE(reported);
}

}  // namespace quennor
