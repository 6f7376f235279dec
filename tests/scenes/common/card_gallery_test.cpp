/*
 * Runs each card gallery through check_gallery once for every size in GALLERY_SIZES, adding a
 * click for the play gallery.
 */
#include "tests/scenes/common/card_gallery.h"

#include <gtest/gtest.h>

#include "scenes/common/deck_chooser.h"
#include "scenes/common/hand_card_view.h"
#include "tests/scenes/common/gallery_check.h"

namespace quennor {

// To look at them in a real window:
//   SDL_VIDEODRIVER=x11 QUENNOR_SHOW_WINDOW=1 xvfb-run -a ./scenes_tests --gtest_filter='CardGallery*'
TEST(CardGalleryTest, KindsAndRarities) {
    for (const testing::GallerySize& size : testing::GALLERY_SIZES) {
        testing::check_gallery(size, "card_kinds", testing::build_card_kinds_gallery);
    }
}

TEST(CardGalleryTest, ConditionsAndPlayStates) {
    for (const testing::GallerySize& size : testing::GALLERY_SIZES) {
        testing::check_gallery(size, "card_states", testing::build_card_states_gallery);
    }
}

TEST(CardGalleryTest, AGhostWithItsPreviewAndAChooserInConfirmMode) {
    for (const testing::GallerySize& size : testing::GALLERY_SIZES) {
        testing::check_gallery(
            size, "card_play", testing::build_card_play_gallery, [](testing::HeadlessViewport& viewport) {
                // The cast gives null both for a missing node and for one of another type, so a
                // single assertion covers the two.
                auto* chooser = dynamic_cast<DeckChooser*>(viewport.root().find("CardPlay/Page/DeckChooser"));
                ASSERT_NE(chooser, nullptr);
                // Guards the index 2 below. A failed ASSERT leaves only this lambda, not the
                // enclosing test.
                ASSERT_GE(chooser->card_views().size(), 3u);
                // The builder makes no choice itself; this click on the third card is what brings
                // up the confirm state.
                viewport.click(chooser->card_views()[2]->global_rect().center());
            });
    }
}

}  // namespace quennor
