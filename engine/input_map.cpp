/*
 * Keeps a list of named actions with their bindings and answers whether an input event belongs to
 * one of them. An event's own queries go through the shared map to event_matches, which looks the
 * action up and tries its bindings in turn; the pressed and released forms first test the event's
 * state. Lookups and single-action edits compare names exactly, and an action has to exist before
 * a binding can be added to it.
 */
#include "engine/input_map.h"

#include <algorithm>

#include "platform/format.h"
#include "platform/log.h"

namespace quennor::engine {

namespace {
constexpr const char* INPUT_MAP_OWNER = "InputMap";
}

// The map is built on the first call, and its constructor fills in the defaults, so a caller never
// gets one that has not been set up.
InputMap& InputMap::shared() {
    static InputMap map;
    return map;
}

InputMap::InputMap() {
    reset_to_defaults();
}

// Clearing first drops added actions and changed bindings, and lets the pushes below go without a
// check for duplicate names.
void InputMap::reset_to_defaults() {
    _actions.clear();
    const auto key = InputBinding::key;
    _actions.push_back({std::string(UI_ACCEPT), {key(keys::ENTER), key(keys::KP_ENTER), key(keys::SPACE)}});
    _actions.push_back({std::string(UI_CANCEL), {key(keys::ESCAPE)}});
    _actions.push_back({std::string(UI_LEFT), {key(keys::LEFT)}});
    _actions.push_back({std::string(UI_RIGHT), {key(keys::RIGHT)}});
    _actions.push_back({std::string(UI_UP), {key(keys::UP)}});
    _actions.push_back({std::string(UI_DOWN), {key(keys::DOWN)}});
    _actions.push_back({std::string(UI_PAGE_UP), {key(keys::PAGE_UP)}});
    _actions.push_back({std::string(UI_PAGE_DOWN), {key(keys::PAGE_DOWN)}});
    _actions.push_back({std::string(UI_HOME), {key(keys::HOME)}});
    _actions.push_back({std::string(UI_END), {key(keys::END)}});
    _actions.push_back({std::string(UI_FOCUS_NEXT), {key(keys::TAB)}});
    _actions.push_back({std::string(REPORT_FEEDBACK), {key(keys::F8)}});
}

// The result points into _actions, so adding or erasing an action can leave it dangling; use it
// before the list changes.
const InputMap::Action* InputMap::find(std::string_view action) const {
    auto it = std::find_if(_actions.begin(), _actions.end(), [&](const Action& a) { return a.name == action; });
    return it == _actions.end() ? nullptr : &*it;
}

bool InputMap::has_action(std::string_view action) const {
    return find(action) != nullptr;
}

// An action that exists keeps its bindings. A new one has none and matches no event until
// add_binding gives it one.
void InputMap::add_action(std::string_view action) {
    if (!has_action(action)) {
        _actions.push_back({std::string(action), {}});
    }
}

void InputMap::erase_action(std::string_view action) {
    std::erase_if(_actions, [&](const Action& a) { return a.name == action; });
}

void InputMap::add_binding(std::string_view action, InputBinding binding) {
    // Casting const away is sound because this method is itself non-const; it lets one find serve
    // readers and writers.
    auto* found = const_cast<Action*>(find(action));
    if (found == nullptr) {
        log::error(INPUT_MAP_OWNER, format("no action %s", std::string(action)));
        return;
    }
    if (std::find(found->bindings.begin(), found->bindings.end(), binding) == found->bindings.end()) {
        found->bindings.push_back(binding);
    }
}

void InputMap::clear_bindings(std::string_view action) {
    if (auto* found = const_cast<Action*>(find(action))) {
        found->bindings.clear();
    }
}

// Gives a copy. An unknown action and one without bindings both come back empty; has_action tells
// them apart.
std::vector<InputBinding> InputMap::bindings(std::string_view action) const {
    const Action* found = find(action);
    return found ? found->bindings : std::vector<InputBinding>{};
}

bool InputMap::event_matches(const InputEvent& event, std::string_view action) const {
    const Action* found = find(action);
    if (found == nullptr) {
        return false;
    }
    for (const auto& binding : found->bindings) {
        // The event's type is tested before the cast, which is valid only for that class of event.
        // Just the key code is compared, so held modifiers do not prevent a match.
        if (binding.kind == InputBinding::Kind::KEY && event.type() == InputEvent::Type::KEY) {
            if (static_cast<const KeyEvent&>(event).keycode == binding.keycode) {
                return true;
            }
        } else if (binding.kind == InputBinding::Kind::MOUSE_BUTTON && event.type() == InputEvent::Type::MOUSE_BUTTON) {
            if (static_cast<const MouseButtonEvent&>(event).button == binding.button) {
                return true;
            }
        }
    }
    return false;
}

bool InputEvent::is_action(std::string_view action) const {
    return InputMap::shared().event_matches(*this, action);
}

bool InputEvent::is_action_pressed(std::string_view action, bool allow_echo) const {
    return is_pressed() && (allow_echo || !is_echo()) && is_action(action);
}

bool InputEvent::is_action_released(std::string_view action) const {
    // Not being pressed does not by itself mean a release, so other kinds of event are ruled out
    // first.
    bool releasable = type() == Type::KEY || type() == Type::MOUSE_BUTTON;
    return releasable && !is_pressed() && is_action(action);
}

}  // namespace quennor::engine
