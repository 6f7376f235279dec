#pragma once
// The service node that runs the one update check of a process, named "UpdateChecker" under main: it
// polls the transport every frame, runs the check under a watchdog that counts real time even while the
// game is paused, and announces the result once with `finished`. Also the heartbeat node that keeps the
// running-copy file fresh while the game runs.

#include <functional>
#include <memory>
#include <string>

#include "core/update/update_check.h"
#include "core/update/update_transport.h"
#include "engine/node.h"
#include "platform/signal.h"

namespace quennor {

namespace engine {
class Timer;
}

class Settings;
class UpdateConfig;
class UpdateStore;
class UpdateVerifier;

class UpdateChecker : public engine::Node {
public:
    static constexpr double WATCHDOG_SLACK_S = 5.0;
    static constexpr const char* TIMED_OUT_LINE = "update: the check ran out of time";

    UpdateChecker();
    ~UpdateChecker() override;

    UpdateCheck update;
    double watchdog_slack_s = WATCHDOG_SLACK_S;
    // An UpdateCheck::Result as an integer; -1 before the end.
    int result = -1;

    // Runs its check once (later calls do nothing).
    void check(std::shared_ptr<UpdateTransport> transport, std::shared_ptr<UpdateStore> store,
               std::shared_ptr<const UpdateVerifier> verifier, std::shared_ptr<const UpdateConfig> config,
               const Settings* settings);
    [[nodiscard]] bool checked() const { return _started; }
    [[nodiscard]] bool is_running() const { return _running; }
    // The download page of a new version that needs a fresh download, else empty.
    [[nodiscard]] std::string full_page() const;
    // Seconds until the watchdog ends the check; negative when none runs.
    [[nodiscard]] double watchdog_left_s() const;

    // The result, an UpdateCheck::Result as an integer.
    Signal<int> finished;

    void process(double delta_seconds) override;

private:
    void _finish(UpdateCheck::Result outcome);
    void _time_out();

    std::shared_ptr<UpdateTransport> _transport;
    // On the tree's clock, which counts real time even while the game is paused or a frame stalls.
    std::int64_t _watchdog_deadline_usec = -1;
    bool _started = false;
    bool _running = false;
};

// Rewrites the running-copy file every two seconds while it is in the tree, so a second copy of the game
// knows; named "UpdateHeartbeat" under the tree root. It runs while the game is paused, and deletes the
// file when it stops, only when the beat in it is its own.
class UpdateHeartbeat : public engine::Node {
public:
    static constexpr const char* NAME = "UpdateHeartbeat";
    static constexpr const char* TIMER_NAME = "Refresh";

    UpdateHeartbeat();
    ~UpdateHeartbeat() override;

    // The updates folder.
    std::string dir;
    // Unix time in seconds.
    std::function<double()> clock;
    std::int64_t pid;

    // False once stopped; else whether the beat was written.
    bool beat();
    // Once: stops the timer and deletes the running-copy file when it holds this process's beat.
    void stop();
    [[nodiscard]] bool stopped() const { return _stopped; }

    void notification(engine::Notification what) override;

private:
    engine::Timer* _timer = nullptr;
    bool _stopped = false;
};

}  // namespace quennor
