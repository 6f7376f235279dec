#pragma once
// A player at a real window (Xvfb, SDL's x11 driver): real mouse clicks and keys through xdotool, taps as
// pushed touch events, frames at the real pace so that the window's own events arrive between them, and
// numbered screenshots. For the harnesses that run only when asked.

#include <string>

#include "engine/vec2.h"
#include "tests/support/headless_viewport.h"

namespace quennor::testing {

struct WindowPlayer {
    HeadlessViewport& viewport;
    std::string out;     // the folder the screenshots go to
    float scale = 1.0f;  // window pixels per canvas unit
    int shots = 0;

    // Moves the test's own window to the screen's corner and gives it the focus; false when no window of
    // this process is found.
    [[nodiscard]] bool attach();
    // Frames for that many seconds at the real pace.
    void pump(double seconds);
    // Runs xdotool with those arguments; false when it failed.
    bool xdo(const std::string& args);
    void click(engine::Vec2 canvas);
    void touch_tap(engine::Vec2 canvas);
    // Holds a key (an xdotool key name) down for that many seconds.
    bool hold_key(const std::string& key, double seconds);
    // Saves the picture presented next as "NN_name.png" in the folder; the path, or empty when it failed.
    std::string shot(const std::string& name);
};

}  // namespace quennor::testing
