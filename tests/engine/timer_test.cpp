/*
 * Runs timers on the viewport's simulated frames, with the length of each step given, and counts
 * timeouts through a connected lambda. Each test first takes a plain step, as the first frame
 * passes no time.
 */
#include "engine/timer.h"

#include <gtest/gtest.h>

#include "engine/scene_tree.h"
#include "tests/support/headless_viewport.h"

namespace quennor::engine {

TEST(TimerTest, OneShotFiresOnceAndRestartsOnRequest) {
    testing::HeadlessViewport viewport(false);
    auto* timer = viewport.root().make_child<Timer>(0.5, true);
    int fired = 0;
    timer->timeout.connect([&] { ++fired; });
    viewport.step();  // first frame: no time passes
    timer->start();
    // Two steps make 0.4 of the 0.5 seconds; the third passes the end.
    viewport.step(2, 0.2);
    EXPECT_EQ(fired, 0);
    EXPECT_NEAR(timer->time_left(), 0.1, 1e-9);
    viewport.step(1, 0.2);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(timer->is_stopped());
    viewport.step(5, 0.2);
    EXPECT_EQ(fired, 1);
    timer->start(0.1);
    viewport.step(1, 0.2);
    EXPECT_EQ(fired, 2);
}

TEST(TimerTest, RepeatsWithoutDriftAndHoldsWhilePaused) {
    testing::HeadlessViewport viewport(false);
    auto owned = std::make_unique<Timer>(0.25, false);
    owned->set_autostart(true);
    auto* timer = viewport.root().add(std::move(owned));
    int fired = 0;
    timer->timeout.connect([&] { ++fired; });
    viewport.step();
    viewport.step(10, 0.1);  // one second
    // The time left over is carried on: restarting from zero would fire every third step, at 0.3,
    // and give only 3.
    EXPECT_EQ(fired, 4);
    timer->set_paused(true);
    viewport.step(10, 0.1);
    EXPECT_EQ(fired, 4);
    timer->set_paused(false);
    viewport.tree().set_paused(true);  // the tree's pause stops a pausable timer too
    viewport.step(10, 0.1);
    EXPECT_EQ(fired, 4);
    timer->set_process_mode(ProcessMode::ALWAYS);
    viewport.step(10, 0.1);
    // The tree is still paused, but this mode runs regardless: 4 + 4 = 8.
    EXPECT_EQ(fired, 8);
}

TEST(TimerTest, ATimerFreedByItsOwnTimeoutIsSafe) {
    testing::HeadlessViewport viewport(false);
    auto* timer = viewport.root().make_child<Timer>(0.1, false);
    NodeHandle<Node> handle = timer->handle();
    // Dropping the returned owner destroys the timer while its signal is still being emitted.
    timer->timeout.connect([&] { viewport.root().remove_child(timer).reset(); });
    timer->start();
    viewport.step();
    viewport.step(3, 0.1);
    EXPECT_EQ(handle.get(), nullptr);
}

}  // namespace quennor::engine
