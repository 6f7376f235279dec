/*
 * Keeps the scroll position in two child scroll bars and places the content from their values.
 * Wheel, keys, focus following and an external bar all end in a change of a bar's value, whose
 * signal runs place_content to move the content, mirror the external bar and report the scroll.
 * sort_children does the full layout: it decides which bars show, sizes the view and content, and
 * gives the bars their limits. The view size it stores is what paging and bringing a control into
 * view rely on, so those need a layout first. In the per-axis arrays, index 0 is horizontal and 1
 * is vertical.
 */
#include "engine/scroll_container.h"

#include <algorithm>
#include <cmath>

#include "engine/input_event.h"
#include "engine/input_map.h"
#include "engine/scene_tree.h"
#include "engine/scroll_bar.h"

namespace quennor::engine {

ScrollContainer::ScrollContainer(std::string name) : Container(std::move(name)) {
    set_clip_contents(true);
    set_mouse_filter(PointerFilter::STOP);
    // The bars exist from construction on, hidden until a layout shows them, so the scroll getters
    // and setters can use them without a null check.
    for (int axis = 0; axis < 2; ++axis) {
        auto bar = std::make_unique<ScrollBar>(axis == 1, axis == 1 ? "_v_scroll" : "_h_scroll");
        bar->set_visible(false);
        _bars[axis] = add(std::move(bar));
        _bars[axis]->value_changed.connect(*this, [this](double) { place_content(); });
    }
}

// The bars are children too and must be skipped, or a bar could be laid out as the content. A
// hidden control is passed over, so the next visible one takes its place.
Control* ScrollContainer::content() const {
    for (int i = 0; i < child_count(); ++i) {
        auto* c = dynamic_cast<Control*>(child(i));
        if (c != nullptr && c != _bars[0] && c != _bars[1] && c->is_visible()) {
            return c;
        }
    }
    return nullptr;
}

// The mode affects both the minimum size, through DISABLED and ALWAYS, and the layout of bars and
// content, so both are brought up to date.
void ScrollContainer::set_vertical_scroll_mode(ScrollMode mode) {
    _mode[1] = mode;
    update_minimum_size();
    queue_sort();
}

void ScrollContainer::set_horizontal_scroll_mode(ScrollMode mode) {
    _mode[0] = mode;
    update_minimum_size();
    queue_sort();
}

float ScrollContainer::scroll_vertical() const {
    return static_cast<float>(_bars[1]->value());
}

void ScrollContainer::set_scroll_vertical(float value) {
    _bars[1]->set_value(value);
}

float ScrollContainer::scroll_horizontal() const {
    return static_cast<float>(_bars[0]->value());
}

void ScrollContainer::set_scroll_horizontal(float value) {
    _bars[0]->set_value(value);
}

// The value stands for the start of the view, so the end is reached one page before the bar's
// maximum: content of 1000 in a view of 300 gives 700.
float ScrollContainer::vertical_scroll_max() const {
    return static_cast<float>(std::max(0.0, _bars[1]->max_value() - _bars[1]->page()));
}

float ScrollContainer::horizontal_scroll_max() const {
    return static_cast<float>(std::max(0.0, _bars[0]->max_value() - _bars[0]->page()));
}

Vec2 ScrollContainer::content_minimum_size() const {
    // Along an axis that scrolls the content may be any size; along one that does not it sets the minimum.
    Vec2 min;
    if (const Control* c = content()) {
        Vec2 m = c->combined_minimum_size();
        if (_mode[0] == ScrollMode::DISABLED) {
            min.x = m.x;
        }
        if (_mode[1] == ScrollMode::DISABLED) {
            min.y = m.y;
        }
    }
    for (int axis = 0; axis < 2; ++axis) {
        // Only ALWAYS reserves room for a bar; an AUTO bar takes its room from the view during
        // layout. The vertical bar adds to the width and the horizontal one to the height.
        if (_mode[axis] == ScrollMode::ALWAYS) {
            Vec2 bar = _bars[axis]->combined_minimum_size();
            if (axis == 1) {
                min.x += bar.x;
            } else {
                min.y += bar.y;
            }
        }
    }
    if (auto box = theme_stylebox("panel")) {
        min += box->minimum_size();
    }
    return min;
}

bool ScrollContainer::bar_shown(int axis, float content_extent, float view_extent) const {
    switch (_mode[axis]) {
        case ScrollMode::ALWAYS:
            return true;
        case ScrollMode::AUTO:
            // Half a pixel of slack keeps rounding from bringing up a bar: 300.4 in a view of 300
            // shows none, 301 does.
            return content_extent > view_extent + 0.5f;
        // DISABLED and NEVER_SHOW both end here; they differ in whether the axis scrolls, not in
        // the bar.
        default:
            return false;
    }
}

void ScrollContainer::sort_children() {
    Rect2 area({}, size());
    if (auto box = theme_stylebox("panel")) {
        area = box->content_rect(area);
    }
    Control* c = content();
    Vec2 need = c ? c->combined_minimum_size() : Vec2{};
    float v_thick = _bars[1]->combined_minimum_size().x;
    float h_thick = _bars[0]->combined_minimum_size().y;
    // A bar on one axis takes room from the other, which may call for the other bar too.
    bool show_v = bar_shown(1, need.y, area.size.y);
    // With an area of 300 x 200, content of 295 x 400 and bars 12 thick, the vertical bar shows
    // and leaves a width of 288, so 295 no longer fits and the horizontal bar shows too.
    bool show_h = bar_shown(0, need.x, area.size.x - (show_v ? v_thick : 0.0f));
    // The vertical check came before the horizontal bar's thickness was known, so it is repeated
    // with the lower height. No third check is needed: the horizontal bar already shows, and less
    // width cannot take it away.
    if (!show_v && show_h) {
        show_v = bar_shown(1, need.y, area.size.y - h_thick);
    }
    _view = {area.size.x - (show_v ? v_thick : 0.0f), area.size.y - (show_h ? h_thick : 0.0f)};
    // On a scrolling axis the content gets at least the view, so small content still fills it. On
    // a disabled axis it gets exactly the view.
    Vec2 content_size{_mode[0] == ScrollMode::DISABLED ? _view.x : std::max(_view.x, need.x),
                      _mode[1] == ScrollMode::DISABLED ? _view.y : std::max(_view.y, need.y)};
    _bars[1]->set_visible(show_v);
    _bars[0]->set_visible(show_h);
    if (show_v) {
        _bars[1]->set_rect({area.position.x + _view.x, area.position.y, v_thick, _view.y});
    }
    if (show_h) {
        _bars[0]->set_rect({area.position.x, area.position.y + _view.y, _view.x, h_thick});
    }
    // Hidden bars get their limits too, since they still hold the scroll position under
    // NEVER_SHOW. This comes before the content is placed, so that the scroll read there belongs
    // to the new limits.
    for (int axis = 0; axis < 2; ++axis) {
        ScrollBar* bar = _bars[axis];
        float extent = axis == 1 ? content_size.y : content_size.x;
        float view = axis == 1 ? _view.y : _view.x;
        bar->set_max(extent);
        bar->set_page(view);
    }
    if (c != nullptr) {
        fit_child_in_rect(*c, {area.position - Vec2{scroll_horizontal(), scroll_vertical()}, content_size});
    }
    sync_external();
    sort_children_done.emit();
}

// Handles a change of scroll alone: the content moves but keeps the size from the last layout.
// Rounding puts it at a whole-pixel offset from the area's corner.
void ScrollContainer::place_content() {
    Rect2 area({}, size());
    if (auto box = theme_stylebox("panel")) {
        area = box->content_rect(area);
    }
    if (Control* c = content()) {
        c->set_position(area.position - Vec2{std::round(scroll_horizontal()), std::round(scroll_vertical())});
    }
    sync_external();
    scrolled.emit(scroll_vertical(), scroll_horizontal());
}

void ScrollContainer::sync_external() {
    ScrollBar* bar = _external.get();
    if (bar == nullptr) {
        return;
    }
    ScrollBar* own = _bars[1];
    bar->set_max(own->max_value());
    bar->set_page(own->page());
    // Setting the value silently breaks the circle: the external bar's value_changed would
    // otherwise call set_scroll_vertical, which leads back here through place_content.
    bar->set_value_no_signal(own->value());
}

void ScrollContainer::set_external_vertical_bar(ScrollBar* bar) {
    // The former bar must be cut off first, or it would go on driving the scroll beside the new
    // one. Passing null stops here with an empty handle.
    _external_connection.disconnect();
    _external = bar ? bar->handle_as<ScrollBar>() : NodeHandle<ScrollBar>{};
    if (bar != nullptr) {
        _external_connection =
            bar->value_changed.connect(*this, [this](double value) { set_scroll_vertical(static_cast<float>(value)); });
        sync_external();
    }
}

void ScrollContainer::ensure_control_visible(const Control& control) {
    Control* c = content();
    if (c == nullptr || !c->is_ancestor_of(&control)) {
        return;
    }
    // The control's rectangle in this container's space, then the least scroll that shows it.
    Rect2 r = control.global_rect();
    Transform2D to_here = global_transform_inverse();
    Vec2 top_left = to_here.xform(r.position);
    Vec2 bottom_right = to_here.xform(r.end());
    // Works on one axis, with lo and hi as the control's edges in this container's space. A
    // control starting before the view scrolls back by that amount: lo of -30 at scroll 100 gives
    // 70.
    auto adjust = [](float current, float lo, float hi, float view) {
        if (lo < 0.0f) {
            return current + lo;
        }
        if (hi > view) {
            // Taking the smaller distance keeps the start of an oversized control in sight. In a
            // view of 200, edges 150 and 260 scroll by 60, while edges 20 and 300 scroll by 20
            // rather than 100.
            return current + std::min(hi - view, lo);
        }
        return current;
    };
    if (_mode[1] != ScrollMode::DISABLED) {
        set_scroll_vertical(adjust(scroll_vertical(), top_left.y, bottom_right.y, _view.y));
    }
    if (_mode[0] != ScrollMode::DISABLED) {
        set_scroll_horizontal(adjust(scroll_horizontal(), top_left.x, bottom_right.x, _view.x));
    }
}

void ScrollContainer::gui_input(InputEvent& event) {
    if (event.type() == InputEvent::Type::MOUSE_BUTTON) {
        const auto& b = static_cast<const MouseButtonEvent&>(event);
        if (!b.pressed) {
            return;
        }
        float factor = b.factor > 0.0f ? b.factor : 1.0f;
        // The event is accepted only when some axis can take the notch; with the matching axes
        // disabled it is left unaccepted.
        bool vertical_wheel = b.button == MouseButton::WHEEL_UP || b.button == MouseButton::WHEEL_DOWN;
        bool horizontal_wheel = b.button == MouseButton::WHEEL_LEFT || b.button == MouseButton::WHEEL_RIGHT;
        // A vertical wheel scrolls sideways when only that way scrolls (or with shift held, by the caller's
        // choice of event).
        if (vertical_wheel && _mode[1] == ScrollMode::DISABLED && _mode[0] != ScrollMode::DISABLED) {
            _bars[0]->wheel(b.button == MouseButton::WHEEL_DOWN ? 1 : -1, factor);
            accept_event(event);
        } else if (vertical_wheel && _mode[1] != ScrollMode::DISABLED) {
            _bars[1]->wheel(b.button == MouseButton::WHEEL_DOWN ? 1 : -1, factor);
            accept_event(event);
        } else if (horizontal_wheel && _mode[0] != ScrollMode::DISABLED) {
            _bars[0]->wheel(b.button == MouseButton::WHEEL_RIGHT ? 1 : -1, factor);
            accept_event(event);
        }
        return;
    }
    // The keys drive the vertical axis only, so they are left alone when it is disabled.
    if (event.type() != InputEvent::Type::KEY || !event.is_pressed() || _mode[1] == ScrollMode::DISABLED) {
        return;
    }
    if (event.is_action_pressed(InputMap::UI_PAGE_DOWN, true)) {
        set_scroll_vertical(scroll_vertical() + _view.y);
    } else if (event.is_action_pressed(InputMap::UI_PAGE_UP, true)) {
        set_scroll_vertical(scroll_vertical() - _view.y);
    } else if (event.is_action_pressed(InputMap::UI_HOME)) {
        set_scroll_vertical(0.0f);
    } else if (event.is_action_pressed(InputMap::UI_END)) {
        set_scroll_vertical(vertical_scroll_max());
    } else {
        return;
    }
    // Reached only by the four scroll actions, even if the position was already at its end; other
    // keys return above unaccepted.
    accept_event(event);
}

void ScrollContainer::draw(Canvas& canvas) {
    if (auto box = theme_stylebox("panel")) {
        box->draw(canvas, Rect2({}, size()));
    }
    draw_focus_ring(canvas);
}

void ScrollContainer::notification(Notification what) {
    Container::notification(what);
    if (what == Notification::ENTER_TREE) {
        // The signal belongs to the tree, so the connection is made on entering and dropped on
        // leaving it. _follow_focus is read at each focus change, so switching it needs no
        // reconnecting.
        _focus_connection = tree()->focus_changed.connect(*this, [this](CanvasNode* focused) {
            if (auto* control = dynamic_cast<Control*>(focused); control != nullptr && _follow_focus) {
                // At the end of this frame's processing, once whatever moved the focus has finished.
                NodeHandle<Control> target = control->handle_as<Control>();
                // The control may be gone by the time this runs, so a handle is captured instead
                // of a pointer and checked again. Controls outside the content are turned away by
                // ensure_control_visible.
                call_deferred([this, target] {
                    if (Control* c = target.get()) {
                        ensure_control_visible(*c);
                    }
                });
            }
        });
    } else if (what == Notification::EXIT_TREE) {
        _focus_connection.disconnect();
    }
}

}  // namespace quennor::engine
