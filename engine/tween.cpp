/*
 * Computes the easing curves and runs a tween's steps. The tween_ methods hand their tweeners to
 * append(), which puts each into the last step or a new one; advance() then spends the frame's
 * time on the current step and passes what is left to the next, so one long frame can finish
 * several steps. Setters, callbacks and signal handlers run inside advance() and may kill the
 * tween or add steps, which is why its state is checked again after they return.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/node.h"

namespace quennor::engine {

namespace {

constexpr double PI = std::numbers::pi;

// Four parabolas that meet at 1, where the value touches the top. With n1 = d1 * d1, t = 1 / d1
// gives 1; the second piece at t = 2 / d1 gives 0.25 + 0.75 = 1, and the last at t = 1 gives
// 0.015625 + 0.984375 = 1.
double bounce_out(double t) {
    constexpr double n1 = 7.5625;
    constexpr double d1 = 2.75;
    if (t < 1.0 / d1) {
        return n1 * t * t;
    }
    if (t < 2.0 / d1) {
        t -= 1.5 / d1;
        return n1 * t * t + 0.75;
    }
    if (t < 2.5 / d1) {
        t -= 2.25 / d1;
        return n1 * t * t + 0.9375;
    }
    t -= 2.625 / d1;
    return n1 * t * t + 0.984375;
}

// Holds only the IN shape of each curve; ease() derives the other three by mirroring and halving
// it.
double ease_in(Transition transition, double t) {
    switch (transition) {
        case Transition::LINEAR:
            return t;
        case Transition::SINE:
            return 1.0 - std::cos(t * PI / 2.0);
        case Transition::QUAD:
            return t * t;
        case Transition::CUBIC:
            return t * t * t;
        case Transition::QUART:
            return t * t * t * t;
        case Transition::QUINT:
            return t * t * t * t * t;
        case Transition::EXPO:
            // Without the case for 0 the curve would start at 2^-10, about 0.001, and the value
            // would jump at the start.
            return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0));
        case Transition::CIRC:
            return 1.0 - std::sqrt(std::max(0.0, 1.0 - t * t));
        case Transition::BACK: {
            constexpr double c1 = 1.70158;
            // Dips below 0 before it rises: t = 0.5 gives about -0.088. The eased value can thus
            // leave the range between start and end.
            return (c1 + 1.0) * t * t * t - c1 * t * t;
        }
        case Transition::ELASTIC:
            if (t <= 0.0 || t >= 1.0) {
                return t;
            }
            return -std::pow(2.0, 10.0 * t - 10.0) * std::sin((t * 10.0 - 10.75) * (2.0 * PI / 3.0));
        case Transition::BOUNCE:
            return 1.0 - bounce_out(1.0 - t);
    }
    return t;
}

class IntervalTweener final : public Tweener {
public:
    explicit IntervalTweener(double seconds) : _seconds(seconds) {}
    double advance(double delta) override {
        _elapsed += delta;
        // Zero or more means finished, with that much time unused: 0.5 seconds without delay and
        // 0.7 elapsed returns 0.2.
        return _elapsed >= _seconds + _delay ? _elapsed - _seconds - _delay : -1.0;
    }

private:
    double _seconds;
    double _elapsed = 0.0;
};

class CallbackTweener final : public Tweener {
public:
    CallbackTweener(std::function<void()> callback, NodeHandle<Node> owner, bool owned)
        : _callback(std::move(callback)), _owner(std::move(owner)), _owned(owned) {}
    // _owned tells a callback given no owner from one whose owner has gone; only the latter ends
    // the tween.
    [[nodiscard]] bool target_lost() const override { return _owned && _owner.expired(); }
    double advance(double delta) override {
        _elapsed += delta;
        if (_elapsed < _delay) {
            return -1.0;
        }
        if (!_called && !target_lost()) {
            // Set before the call, so a nested advance cannot run the callback a second time.
            _called = true;
            _callback();
        }
        return _elapsed - _delay;
    }

private:
    std::function<void()> _callback;
    NodeHandle<Node> _owner;
    bool _owned;
    double _elapsed = 0.0;
    bool _called = false;
};

}  // namespace

double ease(Transition transition, Ease how, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (how) {
        case Ease::IN:
            return ease_in(transition, t);
        case Ease::OUT:
            // The IN curve turned about its middle: QUAD at t = 0.5 gives 1 - 0.25 = 0.75. IN_OUT
            // at t = 0.25 gives 0.5 * 0.5 / 2 = 0.125.
            return 1.0 - ease_in(transition, 1.0 - t);
        case Ease::IN_OUT:
            return t < 0.5 ? ease_in(transition, 2.0 * t) / 2.0 : 1.0 - ease_in(transition, 2.0 - 2.0 * t) / 2.0;
        case Ease::OUT_IN:
            return t < 0.5 ? (1.0 - ease_in(transition, 1.0 - 2.0 * t)) / 2.0
                           : 0.5 + ease_in(transition, 2.0 * t - 1.0) / 2.0;
    }
    return t;
}

NodeHandle<Node> Tween::handle_of(Node* node) {
    return node != nullptr ? node->handle() : NodeHandle<Node>{};
}

Tweener& Tween::append(std::unique_ptr<Tweener> tweener) {
    tweener->set_transition(_transition).set_ease(_ease);
    // chain() wins over both parallel mode and parallel(). The two one-shot flags are cleared
    // below, so they affect one tweener only.
    bool join = !_steps.empty() && !_chain_next && (_parallel || _join_next);
    // A step that has already begun takes no newcomers: they would miss their start.
    if (join && _step_started && _current == _steps.size() - 1) {
        join = false;
    }
    if (!join) {
        _steps.emplace_back();
    }
    _join_next = false;
    _chain_next = false;
    _steps.back().push_back(std::move(tweener));
    return *_steps.back().back();
}

Tweener& Tween::tween_interval(double seconds) {
    return append(std::make_unique<IntervalTweener>(seconds));
}

Tweener& Tween::tween_callback(std::function<void()> callback, Node* owner) {
    return append(std::make_unique<CallbackTweener>(std::move(callback), handle_of(owner), owner != nullptr));
}

Tween& Tween::set_parallel(bool parallel) {
    _parallel = parallel;
    return *this;
}

Tween& Tween::parallel() {
    _join_next = true;
    return *this;
}

Tween& Tween::chain() {
    _chain_next = true;
    return *this;
}

Tween& Tween::set_transition(Transition transition) {
    _transition = transition;
    return *this;
}

Tween& Tween::set_ease(Ease how) {
    _ease = how;
    return *this;
}

// Null removes the binding.
Tween& Tween::bind_node(Node* node) {
    _bound = node != nullptr;
    _bound_node = handle_of(node);
    return *this;
}

bool Tween::advance(double delta) {
    if (!is_valid()) {
        return false;
    }
    if (_bound && _bound_node.expired()) {
        _killed = true;
        return false;
    }
    if (_paused) {
        return true;
    }
    // Keeps the tween alive if a callback drops the last other reference. The tween must already
    // be held by a shared_ptr, or this throws.
    auto self = shared_from_this();
    double left = delta;
    while (_current < _steps.size()) {
        auto& step = _steps[_current];
        if (!_step_started) {
            _step_started = true;
            _step_done_flags.assign(step.size(), false);
            // Begun only now, not when added, so a property's start value includes what earlier
            // steps wrote.
            for (auto& tweener : step) {
                tweener->begin();
            }
        }
        bool all_done = true;
        double leftover = left;
        for (std::size_t i = 0; i < step.size(); ++i) {
            if (_step_done_flags[i]) {
                continue;
            }
            if (step[i]->target_lost()) {
                _killed = true;
                return false;
            }
            double rest = step[i]->advance(left);
            if (_killed) {
                return false;
            }
            if (rest < 0.0) {
                all_done = false;
            } else {
                _step_done_flags[i] = true;
                // The slowest tweener decides: with 0.5 to spend, intervals of 0.2 and 0.4 leave
                // 0.3 and 0.1, and the next step gets 0.1.
                leftover = std::min(leftover, rest);
            }
        }
        if (!all_done) {
            return true;
        }
        int finished_index = static_cast<int>(_current);
        // Moved on before the signal, so handlers find the tween between steps. The loop reads the
        // step count anew and also runs new steps they append.
        ++_current;
        _step_started = false;
        step_finished.emit(finished_index);
        if (_killed) {
            return false;
        }
        left = std::max(0.0, leftover);
    }
    // Set before the signal, so is_valid() is already false in its handlers. A tween without steps
    // gets here on its first advance.
    _done = true;
    finished.emit();
    return false;
}

}  // namespace quennor::engine
