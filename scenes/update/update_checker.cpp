/*
 * Runs an update check once and turns its end into one signal. check() sets a deadline and starts
 * the job; process() then watches the deadline and polls the transport each frame. Either the
 * job's callback or the deadline reaches _finish() first, and the cleared _running makes the other
 * one a no-op. The heartbeat node beats on entering the tree and on each timer tick, until stop()
 * ends that for good.
 */
#include "scenes/update/update_checker.h"

#include <nlohmann/json.hpp>

#include "core/settings/settings.h"
#include "core/update/update_config.h"
#include "core/update/update_store.h"
#include "core/update/update_verifier.h"
#include "engine/scene_tree.h"
#include "engine/timer.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/os.h"

namespace quennor {

UpdateChecker::UpdateChecker() : engine::Node("UpdateChecker") {
    // The watchdog and the transport's frames go on while the game is paused.
    set_process_mode(engine::ProcessMode::ALWAYS);
    set_processing(true);
}

UpdateChecker::~UpdateChecker() = default;

void UpdateChecker::check(std::shared_ptr<UpdateTransport> transport, std::shared_ptr<UpdateStore> store,
                          std::shared_ptr<const UpdateVerifier> verifier, std::shared_ptr<const UpdateConfig> config,
                          const Settings* settings) {
    if (_started) {
        return;
    }
    _started = true;
    // Set before run(), because the callback can arrive inside that call; with _running still
    // false the result would be dropped.
    _running = true;
    _transport = transport ? std::move(transport) : std::make_shared<UpdateTransport>();
    // Done before run(), which takes config by move. Outside the tree there is no clock, so no
    // deadline is set. A budget of 20 s with 5 s of slack gives 25,000,000 microseconds.
    if (update.is_on(config.get(), settings) && is_inside_tree()) {
        auto budget_usec = static_cast<std::int64_t>((update.total_budget_s() + watchdog_slack_s) * 1'000'000.0);
        _watchdog_deadline_usec = tree()->clock().now_usec() + budget_usec;
    }
    update.run(_transport, std::move(store), std::move(verifier), std::move(config), settings,
               [this](UpdateCheck::Result outcome) {
                   if (_running) {
                       _finish(outcome);
                   }
               });
}

std::string UpdateChecker::full_page() const {
    return result == static_cast<int>(UpdateCheck::Result::FULL_BUILD_NEEDED) ? update.full_page : "";
}

double UpdateChecker::watchdog_left_s() const {
    if (_watchdog_deadline_usec < 0 || !_running || !is_inside_tree()) {
        return -1.0;
    }
    return static_cast<double>(_watchdog_deadline_usec - tree()->clock().now_usec()) / 1'000'000.0;
}

void UpdateChecker::process(double /*delta_seconds*/) {
    // The deadline is tested before polling, so a check that is out of time ends in this frame
    // even if an answer is waiting.
    if (_running && _watchdog_deadline_usec >= 0 && tree()->clock().now_usec() >= _watchdog_deadline_usec) {
        _time_out();
        return;
    }
    if (_transport) {
        _transport->poll();
    }
}

void UpdateChecker::_time_out() {
    update.cancel();
    if (os::is_debug_build()) {
        log::print(TIMED_OUT_LINE);
    }
    _finish(UpdateCheck::Result::TIMED_OUT);
}

void UpdateChecker::_finish(UpdateCheck::Result outcome) {
    // The state is settled before the signal goes out, so a handler that asks is_running() or
    // full_page() sees the finished check.
    _running = false;
    _watchdog_deadline_usec = -1;
    result = static_cast<int>(outcome);
    finished.emit(result);
}

UpdateHeartbeat::UpdateHeartbeat() : engine::Node(NAME), clock(os::unix_time), pid(os::process_id()) {
    set_process_mode(engine::ProcessMode::ALWAYS);
}

UpdateHeartbeat::~UpdateHeartbeat() {
    stop();
}

bool UpdateHeartbeat::beat() {
    if (_stopped) {
        return false;
    }
    return UpdateStore::write_heartbeat(dir, pid, clock ? clock() : os::unix_time());
}

void UpdateHeartbeat::stop() {
    if (_stopped) {
        return;
    }
    // Never cleared, so a node that enters the tree again neither restarts its timer nor writes a
    // beat.
    _stopped = true;
    if (_timer != nullptr) {
        _timer->stop();
    }
    if (dir.empty()) {
        return;
    }
    std::string path = files::join(dir, UpdateStore::HEARTBEAT_FILE);
    Json beat = UpdateStore::read_heartbeat(path);
    // Another copy may have written its own beat here since; deleting that one would hide a game
    // that still runs.
    if (!beat.empty() && beat["pid"].get<std::int64_t>() == pid) {
        (void)files::remove(path);
    }
}

void UpdateHeartbeat::notification(engine::Notification what) {
    switch (what) {
        case engine::Notification::ENTER_TREE:
            if (_timer == nullptr) {
                _timer = make_child<engine::Timer>(UpdateStore::HEARTBEAT_SECONDS, false, TIMER_NAME);
                _timer->set_process_mode(engine::ProcessMode::ALWAYS);
                _timer->timeout.connect(*this, [this] { (void)beat(); });
            }
            if (!_stopped) {
                _timer->start();
                (void)beat();
            }
            break;
        case engine::Notification::EXIT_TREE:
            stop();
            break;
        case engine::Notification::WM_CLOSE_REQUEST:
            // Without automatic quitting the close request may still be turned down, so the beat
            // goes on until the node leaves the tree.
            if (!is_inside_tree() || tree()->auto_accepts_quit()) {
                stop();
            }
            break;
        default:
            break;
    }
}

}  // namespace quennor
