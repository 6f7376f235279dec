// The title in its window: the main loop at rest and in motion, with a fake clock (the rests between frames
// move the clock instead of sleeping, so seconds of play take no time), and the desk in windows of any shape.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <functional>

#include "core/data/game_data.h"
#include "engine/key.h"
#include "engine/scene_tree.h"
#include "engine/timer.h"
#include "engine/tween.h"
#include "engine/window.h"
#include "scenes/audio/audio_player.h"
#include "scenes/common/caption_button.h"
#include "scenes/start/start_screen.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/save_states.h"
#include "tests/support/user_root.h"

namespace quennor {
namespace {

struct Counts {
    std::int64_t frames = 0;
    std::int64_t drawn = 0;
};

// Frames and rests as the game's loop runs them, for that many seconds of the clock.
Counts run_for(testing::HeadlessViewport& viewport, double seconds) {
    engine::SceneTree& tree = viewport.tree();
    Counts before{tree.frame_count(), tree.drawn_frame_count()};
    const std::int64_t end = viewport.clock().now_usec() + static_cast<std::int64_t>(seconds * 1'000'000.0);
    while (viewport.clock().now_usec() < end) {
        tree.iteration();
        tree.wait_for_next_frame();
    }
    return {tree.frame_count() - before.frames, tree.drawn_frame_count() - before.drawn};
}

class TitleWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The game's sound player watches its voices each frame, as on the real title.
        viewport.root().add(std::make_unique<AudioPlayer>());
        title = viewport.root().add(std::make_unique<StartScreen>(GameVersion::BuildType::DEVELOPMENT));
        title->save_path = "user://save/run.json";
        title->expedition_save_path = "user://save/expedition.json";
        title->set_settings_path("user://settings.json");
        title->setup({std::shared_ptr<const GameData>{}, &testing::packaged_data()}, nullptr);
        // Settled: whatever the title animates on its first showing has ended.
        run_for(viewport, 3.0);
    }

    testing::UserRoot user;
    testing::HeadlessViewport viewport;
    StartScreen* title = nullptr;
};

TEST_F(TitleWindowTest, AnIdleTitleDrawsAlmostNothingAndRests) {
    Counts idle = run_for(viewport, 10.0);
    EXPECT_LE(idle.drawn, 2);
    // Only the short beats of the nodes that watch state each frame: far below 60 frames a second.
    EXPECT_LE(idle.frames, 110);
    EXPECT_GE(idle.frames, 1);
}

TEST_F(TitleWindowTest, ARunningTweenDrawsEveryFrameUntilItEnds) {
    auto tween = viewport.tree().create_tween();
    tween->tween_method<float>([this](float alpha) { title->set_modulate(engine::Color{1, 1, 1, alpha}); }, 1.0f,
                               0.5f, 1.0, title);
    Counts moving = run_for(viewport, 1.0);
    // One frame per refresh at 60 a second while the tween runs.
    EXPECT_GE(moving.drawn, 55);
    EXPECT_LE(moving.drawn, 62);
    // Every frame but the one that finds the tween over.
    EXPECT_GE(moving.drawn, moving.frames - 1);
    Counts after = run_for(viewport, 5.0);
    EXPECT_LE(after.drawn, 2);
}

TEST_F(TitleWindowTest, InputThatChangesThePictureDrawsItThenRests) {
    viewport.tap_key(engine::keys::TAB);
    Counts pressed = run_for(viewport, 0.05);
    EXPECT_GE(pressed.drawn, 1);
    // Whatever the focus change animates ends; then the title rests again.
    run_for(viewport, 3.0);
    Counts idle = run_for(viewport, 5.0);
    EXPECT_LE(idle.drawn, 1);
}

TEST_F(TitleWindowTest, ARunningTimerWakesTheRestingLoopOnTime) {
    int fired = 0;
    double fired_at = 0.0;
    auto* timer = title->add(std::make_unique<engine::Timer>(2.5, true));
    timer->timeout.connect([&] {
        ++fired;
        fired_at = static_cast<double>(viewport.clock().now_usec()) / 1'000'000.0;
    });
    double started = static_cast<double>(viewport.clock().now_usec()) / 1'000'000.0;
    timer->start();
    run_for(viewport, 4.0);
    EXPECT_EQ(fired, 1);
    // The rest ends on the timer's deadline, so the real clock's time is kept.
    EXPECT_NEAR(fired_at - started, 2.5, 0.12);
}

// What a timer's end, a tween's last step or a deferred call changes on screen is drawn in that frame, with no
// input to wake the loop: a caption that lapses back (the investigation screen's "Leave anyway") is seen at once.
TEST_F(TitleWindowTest, ALateChangeOfWordsIsDrawnWithoutInput) {
    auto* words = title->add(std::make_unique<CaptionButton>("Leave anyway"));
    words->set_position({20, 20});
    struct Case {
        const char* name;
        std::function<void(const std::function<void()>&)> later;
    };
    const Case cases[] = {
        {"timer",
         [this](const std::function<void()>& change) {
             auto* timer = title->add(std::make_unique<engine::Timer>(3.0, true));
             timer->timeout.connect(change);
             timer->start();
         }},
        {"tween end",
         [this](const std::function<void()>& change) {
             auto tween = viewport.tree().create_tween();
             tween->tween_interval(1.5);
             tween->tween_callback(change);
         }},
        {"deferred call after a rest",
         [this](const std::function<void()>& change) {
             auto* timer = title->add(std::make_unique<engine::Timer>(2.0, true));
             timer->timeout.connect([this, change] { title->call_deferred(change); });
             timer->start();
         }},
    };
    bool leave = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run_for(viewport, 3.0);
        std::string now = leave ? "Leave" : "Leave anyway";
        std::int64_t drawn_at_change = -1;
        c.later([&] {
            words->set_text(now);
            drawn_at_change = viewport.tree().drawn_frame_count();
        });
        run_for(viewport, 4.0);
        ASSERT_GE(drawn_at_change, 0);
        EXPECT_GT(viewport.tree().drawn_frame_count(), drawn_at_change);
        leave = !leave;
    }
}

// The window goes 4:3, then 21:9: the title and its desk are laid out again over the whole window, and every
// corner of the picture shows the desk, never a black bar.
TEST_F(TitleWindowTest, TheDeskFillsWindowsOfAnyShape) {
    struct Shape {
        int width;
        int height;
        engine::Vec2 canvas;
    };
    const Shape shapes[] = {{1600, 1200, {1280, 960}}, {2560, 1080, {2560.0f / 1.5f, 720}}, {1280, 720, {1280, 720}}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        viewport.tree().window()->set_size(shape.width, shape.height);
        run_for(viewport, 0.5);
        EXPECT_NEAR(viewport.tree().canvas_size().x, shape.canvas.x, 0.5f);
        EXPECT_NEAR(viewport.tree().canvas_size().y, shape.canvas.y, 0.5f);
        EXPECT_NEAR(title->size().x, shape.canvas.x, 0.5f);
        EXPECT_NEAR(title->size().y, shape.canvas.y, 0.5f);
        engine::Image picture = viewport.capture();
        ASSERT_EQ(picture.width(), shape.width);
        ASSERT_EQ(picture.height(), shape.height);
        for (auto [x, y] : {std::pair{1, 1}, {shape.width - 2, 1}, {1, shape.height - 2}, {shape.width - 2, shape.height - 2}}) {
            engine::Color corner = picture.pixel(x, y);
            EXPECT_GT(corner.r + corner.g + corner.b, 0.05f) << "a black bar at " << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace quennor
