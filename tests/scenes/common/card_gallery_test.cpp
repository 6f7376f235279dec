#include "tests/scenes/common/card_gallery.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/image.h"
#include "platform/log.h"
#include "scenes/common/deck_chooser.h"
#include "scenes/common/hand_card_view.h"
#include "tests/support/golden_image.h"
#include "tests/support/headless_viewport.h"

namespace quennor {

namespace {

struct Screen {
    int width;
    int height;
    const char* suffix;
};

const Screen SCREENS[] = {{1280, 720, ""}, {1920, 1080, "_1920x1080"}};

// Builds a gallery at a screen size, lets the owner act on it, and compares the picture with its golden;
// no error line may be printed on the way.
void compare(const Screen& screen, const std::string& name, const std::function<void(engine::Node&)>& build,
             const std::function<void(testing::HeadlessViewport&)>& act = {}) {
    SCOPED_TRACE(name + screen.suffix);
    log::Capture capture;
    testing::HeadlessViewport viewport(true, screen.width, screen.height);
    ASSERT_TRUE(viewport.has_window());
    build(viewport.root());
    viewport.step(3);
    if (act) {
        act(viewport);
        viewport.step(3);
    }
    EXPECT_TRUE(testing::matches_golden(viewport.capture(),
                                        std::string(QUENNOR_SCENES_GOLDEN_DIR "/") + name + screen.suffix + ".png"));
    for (const std::string& line : capture.err()) {
        ADD_FAILURE() << line;
    }
}

}  // namespace

// To look at them in a real window:
//   SDL_VIDEODRIVER=x11 QUENNOR_SHOW_WINDOW=1 xvfb-run -a ./scenes_tests --gtest_filter='CardGallery*'
TEST(CardGalleryTest, KindsAndRarities) {
    for (const Screen& screen : SCREENS) {
        compare(screen, "card_kinds", testing::build_card_kinds_gallery);
    }
}

TEST(CardGalleryTest, ConditionsAndPlayStates) {
    for (const Screen& screen : SCREENS) {
        compare(screen, "card_states", testing::build_card_states_gallery);
    }
}

TEST(CardGalleryTest, AGhostWithItsPreviewAndAChooserInConfirmMode) {
    for (const Screen& screen : SCREENS) {
        compare(screen, "card_play", testing::build_card_play_gallery, [](testing::HeadlessViewport& viewport) {
            auto* chooser = dynamic_cast<DeckChooser*>(viewport.root().find("CardPlay/Page/DeckChooser"));
            ASSERT_NE(chooser, nullptr);
            ASSERT_GE(chooser->card_views().size(), 3u);
            viewport.click(chooser->card_views()[2]->global_rect().center());
        });
    }
}

}  // namespace quennor
