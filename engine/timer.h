#pragma once
// A countdown node: emits timeout when its time runs out, then stops (one-shot) or starts over. The tree
// advances timers after processing, following the node's process mode; a paused timer holds its time.

#include <string>

#include "engine/node.h"
#include "platform/signal.h"

namespace quennor::engine {

class Timer : public Node {
public:
    explicit Timer(double wait_seconds = 1.0, bool one_shot = false, std::string name = "Timer");

    // (Re)starts from seconds, or from the wait time when seconds is not positive.
    void start(double seconds = 0.0);
    void stop();
    [[nodiscard]] bool is_stopped() const { return _stopped; }
    [[nodiscard]] double time_left() const { return _stopped ? 0.0 : _time_left; }

    [[nodiscard]] double wait_time() const { return _wait_seconds; }
    void set_wait_time(double seconds);
    [[nodiscard]] bool is_one_shot() const { return _one_shot; }
    void set_one_shot(bool one_shot) { _one_shot = one_shot; }
    // Starts by itself on entering the tree.
    void set_autostart(bool autostart) { _autostart = autostart; }
    [[nodiscard]] bool is_paused() const { return _paused; }
    void set_paused(bool paused) { _paused = paused; }

    Signal<> timeout;

    // The tree's side.
    void advance(double delta_seconds);
    void notification(Notification what) override;

private:
    double _wait_seconds;
    double _time_left = 0.0;
    bool _one_shot;
    bool _autostart = false;
    bool _paused = false;
    bool _stopped = true;
};

}  // namespace quennor::engine
