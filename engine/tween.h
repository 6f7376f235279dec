#pragma once
// Animations of values over time, run by the tree after the timers. A tween is a list of steps run one
// after another; each step holds tweeners that run side by side. A tween bound to a node runs only while
// that node may process and ends when the node is gone; an unbound tween stops while the tree is paused.
// Killing stops it where it stands.

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/color.h"
#include "engine/node_handle.h"
#include "engine/vec2.h"
#include "platform/signal.h"

namespace quennor::engine {

class Node;

enum class Transition { LINEAR, SINE, QUAD, CUBIC, QUART, QUINT, EXPO, CIRC, BACK, ELASTIC, BOUNCE };
enum class Ease { IN, OUT, IN_OUT, OUT_IN };

// The eased share for a linear share t from 0 to 1.
[[nodiscard]] double ease(Transition transition, Ease ease, double t);

class Tweener {
public:
    virtual ~Tweener() = default;
    // Returns the part of delta left over after the tweener finished, or a negative number while it runs.
    virtual double advance(double delta_seconds) = 0;
    virtual void begin() {}
    // True when its target is gone and the whole tween should end.
    [[nodiscard]] virtual bool target_lost() const { return false; }

    Tweener& set_transition(Transition t) { _transition = t; return *this; }
    Tweener& set_ease(Ease e) { _ease = e; return *this; }
    Tweener& set_delay(double seconds) { _delay = seconds; return *this; }

protected:
    Transition _transition = Transition::LINEAR;
    Ease _ease = Ease::IN_OUT;
    double _delay = 0.0;
};

namespace detail {
inline float tween_lerp(float a, float b, double t) { return static_cast<float>(a + (b - a) * t); }
inline double tween_lerp(double a, double b, double t) { return a + (b - a) * t; }
inline Vec2 tween_lerp(Vec2 a, Vec2 b, double t) { return a.lerp(b, static_cast<float>(t)); }
inline Color tween_lerp(Color a, Color b, double t) { return a.lerp(b, static_cast<float>(t)); }
}  // namespace detail

// Drives a value from a start to an end through a setter. A property tweener reads its start from a
// getter when its step begins (unless from() fixed it); a method tweener has both ends given.
template <typename T>
class ValueTweener final : public Tweener {
public:
    ValueTweener(NodeHandle<Node> owner, bool owned, std::function<T()> get, std::function<void(T)> set, T from, T to,
                 double duration)
        : _owner(std::move(owner)), _owned(owned), _get(std::move(get)), _set(std::move(set)), _from(from), _to(to),
          _duration(duration) {}

    ValueTweener& from(T value) {
        _from = value;
        _get = nullptr;
        return *this;
    }
    ValueTweener& as_relative() {
        _relative = true;
        return *this;
    }

    void begin() override {
        if (_get && !target_lost()) {
            _from = _get();
        }
        if (_relative) {
            _to = _from + _to;
        }
    }
    [[nodiscard]] bool target_lost() const override { return _owned && _owner.expired(); }

    double advance(double delta) override {
        if (target_lost()) {
            return 0.0;
        }
        _elapsed += delta;
        double active = _elapsed - _delay;
        if (active < 0.0) {
            return -1.0;
        }
        double share = _duration <= 0.0 ? 1.0 : std::min(active / _duration, 1.0);
        _set(detail::tween_lerp(_from, _to, ease(_transition, _ease, share)));
        if (active >= _duration) {
            return active - std::max(_duration, 0.0);
        }
        return -1.0;
    }

private:
    NodeHandle<Node> _owner;
    bool _owned;
    std::function<T()> _get;
    std::function<void(T)> _set;
    T _from;
    T _to;
    double _duration;
    double _elapsed = 0.0;
    bool _relative = false;
};

class Tween : public std::enable_shared_from_this<Tween> {
public:
    Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Animates a property of owner (read through get, written through set) to final.
    template <typename T>
    ValueTweener<T>& tween_property(Node* owner, std::function<T()> get, std::function<void(T)> set, T final_value,
                                    double duration_seconds) {
        auto tweener = std::make_unique<ValueTweener<T>>(handle_of(owner), owner != nullptr, std::move(get),
                                                         std::move(set), final_value, final_value, duration_seconds);
        return static_cast<ValueTweener<T>&>(append(std::move(tweener)));
    }
    // Calls method with values from from to to.
    template <typename T>
    ValueTweener<T>& tween_method(std::function<void(T)> method, T from, T to, double duration_seconds,
                                  Node* owner = nullptr) {
        auto tweener = std::make_unique<ValueTweener<T>>(handle_of(owner), owner != nullptr, nullptr,
                                                         std::move(method), from, to, duration_seconds);
        return static_cast<ValueTweener<T>&>(append(std::move(tweener)));
    }
    Tweener& tween_interval(double seconds);
    Tweener& tween_callback(std::function<void()> callback, Node* owner = nullptr);

    // In parallel mode every tweener joins the current step; otherwise each starts a new step.
    Tween& set_parallel(bool parallel = true);
    // The next tweener runs beside the previous one.
    Tween& parallel();
    // The next tweener starts a new step, even in parallel mode.
    Tween& chain();
    // Defaults for the tweeners added afterwards.
    Tween& set_transition(Transition transition);
    Tween& set_ease(Ease ease);
    Tween& bind_node(Node* node);

    void pause() { _paused = true; }
    void play() { _paused = false; }
    // Stops for good, leaving every value where it stands; finished is not emitted.
    void kill() { _killed = true; }
    [[nodiscard]] bool is_running() const { return !_paused && is_valid(); }
    [[nodiscard]] bool is_valid() const { return !_killed && !_done; }
    [[nodiscard]] bool is_bound() const { return _bound; }
    [[nodiscard]] Node* bound_node() const { return _bound_node.get(); }

    Signal<> finished;
    // The index of each step as it completes.
    Signal<int> step_finished;

    // The tree's side: false once the tween is over (finished, killed or lost its target).
    bool advance(double delta_seconds);

private:
    [[nodiscard]] static NodeHandle<Node> handle_of(Node* node);
    Tweener& append(std::unique_ptr<Tweener> tweener);

    // A deque: steps added while one runs must not move the running one.
    std::deque<std::vector<std::unique_ptr<Tweener>>> _steps;
    std::vector<bool> _step_done_flags;
    std::size_t _current = 0;
    bool _step_started = false;
    bool _parallel = false;
    bool _join_next = false;
    bool _chain_next = false;
    Transition _transition = Transition::LINEAR;
    Ease _ease = Ease::IN_OUT;
    bool _bound = false;
    NodeHandle<Node> _bound_node;
    bool _paused = false;
    bool _killed = false;
    bool _done = false;
};

}  // namespace quennor::engine
