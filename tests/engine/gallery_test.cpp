#include <gtest/gtest.h>

#include <string>

#include "engine/scene_tree.h"
#include "engine/window.h"
#include "platform/files.h"
#include "tests/support/engine_gallery.h"
#include "tests/support/golden_image.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/temp_dir.h"

namespace quennor::engine {

// The whole gallery against its golden, at the design size, at the most common desktop size (shapes, text
// and the off-screen picture drawn at 1.5 times) and in a window smaller than the design canvas. To look at
// it in a real window:
//   SDL_VIDEODRIVER=x11 QUENNOR_SHOW_WINDOW=1 xvfb-run -a ./engine_tests --gtest_filter='EngineGallery*'
TEST(EngineGalleryTest, DrawsLikeTheGoldenAtEachWindowSize) {
    struct Case {
        int width;
        int height;
        const char* golden;
    };
    const Case cases[] = {
        {1280, 720, "gallery.png"},
        {1920, 1080, "gallery_1920x1080.png"},
        {1100, 800, "gallery_1100x800.png"},
    };
    files::set_overlay_root(testing::fixture("engine"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        // Below the design size the scale may go under 1 here: the drawing at such scales is what is looked at.
        testing::HeadlessViewport viewport(true, c.width, c.height, 0.0f);
        ASSERT_TRUE(viewport.has_window());
        testing::build_engine_gallery(viewport.root());
        viewport.step(2);
        std::string golden = testing::source_root() + "/tests/engine/golden/" + c.golden;
        EXPECT_TRUE(testing::matches_golden(viewport.capture(), golden));
        // Drawing the same scene again, with no time passing (the shader moves with time), changes nothing.
        viewport.step(1, 0.0);
        EXPECT_TRUE(testing::matches_golden(viewport.capture(), golden));
    }
    files::set_overlay_root(std::nullopt);
}

}  // namespace quennor::engine
