#pragma once
// Drawing a shell screen at the design size and at the common desktop size and comparing it with its
// goldens. To look at one in a real window:
//   SDL_VIDEODRIVER=x11 xvfb-run -a ./scenes_tests --gtest_filter='JournalScreen*'

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/image.h"
#include "platform/log.h"
#include "tests/support/golden_image.h"
#include "tests/support/headless_viewport.h"

namespace quennor::testing {

struct ScreenSize {
    int width;
    int height;
    const char* suffix;
};

inline constexpr ScreenSize SCREEN_SIZES[] = {{1280, 720, ""}, {1920, 1080, "_1920x1080"}};

// Builds the screen in a fresh window of each size, lets it settle, and compares the picture; no error
// line may be written meanwhile. An `after` step (a scroll, a press) runs once the screen has settled,
// followed by two more frames.
inline void check_screen_goldens(const std::string& name, const std::function<void(HeadlessViewport&)>& build,
                                 const std::function<void(HeadlessViewport&)>& after = {}) {
    for (const ScreenSize& size : SCREEN_SIZES) {
        SCOPED_TRACE(name + size.suffix);
        log::Capture capture;
        HeadlessViewport viewport(true, size.width, size.height);
        ASSERT_TRUE(viewport.has_window());
        build(viewport);
        viewport.step(4);
        if (after) {
            after(viewport);
            viewport.step(2);
        }
        EXPECT_TRUE(matches_golden(viewport.capture(),
                                   std::string(QUENNOR_SCENES_GOLDEN_DIR "/") + name + size.suffix + ".png"));
        for (const std::string& line : capture.err()) {
            ADD_FAILURE() << line;
        }
    }
}

}  // namespace quennor::testing
