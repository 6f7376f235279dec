// The investigation screen and its pages as a player sees them, at the design size and at 1600×900.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/data/game_data.h"
#include "core/investigation/investigation_scene_state.h"
#include "core/playtest/recording_config.h"
#include "core/story/story_runner.h"
#include "engine/image.h"
#include "platform/log.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/investigation/dead_end_panel.h"
#include "scenes/investigation/ending_panel.h"
#include "scenes/investigation/investigation_screen.h"
#include "scenes/investigation/rest_panel.h"
#include "scenes/investigation/results_panel.h"
#include "scenes/shell/cutscene_player.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_sizes.h"
#include "tests/support//golden_image.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/save_states.h"
#include "tests/support/user_root.h"
#include "tests/scenes/investigation/packaged_location.h"

namespace quennor {
namespace {

// `suffix` is the part of the golden's file name that tells the sizes apart; it is empty for the
// design size.
struct Size {
    int width;
    int height;
    std::string suffix;
};

// Each entry needs its own set of pictures. The rest page, for one, is compared with
// "investigation_rest.png" and "investigation_rest_1600x900.png".
const Size SIZES[2] = {{1280, 720, ""}, {1600, 900, "_1600x900"}};

// The packaged story's first location with its opening skipped, a card selected, then `pose` on top.
void check(const Size& size, const std::string& name, const std::function<void(InvestigationScreen&)>& pose) {
    SCOPED_TRACE(name + size.suffix);
    // Declared before the viewport and so destroyed after it: the screen is gone before its user
    // folder is.
    testing::UserRoot user;
    testing::HeadlessViewport viewport(true, size.width, size.height);
    // A picture can only be captured with a window. Without one, this check ends here while the
    // caller's loop goes on to the next.
    ASSERT_TRUE(viewport.has_window());
    InvestigationScreen* screen = testing::packaged_location(viewport);
    viewport.step(3);
    screen->select_card(0);
    // Empty when the caller passes `nullptr`, which pictures the screen with just its selected
    // card.
    if (pose) {
        pose(*screen);
    }
    // Gives what the pose opened or changed time to be laid out and drawn before the capture.
    viewport.step(4);
    engine::Image picture = viewport.capture();
    EXPECT_TRUE(testing::matches_golden(
        picture, testing::source_root() + "/tests/scenes/golden/" + name + size.suffix + ".png", {4, 40}));
    // Text size and contrast are checked apart from the golden, so a picture that matches can
    // still fail for text too small or too faint.
    testing::check_text_floor(viewport.tree(), ThemeTokens::shared()->text_floor());
    testing::check_drawn_text_contrast(viewport.tree(), picture);
}

TEST(InvestigationScreenGoldenTest, TheRowThePocketAndTheBar) {
    for (const Size& size : SIZES) {
        check(size, "investigation_screen", nullptr);
    }
}

TEST(InvestigationScreenGoldenTest, ThePages) {
    for (const Size& size : SIZES) {
        check(size, "investigation_results", [](InvestigationScreen& screen) {
            // The lines are written out here instead of taken from the run, so the picture stays
            // the same when the story's numbers change.
            screen.results_page().show_results("You leave Quennor Green.",
                                               {"Health: 40 → 37", "Sanity: 30 → 30", "Clues: 2 → 5", "Gold: 0 → 4",
                                                "Curiosity: 0 → 1", "Madness added: none", "Seed: 20260101"},
                                               "Continue to Sluice Mill");
        });
        check(size, "investigation_rest", [](InvestigationScreen& screen) {
            // This page works from the live run and its game data, so a change to the packaged
            // balance can change the picture.
            screen.rest_page().show_rest(screen.runner->run(), *screen.runner->game_data(),
                                         "The thaw is over. You sleep at the inn.", "Lantern");
        });
        check(size, "investigation_rest_picker", [](InvestigationScreen& screen) {
            screen.rest_page().show_rest(screen.runner->run(), *screen.runner->game_data(), "Rest.", "");
            // Opens the picker the way a player does, through the button itself. It is found by
            // its caption, since its place among the choices isn't fixed here.
            for (CaptionButton* button : screen.rest_page().choice_buttons()) {
                if (button->text() == RestPanel::LABELS[static_cast<int>(RestPanel::Choice::UPGRADE)]) {
                    button->pressed.emit();
                }
            }
        });
        check(size, "investigation_ending", [](InvestigationScreen& screen) {
            screen.ending_page().show_page("The Water Returns",
                                           "The mere fills again by spring, and the bell is quiet under it.",
                                           "Quennor Mere, The Thaw. Curiosity 3.");
        });
        // Goes through the screen's own call, which supplies the words, and not through the page
        // like the ending above.
        check(size, "investigation_dead_end", [](InvestigationScreen& screen) { screen.show_dead_end(false); });
    }
}

}  // namespace
}  // namespace quennor
