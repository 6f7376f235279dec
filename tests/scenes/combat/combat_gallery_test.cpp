/*
 * Draws the fight table's galleries at each size in GALLERY_SIZES and hands them to check_gallery
 * with the golden's name and the builder that lays the pieces out. The player's side alone passes
 * a step that drives the pointer before the comparison, because two of its button faces exist just
 * during or after a hold. The other pages compare as built.
 */
#include "tests/scenes/combat/combat_gallery.h"

#include <gtest/gtest.h>

#include "engine/control.h"
#include "scenes/combat/end_turn_button.h"
#include "tests/scenes/common/gallery_check.h"
#include "tests/support/headless_viewport.h"

namespace quennor {

// To look at them in a real window:
//   SDL_VIDEODRIVER=x11 QUENNOR_SHOW_WINDOW=1 xvfb-run -a ./scenes_tests --gtest_filter='CombatGallery*'
TEST(CombatGalleryTest, PlatesLikeTheGoldens) {
    for (const testing::GallerySize& size : testing::GALLERY_SIZES) {
        testing::check_gallery(size, "combat_plates", testing::build_plates_gallery, {}, {}, {.drawn_words = true});
    }
}

// The held and draining faces are made by holding the pointer on the buttons.
TEST(CombatGalleryTest, PlayerSideLikeTheGoldens) {
    for (const testing::GallerySize& size : testing::GALLERY_SIZES) {
        testing::check_gallery(size, "combat_player_side", testing::build_player_side_gallery,
                               [](testing::HeadlessViewport& viewport) {
                                   auto* held = dynamic_cast<EndTurnButton*>(
                                       viewport.root().find("PlayerSideGallery/EndTurn_held"));
                                   auto* draining = dynamic_cast<EndTurnButton*>(
                                       viewport.root().find("PlayerSideGallery/EndTurn_draining"));
                                   // A failed ASSERT leaves just this lambda, which is enough to
                                   // keep the lines below from using a null button.
                                   ASSERT_NE(held, nullptr);
                                   ASSERT_NE(draining, nullptr);
                                   // There is one pointer, so the draining button has to come
                                   // first: it is held 0.3 s and let go, then the pointer stays
                                   // down on the other. When the lambda returns, 0.05 + 0 + 0.1 =
                                   // 0.15 s have passed since the release and the held button has
                                   // been down 0.1 s. Other times or another order would show
                                   // other fills than the goldens.
                                   viewport.mouse_button(draining->global_rect().center(), true);
                                   viewport.step(1, 0.0);
                                   viewport.step(1, 0.3);
                                   viewport.mouse_button(draining->global_rect().center(), false);
                                   viewport.step(1, 0.05);
                                   viewport.mouse_button(held->global_rect().center(), true);
                                   viewport.step(1, 0.0);
                                   viewport.step(1, 0.1);
                               });
    }
}

TEST(CombatGalleryTest, RewardPagesLikeTheGoldens) {
    for (const testing::GallerySize& size : testing::GALLERY_SIZES) {
        testing::check_gallery(size, "combat_reward", testing::build_reward_gallery, {}, {}, {.drawn_words = true});
        testing::check_gallery(size, "combat_reward_empty", testing::build_empty_reward_gallery, {}, {}, {.drawn_words = true});
    }
}

TEST(CombatGalleryTest, SlipsLedgerAndChainsLikeTheGoldens) {
    for (const testing::GallerySize& size : testing::GALLERY_SIZES) {
        testing::check_gallery(size, "combat_slips", testing::build_slips_gallery, {}, {}, {.drawn_words = true});
    }
}

}  // namespace quennor
