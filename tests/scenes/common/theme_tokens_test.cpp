/*
 * Builds ThemeTokens from the packaged document with small edits and checks what it answers for
 * colours, type styles, fonts, rules, shadows and raw paths. Missing or malformed entries must
 * give a harmless value and a log line. The expected lines are mostly compared as whole lists, so
 * the number and order of the lookups before such a check matter. Edits made through tokens_with
 * stay in that one object, while the last two tests work on the shared tokens that the drawing
 * code reads.
 */
#include "scenes/common/theme_tokens.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/font.h"
#include "engine/font_face.h"
#include "platform/files.h"
#include "platform/log.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/paper_ticket_style_box.h"
#include "engine/material.h"
#include "tests/scenes/common/kit_fixture.h"
#include "tests/support/packaged_root.h"
#include "tests/support/temp_dir.h"

namespace quennor {

namespace {

// Starts from the packaged document at each call and applies the change before parsing, so a test
// names just the entries it cares about and the rest stays valid.
std::unique_ptr<ThemeTokens> tokens_with(const std::function<void(Json&)>& change) {
    Json document = testing::KitTokens::packaged_document();
    change(document);
    return ThemeTokens::from_json(std::move(document));
}

}  // namespace

TEST(ThemeTokensTest, SemanticColoursFollowTheirColourAndAMissingOneIsMagentaWithItsLine) {
    // The semantic name exists but points at a colour that does not, a different failure from an
    // unknown semantic name.
    auto tokens = tokens_with([](Json& d) { d["semantic"]["text.ghost"] = "ink-missing"; });
    log::Capture capture;
    EXPECT_EQ(tokens->semantic("text.primary"), tokens->colour(tokens->semantic_reference("text.primary")));
    EXPECT_EQ(tokens->semantic("text.ghost"), ThemeTokens::MAGENTA);
    EXPECT_EQ(tokens->semantic("no.such"), ThemeTokens::MAGENTA);
    EXPECT_EQ(tokens->semantic_reference("no.such"), "");
    // Two lines for the two failures: the first names the missing colour and not the semantic
    // entry that led to it. Asking semantic_reference for the same unknown name added no line of
    // its own.
    EXPECT_EQ(capture.err(), (std::vector<std::string>{"theme tokens: unknown colour ink-missing",
                                                       "theme tokens: unknown semantic colour no.such"}));
}

TEST(ThemeTokensTest, TypeStylesTakeWeightTrackingAndCapsWithDefaults) {
    auto tokens = tokens_with([](Json& d) {
        // Tracking is given in em and stored in whole pixels: 0.05 * 18 = 0.9, which rounds to 1.
        d["type_scale"]["tracked"] = {{"font", "typewriter"}, {"size", 18}, {"line", 22}, {"tracking_em", 0.05}};
    });
    const TypeStyle& plain = tokens->type_style("body");
    EXPECT_EQ(plain.weight, 400);
    EXPECT_EQ(plain.tracking, 0);
    EXPECT_FALSE(plain.caps);
    EXPECT_EQ(plain.font, tokens->font("body"));
    // Compares addresses: a second request returns the same object, not an equal copy.
    EXPECT_EQ(&tokens->type_style("body"), &plain);

    const TypeStyle& tracked = tokens->type_style("tracked");
    EXPECT_EQ(tracked.tracking, 1);
    ASSERT_NE(tracked.font, nullptr);
    EXPECT_EQ(tracked.font->glyph_spacing(), 1);

    const TypeStyle& numeral = tokens->type_style("numeral");
    EXPECT_EQ(numeral.weight, 700);
    // The weight must reach the font itself and not just be recorded in the style.
    EXPECT_EQ(numeral.font->weight(), 700);
    EXPECT_TRUE(tokens->type_style("label").caps);

    // Opened this late so that it holds the line of the unknown style alone. That lookup returns
    // an empty style, since a reference cannot be null.
    log::Capture capture;
    EXPECT_TRUE(tokens->type_style("nope").empty());
    EXPECT_EQ(capture.err(), std::vector<std::string>{"theme tokens: unknown type style nope"});
}

TEST(ThemeTokensTest, FontsResolveFacesWeightsAndFallbacks) {
    auto tokens = tokens_with([](Json& d) {
        // A known role whose family has no font file, as opposed to "ghost" below, which is no
        // role at all.
        d["fonts"]["stray"] = {{"family", "Nobody Sans"}};
        d["fonts"]["fell"] = {{"family", "IM Fell English"}};
    });
    auto regular = tokens->font("body");
    auto bold = tokens->font("body", 700);
    ASSERT_NE(regular, nullptr);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(regular->weight(), 400);
    EXPECT_EQ(bold->weight(), 700);
    // Bold is drawn from a face of its own, distinct from the regular one.
    EXPECT_NE(bold->face(), regular->face());
    // Asking again for the same role and weight gives the very same font object.
    EXPECT_EQ(tokens->font("body", 700), bold);
    EXPECT_NE(tokens->font("body", 400, true)->base_face()->path().find("Italic"), std::string::npos);
    // A family with only a regular face answers italic requests with it, and the other way round.
    EXPECT_NE(tokens->font("typewriter", 400, true)->base_face()->path().find("SpecialElite"), std::string::npos);
    EXPECT_NE(tokens->font("fell")->base_face()->path().find("IMFeENit28P"), std::string::npos);

    log::Capture capture;
    // Asked twice on purpose: a failed lookup is not remembered, so it logs a line each time.
    EXPECT_EQ(tokens->font("stray"), nullptr);
    EXPECT_EQ(tokens->font("stray"), nullptr);
    EXPECT_EQ(tokens->font("ghost"), nullptr);
    EXPECT_EQ(capture.err(), (std::vector<std::string>{"theme tokens: no font file for Nobody Sans",
                                                       "theme tokens: no font file for Nobody Sans",
                                                       "theme tokens: unknown font role ghost"}));
}

TEST(ThemeTokensTest, RulesShadowsAndPaths) {
    auto tokens = tokens_with([](Json& d) {
        // The width is the leading number of a rule, and the words after it do not disturb the
        // reading.
        d["rules"]["plain"] = "1 whatever follows";
        // A dashed rule that names no dash or gap lengths reads as 0 for both.
        d["rules"]["dashed"] = "1 dashed";
        // Two shadows in one string, with stray words between them. Each is x, y, blur and colour,
        // so the first has offset (0, -3) and blur 4, the second offset (2, 5) and blur 0. Spaces
        // inside rgba are optional.
        d["elevation"]["pair"] = "0 -3 4 rgba(10, 20, 30, 0.5) and then 2 5 0 rgba(255,255,255,1)";
    });
    EXPECT_EQ(tokens->rule_width("plain"), 1);
    EXPECT_EQ(tokens->rule_width("heavy"), 3);
    DoubleRuleWidths doubled = tokens->double_rule();
    EXPECT_EQ(doubled.outer, 2);
    EXPECT_EQ(doubled.gap, 2);
    EXPECT_EQ(doubled.inner, 1);
    EXPECT_EQ(tokens->dash_pattern().dash, 0.0f);
    EXPECT_EQ(tokens->dash_pattern().gap, 0.0f);

    auto shadows = tokens->elevation("pair");
    ASSERT_EQ(shadows.size(), 2u);
    EXPECT_EQ(shadows[0].offset, engine::Vec2(0, -3));
    EXPECT_EQ(shadows[0].blur, 4);
    // Colour channels are written from 0 to 255 and scaled down, while alpha is already a share
    // from 0 to 1.
    EXPECT_FLOAT_EQ(shadows[0].colour.g, 20.0f / 255.0f);
    EXPECT_FLOAT_EQ(shadows[0].colour.a, 0.5f);
    EXPECT_EQ(shadows[1].offset, engine::Vec2(2, 5));
    EXPECT_EQ(shadows[1].colour, engine::Color(1, 1, 1, 1));

    log::Capture capture;
    ASSERT_NE(tokens->component("ticket/tilt_max_deg"), nullptr);
    // The path goes on below a plain number, which has no children, so the answer is null with a
    // line and not the number itself.
    EXPECT_EQ(tokens->component("ticket/tilt_max_deg/more"), nullptr);
    // Paths split at slashes alone, so "panel.slip" with its dot is a single key.
    EXPECT_EQ(tokens->value("panels_9slice/panel.slip/margins")->size(), 4u);
    EXPECT_EQ(capture.err(), std::vector<std::string>{"theme tokens: no token at ticket/tilt_max_deg/more"});
}

TEST(ThemeTokensTest, AFailedFirstLoadIsReadAgainAtTheNextCall) {
    testing::TempDir dir;
    {
        testing::PackagedRoot root(dir.path());
        // Has to follow the change of root: tokens loaded by an earlier test would otherwise be
        // returned and the empty directory would not be read.
        ThemeTokens::reset_shared();
        log::Capture capture;
        EXPECT_EQ(ThemeTokens::shared(), nullptr);
        EXPECT_EQ(capture.err(), std::vector<std::string>{"theme tokens: no file at pkg://data/theme_tokens.json"});
        // Valid JSON but not an object, so the load fails for another reason than the missing
        // file, and the next call has to try again.
        dir.write("data/theme_tokens.json", "[1, 2]");
        EXPECT_EQ(ThemeTokens::shared(), nullptr);
        dir.write("data/theme_tokens.json", R"({"colours": {"ink-900": "#000000"}})");
        ASSERT_NE(ThemeTokens::shared(), nullptr);
        EXPECT_EQ(ThemeTokens::shared()->colour("ink-900"), engine::Color(0, 0, 0, 1));
        // The last line is still that of the second attempt, so the load that succeeded added
        // none.
        EXPECT_EQ(capture.err().back(), "theme tokens: pkg://data/theme_tokens.json is not a JSON object");
    }
    // Runs after the packaged root is back in place. Without it later tests would get the
    // one-colour tokens written here.
    ThemeTokens::reset_shared();
}

// Gaps the token file may leave: each drawing finishes with one "malformed" line, once per process.
TEST(ThemeTokensTest, MalformedEntriesFinishWithOneLineEach) {
    // The string gives the outer width but neither gap nor inner width. The rule then reads as 0
    // in each part, not as a half-filled value.
    auto tokens = tokens_with([](Json& d) { d["rules"]["double"] = "2 outer 2"; });
    {
        log::Capture capture;
        DoubleRuleWidths doubled = tokens->double_rule();
        // A second read, to show that the complaint is not repeated.
        EXPECT_EQ(doubled.outer + doubled.gap + doubled.inner, 0);
        (void)tokens->double_rule();
        EXPECT_EQ(capture.err(), std::vector<std::string>{"theme tokens: malformed rules/double"});
    }
    testing::KitTokens broken([](Json& d) {
        // A single stop is too few for the accent, which then stays frozen but still takes the
        // stop that is there.
        d["accent_quennor"]["stops"] = Json::array({"#112233"});
        // A hatch spacing of 0, like the dash and gap of 0 below, is a step of no length: a loop
        // advancing by it would not reach the far edge, so drawing must notice it first.
        d["components"]["ticket"]["waiting"]["hatch_spacing"] = 0;
        d["rules"]["dashed"] = "1 dashed dash 0 gap 0";
    });
    log::Capture capture;
    auto material = AccentMaterial::make();
    EXPECT_EQ(std::get<bool>(*material->parameter("frozen")), true);
    EXPECT_EQ(std::get<engine::Color>(*material->parameter("stop_0")), *ThemeTokens::parse_colour("#112233"));
    auto box = PaperTicketStyleBox::for_piece("waiting");
    // Both flags are needed so that one draw reads both broken entries.
    box->hatch = true;
    box->dashed_edge = true;
    std::vector<engine::DrawCommand> commands;
    engine::Canvas canvas(commands);
    box->draw(canvas, {0, 0, 120, 40});
    EXPECT_FALSE(commands.empty());
    // The order follows the calls: the accent is read when the material is made, then the hatch
    // and the dashes while the box draws.
    EXPECT_EQ(capture.err(), (std::vector<std::string>{"theme tokens: malformed accent_quennor",
                                                       "theme tokens: malformed components/ticket/waiting/hatch_spacing",
                                                       "theme tokens: malformed rules/dashed"}));
    // Switching reduced motion off leaves a broken accent still.
    AccentMaterial::set_reduced_motion(false);
    EXPECT_EQ(std::get<bool>(*material->parameter("frozen")), true);
}

}  // namespace quennor
