/*
 * Checks the layout of the survey map's terrain: the boss's ground, brook, walls, orchard, trees,
 * stipple and the title cartouche. A build takes a seeded SurveySketch, the station geometry and
 * an optional leg, and replaces what the terrain held before, so tests build the same object again
 * and look for leftovers. Expected numbers come from the theme tokens and the sheet size. Further
 * tests cover tokens of zero, the order in which the drawing layers are freed, and the fit of the
 * packaged titles.
 */
#include "scenes/expedition/survey_terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/data/game_data.h"
#include "core/data/story_data.h"
#include "core/data/story_database.h"
#include "engine/font.h"
#include "platform/log.h"
#include "scenes/common/theme_tokens.h"
#include "tests/scenes/common/kit_fixture.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/save_states.h"

namespace quennor {

using engine::Rect2;
using engine::Vec2;

namespace {

constexpr Vec2 SHEET{1400.0f, 612.0f};

// Makes a leg with a boss ground of the given kind and the features in the order given. That order
// matters to callers, since feature_labels is compared in leg order.
RegionLeg leg_of(const std::string& ground, std::vector<std::pair<std::string, std::string>> features) {
    RegionLeg leg;
    leg.map_title = "A Survey of the Fen";
    RegionGround record;
    record.kind = ground;
    record.label = "The Old Shore";
    leg.boss_ground = record;
    for (auto& [kind, label] : features) {
        RegionFeatureData feature;
        feature.kind = kind;
        feature.label = label;
        leg.features.push_back(feature);
    }
    return leg;
}

// Two stations and the boss, with a route between each pair in turn.
struct Stations {
    SurveyTerrain::Points centres{{300, 200}, {500, 300}, {1200, 306}};
    std::vector<float> radii{17, 17, 26};
    std::vector<Rect2> labels{{250, 226, 100, 22}, {450, 326, 100, 22}, {1150, 340, 100, 22}};
    std::vector<SurveyTerrain::Points> routes{{{300, 200}, {400, 250}, {500, 300}}, {{500, 300}, {1200, 306}}};
};

// Passes the last centre as the boss's place, so the centres must not be empty. The 800 is the x
// from which the brook's label anchor is measured in the brook test.
void build(SurveyTerrain& terrain, SurveySketch& sketch, const RegionLeg* leg, const Stations& s = {}) {
    terrain.build(sketch, SHEET, s.centres, s.radii, s.labels, s.routes, s.centres.back(), 800.0, leg);
}

// Compares whole lines, so a change in the wording or the token's path makes this return false.
bool reported(const log::Capture& capture, const std::string& token) {
    for (const std::string& line : capture.err()) {
        if (line == "theme tokens: malformed components/survey_map/terrain/" + token) {
            return true;
        }
    }
    return false;
}

}  // namespace

class SurveyTerrainTest : public ::testing::Test {
protected:
    testing::HeadlessViewport viewport{false};
};

TEST_F(SurveyTerrainTest, TheSameGeneratorGivesTheSameSheetAndOneMoreDrawChangesIt) {
    RegionLeg leg = leg_of("heath", {{"brook", "Mere Brook"}, {"wall", ""}, {"orchard", "Orchard"}, {"house", "Farm"}});
    SurveyTerrain first;
    SurveyTerrain second;
    SurveySketch a(41);
    SurveySketch b(41);
    build(first, a, &leg);
    build(second, b, &leg);
    // Equal end states mean that both builds took the same number of draws, which equal shapes
    // alone would not prove.
    EXPECT_EQ(a.state(), b.state());
    EXPECT_EQ(first.heath(), second.heath());
    EXPECT_EQ(first.contours(), second.contours());
    EXPECT_EQ(first.trees(), second.trees());
    EXPECT_EQ(first.walls(), second.walls());
    EXPECT_EQ(first.house(), second.house());
    EXPECT_EQ(first.brook_label_box(), second.brook_label_box());

    SurveySketch c(41);
    // A single draw ahead of the build shifts the whole sequence, so shapes laid out early and
    // late both change.
    c.next();
    SurveyTerrain third;
    build(third, c, &leg);
    EXPECT_NE(first.heath(), third.heath());
    EXPECT_NE(first.trees(), third.trees());

    // Every build replaces the laid-out state.
    SurveySketch d(41);
    build(first, d, &leg);
    EXPECT_EQ(first.trees(), second.trees());
    // A build that added to the old points instead of replacing them would leave 98 here.
    EXPECT_EQ(first.heath().size(), 49u);
}

TEST_F(SurveyTerrainTest, GroundsByKind) {
    Stations s;
    {
        RegionLeg leg = leg_of("crater", {});
        SurveyTerrain terrain;
        SurveySketch sketch(3);
        build(terrain, sketch, &leg, s);
        EXPECT_EQ(terrain.ground_radius(), 150.0f);
        ASSERT_EQ(terrain.inner_ring().size(), 37u);
        for (Vec2 p : terrain.inner_ring()) {
            float r = (p - terrain.ground_centre()).length();
            // The inner ring lies at 0.45 of the ground's radius, 150 * 0.45 = 67.5, and may waver
            // by a fifth of that, so from 54 to 81.
            EXPECT_NEAR(r, 67.5f, 67.5f * 0.2f);
        }
        ASSERT_EQ(terrain.hachures().size(), 28u);
        for (const auto& hachure : terrain.hachures()) {
            ASSERT_EQ(hachure.size(), 2u);
            // Hachures start from an even circle 2 outside the inner radius, 67.5 + 2 = 69.5, and
            // do not follow the ring's wavering. That is why this tolerance is so much tighter
            // than the ring's.
            EXPECT_NEAR((hachure[0] - terrain.ground_centre()).length(), 69.5f, 0.01f);
            float length = (hachure[1] - hachure[0]).length();
            EXPECT_GT(length, 8.0f);
            EXPECT_LT(length, 14.0f);
        }
        EXPECT_TRUE(terrain.ground_wall().empty());
    }
    {
        RegionLeg leg = leg_of("dooryard", {});
        SurveyTerrain terrain;
        SurveySketch sketch(3);
        build(terrain, sketch, &leg, s);
        EXPECT_EQ(terrain.ground_radius(), 170.0f);
        EXPECT_FALSE(terrain.ground_wall().empty());
        EXPECT_TRUE(terrain.inner_ring().empty());
    }
    // Heath and marsh share one radius and have none of the extra shapes of the crater or the
    // dooryard.
    for (const char* kind : {"heath", "marsh"}) {
        RegionLeg leg = leg_of(kind, {});
        SurveyTerrain terrain;
        SurveySketch sketch(3);
        build(terrain, sketch, &leg, s);
        EXPECT_EQ(terrain.ground_radius(), 130.0f) << kind;  // the token's heath radius
        EXPECT_TRUE(terrain.inner_ring().empty() && terrain.hachures().empty() && terrain.ground_wall().empty());
    }
    // The ground stands off the boss by the token offset.
    RegionLeg leg = leg_of("heath", {});
    SurveyTerrain terrain;
    SurveySketch sketch(3);
    build(terrain, sketch, &leg, s);
    // With the boss at (1200, 306) the ground's centre comes to (1170, 326).
    EXPECT_EQ(terrain.ground_centre(), (s.centres.back() + Vec2{-30.0f, 20.0f}));
}

TEST_F(SurveyTerrainTest, FeaturesBrookWallsOrchardAndTrees) {
    RegionLeg leg =
        leg_of("heath", {{"wall", ""}, {"brook", "Mere Brook"}, {"orchard", "Old Orchard"}, {"wall", ""}});
    SurveyTerrain terrain;
    SurveySketch sketch(17);
    // No stations or routes: the brook label's first height scores 0 and wins at once.
    Stations none{{{1200, 306}}, {26}, {}, {}};
    build(terrain, sketch, &leg, none);
    ASSERT_EQ(terrain.brook_banks().size(), 2u);
    EXPECT_EQ(terrain.brook_banks()[0].size(), 49u);
    // Label heights are set for a sheet 568 high and scaled to the real one: 250 * 612 / 568 is
    // about 269.4.
    EXPECT_NEAR(terrain.brook_label_anchor().y, 250.0f * SHEET.y / 568.0f, 0.01f);
    EXPECT_NEAR(terrain.brook_label_anchor().x, 800.0f + (-8.0f) + 26.0f, 0.01f);
    EXPECT_EQ(terrain.brook_label_box().size(), 4u);

    ASSERT_EQ(terrain.orchard().size(), 15u);
    // Two strokes for each of the 15 orchard trees.
    EXPECT_EQ(terrain.orchard_strokes().size(), 30u);
    // One box and one lettering, both for the orchard: the walls have no name, and the brook's
    // name is placed through its own anchor and box.
    ASSERT_EQ(terrain.feature_boxes().size(), 1u);
    ASSERT_EQ(terrain.feature_letters().size(), 1u);
    EXPECT_EQ(terrain.feature_letters()[0].text, "Old Orchard");
    EXPECT_FALSE(terrain.walls().empty());

    const auto& broad = terrain.tree_broad();
    ASSERT_GE(broad.size(), 9u);
    for (std::size_t i = 0; i < broad.size(); ++i) {
        // Trees 1, 4, 7 and so on are broad. The kind follows from the index and costs no draw.
        EXPECT_EQ(broad[i], i % 3 == 1) << i;
    }
    for (Vec2 crown : terrain.tree_crowns()) {
        // The foot lies 8 below the crown. Around the foot a tree reaches 7 to each side, 19 up
        // and 1 down, and that whole shape has to keep 34 from the sheet's edges. For the crown's
        // y this means 45 to 569 on a sheet 612 high.
        Vec2 foot = crown + Vec2{0.0f, 8.0f};
        EXPECT_GE(foot.x - 7.0f, 34.0f);
        EXPECT_LE(foot.x + 7.0f, SHEET.x - 34.0f);
        EXPECT_GE(foot.y - 19.0f, 34.0f);
        EXPECT_LE(foot.y + 1.0f, SHEET.y - 34.0f);
    }
    // One entry for each feature in leg order, with an empty string for the unnamed walls, so the
    // indexes match the leg's features.
    EXPECT_EQ(terrain.feature_labels(), (std::vector<std::string>{"", "Mere Brook", "Old Orchard", ""}));

    // A brook without a name has banks and no label; a leg without a brook has neither.
    RegionLeg unnamed = leg_of("heath", {{"brook", ""}});
    SurveySketch again(17);
    build(terrain, again, &unnamed, none);
    EXPECT_EQ(terrain.brook_banks().size(), 2u);
    EXPECT_TRUE(terrain.brook_label_box().empty());
    RegionLeg dry = leg_of("heath", {{"house", "Farm"}});
    SurveySketch third(17);
    build(terrain, third, &dry, none);
    // The same terrain held two banks after the build before, so this also shows that a build
    // without a brook clears them.
    EXPECT_TRUE(terrain.brook_banks().empty());
    EXPECT_EQ(terrain.house().size(), 5u);
}

TEST_F(SurveyTerrainTest, WithoutALegOrBeforeABuild) {
    SurveyTerrain terrain;
    EXPECT_EQ(terrain.wash_rect(), Rect2(0, 0, 1, 1));
    EXPECT_EQ(terrain.ground_kind(), "heath");
    SurveySketch sketch(5);
    // A null leg is allowed: the ground and contours are laid out as for a heath, and the titles
    // stay empty.
    build(terrain, sketch, nullptr);
    EXPECT_EQ(terrain.cartouche_title(), "");
    EXPECT_EQ(terrain.area_lettering(), "");
    EXPECT_TRUE(terrain.brook_banks().empty());
    EXPECT_EQ(terrain.contours().size(), 7u);
    EXPECT_FALSE(terrain.stipple().empty());
    // Dots and radii are parallel lists, so a difference in length would pair a dot with the wrong
    // radius or none.
    EXPECT_EQ(terrain.stipple().size(), terrain.stipple_radii().size());
    Rect2 wash = terrain.wash_rect();
    EXPECT_EQ(wash.position.x, std::floor(wash.position.x));
    // The wash has to cover more than the ground's diameter, 2 * 130 = 260.
    EXPECT_GT(wash.size.x, 2.0f * 130.0f);

    RegionData region;
    region.map_title = "Map";
    region.boss_ground = "Shore";
    region.features.push_back(RegionFeatureData{});
    // A region's boss ground is plain text without a kind, so it becomes the label and the kind
    // falls back to heath.
    RegionLeg leg = SurveyTerrain::leg_of_region(region);
    EXPECT_EQ(leg.map_title, "Map");
    ASSERT_TRUE(leg.boss_ground.has_value());
    EXPECT_EQ(leg.boss_ground->kind, "heath");
    EXPECT_EQ(leg.boss_ground->label, "Shore");
    EXPECT_EQ(leg.features.size(), 1u);
    EXPECT_FALSE(RegionLeg().boss_ground.has_value());

    // The cartouche stands above the ruler: ruler bottom 10 + height 54 + 8 from the sheet's foot.
    Rect2 box = SurveyTerrain::cartouche_box(SHEET);
    EXPECT_EQ(box.size.y, 2.0f + 10.0f + 30.0f + 4.0f + 30.0f + 10.0f);
    // 10 + 54 + 8 = 72, which puts the foot of the box at 612 - 72 = 540 and, with a height of 86,
    // its top at 454.
    EXPECT_EQ(box.end().y, SHEET.y - 72.0f);
    EXPECT_EQ(box.position.x, 36.0f);
}

// Tokens that would divide by zero or never end a walk: one line each and a layout that finishes.
TEST(SurveyTerrainGuardTest, ZeroRadiusAndWallStepFinish) {
    testing::KitTokens tokens([](Json& doc) {
        doc["components"]["survey_map"]["terrain"]["heath_radius"] = 0;
        doc["components"]["survey_map"]["terrain"]["wall_step"] = 0;
    });
    // Opened before the terrain exists, so lines printed during its layout are caught.
    log::Capture capture;
    testing::HeadlessViewport viewport(false);
    RegionLeg leg = leg_of("dooryard", {{"wall", ""}});
    SurveyTerrain terrain;
    SurveySketch sketch(8);
    build(terrain, sketch, &leg);
    EXPECT_TRUE(terrain.walls().empty());
    // A dooryard normally has a wall, as the test of grounds shows; with a step of 0 it is left
    // out rather than walked without end.
    EXPECT_TRUE(terrain.ground_wall().empty());
    // The dooryard has a radius of its own, which the broken heath_radius does not touch.
    EXPECT_EQ(terrain.ground_radius(), 170.0f);
    EXPECT_FALSE(terrain.stipple().empty());  // the ratio counts as 1
    EXPECT_TRUE(reported(capture, "heath_radius"));
    EXPECT_TRUE(reported(capture, "wall_step"));
}

// The drawing layers live under other parents on the map; freed before the terrain (as a screen's children
// are, in order), they are not touched by it, and one still standing draws nothing afterwards.
TEST(SurveyTerrainLayersTest, LayersFreedBeforeTheTerrainAreLeftAlone) {
    // With holder_first the attached layers are freed before the terrain. Otherwise the holder
    // moves to index 1, the terrain goes first and its layers outlive it for a moment.
    for (bool holder_first : {true, false}) {
        auto screen = std::make_unique<engine::Control>("Screen");
        auto* holder = screen->make_child<engine::Control>("Holder");
        auto* terrain = screen->make_child<SurveyTerrain>();
        if (!holder_first) {
            screen->move_child(holder, 1);
        }
        for (engine::Control* layer : {terrain->paper_layer(), terrain->neat_line_layer(), terrain->wash_layer()}) {
            // Attaching puts the layer under the holder, so from here on the holder's end decides
            // when it is freed, not the terrain's.
            terrain->attach(layer, *holder);
        }
        EXPECT_EQ(holder->child_count(), 3);
        screen.reset();  // under the sanitizers, a touch of a freed layer fails here
    }
}

}  // namespace quennor

namespace quennor {

// The legend's title of every packaged leg and region fits between the legend's inner edges, the long ones made
// smaller, never under the text floor.
TEST(SurveyTerrainLegendTest, EveryPackagedTitleFitsInsideTheLegend) {
    testing::HeadlessViewport viewport{false};
    ThemeTokens* tokens = ThemeTokens::shared();
    ASSERT_NE(tokens, nullptr);
    auto display = tokens->font("display");
    ASSERT_NE(display, nullptr);
    std::vector<std::string> titles;
    // Both the region's own title and those of its legs are gathered, since either can stand in
    // the cartouche.
    for (const auto& story : testing::packaged_data().stories->get_all()) {
        titles.push_back(story->region.map_title);
        for (const RegionLeg& leg : story->region.legs) {
            titles.push_back(leg.map_title);
        }
    }
    ASSERT_FALSE(titles.empty());
    for (const std::string& title : titles) {
        int px = SurveyTerrain::cartouche_title_px(title);
        EXPECT_GE(px, tokens->text_floor()) << title;
        // The width is measured at the size chosen for this title, so a size that respects the
        // floor but is still too wide fails here.
        EXPECT_LE(display->with_size(px)->string_width(title), SurveyTerrain::cartouche_title_room())
            << "\"" << title << "\" runs through the legend's frame";
    }
}

}  // namespace quennor
