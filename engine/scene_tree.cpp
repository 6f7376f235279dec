#include "engine/scene_tree.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <unordered_map>

#include "engine/canvas_collector.h"
#include "engine/canvas_layer.h"
#include "engine/control.h"
#include "engine/glyph_atlas.h"
#include "engine/input_event.h"
#include "engine/input_map.h"
#include "engine/material.h"
#include "engine/render_target.h"
#include "engine/texture.h"
#include "engine/timer.h"
#include "engine/window.h"
#include "platform/log.h"
#include "platform/os.h"

namespace quennor::engine {

namespace {

constexpr const char* SCENE_TREE_OWNER = "SceneTree";
// Longest step a frame hands to processing: a stall (a debugger, a slow disk) must not fling animations.
constexpr double MAX_DELTA_SECONDS = 0.25;
// Deferred calls that keep queueing more would hang the frame; past this many rounds the rest waits.
constexpr int MAX_DEFERRED_ROUNDS = 1000;
constexpr int MAX_LAYOUT_ROUNDS = 64;
// The longest rest while nodes process: they watch state (a sound's end, a hover) that nothing else reports.
constexpr std::int64_t PROCESS_BEAT_USEC = 100'000;
// The longest rest otherwise.
constexpr std::int64_t MAX_REST_USEC = 1'000'000;
// How far ahead the pace of an ambient motion looks for it speeding up.
constexpr double AMBIENT_LOOKAHEAD_SECONDS = 0.25;
// The share of one core that frames drawn for ambient motion alone may take: with a slow renderer they come
// less often than a pixel of motion a frame would have them.
constexpr double AMBIENT_CPU_SHARE = 0.02;
// The refresh rate without a window.
constexpr int DEFAULT_REFRESH_HZ = 60;

// FNV-1a over the bytes of plain values.
struct Sum {
    std::uint64_t value = 1469598103934665603ULL;
    template <typename T>
    void add(const T& plain) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&plain);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            value = (value ^ bytes[i]) * 1099511628211ULL;
        }
    }
};

SceneTree* g_current_tree = nullptr;

int layer_of(const Node& node) {
    for (const Node* at = node.parent(); at != nullptr; at = at->parent()) {
        if (const auto* layer = at->as_canvas_layer()) {
            return layer->layer();
        }
    }
    return 0;
}

}  // namespace

SceneTree::SceneTree(std::unique_ptr<Window> window, std::shared_ptr<Clock> clock)
    : _window(std::move(window)), _clock(clock ? std::move(clock) : std::make_shared<SystemClock>()),
      _root(std::make_unique<Node>("root")) {
    _previous_current = g_current_tree;
    g_current_tree = this;
    _root->enter_tree(this);
}

SceneTree::~SceneTree() {
    _tweens.clear();
    _closing = true;
    _root->exit_tree();
    _root.reset();
    if (g_current_tree == this) {
        g_current_tree = _previous_current;
    }
}

SceneTree* SceneTree::current() {
    return g_current_tree;
}

void SceneTree::change_scene(std::unique_ptr<Node> scene) {
    // Shared so that the deferred call can be copied into std::function.
    auto holder = std::make_shared<std::unique_ptr<Node>>(std::move(scene));
    call_deferred([this, holder] {
        if (Node* old = _current_scene.get()) {
            if (old->parent() == _root.get()) {
                auto detached = _root->remove_child(old);
                detached.reset();
            }
        }
        _current_scene = {};
        if (*holder) {
            Node* added = _root->add_child(std::move(*holder));
            _current_scene = added != nullptr ? added->handle() : NodeHandle<Node>{};
        }
    });
}

void SceneTree::call_deferred(std::function<void()> fn) {
    if (fn) {
        _deferred.push_back(std::move(fn));
    }
}

std::shared_ptr<Tween> SceneTree::create_tween() {
    auto tween = std::make_shared<Tween>();
    _tweens.push_back(tween);
    return tween;
}

void SceneTree::queue_layout(Node* node) {
    if (node == nullptr) {
        return;
    }
    for (const auto& queued : _layout_queue) {
        if (queued.get() == node) {
            return;
        }
    }
    _layout_queue.push_back(node->handle());
}

void SceneTree::push_input(std::unique_ptr<InputEvent> event) {
    if (event) {
        _pending_input.push_back(std::move(event));
    }
}

void SceneTree::notify(Notification what) {
    if (what == Notification::WM_MOUSE_EXIT) {
        update_hover(_pointer, false);
    }
    window_notified.emit(what);
    _root->propagate_notification(what);
    if (what == Notification::WM_CLOSE_REQUEST && _auto_accept_quit) {
        os::quit(0);
    }
}

void SceneTree::set_focus(CanvasNode* node) {
    CanvasNode* old = _focus.get();
    if (old == node) {
        return;
    }
    _focus = node != nullptr ? node->handle_as<CanvasNode>() : NodeHandle<CanvasNode>{};
    NodeHandle<CanvasNode> next = _focus;
    if (old != nullptr) {
        old->on_focus_exit();
    }
    // The old node's handler may have moved focus on already.
    if (_focus.get() != next.get()) {
        return;
    }
    if (CanvasNode* now = next.get()) {
        now->on_focus_enter();
    }
    if (_focus.get() == next.get()) {
        focus_changed.emit(next.get());
    }
}

void SceneTree::update_hover(Vec2 canvas_point, bool inside) {
    CanvasNode* over = nullptr;
    if (inside) {
        if (CanvasNode* captured = _pointer_capture.get()) {
            // A held press keeps the hover on the node that took it.
            over = captured->is_visible_in_tree() ? captured : nullptr;
        } else {
            for (const CanvasItem& item : CanvasCollector::pickable_at(*_root, canvas_point)) {
                if (item.node->can_process() && item.node != _drag.preview.get()) {
                    over = item.node;
                    break;
                }
            }
        }
    }
    CanvasNode* old = _hovered.get();
    if (old == over) {
        return;
    }
    _hovered = over != nullptr ? over->handle_as<CanvasNode>() : NodeHandle<CanvasNode>{};
    NodeHandle<CanvasNode> next = _hovered;
    if (old != nullptr) {
        old->on_pointer_exit();
    }
    if (CanvasNode* now = next.get(); now != nullptr && _hovered.get() == now) {
        now->on_pointer_enter();
    }
    show_cursor();
}

void SceneTree::show_cursor() {
    const auto* control = dynamic_cast<const Control*>(_hovered.get());
    CursorShape shape = control != nullptr ? control->default_cursor_shape() : CursorShape::ARROW;
    if (shape == _cursor_shape) {
        return;
    }
    _cursor_shape = shape;
    if (_window) {
        _window->set_cursor(shape);
    }
}

void SceneTree::start_drag(CanvasNode* source, std::any data, std::unique_ptr<CanvasNode> preview) {
    if (_drag.active) {
        cancel_drag();
    }
    _drag = {};
    _drag.active = true;
    _drag.data = std::move(data);
    _drag.source = source != nullptr ? source->handle_as<CanvasNode>() : NodeHandle<CanvasNode>{};
    // The source keeps no hold on the pointer: from now on the drag routes it, and the node that held the
    // press is told it will see no release.
    if (CanvasNode* captured = _pointer_capture.get()) {
        _pointer_capture = {};
        captured->on_pointer_capture_lost();
    }
    if (preview) {
        auto layer = std::make_unique<CanvasLayer>(DRAG_LAYER, "DragPreview");
        preview->set_pointer_filter(PointerFilter::IGNORE);
        _drag.preview_offset = preview->position();
        preview->set_position(_pointer + _drag.preview_offset);
        CanvasNode* shown = layer->add(std::move(preview));
        _drag.preview = shown->handle_as<CanvasNode>();
        _drag.layer = _root->add_child(std::move(layer))->handle();
    }
}

void SceneTree::cancel_drag() {
    if (_drag.active) {
        end_drag(false);
    }
}

void SceneTree::end_drag(bool successful) {
    if (Node* layer = _drag.layer.get(); layer != nullptr && !layer->is_freeing()) {
        layer->free_later();
    }
    _drag = {};
    drag_ended.emit(successful);
}

bool SceneTree::route_drag(InputEvent& event) {
    if (!_drag.active) {
        return false;
    }
    if (event.type() == InputEvent::Type::MOUSE_MOTION) {
        if (CanvasNode* preview = _drag.preview.get()) {
            preview->set_position(event.pointer_position() + _drag.preview_offset);
        }
        event.take();
        return true;
    }
    if (event.type() != InputEvent::Type::MOUSE_BUTTON) {
        return false;
    }
    const auto& button = static_cast<const MouseButtonEvent&>(event);
    if (button.button != MouseButton::LEFT || button.pressed) {
        event.take();
        return true;
    }
    event.take();
    bool dropped = false;
    for (const CanvasItem& item : CanvasCollector::pickable_at(*_root, button.position)) {
        Node* preview_layer = _drag.layer.get();
        if (!item.node->can_process() || (preview_layer != nullptr && preview_layer->is_ancestor_of(item.node))) {
            continue;
        }
        Vec2 local = item.transform.inverse().xform(button.position);
        if (item.node->can_drop(local, _drag.data)) {
            std::any data = _drag.data;
            item.node->drop(local, data);
            dropped = true;
            break;
        }
        if (item.node->pointer_filter() == PointerFilter::STOP) {
            break;
        }
    }
    end_drag(dropped);
    return true;
}

void SceneTree::node_entered(Node* node) {
    _processing_stale = true;
    if (node->as_render_target() != nullptr) {
        ++_render_target_count;
    }
    if (auto* timer = dynamic_cast<Timer*>(node)) {
        _timers.push_back(timer->handle_as<Timer>());
    }
}

void SceneTree::end_hover_within(const Node* subtree) {
    CanvasNode* hovered = _hovered.get();
    if (hovered == nullptr || (hovered != subtree && !subtree->is_ancestor_of(hovered))) {
        return;
    }
    _hovered = {};
    if (!_closing) {
        hovered->on_pointer_exit();
        show_cursor();
    }
}

void SceneTree::node_exiting(Node* node) {
    if (CanvasNode* focused = _focus.get(); focused == node) {
        // Its recorded drawing shows the focus: drawn again should it come back into the tree.
        focused->redraw();
        _focus = {};
        focus_changed.emit(nullptr);
    }
    end_hover_within(node);
    if (_drag.active && _drag.source.get() == node) {
        _drag.source = {};
    }
    if (_pointer_capture.get() == node) {
        _pointer_capture = {};
    }
    _processing_stale = true;
    if (node->as_render_target() != nullptr) {
        --_render_target_count;
    }
    if (dynamic_cast<Timer*>(node) != nullptr) {
        std::erase_if(_timers, [node](const NodeHandle<Timer>& t) { return t.get() == node || t.expired(); });
    }
}

void SceneTree::queue_free(Node* node) {
    _free_queue.push_back(node->handle());
}

bool SceneTree::iteration() {
    std::int64_t now = _clock->now_usec();
    std::int64_t cpu_before = _clock->cpu_usec();
    double delta = _last_usec < 0 ? 0.0 : static_cast<double>(now - _last_usec) / 1'000'000.0;
    // A stall while things move must not fling them; after a rest its whole length passes (only timers and
    // processing run then, and they keep the real clock's time).
    delta = std::clamp(delta, 0.0, _rested ? static_cast<double>(MAX_REST_USEC) / 1'000'000.0 : MAX_DELTA_SECONDS);
    _rested = false;
    _last_usec = now;
    _frame_started_usec = now;
    _time_seconds += delta;
    if (_wake_at_usec >= 0 && _wake_at_usec <= now) {
        _wake_at_usec = -1;
    }

    poll_window();
    std::vector<std::unique_ptr<InputEvent>> input;
    input.swap(_pending_input);
    for (auto& event : input) {
        dispatch_input(*event);
    }
    process_frame.emit(delta);
    process_nodes(delta);
    advance_timers_and_tweens(delta);
    flush_deferred();
    run_layout();
    bool drew = draw();
    frame_drawn.emit();
    delete_freed();
    ++_frames;
    if (drew && _ambient_only) {
        auto cost = static_cast<double>(std::max<std::int64_t>(0, _clock->cpu_usec() - cpu_before));
        _ambient_held_until_usec = now + static_cast<std::int64_t>(cost / AMBIENT_CPU_SHARE);
    }
    bool moving = std::any_of(_tweens.begin(), _tweens.end(), [](const auto& t) { return t->is_running(); });
    _busy = (drew && !_ambient_only) || moving || _animated || !input.empty() || !_deferred.empty() || !_layout_queue.empty() ||
            !_pending_input.empty() || !_free_queue.empty();
    return !os::quit_requested();
}

void SceneTree::wake_in(double seconds) {
    std::int64_t at = _clock->now_usec() + static_cast<std::int64_t>(std::max(0.0, seconds) * 1'000'000.0);
    if (_wake_at_usec < 0 || at < _wake_at_usec) {
        _wake_at_usec = at;
    }
}

double SceneTree::next_timer_seconds() const {
    double first = -1.0;
    for (const auto& handle : _timers) {
        const Timer* timer = handle.get();
        if (timer == nullptr || timer->is_stopped() || timer->is_paused() || !timer->is_inside_tree() ||
            !timer->can_process()) {
            continue;
        }
        if (first < 0.0 || timer->time_left() < first) {
            first = timer->time_left();
        }
    }
    return first;
}

void SceneTree::wait_for_next_frame() {
    if (os::quit_requested()) {
        return;
    }
    std::int64_t now = _clock->now_usec();
    auto sleep = [](std::int64_t usec) { std::this_thread::sleep_for(std::chrono::microseconds(usec)); };
    if (_busy || _draw_requested) {
        // Paced at the display's rate: a swap that waited for the display leaves nothing to wait here.
        int hz = _window ? _window->refresh_hz() : DEFAULT_REFRESH_HZ;
        std::int64_t next = _frame_started_usec + 1'000'000 / std::max(1, hz);
        if (next > now) {
            _clock->wait_usec(next - now, sleep);
        }
        return;
    }
    std::int64_t rest = _processing_count > 0 ? PROCESS_BEAT_USEC : MAX_REST_USEC;
    if (double timer = next_timer_seconds(); timer >= 0.0) {
        rest = std::min(rest, static_cast<std::int64_t>(std::ceil(timer * 1'000'000.0)));
    }
    if (_wake_at_usec >= 0) {
        rest = std::min(rest, std::max<std::int64_t>(0, _wake_at_usec - now));
    }
    if (_next_ambient_usec >= 0) {
        std::int64_t due = std::max(_next_ambient_usec, _ambient_held_until_usec);
        rest = std::min(rest, std::max<std::int64_t>(0, due - now));
    }
    _rested = true;
    if (rest <= 0) {
        return;
    }
    Window* window = _window.get();
    _clock->wait_usec(rest, [window, &sleep](std::int64_t usec) {
        if (window != nullptr) {
            window->wait_event(usec);
        } else {
            sleep(usec);
        }
    });
}

int SceneTree::run() {
    while (iteration()) {
        wait_for_next_frame();
    }
    return os::exit_status();
}

Vec2 SceneTree::canvas_size() const {
    return _window ? _window->canvas_size() : Window::DESIGN_SIZE;
}

void SceneTree::poll_window() {
    if (!_window) {
        return;
    }
    PolledEvents polled = _window->poll();
    if (Vec2 canvas = _window->canvas_size(); canvas != _canvas_size) {
        bool first = _canvas_size == Vec2{};
        _canvas_size = canvas;
        if (!first) {
            notify(Notification::WM_SIZE_CHANGED);
        }
    }
    for (Notification what : polled.notifications) {
        notify(what);
    }
    for (auto& event : polled.input) {
        _pending_input.push_back(std::move(event));
    }
}

void SceneTree::route_pointer(InputEvent& event) {
    pointer_seen.emit(event);
    if (event.type() == InputEvent::Type::MOUSE_MOTION || event.type() == InputEvent::Type::MOUSE_BUTTON) {
        _pointer = event.pointer_position();
        update_hover(_pointer, true);
    }
    if (!route_drag(event)) {
        dispatch_pointer(event);
    }
}

void SceneTree::dispatch_input(InputEvent& event) {
    if (event.type() == InputEvent::Type::KEY) {
        key_seen.emit(event);
        if (event.is_taken()) {
            return;
        }
    }
    if (event.is_pointer()) {
        route_pointer(event);
    } else if (CanvasNode* focus = _focus.get();
               focus != nullptr && focus->is_visible_in_tree() && focus->can_process()) {
        focus->on_input(event);
    }
    if (!event.is_taken()) {
        deliver_unhandled(event);
    }
    if (!event.is_taken() && _focus.get() == nullptr) {
        focus_from_nothing(event);
    }
    if (!_emulate_mouse) {
        return;
    }
    // Mouse events made from the first finger, after the touch itself has been offered.
    if (event.type() == InputEvent::Type::TOUCH) {
        const auto& touch = static_cast<const TouchEvent&>(event);
        if (touch.index == 0) {
            MouseButtonEvent mouse;
            mouse.position = touch.position;
            mouse.button = MouseButton::LEFT;
            mouse.pressed = touch.pressed;
            mouse.emulated_from_touch = true;
            if (touch.pressed) {
                MouseMotionEvent move;
                move.position = touch.position;
                move.emulated_from_touch = true;
                route_pointer(move);
                if (!move.is_taken()) {
                    deliver_unhandled(move);
                }
            }
            route_pointer(mouse);
            if (!mouse.is_taken()) {
                deliver_unhandled(mouse);
            }
        }
    } else if (event.type() == InputEvent::Type::TOUCH_DRAG) {
        const auto& drag = static_cast<const TouchDragEvent&>(event);
        if (drag.index == 0) {
            MouseMotionEvent move;
            move.position = drag.position;
            move.relative = drag.relative;
            move.button_mask = 1;
            move.emulated_from_touch = true;
            route_pointer(move);
            if (!move.is_taken()) {
                deliver_unhandled(move);
            }
        }
    }
}

void SceneTree::focus_from_nothing(InputEvent& event) {
    if (event.type() != InputEvent::Type::KEY || !event.is_pressed()) {
        return;
    }
    bool backward = false;
    if (event.is_action_pressed(InputMap::UI_FOCUS_NEXT, true)) {
        backward = static_cast<const KeyEvent&>(event).shift;
    } else if (!event.is_action_pressed(InputMap::UI_UP, true) && !event.is_action_pressed(InputMap::UI_DOWN, true) &&
               !event.is_action_pressed(InputMap::UI_LEFT, true) && !event.is_action_pressed(InputMap::UI_RIGHT, true)) {
        return;
    }
    if (Control* first = Control::first_valid_focus(*_root, !backward)) {
        event.take();
        first->grab_focus();
    }
}

void SceneTree::dispatch_pointer(InputEvent& event) {
    bool is_button = event.type() == InputEvent::Type::MOUSE_BUTTON;
    bool is_motion = event.type() == InputEvent::Type::MOUSE_MOTION;
    // Wheel notches pass through the nodes that stop other pointer events, so a list of buttons still
    // scrolls the area that holds it; only a node that takes the notch itself stops it.
    bool is_wheel = false;
    if (is_button) {
        MouseButton b = static_cast<const MouseButtonEvent&>(event).button;
        is_wheel = b == MouseButton::WHEEL_UP || b == MouseButton::WHEEL_DOWN || b == MouseButton::WHEEL_LEFT ||
                   b == MouseButton::WHEEL_RIGHT;
    }
    // A node that took a press keeps the pointer until the release, wherever the pointer goes.
    if (CanvasNode* captured = _pointer_capture.get(); captured != nullptr && (is_button || is_motion) && !is_wheel) {
        bool release = is_button && !event.is_pressed();
        captured->on_input(event);
        event.take();
        if (release) {
            _pointer_capture = {};
        }
        return;
    }
    for (const CanvasItem& item : CanvasCollector::pickable_at(*_root, event.pointer_position())) {
        // A subtree whose processing is off takes no input either.
        if (!item.node->can_process()) {
            continue;
        }
        NodeHandle<CanvasNode> target = item.node->handle_as<CanvasNode>();
        PointerFilter filter = item.node->pointer_filter();
        item.node->on_input(event);
        if (target.get() == nullptr) {
            event.take();
            return;
        }
        if (filter == PointerFilter::STOP && !is_wheel) {
            event.take();
        }
        if (event.is_taken()) {
            if (is_button && event.is_pressed() && !is_wheel) {
                _pointer_capture = target;
            }
            return;
        }
    }
}

void SceneTree::deliver_unhandled(InputEvent& event) {
    std::vector<NodeHandle<Node>> listeners;
    collect_unhandled(*_root, listeners);
    // Front first: higher layers, then later in the tree.
    std::vector<std::pair<int, NodeHandle<Node>>> ordered;
    ordered.reserve(listeners.size());
    for (auto& h : listeners) {
        ordered.emplace_back(layer_of(*h.get()), h);
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Within a layer the later node comes first: reverse each equal run.
    for (std::size_t i = 0; i < ordered.size();) {
        std::size_t j = i;
        while (j < ordered.size() && ordered[j].first == ordered[i].first) {
            ++j;
        }
        std::reverse(ordered.begin() + static_cast<std::ptrdiff_t>(i), ordered.begin() + static_cast<std::ptrdiff_t>(j));
        i = j;
    }
    for (auto& [layer, handle] : ordered) {
        Node* node = handle.get();
        if (node == nullptr || !node->is_inside_tree() || !node->can_process()) {
            continue;
        }
        node->unhandled_input(event);
        if (event.is_taken()) {
            return;
        }
    }
}

void SceneTree::collect_processing(Node& node, std::vector<NodeHandle<Node>>& out) const {
    if (node.is_processing()) {
        out.push_back(node.handle());
    }
    for (int i = 0; i < node.child_count(); ++i) {
        collect_processing(*node.child(i), out);
    }
}

void SceneTree::collect_unhandled(Node& node, std::vector<NodeHandle<Node>>& out) const {
    if (node.is_unhandled_input()) {
        out.push_back(node.handle());
    }
    for (int i = 0; i < node.child_count(); ++i) {
        collect_unhandled(*node.child(i), out);
    }
}

void SceneTree::collect_targets(Node& node, std::vector<NodeHandle<RenderTarget>>& out) const {
    if (auto* target = node.as_render_target()) {
        out.push_back(target->handle_as<RenderTarget>());
    }
    for (int i = 0; i < node.child_count(); ++i) {
        collect_targets(*node.child(i), out);
    }
}

void SceneTree::process_nodes(double delta) {
    if (_processing_stale) {
        _processing.clear();
        collect_processing(*_root, _processing);
        _processing_stale = false;
    }
    _processing_count = _processing.size();
    // Only this step changes the list: what processing does to the tree shows in the next frame's.
    for (auto& handle : _processing) {
        Node* node = handle.get();
        if (node != nullptr && node->is_inside_tree() && node->is_processing() && node->can_process()) {
            node->process(delta);
        }
    }
}

void SceneTree::advance_timers_and_tweens(double delta) {
    std::vector<NodeHandle<Timer>> timers = _timers;
    for (auto& handle : timers) {
        Timer* timer = handle.get();
        if (timer != nullptr && timer->is_inside_tree() && timer->can_process()) {
            timer->advance(delta);
        }
    }
    std::erase_if(_timers, [](const NodeHandle<Timer>& t) { return t.expired(); });

    // Tweens made during this step start in the next frame.
    std::vector<std::shared_ptr<Tween>> tweens = _tweens;
    for (auto& tween : tweens) {
        if (!tween->is_valid()) {
            continue;
        }
        bool may_run;
        if (tween->is_bound()) {
            Node* node = tween->bound_node();
            may_run = node == nullptr || (node->is_inside_tree() && node->can_process());
        } else {
            may_run = !_paused;
        }
        if (may_run) {
            tween->advance(delta);
        }
    }
    std::erase_if(_tweens, [](const std::shared_ptr<Tween>& t) { return !t->is_valid(); });
}

void SceneTree::flush_deferred() {
    for (int round = 0; !_deferred.empty(); ++round) {
        if (round >= MAX_DEFERRED_ROUNDS) {
            log::error(SCENE_TREE_OWNER, "deferred calls keep queueing more; the rest run next frame");
            return;
        }
        std::vector<std::function<void()>> calls;
        calls.swap(_deferred);
        for (auto& call : calls) {
            call();
        }
    }
}

void SceneTree::run_layout() {
    // A container that places its children may queue theirs: rounds run until nothing is left, so a whole
    // nested layout settles within one frame.
    for (int round = 0; !_layout_queue.empty(); ++round) {
        if (round >= MAX_LAYOUT_ROUNDS) {
            log::error(SCENE_TREE_OWNER, "layout keeps queueing more; the rest runs next frame");
            return;
        }
        std::vector<NodeHandle<Node>> queued;
        queued.swap(_layout_queue);
        for (auto& handle : queued) {
            if (Node* node = handle.get(); node != nullptr && node->is_inside_tree()) {
                node->update_layout();
            }
        }
    }
}

std::uint64_t SceneTree::frame_sum() const {
    Sum sum;
    sum.add(_window->frame_width_px());
    sum.add(_window->frame_height_px());
    Vec2 physical = _window->physical_size();
    sum.add(physical.x);
    sum.add(physical.y);
    // A picture kept in the window's buffer is not the one kept off-screen.
    sum.add(_window->draws_to_window());
    sum.add(_clear_color);
    sum.add(Texture::content_serial());
    return sum.value;
}

namespace {

// The box of frame pixels a node's area covers.
Rect2 frame_box(const Transform2D& to_frame, const Rect2& area) {
    Vec2 corners[] = {to_frame.xform(area.position), to_frame.xform({area.end().x, area.position.y}),
                      to_frame.xform(area.end()), to_frame.xform({area.position.x, area.end().y})};
    Vec2 low = corners[0];
    Vec2 high = corners[0];
    for (Vec2 c : corners) {
        low = {std::min(low.x, c.x), std::min(low.y, c.y)};
        high = {std::max(high.x, c.x), std::max(high.y, c.y)};
    }
    return Renderer::pixel_box(low.x, low.y, high.x, high.y);
}

// The boxes of frame pixels of a node's motion area: a long thin area turned on the frame is cut across into
// pieces whose boxes hug it (a strip along a tilted card's edge), each a little longer than it leans.
void add_motion_boxes(std::vector<Rect2>& boxes, const Transform2D& to_frame, const Rect2& area) {
    constexpr int MOST_PIECES = 8;
    Vec2 along_x{to_frame.a * area.size.x, to_frame.b * area.size.x};
    Vec2 along_y{to_frame.c * area.size.y, to_frame.d * area.size.y};
    bool wide = along_x.length() >= along_y.length();
    Vec2 length = wide ? along_x : along_y;
    float depth = std::max(1.0f, (wide ? along_y : along_x).length());
    float lean = std::min(std::fabs(length.x), std::fabs(length.y));
    int pieces = std::clamp(static_cast<int>(std::ceil(lean / depth)), 1, MOST_PIECES);
    for (int i = 0; i < pieces; ++i) {
        float from = static_cast<float>(i) / static_cast<float>(pieces);
        float to = static_cast<float>(i + 1) / static_cast<float>(pieces);
        Rect2 piece = wide ? Rect2(area.position.x + area.size.x * from, area.position.y, area.size.x * (to - from), area.size.y)
                           : Rect2(area.position.x, area.position.y + area.size.y * from, area.size.x, area.size.y * (to - from));
        boxes.push_back(frame_box(to_frame, piece));
    }
}

}  // namespace

std::vector<SceneTree::DrawnItem> SceneTree::describe(const std::vector<CanvasItem>& items) const {
    const Transform2D to_pixels = _window->canvas_to_pixels();
    const float pass_scale = std::max(std::hypot(to_pixels.a, to_pixels.b), std::hypot(to_pixels.c, to_pixels.d));
    const auto display_hz = static_cast<float>(std::max(1, _window->refresh_hz()));
    std::vector<DrawnItem> drawn;
    drawn.reserve(items.size());
    for (const CanvasItem& item : items) {
        CanvasNode* node = item.node;
        Sum sum;
        sum.add(node->commands_serial());
        sum.add(item.layer);
        sum.add(item.z);
        sum.add(item.transform);
        sum.add(item.modulate);
        sum.add(item.clip.has_value());
        if (item.clip) {
            sum.add(*item.clip);
        }
        sum.add(node->blend_mode());
        sum.add(node->size());
        DrawnItem entry;
        entry.node = node;
        entry.ambient_node = node->ambient_rate() > 0.0f;
        if (entry.ambient_node) {
            entry.motion_hz = std::min(node->ambient_rate(), display_hz);
        }
        if (const Material* material = node->material().get()) {
            sum.add(material);
            sum.add(material->serial());
            if (material->is_animated()) {
                entry.moves_alone = true;
                // One physical pixel a frame at most: the pixels its fastest point crosses a second, now or a
                // little later (a motion that speeds up is not left behind).
                const Transform2D& t = item.transform;
                float scale = pass_scale * std::max(std::hypot(t.a, t.b), std::hypot(t.c, t.d));
                float speed = std::max(material->ambient_speed(_time_seconds),
                                       material->ambient_speed(_time_seconds + AMBIENT_LOOKAHEAD_SECONDS));
                float hz = material->is_ambient() ? std::clamp(std::ceil(speed * scale), 1.0f, display_hz) : -1.0f;
                entry.motion_hz = entry.motion_hz < 0.0f || hz < 0.0f ? -1.0f : std::max(entry.motion_hz, hz);
            }
        }
        const Transform2D to_frame = to_pixels * item.transform;
        // A node drawn translucent shows the motion beneath what covers it: then it moves everywhere it draws.
        if (entry.motion_hz != 0.0f && item.modulate.a >= 1.0f) {
            for (const Rect2& area : node->motion_areas()) {
                sum.add(area);
                add_motion_boxes(entry.motion_boxes, to_frame, area);
            }
        }
        // A piece shrunk flat covers nothing (and its transform has no inverse).
        if (!node->opaque_areas().empty() && item.modulate.a >= 1.0f && node->blend_mode() == BlendMode::NORMAL &&
            !node->material() && to_frame.a * to_frame.d - to_frame.b * to_frame.c != 0.0f) {
            for (const Rect2& area : node->opaque_areas()) {
                sum.add(area);
            }
            entry.opaque_areas = node->opaque_areas();
            entry.from_frame = to_frame.inverse();
            if (item.clip) {
                Vec2 a = to_pixels.xform(item.clip->position);
                Vec2 b = to_pixels.xform(item.clip->end());
                entry.opaque_clip = Rect2(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
            }
        }
        entry.sum = sum.value;
        drawn.push_back(entry);
    }
    return drawn;
}

namespace {

float area_of(const Rect2& r) { return r.size.x * r.size.y; }

// Adds a box to the list to draw again, merging it with those it overlaps where one box costs no more pixels than
// the two (boxes that only cross at a corner, like the strips along a tilted card's edges, stay apart: drawing
// their overlap twice gives the same pixels); past a good many boxes, one holds them all.
void add_damage(std::vector<Rect2>& damage, Rect2 box, const Rect2& frame) {
    constexpr std::size_t MAX_BOXES = 64;
    box = box.intersection(frame);
    if (!box.has_area()) {
        return;
    }
    for (std::size_t i = 0; i < damage.size();) {
        if (damage[i].intersects(box) && area_of(damage[i].merged(box)) <= area_of(damage[i]) + area_of(box)) {
            box = box.merged(damage[i]);
            damage.erase(damage.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
        } else {
            ++i;
        }
    }
    damage.push_back(box);
    if (damage.size() > MAX_BOXES) {
        Rect2 all = damage.front();
        for (const Rect2& r : damage) {
            all = all.merged(r);
        }
        damage.assign(1, all);
    }
}

}  // namespace

bool SceneTree::covers(const DrawnItem& entry, const Rect2& box) {
    if (entry.opaque_areas.empty() || (entry.opaque_clip && !entry.opaque_clip->encloses(box))) {
        return false;
    }
    const Vec2 corners[] = {entry.from_frame.xform(box.position), entry.from_frame.xform({box.end().x, box.position.y}),
                            entry.from_frame.xform(box.end()), entry.from_frame.xform({box.position.x, box.end().y})};
    return std::ranges::any_of(entry.opaque_areas, [&corners](const Rect2& area) {
        return std::ranges::all_of(corners, [&area](Vec2 p) {
            return p.x >= area.position.x && p.y >= area.position.y && p.x <= area.end().x && p.y <= area.end().y;
        });
    });
}

std::vector<Rect2> SceneTree::moving_boxes(const std::vector<DrawnItem>& drawn, std::size_t j,
                                           const std::vector<std::size_t>& covering) {
    const DrawnItem& entry = drawn[j];
    std::vector<Rect2> boxes;
    auto add = [&](const Rect2& box) {
        bool hidden = std::ranges::any_of(covering, [&](std::size_t k) { return k > j && covers(drawn[k], box); });
        if (!hidden) {
            boxes.push_back(box);
        }
    };
    if (entry.motion_boxes.empty()) {
        add(entry.box);
        return boxes;
    }
    boxes.reserve(entry.motion_boxes.size());
    for (const Rect2& box : entry.motion_boxes) {
        add(box.intersection(entry.box));
    }
    return boxes;
}

namespace {

// The microseconds between two frames of a motion at this rate.
std::int64_t period_usec(float hz) { return static_cast<std::int64_t>(std::ceil(1'000'000.0 / hz)); }

}  // namespace

bool SceneTree::damage_of(std::vector<DrawnItem>& now, const std::vector<CanvasItem>& items, std::int64_t now_usec,
                          std::vector<Rect2>& damage, bool& other_change) {
    // An ambient motion nearly due joins a frame drawn for another: one frame a little early costs less than two.
    // None is due while ambient frames are held back.
    const bool held = now_usec < _ambient_held_until_usec;
    auto due = [now_usec, held](const DrawnItem& entry) {
        return !held && (entry.next_usec < 0 || now_usec + period_usec(entry.motion_hz) / 4 >= entry.next_usec);
    };
    Renderer& renderer = _window->renderer();
    const Rect2 frame(0, 0, static_cast<float>(_window->frame_width_px()), static_cast<float>(_window->frame_height_px()));
    // Most frames draw the same nodes in the same order: each is looked for where the last one was found first,
    // and by the map (made at the first miss) only if it is not there.
    std::unordered_map<const CanvasNode*, std::size_t> before;
    bool mapped = false;
    auto index_before = [&](const CanvasNode* node, std::size_t from) -> std::optional<std::size_t> {
        if (from < _drawn.size() && _drawn[from].node == node) {
            return from;
        }
        if (!mapped) {
            before.reserve(_drawn.size());
            for (std::size_t i = 0; i < _drawn.size(); ++i) {
                before.emplace(_drawn[i].node, i);
            }
            mapped = true;
        }
        auto it = before.find(node);
        return it != before.end() ? std::optional<std::size_t>(it->second) : std::nullopt;
    };
    std::vector<std::size_t> covering;
    for (std::size_t j = 0; j < now.size(); ++j) {
        if (!now[j].opaque_areas.empty()) {
            covering.push_back(j);
        }
    }
    std::vector<bool> kept(_drawn.size(), false);
    std::size_t next_before = 0;
    for (std::size_t j = 0; j < now.size(); ++j) {
        DrawnItem& entry = now[j];
        std::optional<std::size_t> found = index_before(entry.node, next_before);
        bool same = false;
        if (found) {
            std::size_t i = *found;
            if (i < next_before) {
                return false;
            }
            next_before = i + 1;
            kept[i] = true;
            entry.next_usec = _drawn[i].next_usec;
            same = _drawn[i].sum == entry.sum;
            if (!same && held && entry.ambient_node) {
                entry.held = true;
                entry.fresh_sum = entry.sum;
                entry.sum = _drawn[i].sum;
                same = true;
            }
            if (same) {
                entry.box = _drawn[i].box;
            } else {
                add_damage(damage, _drawn[i].box, frame);
            }
        }
        if (!same) {
            const CanvasItem& item = items[j];
            entry.box = renderer.measure(item.node->commands(), item.transform, item.clip);
            add_damage(damage, entry.box, frame);
            other_change = other_change || !entry.ambient_node;
            entry.redrawn = true;
            entry.changed = true;
        } else if (entry.motion_hz < 0.0f || (entry.motion_hz > 0.0f && due(entry))) {
            // An ambient node that recorded nothing new since shows the same: its moment passes undrawn.
            if (entry.moves_alone) {
                for (const Rect2& box : moving_boxes(now, j, covering)) {
                    add_damage(damage, box, frame);
                }
            }
            other_change = other_change || entry.motion_hz < 0.0f;
            entry.redrawn = true;
        }
    }
    for (std::size_t i = 0; i < _drawn.size(); ++i) {
        if (!kept[i]) {
            add_damage(damage, _drawn[i].box, frame);
            other_change = true;
        }
    }
    // A moving node drawn again in part is drawn wherever it moves, so that no seam shows between two moments
    // of it.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t j = 0; j < now.size(); ++j) {
            DrawnItem& entry = now[j];
            // A held ambient node that other damage reaches is drawn anew wherever it shows, old and new.
            auto reaches = [&entry](const Rect2& r) { return r.intersects(entry.box); };
            if (entry.held && std::ranges::any_of(damage, reaches)) {
                entry.held = false;
                entry.sum = entry.fresh_sum;
                add_damage(damage, entry.box, frame);
                entry.box = renderer.measure(items[j].node->commands(), items[j].transform, items[j].clip);
                add_damage(damage, entry.box, frame);
                entry.redrawn = true;
                entry.changed = true;
                grew = true;
            }
            if (!entry.moves_alone || !entry.box.has_area()) {
                continue;
            }
            std::vector<Rect2> boxes = moving_boxes(now, j, covering);
            for (Rect2& box : boxes) {
                box = box.intersection(frame);
            }
            bool touched = std::ranges::any_of(boxes, [&damage](const Rect2& box) {
                return box.has_area() &&
                       std::ranges::any_of(damage, [&box](const Rect2& r) { return r.intersects(box); });
            });
            entry.redrawn = entry.redrawn || touched;
            for (const Rect2& box : boxes) {
                bool inside = std::ranges::any_of(damage, [&box](const Rect2& r) { return r.encloses(box); });
                if (touched && box.has_area() && !inside) {
                    add_damage(damage, box, frame);
                    grew = true;
                }
            }
        }
    }
    return true;
}

bool SceneTree::draw() {
    if (!_window) {
        _animated = false;
        _next_ambient_usec = -1;
        return false;
    }
    // Before any pass: glyphs of a scale the screen no longer has are let go before this frame draws.
    GlyphAtlas::shared().begin_frame(_window->content_scale());
    Renderer& renderer = _window->renderer();
    std::vector<NodeHandle<RenderTarget>> targets;
    if (_render_target_count > 0) {
        collect_targets(*_root, targets);
    }
    bool rendered = false;
    for (auto& handle : targets) {
        RenderTarget* target = handle.get();
        if (target != nullptr && target->is_render_pending()) {
            if (!rendered) {
                renderer.reset_stats();
                renderer.set_time_seconds(_time_seconds);
            }
            target->render(renderer);
            rendered = true;
        }
    }
    std::vector<CanvasItem> items;
    for (CanvasItem& item : CanvasCollector::collect(*_root)) {
        // Recorded now if asked for; drawing uses the same list.
        if (!item.node->commands().empty() && item.modulate.a > 0.0f && (!item.clip || item.clip->has_area())) {
            items.push_back(item);
        }
    }
    // The picture sized to the window first: what is measured is measured on it.
    unsigned frame = _window->begin_frame();
    const int width = _window->frame_width_px();
    const int height = _window->frame_height_px();
    const Transform2D to_pixels = _window->canvas_to_pixels();
    renderer.set_target(width, height, to_pixels);
    std::vector<DrawnItem> drawn = describe(items);
    std::uint64_t whole_sum = frame_sum();
    bool exposed = _window->take_expose();
    std::int64_t now = _clock->now_usec();
    std::vector<Rect2> damage;
    bool other_change = false;
    if (whole_sum != _last_frame_sum) {
        // Kept under another size or other textures (the renderer makes its texture anew at another size).
        _kept_boxes.clear();
        _kept_next = {};
        _kept_row_height = 0.0f;
    }
    bool whole = rendered || exposed || _draw_requested || whole_sum != _last_frame_sum ||
                 !damage_of(drawn, items, now, damage, other_change);
    if (!whole && damage.empty()) {
        // What changed or moved lies outside the picture: nothing to draw, but its motion is paced on.
        pace_motion(drawn, now, false);
        _drawn = std::move(drawn);
        return false;
    }
    const float frame_area = static_cast<float>(width) * static_cast<float>(height);
    float damaged = 0.0f;
    for (const Rect2& r : damage) {
        damaged += r.size.x * r.size.y;
    }
    _ambient_only = !whole && !other_change;
    // Most of the window changed: one pass over it all costs less than many boxes.
    whole = whole || damaged > frame_area / 2.0f;
    _draw_requested = false;
    if (!rendered) {
        renderer.reset_stats();
    }
    renderer.set_time_seconds(_time_seconds);
    renderer.begin_pass(frame, width, height, to_pixels, _clear_color, whole);
    auto draw_item = [&](std::size_t j) {
        const CanvasItem& item = items[j];
        return renderer.draw(item.node->commands(), item.transform, item.modulate, item.node->blend_mode(),
                             item.node->material().get(), item.node->size(), item.clip);
    };
    if (whole) {
        for (std::size_t j = 0; j < items.size(); ++j) {
            drawn[j].box = draw_item(j);
        }
    } else {
        for (const Rect2& box : damage) {
            renderer.set_damage(box);
            // What lies under the first piece here that changed or moves with the time stands as it was: put
            // back as it was last kept, or kept now for the frames after.
            std::size_t first = items.size();
            Sum under;
            under.add(box);
            under.add(whole_sum);
            int beneath = 0;
            for (std::size_t j = 0; j < items.size(); ++j) {
                if (!drawn[j].box.intersects(box)) {
                    continue;
                }
                if (drawn[j].changed || drawn[j].moves_alone) {
                    first = j;
                    break;
                }
                under.add(drawn[j].node);
                under.add(drawn[j].sum);
                under.add(drawn[j].box);
                ++beneath;
            }
            bool keeps = beneath > 0 && first < items.size();
            std::size_t from = 0;
            auto kept = std::ranges::find_if(
                _kept_boxes, [&box, &under](const KeptBox& k) { return k.box == box && k.under == under.value; });
            if (keeps && kept != _kept_boxes.end() && renderer.restore_box(box, kept->slot)) {
                from = first;
            }
            for (std::size_t j = from; j < items.size(); ++j) {
                if (keeps && j == first && from == 0) {
                    if (std::optional<Vec2> slot = kept_slot(box.size, Vec2(static_cast<float>(width), static_cast<float>(height)))) {
                        if (renderer.keep_box(box, *slot)) {
                            _kept_boxes.push_back({box, under.value, *slot});
                        }
                    }
                }
                if (drawn[j].box.intersects(box)) {
                    draw_item(j);
                }
            }
        }
        renderer.set_damage(std::nullopt);
    }
    renderer.end_pass();
    // Pictures the pass itself made (glyphs and icons rasterised on first use) are in this frame: taken before
    // the pass, the sum would draw the frame again, once more on a cold start than on a warm one.
    _last_frame_sum = frame_sum();
    if (whole || !_window->present_boxes(damage)) {
        _window->present();
    }
    _last_stats = renderer.stats();
    _last_stats.whole = whole;
    _last_stats.redrawn = whole ? std::vector<Rect2>{Rect2(0, 0, static_cast<float>(width), static_cast<float>(height))}
                                : damage;
    pace_motion(drawn, now, whole);
    _drawn = std::move(drawn);
    ++_drawn_frames;
    return true;
}

std::optional<Vec2> SceneTree::kept_slot(Vec2 size, Vec2 room) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (_kept_next.x + size.x > room.x) {
            _kept_next = {0.0f, _kept_next.y + _kept_row_height};
            _kept_row_height = 0.0f;
        }
        if (_kept_next.x + size.x <= room.x && _kept_next.y + size.y <= room.y) {
            Vec2 slot = _kept_next;
            _kept_next.x += size.x;
            _kept_row_height = std::max(_kept_row_height, size.y);
            return slot;
        }
        // Full: every box kept is let go, and the rows start again.
        _kept_boxes.clear();
        _kept_next = {};
        _kept_row_height = 0.0f;
    }
    return std::nullopt;
}

void SceneTree::pace_motion(std::vector<DrawnItem>& drawn, std::int64_t now_usec, bool whole) {
    _animated = false;
    _next_ambient_usec = -1;
    for (DrawnItem& entry : drawn) {
        _animated = _animated || entry.motion_hz < 0.0f;
        if (entry.motion_hz <= 0.0f) {
            continue;
        }
        if (whole || entry.redrawn || entry.next_usec < 0) {
            entry.next_usec = now_usec + period_usec(entry.motion_hz);
        }
        _next_ambient_usec = _next_ambient_usec < 0 ? entry.next_usec : std::min(_next_ambient_usec, entry.next_usec);
    }
}

Image SceneTree::capture_screen() const {
    return _window ? _window->capture() : Image{};
}

void SceneTree::delete_freed() {
    std::vector<NodeHandle<Node>> queue;
    queue.swap(_free_queue);
    for (auto& handle : queue) {
        Node* node = handle.get();
        if (node == nullptr) {
            continue;
        }
        if (node == _root.get()) {
            log::error(SCENE_TREE_OWNER, "the root is never freed");
            continue;
        }
        if (Node* parent = node->parent()) {
            auto owned = parent->remove_child(node);
            owned.reset();
        }
    }
}

}  // namespace quennor::engine
