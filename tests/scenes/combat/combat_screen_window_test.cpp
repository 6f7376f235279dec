// A fight of the packaged content played in a real window: real mouse clicks and held end-turn keys through
// xdotool, taps as pushed touch events, a screenshot after every turn. It runs only when asked:
//   QUENNOR_FIGHT_HARNESS=/tmp/fight SDL_VIDEODRIVER=x11 QUENNOR_SHOW_WINDOW=1 xvfb-run -a
//     -s "-screen 0 1920x1080x24" build/tests/scenes_tests --gtest_filter='CombatScreenWindow*'

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/cards/card_instance.h"
#include "core/combat/combat.h"
#include "core/combat/combat_context.h"
#include "core/combat/enemy.h"
#include "core/data/card_data.h"
#include "core/data/card_database.h"
#include "core/data/enemy_database.h"
#include "core/data/game_data.h"
#include "core/run_state.h"
#include "core/save/save_manager.h"
#include "core/story/story_runner.h"
#include "platform/files.h"
#include "engine/image.h"
#include "platform/format.h"
#include "scenes/combat/combat_screen.h"
#include "scenes/combat/end_turn_button.h"
#include "scenes/combat/enemy_view.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/investigation/results_panel.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/random_walk.h"
#include "tests/support/save_states.h"
#include "tests/support/user_root.h"
#include "tests/support/window_player.h"

namespace quennor {

namespace {

using engine::Vec2;

TEST(CombatScreenWindow, AFightPlayedByMouseTouchAndHoldKeys) {
    // The variable's value is also the folder that receives the screenshots, so unset means both
    // "do not run" and "nowhere to write".
    const char* out = std::getenv("QUENNOR_FIGHT_HARNESS");
    if (out == nullptr) {
        GTEST_SKIP() << "the real-window fight runs with QUENNOR_FIGHT_HARNESS set";
    }
    const GameData& data = testing::packaged_data();
    // Each size gets its own user root, viewport, run and fight, so nothing from the 1280x720 pass
    // reaches the 1920x1080 one.
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(format("%dx%d", width, height));
        std::string folder = format("%s/%dx%d", out, width, height);
        std::filesystem::create_directories(folder);
        testing::UserRoot user;
        testing::HeadlessViewport viewport(true, width, height);
        std::vector<std::string> deck;
        // The deck is the first ten cards, in the database's order, that are not madness. A change
        // of that order changes the fight, and a shorter list gives a smaller deck.
        for (const auto& card : data.cards->get_all()) {
            if (card->card_type() != CardData::CardType::MADNESS && deck.size() < 10) {
                deck.push_back(card->id());
            }
        }
        RunState run(*data.balance, *data.cards, "tester", deck, 9);
        Combat fight(run, *data.cards, *data.balance,
                     {data.enemies->get_enemy("causeway_hound"), data.enemies->get_enemy("lamp_moth")});
        ASSERT_TRUE(fight.start());
        auto* screen = viewport.root().make_child<CombatScreen>();
        screen->show_combat(&fight);
        // The last value is the window's width against 1280: 1.0 in the first pass and 1.5 in the
        // second.
        testing::WindowPlayer player{viewport, folder, static_cast<float>(width) / 1280.0f};
        ASSERT_TRUE(player.attach());
        EXPECT_FALSE(player.shot("start").empty());
        // Declared outside the turn loop so that the alternation carries on from one turn to the
        // next. It flips before its first use, so the first play is by touch.
        bool by_touch = false;
        // The limits of 15 turns and 8 plays a turn stop a fight that never resolves from hanging
        // the test; running out of turns then fails the outcome check after the loop.
        for (int turn = 1; turn <= 15 && fight.outcome() == Combat::Outcome::IN_PROGRESS; ++turn) {
            for (int plays = 0; plays < 8 && fight.phase() == Combat::Phase::PLAYER; ++plays) {
                HandCardView* chosen = nullptr;
                // The views are asked for again on each play, because the last play changed the
                // hand and what can still be paid for.
                for (HandCardView* view : screen->hand_views()) {
                    if (view->playable()) {
                        chosen = view;
                        break;
                    }
                }
                if (chosen == nullptr) {
                    break;
                }
                Vec2 card = chosen->global_rect().center();
                bool targeted = chosen->data() != nullptr && chosen->data()->target() == CardData::Target::ENEMY;
                // Every other play by touch, the rest by the mouse.
                by_touch = !by_touch;
                // by_touch is captured by value after the flip, so both taps of one play use the
                // same kind of input.
                auto tap = [&player, by_touch](Vec2 at) {
                    if (by_touch) {
                        player.touch_tap(at);
                    } else {
                        player.click(at);
                    }
                };
                // A play takes two taps: this one picks the card up, and the second lands on an
                // enemy or on the card itself.
                tap(card);
                if (targeted) {
                    // Targets are read from the fight at the moment of the play, so an enemy
                    // killed by an earlier card is not aimed at.
                    std::vector<EnemyRef> targets = fight.context().targetable_enemies();
                    ASSERT_FALSE(targets.empty());
                    EnemyView* plate = screen->plate_of(targets.front());
                    ASSERT_NE(plate, nullptr);
                    tap(plate->mount_rect().center());
                } else {
                    // The picked card may have moved after the first tap, so its rectangle is read
                    // again. With no views left in the hand, the old centre is used and the chosen
                    // view is not touched.
                    Vec2 lifted = screen->hand_views().empty() ? card : chosen->global_rect().center();
                    tap(lifted);
                }
            }
            // A card can end the fight in the middle of a turn; there is then no turn left to end,
            // and holding the key would fail the check below.
            if (fight.outcome() != Combat::Outcome::IN_PROGRESS) {
                break;
            }
            EXPECT_FALSE(player.shot(format("turn_%d", turn)).empty());
            // The end of turn on its hold key.
            EXPECT_TRUE(player.hold_key("space", 1.0));
            // The loop counter keeps step with the fight's own turn: after the hold on turn 3 the
            // fight has to be at turn 4 or later, or be over.
            EXPECT_TRUE(fight.turn() > turn || fight.outcome() != Combat::Outcome::IN_PROGRESS) << "the hold ended no turn";
            EXPECT_FALSE(player.shot(format("enemies_%d", turn)).empty());
            // A left click skips what is left of the replay.
            if (screen->presenting()) {
                player.click({640, 330});
            }
            // The replay has to be finished before the next pass, which looks for playable cards
            // and taps them where they lie.
            player.pump(0.5);
            EXPECT_FALSE(screen->presenting());
        }
        EXPECT_FALSE(player.shot("end").empty());
        EXPECT_NE(fight.outcome(), Combat::Outcome::IN_PROGRESS);
        EXPECT_TRUE(screen->results_panel->is_visible());
    }
}

// The user folder of the play check that continues a story at its first fight: the story save, with the
// investigator's Health brought down so that the fight can be lost in a turn or two. Runs only when asked:
//   QUENNOR_FIGHT_SAVE=/tmp/user build/tests/scenes_tests --gtest_filter='CombatScreenWindow.*Save*'
TEST(CombatScreenWindow, AStoryFightSaveForThePlayCheck) {
    const char* folder = std::getenv("QUENNOR_FIGHT_SAVE");
    if (folder == nullptr) {
        GTEST_SKIP() << "writes the play check's user folder with QUENNOR_FIGHT_SAVE set";
    }
    std::unique_ptr<StoryRunner> runner;
    // Every try starts the same story anew and only the walk number differs, so the first walk
    // that meets a fight decides what is saved.
    for (std::int64_t walk = 1; walk <= 40; ++walk) {
        runner = StoryRunner::new_story(testing::first_story(), testing::packaged_data(), 11);
        if (testing::play_until(*runner, walk, [](const StoryRunner& r) { return r.combat() != nullptr; }, 6000)) {
            break;
        }
    }
    // If none of the forty walks reached a fight, the last runner is still held here, and this
    // stops the test before its null combat is used.
    ASSERT_NE(runner->combat(), nullptr);
    // The damage is worked out from current Health: at 20 it deals 17, which leaves 3 if nothing
    // absorbs it.
    runner->combat()->context().damage_player(runner->run().health() - 3);
    ASSERT_EQ(runner->combat()->outcome(), Combat::Outcome::IN_PROGRESS);
    std::filesystem::create_directories(std::string(folder) + "/save");
    // The user root is shared by the whole process, so the old one is kept and put back for the
    // tests that follow. The save is checked with EXPECT, not ASSERT, because an early return
    // would skip putting it back.
    std::string previous = files::user_root().string();
    files::set_user_root(folder);
    EXPECT_EQ(SaveManager::save(*runner, SaveManager::DEFAULT_PATH), WriteError::OK);
    files::set_user_root(previous);
}

}  // namespace

}  // namespace quennor
