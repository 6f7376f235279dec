/*
 * Checks the card face by showing it cards and reading back its labels, boxes, colours and
 * outline, with no golden picture involved. Small cards are written as JSON fields, named ones
 * come from the fixture, and the closing tests run through the packaged content. Many expected
 * places, inks and limits are read from the kit's tokens, so retuning a token moves the test along
 * with the face. One face is often shown several cards in a row and its play state carries over
 * between them, so the order of calls within a test matters.
 */
#include "scenes/common/player_card_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/data/card_data.h"
#include "core/data/card_database.h"
#include "core/data/card_validator.h"
#include "engine/image.h"
#include "engine/label.h"
#include "engine/panel_container.h"
#include "engine/texture_rect.h"
#include "platform/files.h"
#include "platform/log.h"
#include "scenes/common/card_art.h"
#include "scenes/common/drawn_control.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_texture.h"
#include "scenes/common/theme_tokens.h"
#include "tests/scenes/common/card_fixture.h"
#include "tests/support/contrast.h"

namespace quennor {

using engine::Vec2;
using State = PlayerCardView::State;

namespace {

// Takes only the fields a test cares about; the others keep their defaults, such as a cost of 1
// and the type Skill.
std::shared_ptr<const CardData> card(const std::string& fields) { return testing::loose_card(fields); }

std::shared_ptr<const CardData> content_card(const std::string& id) { return testing::kit_card(id); }

// The smallest type size the theme allows, as a float because line pitches are compared with it.
float text_floor() { return static_cast<float>(ThemeTokens::shared()->text_floor()); }

float contrast(engine::Color a, engine::Color b) { return testing::contrast_ratio(a, b); }

}  // namespace

TEST(PlayerCardViewTest, TabsTakeTheirPlaces) {
    Vec2 sanity_tab = kit::pair("player_card/sanity_tab");
    Vec2 clue_tab = kit::pair("player_card/clue_tab");
    struct Case {
        const char* what;
        const char* fields;
        bool sanity_shown;
        bool clue_shown;
        Vec2 clue_at;
        const char* seal;
    };
    // A clue cost alone moves into the sanity place; only beside a sanity cost does it use its
    // own. The seal shows a cost of 0 too, and the second case leaves the cost at its default of
    // 1.
    const Case cases[] = {
        {"clue only, at the sanity place", R"({"clue_cost": 2, "cost": 3})", false, true, sanity_tab, "3"},
        {"both", R"({"sanity_cost": 1, "clue_cost": 1})", true, true, clue_tab, "1"},
        {"none, the seal still shows 0", R"({"cost": 0})", false, false, {}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerCardView face;
        face.show_card(card(c.fields));
        EXPECT_EQ(face.sanity_label().is_visible(), c.sanity_shown);
        EXPECT_EQ(face.sanity_icon().is_visible(), c.sanity_shown);
        EXPECT_EQ(face.clue_label().is_visible(), c.clue_shown);
        EXPECT_EQ(face.seal_label().text(), c.seal);
        if (c.clue_shown) {
            EXPECT_EQ(face.clue_tab_box().position, c.clue_at);
            EXPECT_EQ(face.clue_label().position(), (c.clue_at + Vec2{24, 0}));
            // The tab grows with its number, with 24 before the label and 6 after it: a label 10
            // wide makes a tab of 40.
            EXPECT_EQ(face.clue_tab_box().size.x, 30 + face.clue_label().size().x);
        } else {
            EXPECT_FALSE(face.clue_tab_box().has_area());
        }
    }
}

TEST(PlayerCardViewTest, NamesAndTypeWords) {
    PlayerCardView face;
    // The upgraded flag adds the plus only when the name lacks one, since a card's own data may
    // already carry it.
    face.show_card(card(R"({"name": "Ward+"})"), nullptr, true);
    EXPECT_EQ(face.name_label().text(), "Ward+") << "no second +";
    face.show_card(card(R"({"name": "Ward"})"), nullptr, true);
    EXPECT_EQ(face.name_label().text(), "Ward+");
    EXPECT_TRUE(face.has_state(State::UPGRADED));
    EXPECT_EQ(face.type_label().text(), "Skill");
    // This tag replaces the type word, while the grey tag below is added after the word with a
    // middle dot.
    face.show_card(card(R"({"type": "power", "tags": ["forbidden_knowledge"]})"));
    EXPECT_EQ(face.type_label().text(), "Forbidden Knowledge");
    EXPECT_EQ(face.art().window_shape(), CardArt::WindowShape::ARCH);
    face.show_card(card(R"({"type": "attack", "tags": ["grey"]})"));
    EXPECT_EQ(face.type_label().text(), "Attack \u00b7 Grey");
    EXPECT_EQ(face.art().window_shape(), CardArt::WindowShape::STAKE);
}

TEST(PlayerCardViewTest, PlayStates) {
    PlayerCardView face;
    face.show_card(card("{}"));
    EXPECT_EQ(face.states(), std::vector<State>{State::NORMAL});
    // An empty reason still strikes the card and hatches the art; only the slip needs words to
    // appear.
    face.set_unplayable("");
    EXPECT_TRUE(face.is_struck());
    EXPECT_EQ(face.art().overlay(), CardArt::Overlay::HATCH);
    EXPECT_FALSE(face.slip().is_visible()) << "no reason, no slip";
    face.set_unplayable("Not enough Energy.");
    EXPECT_TRUE(face.slip().is_visible());
    EXPECT_EQ(face.slip_label().text(), "Not enough Energy.");
    // The constant is in degrees and the rotation in radians, hence the conversion.
    EXPECT_NEAR(face.slip().rotation(), PlayerCardView::SLIP_DEGREES * M_PI / 180.0, 1e-5);

    // Waiting takes the place of a refusal: the strike, the hatching, the slip and the stored
    // reason all go, so the face does not claim both at once.
    face.set_waiting();
    EXPECT_FALSE(face.is_struck());
    EXPECT_TRUE(face.is_waiting());
    EXPECT_EQ(face.art().overlay(), CardArt::Overlay::NONE);
    EXPECT_FALSE(face.slip().is_visible());
    EXPECT_TRUE(face.refusal().empty());
    float dim = kit::measure("player_card/waiting_dim");
    // The dim multiplies red, green and blue alike and leaves alpha at 1, so the card darkens
    // without becoming see-through.
    EXPECT_EQ(face.modulate(), (engine::Color{dim, dim, dim, 1.0f}));
    EXPECT_EQ(face.rules_label().theme_color("font_color"), kit::semantic("text.muted"));

    // Becoming playable has to undo both signs of waiting, the dim and the muted ink.
    face.set_playable(true);
    EXPECT_FALSE(face.is_waiting());
    EXPECT_EQ(face.modulate(), engine::Color::white());
    EXPECT_EQ(face.rules_label().theme_color("font_color"), kit::colour("ink-900"));
    face.set_selected(true);
    EXPECT_EQ(face.lift(), static_cast<int>(kit::number("selected_lift/player_card")));
    EXPECT_TRUE(face.brackets_shown());
    face.set_selected(false);
    EXPECT_EQ(face.lift(), 0);

    // The play state survives showing another card.
    face.set_unplayable("No.");
    face.show_card(card(R"({"name": "Other"})"));
    EXPECT_TRUE(face.is_struck());
    EXPECT_EQ(face.refusal(), "No.");

    // The muted rules ink of each kind of face.
    const std::pair<const char*, engine::Color> muted[] = {{R"({})", kit::semantic("text.muted")},
                                                           {R"({"type": "madness"})", kit::colour("sepia-300")},
                                                           {R"({"tags": ["unknowable"]})", kit::colour("sepia-300")},
                                                           {R"({"tags": ["grey"]})", kit::semantic("state.decayed.text")}};
    // The face is still refused with "No." from above, which is why each card shown here takes its
    // muted ink. Without that state the loop would read the normal ink instead.
    for (const auto& [fields, ink] : muted) {
        SCOPED_TRACE(fields);
        face.show_card(card(fields));
        EXPECT_EQ(face.rules_label().theme_color("font_color"), ink);
    }
}

TEST(PlayerCardViewTest, LongRefusalsGrowTheSlipUpward) {
    engine::Rect2 slip = kit::rect("player_card/slip");
    PlayerCardView face;
    face.show_card(card("{}"));
    face.set_unplayable("No.");
    EXPECT_EQ(face.slip().size().y, slip.size.y);
    EXPECT_EQ(face.slip().position().y + face.slip().size().y, slip.end().y);
    // The foot of the slip is fixed, so extra lines push its top up: a height growing from 30 to
    // 50 would lower y by 20.
    face.set_unplayable("You need far more Energy than you have left this turn, and a clear head besides.");
    EXPECT_GT(face.slip().size().y, slip.size.y);
    EXPECT_EQ(face.slip().position().y + face.slip().size().y, slip.end().y);

    // Short or on several lines, the turned slip leaves the name, the type line and the rules to be read.
    for (const char* reason : {"Needs 3 Clues.", "Not enough Energy: it costs 2 and you have 1 left."}) {
        face.set_unplayable(reason);
        // Half the width times the sine is how far the ends swing when the slip turns about its
        // middle; a slip 160 wide turned by 3 degrees would give about 4.2. Growing the upright
        // rectangle by that much on every side allows for the turn, so a plain overlap test will
        // do.
        float lean = face.slip().size().x / 2.0f * std::abs(std::sin(PlayerCardView::SLIP_DEGREES * M_PI / 180.0));
        engine::Rect2 drawn = face.slip().rect().grown(lean);
        for (engine::Label* words : {&face.name_label(), &face.type_label(), &face.rules_label()}) {
            EXPECT_FALSE(drawn.intersection(words->rect()).has_area()) << reason << " / " << words->text();
        }
    }
}

TEST(PlayerCardViewTest, NamesFitInOneOrTwoLines) {
    const TypeStyle& style = kit::style("card-name");
    engine::Rect2 name = kit::rect("player_card/name");
    PlayerCardView face;
    face.show_card(card(R"({"name": "Jab"})"));
    EXPECT_EQ(face.name_lines(), 1);
    EXPECT_EQ(face.name_font_size(), style.size);

    face.show_card(card(R"({"name": "The Long Walk Home Tonight"})"));
    EXPECT_EQ(face.name_lines(), 2);
    EXPECT_EQ(face.name_font_size(), static_cast<int>(text_floor()));
    EXPECT_EQ(face.name_pitch(), std::floor(name.size.y / 2));

    face.show_card(card(R"({"name": "A Very Long Name That Surely Needs Three Lines Even At The Smallest Size"})"));
    // The face counts the lines the name needs, the label those it shows. Keeping the two apart
    // lets the content tests notice a name that would be cut.
    EXPECT_GE(face.name_lines(), 3);
    EXPECT_EQ(face.name_label().visible_line_count(), 2);

    // On an accent card, and an upgraded one, the name keeps clear of the frame and ribbon.
    face.show_card(card(R"({"type": "madness", "name": "Long Whispering Name"})"), nullptr, true);
    Vec2 size = PlayerCardView::card_size();
    // At least 20 stays free between the name and the card's right edge.
    EXPECT_LE(face.name_label().position().x + face.name_label().size().x, size.x - 20);
}

TEST(PlayerCardViewTest, RulesAreSetTighterButNeverBelowTheirFontSize) {
    engine::Rect2 rules = kit::rect("player_card/rules");
    float pitch = kit::measure("player_card/rules_line");
    PlayerCardView face;
    face.show_card(card(R"({"text": "Block 5."})"));
    EXPECT_EQ(face.rules_pitch(), pitch);
    std::string longer;
    for (int i = 0; i < 30; ++i) {
        longer += "Draw a card. ";
    }
    // The text goes through Json so that its quoting is right; thirty sentences of 13 characters
    // make 390.
    face.show_card(card(Json{{"text", longer}}.dump()));
    // This first makes sure that the text is too tall at the normal pitch, or the checks below
    // would prove nothing. The lines then move closer together, but not closer than the smallest
    // type size, and the label stops at the most lines allowed.
    EXPECT_GT(static_cast<float>(face.rules_lines()) * pitch, rules.size.y);
    EXPECT_LT(face.rules_pitch(), pitch);
    EXPECT_GE(face.rules_pitch(), text_floor());
    EXPECT_EQ(face.rules_label().visible_line_count(), static_cast<int>(kit::number("player_card/rules_max_lines")));
}

TEST(PlayerCardViewTest, ConditionsCombine) {
    const CardDatabase& db = testing::kit_cards();
    PlayerCardView face;
    // Corruption is worked out with the database, so the same card looks plain when none is given.
    face.show_card(content_card("tainted"));
    EXPECT_FALSE(face.is_corrupted()) << "no database, never corrupted";
    face.show_card(content_card("tainted"), &db);
    EXPECT_TRUE(face.is_corrupted());
    EXPECT_EQ(face.type_label().text(), "Skill \u00b7 Corrupted");
    EXPECT_TRUE(face.blot().is_visible());
    EXPECT_EQ(face.art().overlay(), CardArt::Overlay::CROSS_HATCH);
    EXPECT_EQ(face.scheme().frame, kit::colour("rust-700"));

    // When both conditions hold, grey decides the paper and the type word, while corruption still
    // adds its cross hatching and blot.
    face.show_card(content_card("ashen"), &db);
    EXPECT_TRUE(face.has_state(State::GREY));
    EXPECT_TRUE(face.has_state(State::CORRUPTED));
    EXPECT_EQ(face.scheme().paper, kit::semantic("state.decayed.paper")) << "the grey scheme wins";
    EXPECT_EQ(face.type_label().text(), "Skill \u00b7 Grey");
    EXPECT_EQ(face.art().overlay(), CardArt::Overlay::CROSS_HATCH);
    EXPECT_TRUE(face.blot().is_visible());
    EXPECT_EQ(face.outline().size(), 9u) << "the torn outline";

    // Unknowable outranks madness: the face is turned down, so the art and the spiral are hidden,
    // but the accent stays.
    face.show_card(card(R"({"type": "madness", "tags": ["unknowable"]})"));
    EXPECT_TRUE(face.is_face_down());
    EXPECT_EQ(face.scheme().paper, kit::colour("desk-700"));
    EXPECT_EQ(face.type_label().text(), "Unknowable");
    EXPECT_FALSE(face.spiral().is_visible());
    EXPECT_FALSE(face.art().is_visible());
    EXPECT_TRUE(face.accent_layer().is_visible());

    face.show_card(card(R"({"tags": ["unknowable", "forbidden_knowledge"]})"));
    EXPECT_EQ(face.type_label().text(), "Unknowable");
    // Cutting each of the four corners leaves two points there, 8 in all.
    EXPECT_EQ(face.outline().size(), 8u) << "still notched";

    face.show_card(card(R"({"type": "madness"})"));
    EXPECT_TRUE(face.spiral().is_visible());
    EXPECT_EQ(face.scheme().paper, kit::colour("ink-900"));
    EXPECT_EQ(face.art().window_shape(), CardArt::WindowShape::PLATE);
    engine::Rect2 art = kit::rect("player_card/art");
    // The art gives way on both sides by the difference between the accent frame's inset and the
    // plain one's. With a difference of 3, art at 10 and 160 wide would move to 13 and become 154
    // wide.
    float narrow = kit::measure("player_card/accent_frame_inset") - kit::measure("player_card/frame_inset");
    EXPECT_EQ(face.art().position().x, art.position.x + narrow);
    EXPECT_EQ(face.art().size().x, art.size.x - 2 * narrow);
}

// The face tells the loop where its paper covers the card wholly (what drifts beneath it there is not drawn again):
// on every outline, that lies inside the outline and, on an accent card, clear of the accent's rim.
TEST(PlayerCardViewTest, TheFaceIsOpaqueOnlyInsideItsOutline) {
    const CardDatabase& db = testing::kit_cards();
    // Counts the edges crossed by a ray running right from the point; an odd count means inside.
    // In a square from 0 to 10 the point (5, 5) crosses only the right edge, so it is inside. The
    // index j trails i and starts at the last point, so the closing edge is counted too.
    auto inside = [](const std::vector<Vec2>& outline, Vec2 p) {
        bool in = false;
        for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
            const Vec2 a = outline[i];
            const Vec2 b = outline[j];
            // An edge counts only when its ends lie on different sides of the ray's height. That
            // skips level edges, so the division by b.y - a.y cannot meet 0, and it keeps a corner
            // shared by two edges from being counted wrongly.
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y)) {
                in = !in;
            }
        }
        return in;
    };
    const std::pair<std::string, std::shared_ptr<const CardData>> cards[] = {
        {"plain", content_card("tainted")},
        {"corrupted", content_card("tainted")},
        {"grey", content_card("ashen")},
        {"madness", card(R"({"type": "madness"})")},
        {"forbidden", card(R"({"tags": ["forbidden_knowledge"]})")},
    };
    // The faces' papers are opaque throughout, so their colour alone tells whether the face is.
    for (std::string_view paper : {PaperTexture::STOCK, PaperTexture::ASH}) {
        auto image = engine::Image::load_png(
            files::packaged(std::string(PaperTexture::FOLDER) + "/" + std::string(paper) + ".png"));
        ASSERT_TRUE(image.has_value()) << paper;
        bool opaque = true;
        // A pixel is four bytes with alpha last, so the walk starts at 3 and steps by 4.
        for (std::size_t i = 3; i < image->pixels().size(); i += 4) {
            opaque = opaque && image->pixels()[i] == 255;
        }
        EXPECT_TRUE(opaque) << paper;
    }
    const float edge = kit::measure("player_card/accent_edge");
    for (const auto& [kind, data] : cards) {
        SCOPED_TRACE(kind);
        PlayerCardView face;
        // The plain and the corrupted case show the same card; leaving out the database is what
        // keeps the first one plain.
        face.show_card(data, kind == "plain" ? nullptr : &db);
        // The layer is asked for its commands before its areas are read, and the commands
        // themselves are dropped: the call is there so that the layer has drawn itself.
        auto* layer = dynamic_cast<engine::CanvasNode*>(face.find("Face"));
        ASSERT_NE(layer, nullptr);
        (void)layer->commands();
        ASSERT_EQ(layer->opaque_areas().size(), 2u);
        const Vec2 size = PlayerCardView::card_size();
        for (const engine::Rect2& area : layer->opaque_areas()) {
            // Tiny areas would pass the corner checks below and still be of little use, so each
            // one has to cover more than half of the card.
            EXPECT_GT(area.size.x * area.size.y, size.x * size.y / 2) << "most of the face";
            for (Vec2 corner : {area.position, Vec2{area.end().x, area.position.y}, area.end(),
                                Vec2{area.position.x, area.end().y}}) {
                EXPECT_TRUE(inside(face.outline(), corner)) << corner.x << "," << corner.y;
                if (face.accent_layer().is_visible()) {
                    // Shrinking the card's rectangle by the edge on every side leaves the part
                    // that is clear of the rim.
                    EXPECT_TRUE(engine::Rect2({}, size).grown(-edge).has_point(corner)) << corner.x << "," << corner.y;
                }
            }
        }
    }
}

TEST(PlayerCardViewTest, AnEmptyFaceDrawsOnlyItsBlankShape) {
    // No card has been shown yet, so even a refusal with a reason brings up no slip. The 28 points
    // are those of a rounded rectangle, 7 for each corner.
    PlayerCardView face;
    face.set_unplayable("Later.");
    EXPECT_TRUE(face.accent_layer().is_visible());
    EXPECT_FALSE(face.slip().is_visible());
    EXPECT_EQ(face.outline().size(), 28u);
}

TEST(PlayerCardViewTest, GeometryHelpers) {
    // Degrees, both ends included.
    std::vector<Vec2> arc = PlayerCardView::_arc({0, 0}, 10, 0, 90, 2);
    // Two steps make three points, at 0, 45 and 90 degrees. The last lies at y 10, a full radius
    // from the centre.
    ASSERT_EQ(arc.size(), 3u);
    EXPECT_NEAR(arc[2].y, 10.0f, 1e-4f);
    // A radius of 50 does not fit a height of 10 and becomes 5, so the outline starts halfway down
    // the left side.
    std::vector<Vec2> rounded = PlayerCardView::_rounded({0, 0, 20, 10}, 50);
    ASSERT_EQ(rounded.size(), 28u);
    EXPECT_NEAR(rounded[0].x, 0.0f, 1e-4f);
    EXPECT_NEAR(rounded[0].y, 5.0f, 1e-4f) << "the radius is cut to half the shorter side";
    EXPECT_EQ(PlayerCardView::_closed({{1, 2}, {3, 4}}).back(), (Vec2{1, 2}));
    EXPECT_EQ(PlayerCardView::_notched({0, 0, 10, 10}, 2)[0], (Vec2{2, 0}));

    const std::vector<Vec2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case {
        int blur;
        std::size_t copies;
        float alpha;
        float first_inset;
    };
    // The first copy is drawn in by half the blur and the alpha is shared among the copies: a blur
    // of 40 gives 20 and 0.4 / 8 = 0.05. The shadow's offset of 2 comes on top, so its first y is
    // 22. A blur of 3 makes a single copy, which keeps the full alpha.
    const Case cases[] = {{0, 1, 0.4f, 0.0f}, {3, 1, 0.4f, 1.5f}, {40, 8, 0.05f, 20.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blur);
        engine::Color colour;
        auto copies = PlayerCardView::shadow_copies(square, {{0, 2}, c.blur, {0, 0, 0, 0.4f}}, &colour);
        ASSERT_EQ(copies.size(), c.copies);
        EXPECT_NEAR(colour.a, c.alpha, 1e-5f);
        EXPECT_NEAR(copies[0][0].x, c.first_inset, 1e-4f);
        EXPECT_NEAR(copies[0][0].y, 2 + c.first_inset, 1e-4f);
    }

    // This starts out true so that the false after the starter card can only have come from the
    // call.
    bool filled = true;
    Vec2 face{180, 252};
    EXPECT_TRUE(PlayerCardView::rarity_diamonds(static_cast<int>(CardData::Rarity::SPECIAL), face, &filled).empty());
    EXPECT_EQ(PlayerCardView::rarity_diamonds(static_cast<int>(CardData::Rarity::STARTER), face, &filled).size(), 1u);
    EXPECT_FALSE(filled);
    EXPECT_EQ(PlayerCardView::rarity_diamonds(static_cast<int>(CardData::Rarity::UNCOMMON), face, &filled).size(), 2u);
    // Of three diamonds the middle one sits at half the face's width, 180 / 2 = 90.
    auto rare = PlayerCardView::rarity_diamonds(static_cast<int>(CardData::Rarity::RARE), face, &filled);
    ASSERT_EQ(rare.size(), 3u);
    EXPECT_TRUE(filled);
    EXPECT_NEAR(rare[1].x, 90.0f, 1e-3f) << "the row is centred";
}

// Every packaged card fits its rules text in the most lines shown. A failure means the card's text in the
// content is too long: shorten it there.
TEST(PlayerCardViewTest, EveryPackagedCardFitsItsRules) {
    log::Capture capture;
    CardDatabase db;
    Issues issues = db.load_directory(files::packaged("data/cards"), CardValidator());
    // An empty database would let the loop pass without looking at a single card.
    ASSERT_GT(db.size(), 0u);
    int most = static_cast<int>(kit::number("player_card/rules_max_lines"));
    PlayerCardView face;
    for (const auto& data : db.get_all()) {
        for (bool upgraded : {false, true}) {
            // The flag given to the face only marks it as upgraded; the changed rules text comes
            // from the upgraded data, so both are needed.
            auto shown = upgraded ? data->with_upgrade() : data;
            face.show_card(shown, &db, upgraded);
            EXPECT_LE(face.rules_lines(), most) << shown->id() << (upgraded ? "+" : "") << ": " << shown->text();
            EXPECT_LE(face.name_lines(), PlayerCardView::NAME_MAX_LINES) << shown->id() << ": " << shown->name();
        }
    }
}

// Every packaged card, as it is and upgraded, reads in every play state: its name and rules fit, and their ink
// stands out from the face's paper (the waiting dim darkens both alike).
TEST(PlayerCardViewTest, EveryPackagedCardReadsInEveryPlayState) {
    // The least contrast ratio accepted between an ink and the paper under it.
    constexpr float LEGIBLE = 3.0f;
    log::Capture capture;
    CardDatabase db;
    (void)db.load_directory(files::packaged("data/cards"), CardValidator());
    ASSERT_GT(db.size(), 0u);
    int most = static_cast<int>(kit::number("player_card/rules_max_lines"));
    bool saw_muted_grey = false;
    PlayerCardView face;
    for (const auto& data : db.get_all()) {
        for (bool upgraded : {false, true}) {
            auto shown = upgraded ? data->with_upgrade() : data;
            // State 0 is playable, 1 selected, 2 refused and 3 waiting.
            for (int state = 0; state < 4; ++state) {
                face.show_card(shown, &db, upgraded);
                // One face serves all the rounds and its play state outlives the card shown, so
                // each round clears what the last one left before setting its own. Without this,
                // the dim or the refusal would leak into the next card's first state.
                face.set_playable(true);
                face.set_selected(state == 1);
                if (state == 2) {
                    face.set_unplayable("Not enough Energy.");
                } else if (state == 3) {
                    face.set_waiting();
                }
                SCOPED_TRACE(shown->id() + (upgraded ? "+ state " : " state ") + std::to_string(state));
                EXPECT_LE(face.rules_lines(), most);
                EXPECT_LE(face.name_lines(), PlayerCardView::NAME_MAX_LINES);
                // The paper is read from the scheme anew each round, because conditions such as
                // grey or corruption change it from card to card.
                engine::Color paper = face.scheme().paper;
                EXPECT_GE(contrast(face.rules_label().theme_color("font_color"), paper), LEGIBLE);
                EXPECT_GE(contrast(face.name_label().theme_color("font_color"), paper), LEGIBLE);
                EXPECT_GE(contrast(face.type_label().theme_color("font_color"), paper), LEGIBLE);
                // Remembers that a grey card was met while refused or waiting. If the content lost
                // its grey cards, their muted ink would otherwise go unchecked without a sign.
                saw_muted_grey = saw_muted_grey || (state >= 2 && face.has_state(State::GREY));
            }
        }
    }
    EXPECT_TRUE(saw_muted_grey) << "the content has grey cards";
}

}  // namespace quennor
