/*
 * Pins down the arithmetic behind the paper kit without drawing a pixel: accent colours over time,
 * shadow copies, torn and folded outlines, hatching and tilts. The checks call static helpers, or
 * build a style box and compare the points it returns for a given rectangle. The reduced motion
 * switch is shared beyond a single object, so its test sets it to a known value first and leaves
 * it off at the end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/control.h"
#include "engine/material.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/ink_style_box.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/paper_style_box.h"
#include "scenes/common/paper_ticket_style_box.h"
#include "scenes/common/theme_tokens.h"

namespace quennor {

using engine::Vec2;

// The window covers the share span of a looping gradient, so its start can travel only from 0 to 1
// - span. With a span of 0.5 and a one-way time of 10 it stands at 0.25 after 5, at 0.5 after 10
// and back at 0 after 20.
TEST(AccentMaterialTest, TheWindowDriftsToTheFarEndAndBack) {
    const float span = 0.5f;
    EXPECT_FLOAT_EQ(AccentMaterial::drift_offset(0.0f, 10.0f, span), 0.0f);
    EXPECT_FLOAT_EQ(AccentMaterial::drift_offset(5.0f, 10.0f, span), (1.0f - span) / 2.0f);
    EXPECT_FLOAT_EQ(AccentMaterial::drift_offset(10.0f, 10.0f, span), 1.0f - span);
    EXPECT_NEAR(AccentMaterial::drift_offset(20.0f, 10.0f, span), 0.0f, 1e-6f);
    // Four stops make four quarters because the gradient closes on itself: 0.875 × 4 is 3.5,
    // halfway between white and red.
    std::vector<engine::Color> stops{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    // The fourth quarter runs from the last stop back to the first.
    EXPECT_EQ(AccentMaterial::gradient_at(stops, 0.875f), engine::Color(1, 0.5f, 0.5f));
    EXPECT_EQ(AccentMaterial::gradient_at(stops, 1.0f), stops[0]);
    // At time 10 the window starts at 0.5 and the far edge adds 1.0 × 0.5, giving 1.0, which wraps
    // to the first stop. At time 0 the same edge reads 0.5, the third stop.
    EXPECT_EQ(AccentMaterial::colour_at(stops, span, 10.0f, 1.0f, 10.0f, false), stops[0]);
    EXPECT_EQ(AccentMaterial::colour_at(stops, span, 10.0f, 1.0f, 10.0f, true), stops[0]);
    EXPECT_EQ(AccentMaterial::colour_at(stops, span, 10.0f, 1.0f, 0.0f, false), stops[2]);
}

TEST(AccentMaterialTest, TheSwitchFreezesLiveMaterialsAndAnnouncesOnlyChanges) {
    std::vector<bool> heard;
    // The handler refers to the local list, so it has to be disconnected before the list goes out
    // of scope.
    auto connection = AccentMaterial::notifier().reduced_motion_changed.connect([&](bool on) { heard.push_back(on); });
    AccentMaterial::set_reduced_motion(false);
    auto control = std::make_unique<engine::Control>();
    control->set_size({40, 10});
    auto material = AccentMaterial::apply(*control);
    EXPECT_TRUE(AccentMaterial::is_accent(material));
    EXPECT_FALSE(AccentMaterial::is_accent(nullptr));
    // Changing the parameter by hand shows that setting the switch to the value it already has
    // still rewrites the live materials, though listeners hear nothing.
    material->set_parameter("frozen", true);
    AccentMaterial::set_reduced_motion(false);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(std::get<bool>(*material->parameter("frozen")), false);
    AccentMaterial::set_reduced_motion(true);
    auto later = AccentMaterial::make();
    EXPECT_EQ(std::get<bool>(*later->parameter("frozen")), true);
    AccentMaterial::set_reduced_motion(false);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(std::get<bool>(*later->parameter("frozen")), false);
    control->set_size({90, 12});
    EXPECT_EQ(std::get<Vec2>(*material->parameter("surface_size")), Vec2(90, 12));
    std::size_t live = AccentMaterial::live_count();
    // The control and the local pointer both let go before the count is read, so counting a
    // material does not keep it alive.
    control.reset();
    material.reset();
    EXPECT_EQ(AccentMaterial::live_count(), live - 1);
    connection.disconnect();
}

TEST(PaperStyleBoxTest, ShadowsAreStacksOfCopies) {
    PaperStyleBox box;
    auto outline = box.outline({0, 0, 100, 50});
    engine::Color colour{0, 0, 0, 0.8f};
    auto solid = PaperStyleBox::shadow_copies(outline, {{3, 4}, 0, colour});
    ASSERT_EQ(solid.size(), 1u);
    EXPECT_EQ(solid[0].points[0], Vec2(3, 4));
    EXPECT_FLOAT_EQ(solid[0].colour.a, 0.8f);
    auto one = PaperStyleBox::shadow_copies(outline, {{0, 0}, 1, colour});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].points[0], Vec2(0.5f, 0.5f));
    EXPECT_EQ(one[0].points[2], Vec2(99.5f, 49.5f));
    auto soft = PaperStyleBox::shadow_copies(outline, {{0, 0}, 16, colour});
    ASSERT_EQ(soft.size(), 8u);
    EXPECT_EQ(soft[0].points[0], Vec2(8, 8));
    EXPECT_EQ(soft[7].points[0], Vec2(-6, -6));
    EXPECT_FLOAT_EQ(soft[7].colour.a, 0.1f);
    EXPECT_EQ(PaperStyleBox::shadow_copies(outline, {{0, 0}, 40, colour}).size(), 8u);
}

TEST(PaperStyleBoxTest, SlipsHaveTheTornFootAndPagesTheirPadding) {
    auto slip = PaperPanel::make_style(PaperPanel::Kind::SLIP);
    auto points = slip->outline({10, 0, 200, 100});
    ASSERT_EQ(points.size(), 14u);
    // Points 0 and 1 are the top corners. The torn foot begins at index 2 on the right edge, 10 +
    // 200 = 210, and stays between 6 and 14.4 above the bottom.
    for (std::size_t i = 2; i < points.size(); ++i) {
        EXPECT_GE(100.0f - points[i].y, 6.0f);
        EXPECT_LE(100.0f - points[i].y, 14.4f + 1e-4f);
    }
    EXPECT_EQ(points[2].x, 210.0f);
    slip->torn_foot = false;
    EXPECT_EQ(slip->outline({10, 0, 200, 100}).size(), 4u);
    auto page = PaperPanel::make_style(PaperPanel::Kind::PAGE);
    EXPECT_EQ(page->content_margin(engine::Side::LEFT), 28.0f);
    EXPECT_EQ(page->content_margin(engine::Side::BOTTOM), 28.0f);
    EXPECT_EQ(page->slice_margins[0], 24);
    EXPECT_EQ(page->shadows.size(), 2u);
}

TEST(InkStyleBoxTest, HatchAndScanStayInsideTheBorders) {
    // The limits are 2 and 2 + 96 = 98 across, 2 and 2 + 36 = 38 down; the slack on y takes up
    // rounding.
    engine::Rect2 inside{2, 2, 96, 36};
    auto hatch = InkStyleBox::hatch_segments(inside, 8);
    ASSERT_FALSE(hatch.empty());
    for (Vec2 p : hatch) {
        EXPECT_GE(p.x, 2.0f);
        EXPECT_LE(p.x, 98.0f);
        EXPECT_GE(p.y, 2.0f - 1e-4f);
        EXPECT_LE(p.y, 38.0f + 1e-4f);
    }
    EXPECT_TRUE(InkStyleBox::hatch_segments(inside, 0).empty());
    EXPECT_TRUE(InkStyleBox::hatch_segments({0, 0, 0, 10}, 4).empty());
    // Rows come back from the bottom up, one pixel apart here.
    auto rows = InkStyleBox::scan_rows({0, 0, 10, 5}, 0);
    EXPECT_EQ(rows, (std::vector<float>{4, 3, 2, 1, 0}));
}

TEST(PaperTicketTest, PiecesKeepTheirPatternAndTilt) {
    struct Pinned {
        const char* id;
        int pattern;
        float tilt;
    };
    // Pattern and tilt follow from the id, so a piece keeps its look from run to run. A change in
    // how they are derived shows up here.
    for (const Pinned& p : {Pinned{"plaque", 1, -0.2f}, Pinned{"button_ticket", 2, -0.1f}, Pinned{"pocket", 3, -0.4f}}) {
        SCOPED_TRACE(p.id);
        auto box = PaperTicketStyleBox::for_piece(p.id);
        EXPECT_EQ(box->pattern, p.pattern);
        EXPECT_FLOAT_EQ(box->tilt_deg(), p.tilt);
    }
    for (int i = 0; i < 200; ++i) {
        float tilt = PaperTicketStyleBox::for_piece("piece_" + std::to_string(i))->tilt_deg();
        EXPECT_LE(std::fabs(tilt), 0.6f + 1e-6f);
        // Tilts come in tenths of a degree, so ten times the tilt has to be close to a whole
        // number: -0.4 gives -4.
        EXPECT_NEAR(tilt * 10.0f, std::round(tilt * 10.0f), 1e-4f);
    }
    PaperTicketStyleBox box;
    // A tilt set by hand is held to the same limit: -3 becomes -0.6.
    box.set_tilt_deg(-3.0f);
    EXPECT_FLOAT_EQ(box.tilt_deg(), -0.6f);
    // The folded corner puts two points in place of one, so four become five.
    box.dog_ear = true;
    EXPECT_EQ(box.outline({0, 0, 100, 40}).size(), 5u);
}

}  // namespace quennor
