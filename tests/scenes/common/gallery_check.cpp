/*
 * Renders one gallery in a fresh viewport and holds a single captured picture to its golden, the
 * missing-token colour and the optional checks. The error log is recorded around the whole run,
 * and its lines become failures at the end.
 */
#include "tests/scenes/common/gallery_check.h"

#include <gtest/gtest.h>

#include "engine/image.h"
#include "platform/log.h"
#include "scenes/common/theme_tokens.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_sizes.h"

namespace quennor::testing {

namespace {

// Pixels close to full magenta: the colour of a missing token.
int magenta_pixels(const engine::Image& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            engine::Color c = image.pixel(x, y);
            // The limits are strict and leave a little room for rounding: (1, 0, 1) counts, while
            // a red of exactly 0.9 does not.
            count += (c.r > 0.9f && c.g < 0.1f && c.b > 0.9f) ? 1 : 0;
        }
    }
    return count;
}

}  // namespace

const GallerySize GALLERY_SIZES[2] = {{1280, 720, ""}, {1920, 1080, "_1920x1080"}};

void check_gallery(const GallerySize& size, const std::string& name, const std::function<void(engine::Node&)>& build,
                   const std::function<void(HeadlessViewport&)>& before,
                   const std::function<void(HeadlessViewport&)>& after, GalleryChecks checks) {
    SCOPED_TRACE(name + size.suffix);
    // Recording starts before the viewport is made, so errors from its setup are caught as well.
    log::Capture capture;
    HeadlessViewport viewport(true, size.width, size.height);
    // A failed assertion leaves only this helper; the calling test carries on.
    ASSERT_TRUE(viewport.has_window());
    build(viewport.root());
    viewport.step(3);
    if (before) {
        before(viewport);
        viewport.step(3);
    }
    // Taken before the last callback, so nothing done there can change the compared picture.
    engine::Image picture = viewport.capture();
    EXPECT_TRUE(matches_golden(picture, source_root() + "/tests/scenes/golden/" + name + size.suffix + ".png"));
    EXPECT_EQ(magenta_pixels(picture), 0) << "magenta: a token is missing";
    if (ThemeTokens* tokens = ThemeTokens::shared(); tokens != nullptr && checks.text_floor) {
        check_text_floor(viewport.tree(), tokens->text_floor());
    }
    if (checks.drawn_words) {
        check_drawn_text_contrast(viewport.tree(), picture);
    }
    if (after) {
        after(viewport);
    }
    // Read last, so error lines from the last callback fail the test too.
    for (const std::string& line : capture.err()) {
        ADD_FAILURE() << line;
    }
}

}  // namespace quennor::testing
