#include "tests/scenes/common/kit_gallery.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/image.h"
#include "platform/log.h"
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

}  // namespace

// The whole kit at the design size and at the most common desktop size. To look at it in a real window:
//   SDL_VIDEODRIVER=x11 QUENNOR_SHOW_WINDOW=1 xvfb-run -a ./scenes_tests --gtest_filter='KitGallery*'
TEST(KitGalleryTest, DrawsPaperAndInkLikeTheGoldens) {
    struct Case {
        int width;
        int height;
        const char* golden;
    };
    for (const Case& c : {Case{1280, 720, "kit_gallery.png"}, Case{1920, 1080, "kit_gallery_1920x1080.png"}}) {
        SCOPED_TRACE(c.golden);
        log::Capture capture;
        testing::HeadlessViewport viewport(true, c.width, c.height);
        ASSERT_TRUE(viewport.has_window());
        testing::build_kit_gallery(viewport.root());
        viewport.step(3);
        engine::Image picture = viewport.capture();
        EXPECT_TRUE(testing::matches_golden(picture, std::string(QUENNOR_SCENES_GOLDEN_DIR "/") + c.golden));
        EXPECT_EQ(magenta_pixels(picture), 0) << "magenta: a token is missing";
        for (const std::string& line : capture.err()) {
            ADD_FAILURE() << line;
        }
    }
}

}  // namespace quennor
