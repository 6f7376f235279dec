/*
 * Keeps the member buttons as non-owning handles in the order they joined, and skips or clears out
 * those whose button is gone; the exclusion itself is carried out by the buttons.
 */
#include "engine/button_group.h"

#include <algorithm>

#include "engine/button.h"

namespace quennor::engine {

Button* ButtonGroup::pressed_button() const {
    for (const auto& handle : _buttons) {
        if (Button* b = handle.get(); b != nullptr && b->is_pressed()) {
            return b;
        }
    }
    return nullptr;
}

// Returns a copy, so the group's list may change while a caller walks the result.
std::vector<Button*> ButtonGroup::buttons() const {
    std::vector<Button*> out;
    for (const auto& handle : _buttons) {
        if (Button* b = handle.get()) {
            out.push_back(b);
        }
    }
    return out;
}

void ButtonGroup::add(Button* button) {
    std::erase_if(_buttons, [](const NodeHandle<Button>& h) { return h.expired(); });
    _buttons.push_back(button->handle_as<Button>());
}

void ButtonGroup::remove(Button* button) {
    std::erase_if(_buttons, [button](const NodeHandle<Button>& h) { return h.expired() || h.get() == button; });
}

}  // namespace quennor::engine
