/*
 * Checks the static helpers of InvestigationScreen without building a screen: a Hud is given its
 * run plaques, then filled from a RunState, and the words are compared with the run's own numbers.
 */
#include <gtest/gtest.h>

#include "core/run_state.h"
#include "scenes/common/stat_plaque.h"
#include "engine/grid_container.h"
#include "scenes/common/hud.h"
#include "scenes/investigation/investigation_screen.h"
#include "tests/support/run_content.h"

namespace quennor {
namespace {

TEST(RunPlaquesTest, AddsTheListedPlaquesInTheirFixedOrderAndShowsTheRun) {
    Hud hud(0, false);
    // Curiosity is listed first but ends up second, since the helper's own order decides; the
    // unknown name adds nothing.
    InvestigationScreen::add_run_plaques(hud, {"curiosity", "health", "unknown"});
    EXPECT_TRUE(hud.has_stat("health"));
    EXPECT_FALSE(hud.has_stat("sanity"));
    EXPECT_FALSE(hud.has_stat("clues"));
    EXPECT_TRUE(hud.has_stat("curiosity"));
    ASSERT_EQ(hud.grid()->child_count(), 2);
    EXPECT_EQ(hud.grid()->child(0), static_cast<engine::Node*>(hud.plaque("health")));
    EXPECT_EQ(hud.grid()->child(1), static_cast<engine::Node*>(hud.plaque("curiosity")));

    testing::RunContent content;
    BalanceData balance = testing::RunContent::balance();
    RunState run(balance, content.cards(), "tester", {"strike"}, 7);
    // Makes current and maximum health differ, so that swapping them in the text would be noticed.
    run.lose_health(2);
    InvestigationScreen::show_run_plaques(hud, run);
    EXPECT_EQ(hud.words("health"), "Health " + std::to_string(run.health()) + "/" +
                                       std::to_string(run.max_health()));
    EXPECT_EQ(hud.words("curiosity"), "Curiosity " + std::to_string(run.curiosity()));

    // Without a run there are no events, and the call must cope with null.
    EXPECT_TRUE(InvestigationScreen::events_of(nullptr).empty());
    EXPECT_EQ(InvestigationScreen::events_of(&run), run.story_events());
}

TEST(RunPlaquesTest, NewSeedsAreNeverNegative) {
    for (int i = 0; i < 100; ++i) {
        // Seeds are drawn anew each time, so this samples the range 0 to 2147483647 rather than
        // proving it.
        auto seed = InvestigationScreen::new_seed();
        EXPECT_GE(seed, 0);
        EXPECT_LE(seed, 0x7FFFFFFF);
    }
}

}  // namespace
}  // namespace quennor
