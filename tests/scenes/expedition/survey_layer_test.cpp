/*
 * Checks a layer that renders its canvas into one surface and bakes that picture into a second
 * surface a frame later. The tests change the size or ask for a redraw, step the viewport frame by
 * frame, and then read the surfaces' sizes, render counters and baked pixels. The last test
 * replays a SurveySketch with the layer's seed, which ties the seed offsets to the generator's
 * draw order.
 */
#include "scenes/expedition/survey_layer.h"

#include <gtest/gtest.h>

#include "engine/material.h"
#include "engine/render_target.h"
#include "scenes/common/drawn_control.h"
#include "scenes/expedition/survey_sketch.h"
#include "tests/support/headless_viewport.h"

namespace quennor {

using engine::Vec2;

TEST(SurveyLayerTest, SurfacesAreCappedAndNeverEmpty) {
    testing::HeadlessViewport viewport;
    auto* layer = viewport.root().make_child<SurveyLayer>(SurveyLayer::INK, 7);
    // At scale 2 the width would be 10000, so the scale drops to 4096 / 5000 = 0.8192, and the
    // height follows as 600 * 0.8192 = 491.52, taken up to 492.
    layer->set_content_size({5000, 600}, 2.0);
    EXPECT_EQ(layer->render_surface().width_px(), 4096);
    EXPECT_EQ(layer->render_surface().height_px(), 492);
    EXPECT_EQ(layer->bake_surface().width_px(), 4096);
    EXPECT_NEAR(layer->pixel_scale(), 0.8192, 1e-9);
    layer->set_content_size({0, 0}, 2.0);
    EXPECT_EQ(layer->render_surface().width_px(), 1);
    EXPECT_EQ(layer->render_surface().height_px(), 1);
    ASSERT_NE(layer->material(), nullptr);
    // The material gets the raised size too, so a content size of zero does not reach it.
    EXPECT_EQ(std::get<Vec2>(*layer->material()->parameter("content_size")), (Vec2{1, 1}));
}

TEST(SurveyLayerTest, RequestsInOneFrameAreOneRenderAndTheBakeFollowsTheDrawnFrame) {
    testing::HeadlessViewport viewport;
    auto* layer = viewport.root().make_child<SurveyLayer>(SurveyLayer::GRAPHITE, 7);
    layer->canvas()->add(std::make_unique<DrawnControl>(
        "Line", [](engine::Canvas& c, Vec2) { c.draw_line({0, 10}, {100, 10}, engine::Color(0, 0, 0, 1), 3.0f); }));
    layer->set_content_size({120, 40}, 1.0);
    // The size change and both redraws come before the next step, so they have to merge into one
    // render.
    layer->redraw();
    layer->redraw();
    viewport.step();
    EXPECT_EQ(layer->render_count(), 1);
    EXPECT_EQ(layer->render_surface().render_count(), 1);
    EXPECT_EQ(layer->bake_surface().render_count(), 0);  // the bake waits for the drawn frame
    viewport.step();
    EXPECT_EQ(layer->bake_surface().render_count(), 1);
    viewport.step(3);
    EXPECT_EQ(layer->render_count(), 1);  // nothing renders between requests
    layer->redraw();
    // One frame for the render and one for the bake that follows it.
    viewport.step(2);
    EXPECT_EQ(layer->render_count(), 2);
    EXPECT_EQ(layer->bake_surface().render_count(), 2);
    // The baked picture holds the line.
    auto picture = layer->bake_surface().read_back();
    ASSERT_TRUE(picture.has_value());
    EXPECT_GT(picture->pixel(50, 10).a, 0.2f);
    EXPECT_LT(picture->pixel(50, 30).a, 0.05f);

    // A layer freed with a render scheduled does nothing when its turn comes.
    layer->redraw();
    layer->free_later();
    // Nothing is compared here: the test passes if both frames run without touching the freed
    // layer.
    viewport.step(2);
}

TEST(SurveyLayerTest, SeedOffsetsComeFromTheSheetGenerator) {
    testing::HeadlessViewport viewport(false);
    SurveySketch sketch(12345);
    // Four draws scaled to whole numbers from 0 to 1023. The first pair belongs to INK and the
    // second to GRAPHITE, so an offset depends on the kind as well as on the seed.
    double n[4];
    for (double& value : n) {
        value = std::floor(sketch.next() * 1024);
    }
    SurveyLayer ink(SurveyLayer::INK, 12345);
    SurveyLayer wash(SurveyLayer::INK, 12345);
    SurveyLayer graphite(SurveyLayer::GRAPHITE, 12345);
    EXPECT_EQ(ink.seed_offset(), (Vec2{static_cast<float>(n[0]), static_cast<float>(n[1])}));
    EXPECT_EQ(wash.seed_offset(), ink.seed_offset());
    EXPECT_EQ(graphite.seed_offset(), (Vec2{static_cast<float>(n[2]), static_cast<float>(n[3])}));
    EXPECT_EQ(ink.name(), "InkLayer");
    EXPECT_EQ(graphite.name(), "GraphiteLayer");
    EXPECT_EQ(SurveyLayer::content_scale(nullptr), 1.0);
    EXPECT_EQ(SurveyLayer::content_scale(&ink), 1.0);  // outside a tree with a window
    // The graphite layer's token parameters: copies clamped to the scales given, scales padded with 0.
    ASSERT_NE(graphite.material(), nullptr);
    EXPECT_EQ(std::get<int>(*graphite.material()->parameter("copies")), 2);
    EXPECT_EQ(std::get<engine::Vec4>(*graphite.material()->parameter("copy_scales")), (engine::Vec4{1.0f, 0.6f, 0, 0}));
}

}  // namespace quennor
