#include "tests/support/control_gallery.h"

#include <gtest/gtest.h>

#include "tests/support/golden_image.h"
#include "tests/support/headless_viewport.h"

namespace quennor::engine {

// The controls' gallery against its goldens: once with a button focused, once with a text field focused
// (its caret showing). To look at it in a real window:
//   SDL_VIDEODRIVER=x11 QUENNOR_SHOW_WINDOW=1 xvfb-run -a ./engine_tests --gtest_filter='ControlGallery*'
TEST(ControlGalleryTest, DrawsEveryControlLikeTheGolden) {
    testing::HeadlessViewport viewport;
    ASSERT_TRUE(viewport.has_window());
    testing::ControlGallery gallery = testing::build_control_gallery(viewport.root());
    viewport.step(2);
    EXPECT_TRUE(gallery.focused_button->has_focus());
    EXPECT_TRUE(testing::matches_golden(viewport.capture(), QUENNOR_ENGINE_GOLDEN_DIR "/controls.png"));

    gallery.typed_field->grab_focus();
    gallery.typed_field->set_caret(5);
    viewport.step(1, 0.0);
    EXPECT_TRUE(gallery.typed_field->is_caret_visible());
    EXPECT_TRUE(testing::matches_golden(viewport.capture(), QUENNOR_ENGINE_GOLDEN_DIR "/controls_field_focus.png"));
}

}  // namespace quennor::engine
