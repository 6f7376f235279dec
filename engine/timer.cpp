#include "engine/timer.h"

#include <algorithm>

#include "platform/log.h"

namespace quennor::engine {

namespace {
constexpr const char* TIMER_OWNER = "Timer";
// Shortest wait: a repeating timer with a zero wait would otherwise fire without end in one frame.
constexpr double MIN_WAIT_SECONDS = 0.001;
}  // namespace

Timer::Timer(double wait_seconds, bool one_shot, std::string name)
    : Node(std::move(name)), _wait_seconds(std::max(wait_seconds, MIN_WAIT_SECONDS)), _one_shot(one_shot) {}

void Timer::start(double seconds) {
    if (seconds > 0.0) {
        _wait_seconds = std::max(seconds, MIN_WAIT_SECONDS);
    }
    _time_left = _wait_seconds;
    _stopped = false;
}

void Timer::stop() {
    _stopped = true;
    _time_left = 0.0;
}

void Timer::set_wait_time(double seconds) {
    if (seconds <= 0.0) {
        log::error(TIMER_OWNER, "wait time must be positive");
        return;
    }
    _wait_seconds = std::max(seconds, MIN_WAIT_SECONDS);
}

void Timer::advance(double delta_seconds) {
    if (_stopped || _paused) {
        return;
    }
    _time_left -= delta_seconds;
    if (_time_left > 0.0) {
        return;
    }
    if (_one_shot) {
        stop();
    } else {
        // Keep the overshoot so a repeating timer does not drift; a long frame fires it once.
        _time_left = std::max(_time_left + _wait_seconds, 0.0);
        if (_time_left <= 0.0) {
            _time_left = _wait_seconds;
        }
    }
    timeout.emit();
}

void Timer::notification(Notification what) {
    if (what == Notification::ENTER_TREE && _autostart && _stopped) {
        start();
    }
}

}  // namespace quennor::engine
