#include <gtest/gtest.h>

#include "engine/scene_tree.h"
#include "engine/window.h"
#include "platform/files.h"
#include "tests/support/engine_gallery.h"
#include "tests/support/golden_image.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/temp_dir.h"

namespace quennor::engine {

// The whole gallery against its golden. To look at it in a real window:
//   SDL_VIDEODRIVER=x11 QUENNOR_SHOW_WINDOW=1 xvfb-run -a ./engine_tests --gtest_filter='EngineGallery*'
TEST(EngineGalleryTest, DrawsLikeTheGolden) {
    files::set_overlay_root(testing::fixture("engine"));
    {
        testing::HeadlessViewport viewport;
        ASSERT_TRUE(viewport.has_window());
        testing::build_engine_gallery(viewport.root());
        viewport.step(2);
        EXPECT_TRUE(testing::matches_golden(viewport.capture(), QUENNOR_ENGINE_GOLDEN_DIR "/gallery.png"));
        // Drawing the same scene again, with no time passing (the shader moves with time), changes nothing.
        viewport.step(1, 0.0);
        EXPECT_TRUE(testing::matches_golden(viewport.capture(), QUENNOR_ENGINE_GOLDEN_DIR "/gallery.png"));
    }
    files::set_overlay_root(std::nullopt);
}

}  // namespace quennor::engine
