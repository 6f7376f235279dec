#include "tests/scenes/common/kit_gallery.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/control.h"
#include "engine/image.h"
#include "platform/log.h"
#include "tests/scenes/common/piece_gallery.h"
#include "tests/support/golden_image.h"
#include "tests/support/headless_viewport.h"

namespace quennor {

namespace {

// Pixels close to full magenta: the colour of a missing token.
int magenta_pixels(const engine::Image& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            engine::Color c = image.pixel(x, y);
            count += (c.r > 0.9f && c.g < 0.1f && c.b > 0.9f) ? 1 : 0;
        }
    }
    return count;
}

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

struct Size {
    int width;
    int height;
    std::string suffix;
};

const Size SIZES[] = {{1280, 720, ""}, {1920, 1080, "_1920x1080"}};

// Draws a gallery at a size and compares it with its golden; then runs an optional second look.
void check_gallery(const Size& size, const std::string& name, const std::function<void(engine::Node&)>& build,
                   const std::function<void(testing::HeadlessViewport&)>& after = {}) {
    SCOPED_TRACE(name + size.suffix);
    log::Capture capture;
    testing::HeadlessViewport viewport(true, size.width, size.height);
    ASSERT_TRUE(viewport.has_window());
    build(viewport.root());
    viewport.step(3);
    engine::Image picture = viewport.capture();
    EXPECT_TRUE(
        testing::matches_golden(picture, std::string(QUENNOR_SCENES_GOLDEN_DIR "/") + name + size.suffix + ".png"));
    EXPECT_EQ(magenta_pixels(picture), 0) << "magenta: a token is missing";
    if (after) {
        after(viewport);
    }
    for (const std::string& line : capture.err()) {
        ADD_FAILURE() << line;
    }
}

}  // namespace

// The whole kit at the design size and at the most common desktop size. To look at it in a real window:
//   SDL_VIDEODRIVER=x11 QUENNOR_SHOW_WINDOW=1 xvfb-run -a ./scenes_tests --gtest_filter='KitGallery*'
TEST(KitGalleryTest, DrawsPaperAndInkLikeTheGoldens) {
    for (const Size& size : SIZES) {
        check_gallery(size, "kit_gallery", testing::build_kit_gallery);
    }
}

// Plaques, HUDs, tooltips and the input controls; then the focused slider, on the desk, alone.
TEST(KitGalleryTest, DrawsPlaquesTooltipsAndInputsLikeTheGoldens) {
    for (const Size& size : SIZES) {
        check_gallery(
            size, "piece_gallery", testing::build_piece_gallery, [&size](testing::HeadlessViewport& viewport) {
                auto* slider = dynamic_cast<engine::Control*>(viewport.root().find("PieceGallery/DeskSlider"));
                ASSERT_NE(slider, nullptr);
                slider->grab_focus();
                viewport.step(2);
                float scale = static_cast<float>(size.width) / 1280.0f;
                engine::Rect2 part{540 * scale, 624 * scale, 320 * scale, 84 * scale};
                EXPECT_TRUE(testing::matches_golden(
                    crop(viewport.capture(), part),
                    std::string(QUENNOR_SCENES_GOLDEN_DIR "/") + "piece_gallery_focus" + size.suffix + ".png"));
            });
    }
}

}  // namespace quennor
