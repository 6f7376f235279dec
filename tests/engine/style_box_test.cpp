/*
 * Draws style boxes on a panel and reads back single pixels, beside checks of the rectangles and
 * sizes the boxes report. The picture comes from drawn, which sets up its own viewport on every
 * call, so cases share no screen; hard_box supplies a red box with blue as border colour and no
 * smoothing, and near compares the colours. With the panel at 100, 100 and 200 × 100 in size,
 * columns 100 to 299 and rows 100 to 199 are inside, and the probe coordinates rely on that.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/panel_container.h"
#include "engine/style_box.h"
#include "engine/style_box_flat.h"
#include "engine/style_box_line.h"
#include "tests/support/headless_viewport.h"

namespace quennor::engine {

namespace {

constexpr Color FILL{1, 0, 0, 1};
constexpr Color BORDER{0, 0, 1, 1};
// The black of the untouched screen, not transparency.
constexpr Color CLEAR{0, 0, 0, 1};

// Draws box over {100, 100, 200 × 100} on a black screen and returns the picture.
Image drawn(const std::shared_ptr<StyleBox>& box) {
    testing::HeadlessViewport viewport;
    // A non-fatal check, since gtest's ASSERT macros return void and cannot stand in a function
    // that returns an Image.
    EXPECT_TRUE(viewport.has_window());
    auto* panel = viewport.root().make_child<PanelContainer>();
    panel->add_theme_stylebox_override("panel", box);
    panel->set_rect({100, 100, 200, 100});
    viewport.step();
    return viewport.capture();
}

::testing::AssertionResult near(Color actual, Color expected, float tolerance = 0.02f) {
    // Alpha is left out of the comparison; a difference of exactly the tolerance still passes.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << actual.r << ", " << actual.g << ", " << actual.b
                                         << "), expected (" << expected.r << ", " << expected.g << ", "
                                         << expected.b << ")";
}

std::shared_ptr<StyleBoxFlat> hard_box() {
    auto box = std::make_shared<StyleBoxFlat>();
    box->bg_color = FILL;
    box->border_color = BORDER;
    box->anti_aliased = false;
    return box;
}

}  // namespace

TEST(StyleBoxTest, FlatBoxBordersPerSideAndMarginsFollowThem) {
    auto box = hard_box();
    box->set_border_width(Side::LEFT, 4);
    box->set_border_width(Side::BOTTOM, 2);
    // The left border shifts the content by 4 and narrows it to 100 - 4 = 96; the bottom one
    // leaves a height of 50 - 2 = 48.
    EXPECT_EQ(box->content_rect({0, 0, 100, 50}), Rect2(4, 0, 96, 48));
    box->set_content_margin(Side::TOP, 6);
    // The top margin set by hand counts beside the sides that still follow their borders: 50 - 6 -
    // 2 = 42.
    EXPECT_EQ(box->content_rect({0, 0, 100, 50}), Rect2(4, 6, 96, 42));

    Image image = drawn(box);
    struct Probe {
        int x;
        int y;
        Color expected;
    };
    const Probe probes[] = {
        {100, 150, BORDER}, {103, 150, BORDER}, {104, 150, FILL},  // four pixels of left border
        {200, 100, FILL},                                          // no top border
        {200, 198, BORDER}, {200, 197, FILL},                      // two pixels of bottom border
        {299, 150, FILL},   {300, 150, CLEAR}, {99, 150, CLEAR},   // hard edges, nothing outside
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(near(image.pixel(p.x, p.y), p.expected)) << "at " << p.x << ", " << p.y;
    }
}

TEST(StyleBoxTest, AHairlineOnOneSideAloneIsDrawn) {
    struct Case {
        Side side;
        int x;
        int y;
    };
    // Each probe is the outermost pixel half way along its side, for example 100 + 200 - 1 = 299
    // on the right.
    const Case cases[] = {
        {Side::LEFT, 100, 150}, {Side::TOP, 200, 100}, {Side::RIGHT, 299, 150}, {Side::BOTTOM, 200, 199}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.side));
        // A new box for each case, so no border is left over from the side before.
        auto box = hard_box();
        box->set_border_width(c.side, 1);
        EXPECT_TRUE(near(drawn(box).pixel(c.x, c.y), BORDER));
    }
}

TEST(StyleBoxTest, FlatBoxCornersExpandMarginsShadowAndSmoothing) {
    {
        SCOPED_TRACE("a rounded corner leaves its corner pixel bare; the straight edge is filled");
        auto box = hard_box();
        box->set_corner_radius(Corner::TOP_LEFT, 20);
        Image image = drawn(box);
        // The corner's circle has its centre at (120, 120), and this pixel lies about 26 from it,
        // outside the radius of 20.
        EXPECT_TRUE(near(image.pixel(101, 101), CLEAR));
        EXPECT_TRUE(near(image.pixel(298, 101), FILL));
        EXPECT_TRUE(near(image.pixel(120, 101), FILL));
    }
    {
        SCOPED_TRACE("expand margins grow the drawing, not the content");
        auto box = hard_box();
        box->set_expand_margin(Side::LEFT, 6);
        EXPECT_EQ(box->content_rect({0, 0, 10, 10}), Rect2(0, 0, 10, 10));
        Image image = drawn(box);
        // The drawing now starts at 100 - 6 = 94, so column 95 is filled and 93 is bare.
        EXPECT_TRUE(near(image.pixel(95, 150), FILL));
        EXPECT_TRUE(near(image.pixel(93, 150), CLEAR));
    }
    {
        SCOPED_TRACE("no centre: only the border is drawn");
        auto box = hard_box();
        box->draw_center = false;
        box->set_border_width_all(2);
        Image image = drawn(box);
        EXPECT_TRUE(near(image.pixel(101, 150), BORDER));
        EXPECT_TRUE(near(image.pixel(200, 150), CLEAR));
    }
    {
        SCOPED_TRACE("a shadow shows below an offset box and fades out");
        auto box = hard_box();
        box->shadow_color = Color(0, 1, 0, 1);
        box->shadow_size = 8;
        box->shadow_offset = {0, 4};
        Image image = drawn(box);
        // Moved down by 4, the shadow's full part ends at row 203, and the fade of 8 ends near
        // 212: row 202 is solid, 208 is partly faded and 215 is bare.
        EXPECT_TRUE(near(image.pixel(200, 202), Color(0, 1, 0)));
        Color fading = image.pixel(200, 208);
        EXPECT_GT(fading.g, 0.1f);
        EXPECT_LT(fading.g, 0.9f);
        EXPECT_TRUE(near(image.pixel(200, 215), CLEAR));
    }
    {
        SCOPED_TRACE("smoothing blends a pixel that the curve of a corner cuts half way; a hard box does not");
        // (101, 112) lies 19.97 pixels from the centre of a corner of radius 20.
        auto box = hard_box();
        box->set_corner_radius(Corner::TOP_LEFT, 20);
        Color hard = drawn(box).pixel(101, 112);
        EXPECT_TRUE(hard.r < 0.05f || hard.r > 0.95f);
        // The same box is drawn again with only the smoothing changed, so the blended pixel can
        // come from nothing else.
        box->anti_aliased = true;
        Image image = drawn(box);
        Color edge = image.pixel(101, 112);
        EXPECT_GT(edge.r, 0.2f);
        EXPECT_LT(edge.r, 0.8f);
        // A straight edge on a pixel boundary stays sharp.
        EXPECT_TRUE(near(image.pixel(100, 150), FILL));
        EXPECT_TRUE(near(image.pixel(99, 150), CLEAR));
    }
}

TEST(StyleBoxTest, LineAndEmptyBoxes) {
    auto line = std::make_shared<StyleBoxLine>();
    line->color = BORDER;
    line->thickness = 2;
    // A negative value pulls the start inward, to 100 + 10 = 110: column 105 stays bare and 112 is
    // drawn.
    line->grow_begin = -10;
    Image image = drawn(line);
    // A rule of two pixels through the middle, shortened by ten at its start.
    EXPECT_TRUE(near(image.pixel(200, 149), BORDER));
    EXPECT_TRUE(near(image.pixel(200, 150), BORDER));
    EXPECT_TRUE(near(image.pixel(200, 148), CLEAR));
    EXPECT_TRUE(near(image.pixel(200, 151), CLEAR));
    EXPECT_TRUE(near(image.pixel(105, 150), CLEAR));
    EXPECT_TRUE(near(image.pixel(112, 150), BORDER));

    auto empty = std::make_shared<StyleBoxEmpty>();
    empty->set_content_margins(1, 2, 3, 4);
    // The margins add up per axis: 1 + 3 = 4 across and 2 + 4 = 6 down.
    EXPECT_EQ(empty->minimum_size(), Vec2(4, 6));
    EXPECT_TRUE(near(drawn(empty).pixel(200, 150), CLEAR));
}

}  // namespace quennor::engine
