/*
 * Pins down the shapes CardArt computes for a card's picture window and how it looks images up by
 * id. The geometry helpers are called as static functions on small inputs whose results can be
 * worked out by hand. The outline made by window_outline is also fed to clip_segment, so the two
 * are checked together. Dashes are checked first as bare pieces, then as draw commands recorded
 * through a Canvas.
 */
#include "scenes/common/card_art.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/canvas.h"
#include "platform/log.h"
#include "tests/support/headless_viewport.h"

namespace quennor {

using engine::Vec2;

namespace {

// Adds up piece lengths, so a dash split in two at a corner counts the same as an unbroken one.
float drawn_length(const std::vector<std::pair<Vec2, Vec2>>& pieces) {
    float total = 0.0f;
    for (const auto& [from, to] : pieces) {
        total += (to - from).length();
    }
    return total;
}

}  // namespace

TEST(CardArtTest, WindowOutlines) {
    std::vector<Vec2> stake = CardArt::window_outline(CardArt::WindowShape::STAKE, {100, 50});
    // The y axis points down: the sides stop at 40 and the point reaches the full height of 50 at
    // mid-width.
    EXPECT_EQ(stake, (std::vector<Vec2>{{0, 0}, {100, 0}, {100, 40}, {50, 50}, {0, 40}}));
    // An arch 176 wide: the two corner arcs meet at the top middle, and clipping skips the empty edge there.
    std::vector<Vec2> arch = CardArt::window_outline(CardArt::WindowShape::ARCH, {176, 80});
    // Points 13 and 14 are where the left arc ends and the right one begins, so the count must
    // hold before they are indexed.
    ASSERT_EQ(arch.size(), 28u);
    EXPECT_NEAR(arch[13].x, 88.0f, 1e-3f);
    EXPECT_NEAR(arch[13].y, 0.0f, 1e-3f);
    EXPECT_NEAR((arch[14] - arch[13]).length(), 0.0f, 1e-3f);
    auto middle = CardArt::clip_segment({88, -10}, {88, 100}, arch);
    ASSERT_TRUE(middle.has_value());
    EXPECT_NEAR(middle->first.y, 0.0f, 1e-3f);
    EXPECT_NEAR(middle->second.y, 80.0f, 1e-3f);
    // A wider arch keeps its 88 × 34 corners, flat between them.
    std::vector<Vec2> wide = CardArt::window_outline(CardArt::WindowShape::ARCH, {300, 80});
    EXPECT_NEAR(wide[13].x, 88.0f, 1e-3f);
    EXPECT_NEAR(wide[14].x, 212.0f, 1e-3f);
}

TEST(CardArtTest, ClipSegmentInsideOutsideAndParallel) {
    const std::vector<Vec2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    auto inside = CardArt::clip_segment({2, 2}, {8, 7}, square);
    ASSERT_TRUE(inside.has_value());
    EXPECT_EQ(inside->first, (Vec2{2, 2}));
    EXPECT_EQ(inside->second, (Vec2{8, 7}));
    EXPECT_FALSE(CardArt::clip_segment({20, 2}, {30, 8}, square).has_value());
    // At y = 12 the segment never crosses the lines of the top and bottom edges, so only a test of
    // which side it lies on can reject it.
    EXPECT_FALSE(CardArt::clip_segment({-5, 12}, {15, 12}, square).has_value()) << "parallel to an edge, outside";
    auto across = CardArt::clip_segment({-5, 5}, {15, 5}, square);
    ASSERT_TRUE(across.has_value());
    EXPECT_NEAR(across->first.x, 0.0f, 1e-4f);
    EXPECT_NEAR(across->second.x, 10.0f, 1e-4f);
    // The winding does not matter: the normals are turned toward the centre.
    const std::vector<Vec2> reversed{{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    EXPECT_TRUE(CardArt::clip_segment({2, 2}, {8, 7}, reversed).has_value());
}

TEST(CardArtTest, DashesRunOnAroundCorners) {
    // A closed 10 × 10 square with dashes of 4 and gaps of 3: the pattern carries over each corner.
    const std::vector<Vec2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    auto pieces = CardArt::dash_pieces(square, {4, 3});
    // The side total is 40 and the pattern repeats every 7: five repeats use 35, and the last 5
    // hold one more full dash, so 6 × 4 = 24.
    EXPECT_NEAR(drawn_length(pieces), 24.0f, 1e-3f);
    ASSERT_GE(pieces.size(), 3u);
    // The dash begun at (7, 0) ends 1 px down the next side.
    EXPECT_EQ(pieces[1].first, (Vec2{7, 0}));
    EXPECT_EQ(pieces[1].second, (Vec2{10, 0}));
    EXPECT_EQ(pieces[2].first, (Vec2{10, 0}));
    EXPECT_NEAR(pieces[2].second.y, 1.0f, 1e-4f);
    EXPECT_TRUE(CardArt::dash_pieces({{0, 0}, {0, 0}, {5, 0}}, {2, 2}).size() == 2u) << "a zero-length side";

    // A broken pattern draws the rule solid and finishes.
    std::vector<engine::DrawCommand> commands;
    engine::Canvas canvas(commands);
    for (Vec2 dash : {Vec2{0, 3}, Vec2{4, 0}, Vec2{-1, -1}}) {
        // Emptied for each pattern, so commands left by the previous one cannot satisfy the check.
        commands.clear();
        CardArt::draw_dashes(canvas, square, engine::Color::black(), 1.0f, dash);
        EXPECT_FALSE(commands.empty());
    }
}

TEST(CardArtTest, MissingArtShowsThePlaceholderAndKnownArtItsImage) {
    log::Capture capture;
    EXPECT_EQ(CardArt::texture_for(""), nullptr);
    EXPECT_EQ(CardArt::texture_for("no_such_art"), nullptr);
    EXPECT_NE(CardArt::texture_for("card_d_amputate"), nullptr);
    CardArt art;
    art.set_art_id("card_d_amputate");
    EXPECT_TRUE(art.has_image());
    // An unknown id must also drop the image set just before, and neither miss may log an error.
    art.set_art_id("no_such_art");
    EXPECT_FALSE(art.has_image());
    EXPECT_TRUE(capture.err().empty());
}

TEST(CardArtTest, HatchLinesRunAtFortyFiveDegrees) {
    auto rising = CardArt::hatch_lines({30, 20}, true);
    ASSERT_FALSE(rising.empty());
    // The first line starts 30 + 20 = 50 left of the window on its bottom edge and climbs 50 while
    // moving 50 right.
    EXPECT_EQ(rising[0].first, (Vec2{-50, 20}));
    EXPECT_EQ(rising[0].second, (Vec2{0, -30}));
    EXPECT_EQ(rising[1].first.x - rising[0].first.x, CardArt::HATCH_STEP);
    auto falling = CardArt::hatch_lines({30, 20}, false);
    EXPECT_EQ(falling[0].second - falling[0].first, (Vec2{50, 50}));
}

}  // namespace quennor
