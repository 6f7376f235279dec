#pragma once
// The screen monkey: the game's own main scene with the packaged content, in a hidden window on the off-screen
// driver with a fake clock and a user folder of its own (one path per seed), fed seeded random input (pointer
// moves, clicks, held presses, drags from cards to plates and slots, wheel turns, touch taps, keys of the input
// map) while the frame loop runs and rests as the game's does. After every step it checks what a player would notice: a
// thrown exception, a title that hides the Continue of a save on disk, a live run dropped on the title
// though no one asked for it, a screen that shows another runner than main follows, a Leave button whose
// words its arming no longer holds, a tooltip left open off its control, and a picture left on screen over a
// rest that the screen no longer shows. A failure says which step and check, with one line to run it again:
// a seed plays the same in any process, its ids, stamps and seeds all drawn from it or the fake clock.
// QUENNOR_MONKEY_SKIP may name checks left out ("tooltips", "picture") while a fault they find is being mended.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quennor {
class MainScene;
}

namespace quennor::testing {

class HeadlessViewport;

struct MonkeyOptions {
    // KEYS sends no pointer event at all: only keys of the input map.
    enum class Input { POINTER, KEYS };
    std::int64_t seed = 1;
    int steps = 2000;
    Input input = Input::POINTER;
    // A folder that has finished the packaged story (so new Expeditions start) and seen the warning; else a
    // first start.
    bool finished_story = true;
    int width = 1280;
    int height = 720;
    // Keeps a line per step of what it did and showed (the trace two plays of one seed must share).
    bool trace = false;
};

struct MonkeyResult {
    // Empty when every check held.
    std::string failure;
    int steps_run = 0;
    // Steps that ended on each screen (by its class).
    std::map<std::string, int> screens;
    int restarts = 0;
    // Fights played to their end, and steps that ended with a location's results page up.
    int fights_finished = 0;
    int results_steps = 0;
    int pictures_checked = 0;
    std::int64_t frames = 0;
    std::int64_t frames_drawn = 0;
    // With options.trace: per step its action, the screen it ended on, the frames run and drawn, the clock and
    // a sum of the picture on screen.
    std::vector<std::string> trace;
};

class ScreenMonkey {
public:
    explicit ScreenMonkey(MonkeyOptions options);
    ~ScreenMonkey();
    ScreenMonkey(const ScreenMonkey&) = delete;
    ScreenMonkey& operator=(const ScreenMonkey&) = delete;

    // Plays the steps, stopping at the first failure.
    MonkeyResult run();

    // The command that plays this run again.
    [[nodiscard]] static std::string rerun_line(const MonkeyOptions& options);
    [[nodiscard]] static std::string input_name(MonkeyOptions::Input input);

    // Called on every main scene made (at the start and at each restart), before it enters the tree: tests of
    // the checks break a screen through it.
    std::function<void(MainScene&)> configure;

private:
    class Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace quennor::testing
