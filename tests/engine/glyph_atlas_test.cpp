#include "engine/glyph_atlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/font.h"
#include "engine/texture.h"
#include "engine/window.h"
#include "tests/support/engine_gallery.h"
#include "tests/support/headless_viewport.h"

namespace quennor::engine {

namespace {

constexpr const char* CASLON = "pkg://assets/fonts/librecaslontext/LibreCaslonText-VF.ttf";

testing::DrawNode* add_text(Node& parent, const std::shared_ptr<Font>& font) {
    return parent.make_child<testing::DrawNode>([font](Canvas& c) {
        c.draw_string(font, {20, 60}, "The lamp keeper waits by the sluice", Color::white());
    });
}

}  // namespace

TEST(GlyphAtlasTest, AResizeLetsTheOldScalesGlyphsGo) {
    testing::HeadlessViewport viewport;
    GlyphAtlas& atlas = GlyphAtlas::shared();
    atlas.clear();
    add_text(viewport.root(), Font::load(CASLON, 18));
    viewport.step();
    EXPECT_EQ(atlas.scales(), std::vector<float>{1.0f});
    std::size_t glyphs_at_one = atlas.glyph_count();
    EXPECT_GT(glyphs_at_one, 10u);

    Window& window = *viewport.tree().window();
    window.set_size(1920, 1080);
    viewport.step();
    ASSERT_EQ(window.physical_size(), Vec2(1920, 1080)) << "this video driver does not resize windows";
    EXPECT_EQ(atlas.scales(), std::vector<float>{1.5f});
    EXPECT_EQ(atlas.glyph_count(), glyphs_at_one);

    window.set_size(1280, 720);
    viewport.step();
    EXPECT_EQ(atlas.scales(), std::vector<float>{1.0f});
    EXPECT_EQ(atlas.glyph_count(), glyphs_at_one);
    EXPECT_EQ(atlas.page_count(), 1);
}

TEST(GlyphAtlasTest, AnAnimatedZoomRasterisesAFewScalesOnly) {
    testing::HeadlessViewport viewport;
    GlyphAtlas& atlas = GlyphAtlas::shared();
    auto* card = add_text(viewport.root(), Font::load(CASLON, 16));
    viewport.step();
    for (int frame = 0; frame <= 60; ++frame) {
        float zoom = 1.0f + static_cast<float>(frame) / 60.0f;
        card->set_scale({zoom, zoom});
        viewport.step();
    }
    // One octave of zoom: the steps of the ladder, not one scale per frame.
    EXPECT_LE(atlas.scales().size(), static_cast<std::size_t>(Renderer::SCALE_STEPS_PER_DOUBLING + 1));
    EXPECT_EQ(atlas.scales().back(), 2.0f);
}

TEST(GlyphAtlasTest, StartsOverAtTheNextFramePastItsPageBudgetUnlessOneFrameNeedsMore) {
    GlyphAtlas& atlas = GlyphAtlas::shared();
    std::vector<std::uint8_t> coverage(200 * 200, 255);
    std::uint32_t glyph = 0;
    // A frame's new glyphs, 200 × 200 each, until the atlas has that many pages.
    auto draw_until = [&](int pages) {
        while (atlas.page_count() < pages) {
            ASSERT_NE(atlas.add({1, ++glyph, 16, GlyphAtlas::SCALE_UNITS}, 200, 200, coverage.data(), 200, {}),
                      nullptr);
        }
    };
    atlas.clear();
    atlas.begin_frame(1.0f);
    atlas.begin_frame(1.0f);

    // Frames that each add a little: once the pages outgrow the budget, the next frame starts from one empty
    // page. Mid-frame every slot stays where it is.
    draw_until(GlyphAtlas::PAGE_BUDGET);
    atlas.begin_frame(1.0f);
    EXPECT_EQ(atlas.page_count(), GlyphAtlas::PAGE_BUDGET);
    draw_until(GlyphAtlas::PAGE_BUDGET + 1);
    EXPECT_NE(atlas.find({1, 1, 16, GlyphAtlas::SCALE_UNITS}), nullptr);
    atlas.begin_frame(1.0f);
    EXPECT_EQ(atlas.page_count(), 1);
    EXPECT_EQ(atlas.glyph_count(), 0u);

    // A frame drawn from that empty atlas that needs more than the budget by itself keeps its glyphs, frame
    // after frame, instead of rasterising them all again each time.
    draw_until(GlyphAtlas::PAGE_BUDGET + 2);
    std::size_t held = atlas.glyph_count();
    for (int frame = 0; frame < 3; ++frame) {
        atlas.begin_frame(1.0f);
        EXPECT_EQ(atlas.glyph_count(), held);
    }
    // Growing past that, or a new screen scale, starts over again.
    draw_until(GlyphAtlas::PAGE_BUDGET + 3);
    atlas.begin_frame(1.0f);
    EXPECT_EQ(atlas.glyph_count(), 0u);
    draw_until(GlyphAtlas::PAGE_BUDGET + 2);
    atlas.begin_frame(1.0f);
    atlas.begin_frame(2.0f);
    EXPECT_EQ(atlas.glyph_count(), 0u);
}

// The pages keep their pixels on the GPU alone: once a frame is drawn nothing of them stays in memory. A
// new context (the window made again) holds none of them, so the atlas starts over and draws the same text.
TEST(GlyphAtlasTest, PagesHoldNoPixelsInMemoryAndStartOverUnderANewContext) {
    GlyphAtlas& atlas = GlyphAtlas::shared();
    std::vector<std::uint8_t> first;
    {
        testing::HeadlessViewport viewport;
        atlas.clear();
        add_text(viewport.root(), Font::load(CASLON, 18));
        viewport.step();
        ASSERT_GT(atlas.glyph_count(), 10u);
        for (int page = 0; page < atlas.page_count(); ++page) {
            EXPECT_TRUE(atlas.page(page)->image().empty());
            EXPECT_EQ(atlas.page(page)->pending_regions(), 0u);
        }
        first = viewport.capture().pixels();
    }
    const std::size_t inked = static_cast<std::size_t>(
        std::count_if(first.begin(), first.end(), [&](std::uint8_t v) { return v != first[0]; }));
    ASSERT_GT(inked, 1000u) << "the text is drawn";
    testing::HeadlessViewport viewport;
    add_text(viewport.root(), Font::load(CASLON, 18));
    viewport.step();
    EXPECT_TRUE(viewport.capture().pixels() == first);
}

TEST(GlyphAtlasTest, EveryGlyphKeepsAClearTexelFromThePageEdgesAndTheWhiteBlock) {
    // A filtered sample half a texel outside a glyph must read empty page, also at the page's edges, where
    // the texture clamps and would repeat the glyph's own edge.
    GlyphAtlas& atlas = GlyphAtlas::shared();
    atlas.clear();
    std::vector<std::uint8_t> ink(static_cast<std::size_t>(300 * 300), 255);
    std::vector<const GlyphSlot*> slots;
    for (std::uint32_t glyph = 0; atlas.page_count() < 3; ++glyph) {
        int width = 7 + static_cast<int>(glyph * 37 % 290);
        int height = 5 + static_cast<int>(glyph * 53 % 290);
        slots.push_back(atlas.add({1, glyph, 16, 4096}, width, height, ink.data(), 300, {}));
    }
    const float texel = 1.0f / static_cast<float>(GlyphAtlas::PAGE_SIZE);
    for (const GlyphSlot* slot : slots) {
        SCOPED_TRACE(::testing::Message() << "page " << slot->page << " at " << slot->uv.position.x / texel << ","
                                        << slot->uv.position.y / texel);
        EXPECT_GE(slot->uv.position.x, texel);
        EXPECT_GE(slot->uv.position.y, texel);
        EXPECT_LE(slot->uv.position.x + slot->uv.size.x, 1.0f - texel);
        EXPECT_LE(slot->uv.position.y + slot->uv.size.y, 1.0f - texel);
        Vec2 white = atlas.white_uv() * 2.0f;
        if (slot->page == 0) {
            EXPECT_TRUE(slot->uv.position.x >= white.x + texel || slot->uv.position.y >= white.y + texel);
        }
    }
    atlas.clear();
}

}  // namespace quennor::engine
