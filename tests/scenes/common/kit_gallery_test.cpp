#include "tests/scenes/common/kit_gallery.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/control.h"
#include "engine/image.h"
#include "tests/scenes/common/gallery_check.h"
#include "tests/scenes/common/piece_gallery.h"
#include "tests/support/golden_image.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/temp_dir.h"

namespace quennor {

namespace {

// A part of a picture, in the picture's pixels.
engine::Image crop(const engine::Image& image, engine::Rect2 part) {
    int left = static_cast<int>(part.position.x);
    int top = static_cast<int>(part.position.y);
    engine::Image result(static_cast<int>(part.size.x), static_cast<int>(part.size.y));
    for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x) {
            result.set_pixel(x, y, image.pixel(left + x, top + y));
        }
    }
    return result;
}

}  // namespace

// The whole kit at the design size and at the most common desktop size. To look at it in a real window:
//   SDL_VIDEODRIVER=x11 QUENNOR_SHOW_WINDOW=1 xvfb-run -a ./scenes_tests --gtest_filter='KitGallery*'
TEST(KitGalleryTest, DrawsPaperAndInkLikeTheGoldens) {
    for (const testing::GallerySize& size : testing::GALLERY_SIZES) {
        testing::check_gallery(size, "kit_gallery", testing::build_kit_gallery);
    }
}

// Plaques, HUDs, tooltips and the input controls; then the focused slider, on the desk, alone.
TEST(KitGalleryTest, DrawsPlaquesTooltipsAndInputsLikeTheGoldens) {
    for (const testing::GallerySize& size : testing::GALLERY_SIZES) {
        testing::check_gallery(
            size, "piece_gallery", testing::build_piece_gallery, {}, [&size](testing::HeadlessViewport& viewport) {
                auto* slider = dynamic_cast<engine::Control*>(viewport.root().find("PieceGallery/DeskSlider"));
                ASSERT_NE(slider, nullptr);
                slider->grab_focus();
                viewport.step(2);
                float scale = static_cast<float>(size.width) / 1280.0f;
                engine::Rect2 part{540 * scale, 624 * scale, 320 * scale, 84 * scale};
                EXPECT_TRUE(testing::matches_golden(
                    crop(viewport.capture(), part),
                    testing::source_root() + "/tests/scenes/golden/piece_gallery_focus" + size.suffix + ".png"));
            });
    }
}

}  // namespace quennor
