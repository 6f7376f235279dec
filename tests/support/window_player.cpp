/*
 * Plays input into the test's window while stepping its frames on the calling thread. The xdotool
 * commands block until they finish, so frames are pumped after each one to let the window take in
 * what it sent. Touches skip xdotool and go straight to the viewport. Clicks use screen
 * coordinates, so attach has to move the window to 0,0 before they land where the canvas position
 * says.
 */
#include "tests/support/window_player.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/image.h"
#include "platform/format.h"

namespace quennor::testing {

namespace {

std::string first_line(const std::string& command) {
    std::string line;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[128];
        if (fgets(buffer, sizeof buffer, pipe) != nullptr) {
            line = buffer;
        }
        pclose(pipe);
    }
    // The window id goes into the middle of another shell command, which a line break would cut in
    // two.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

}  // namespace

bool WindowPlayer::attach() {
    pump(1.0);
    const std::string window =
        first_line(format("xdotool search --sync --pid %d | head -1", static_cast<int>(getpid())));
    return !window.empty() && xdo("windowmove " + window + " 0 0 windowfocus " + window);
}

void WindowPlayer::pump(double seconds) {
    // A wait of 0.25 seconds is 15 frames, and one shorter than a sixtieth of a second steps none.
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
        viewport.step(1);
        usleep(16'000);
    }
}

bool WindowPlayer::xdo(const std::string& args) {
    const bool ok = std::system(("xdotool " + args).c_str()) == 0;
    pump(0.25);
    return ok;
}

void WindowPlayer::click(engine::Vec2 canvas) {
    (void)xdo(
        format("mousemove %d %d click 1", static_cast<int>(canvas.x * scale), static_cast<int>(canvas.y * scale)));
}

void WindowPlayer::touch_tap(engine::Vec2 canvas) {
    viewport.touch(0, canvas, true);
    pump(0.1);
    viewport.touch(0, canvas, false);
    pump(0.25);
}

bool WindowPlayer::hold_key(const std::string& key, double seconds) {
    const bool down = xdo("keydown " + key);
    pump(seconds);
    // The release comes first in the condition so that it runs even when the press failed; the
    // other way round, the short circuit would skip it.
    return xdo("keyup " + key) && down;
}

std::string WindowPlayer::shot(const std::string& name) {
    viewport.step(1);
    std::string number = std::to_string(++shots);
    // Pads to three digits: 7 becomes 007, while 1000 stays as it is because min keeps the
    // unsigned subtraction from wrapping.
    number.insert(0, 3 - std::min<std::size_t>(3, number.size()), '0');
    const std::string path = out + "/" + number + "_" + name + ".png";
    return viewport.capture().save_png(path) ? path : std::string();
}

}  // namespace quennor::testing
