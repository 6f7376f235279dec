#pragma once
// Toggle buttons that exclude each other: pressing one releases the others. Shared by its buttons; a
// button leaves the group when it is destroyed.

#include <memory>
#include <vector>

#include "engine/node_handle.h"
#include "platform/signal.h"

namespace quennor::engine {

class Button;

class ButtonGroup : public std::enable_shared_from_this<ButtonGroup> {
public:
    // Whether pressing the pressed button again releases it (leaving none pressed).
    bool allow_unpress = false;

    [[nodiscard]] Button* pressed_button() const;
    [[nodiscard]] std::vector<Button*> buttons() const;

    // The button that was pressed.
    Signal<Button*> pressed;

    // The buttons' side.
    void add(Button* button);
    void remove(Button* button);

private:
    std::vector<NodeHandle<Button>> _buttons;
};

}  // namespace quennor::engine
