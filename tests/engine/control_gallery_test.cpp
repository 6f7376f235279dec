#include "tests/support/control_gallery.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/golden_image.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/temp_dir.h"

namespace quennor::engine {

// The controls' gallery against its goldens, at the design size and at the most common desktop size (the
// same layout drawn at 1.5 times): once with a button focused, once with a text field focused (its caret
// showing). To look at it in a real window:
//   SDL_VIDEODRIVER=x11 QUENNOR_SHOW_WINDOW=1 xvfb-run -a ./engine_tests --gtest_filter='ControlGallery*'
TEST(ControlGalleryTest, DrawsEveryControlLikeTheGoldenAtEachWindowSize) {
    struct Case {
        int width;
        int height;
        const char* suffix;
    };
    const Case cases[] = {
        {1280, 720, ""},
        {1920, 1080, "_1920x1080"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const std::string golden_dir = testing::source_root() + "/tests/engine/golden/";
        testing::HeadlessViewport viewport(true, c.width, c.height);
        ASSERT_TRUE(viewport.has_window());
        testing::ControlGallery gallery = testing::build_control_gallery(viewport.root());
        viewport.step(2);
        EXPECT_TRUE(gallery.focused_button->has_focus());
        EXPECT_TRUE(testing::matches_golden(viewport.capture(), golden_dir + "controls" + c.suffix + ".png"));

        gallery.typed_field->grab_focus();
        gallery.typed_field->set_caret(5);
        viewport.step(1, 0.0);
        EXPECT_TRUE(gallery.typed_field->is_caret_visible());
        EXPECT_TRUE(
            testing::matches_golden(viewport.capture(), golden_dir + "controls_field_focus" + c.suffix + ".png"));
    }
}

}  // namespace quennor::engine
