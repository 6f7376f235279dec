/*
 * Keeps layout room for one control whether it is visible, faded out in place or absent. The slot
 * hands its content to add() and keeps a plain pointer to it. Fading goes through show_subtree,
 * which keeps its state in markers on the controls themselves and so works on subtrees outside a
 * slot too.
 */
#include "scenes/common/reserved_slot.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <variant>

namespace quennor {

ReservedSlot::ReservedSlot(std::unique_ptr<engine::Control> content, engine::Vec2 reserved)
    : engine::Container("ReservedSlot"), _reserved(reserved) {
    set_mouse_filter(engine::PointerFilter::IGNORE);
    set_content(std::move(content));
}

void ReservedSlot::set_content(std::unique_ptr<engine::Control> content) {
    if (content != nullptr && content.get() == _content) {
        return;
    }
    if (_content != nullptr && _content->parent() == this) {
        _content->hide();
        _content->free_later();
    }
    _content = nullptr;
    if (content) {
        content->set_h_size_flags(engine::size_flags::FILL);
        content->set_v_size_flags(engine::size_flags::FILL);
        _content = add(std::move(content));
        // New content may arrive while the slot is hidden, so it takes the slot's state at once;
        // otherwise it would keep its own opacity and pointer input.
        show_subtree(*_content, _shown);
    }
    update_minimum_size();
    queue_sort();
}

void ReservedSlot::reserve(engine::Vec2 size) {
    _reserved = size;
    update_minimum_size();
}

void ReservedSlot::set_shown(bool on) {
    _shown = on;
    if (_content != nullptr) {
        show_subtree(*_content, on);
    }
}

// Content faded by set_shown still counts as visible here, so fading does not change the result.
// Each axis takes the larger value: 100 by 20 reserved with content of 80 by 30 gives 100 by 30.
engine::Vec2 ReservedSlot::content_minimum_size() const {
    if (_content == nullptr || _content->is_freeing() || !_content->is_visible()) {
        return _reserved;
    }
    engine::Vec2 inner = _content->combined_minimum_size();
    return {std::max(_reserved.x, inner.x), std::max(_reserved.y, inner.y)};
}

void ReservedSlot::sort_children() {
    if (_content != nullptr && !_content->is_freeing()) {
        fit_child_in_rect(*_content, {{}, size()});
    }
}

void ReservedSlot::show_subtree(engine::Control& root, bool on) {
    root.set_modulate(root.modulate().with_alpha(on ? 1.0f : 0.0f));
    std::function<void(engine::Node&)> visit = [&visit, on](engine::Node& node) {
        if (auto* control = dynamic_cast<engine::Control*>(&node)) {
            // A marker means the control is already hidden. A second hiding skips it, since it
            // would otherwise store IGNORE as the setting to bring back.
            bool marked = control->has_meta(FILTER_META);
            if (!on && !marked) {
                control->set_meta(FILTER_META, static_cast<std::int64_t>(control->mouse_filter()));
                control->set_mouse_filter(engine::PointerFilter::IGNORE);
            } else if (on && marked) {
                auto stored = control->meta(FILTER_META);
                const auto* value = stored ? std::get_if<std::int64_t>(&*stored) : nullptr;
                // A stored number outside this range is not cast; the control then keeps its
                // present filter and still loses the marker.
                if (value != nullptr && *value >= 0 &&
                    *value <= static_cast<std::int64_t>(engine::PointerFilter::IGNORE)) {
                    control->set_mouse_filter(static_cast<engine::PointerFilter>(*value));
                }
                control->remove_meta(FILTER_META);
            }
        }
        for (int i = 0; i < node.child_count(); ++i) {
            visit(*node.child(i));
        }
    };
    visit(root);
}

}  // namespace quennor
