#pragma once
// A control that places its children itself, in the layout pass after anything that changes their
// minimum sizes, flags or visibility. fit_child_in_rect() honours the child's size flags. Hidden children
// and children that are not controls are left alone.

#include <vector>

#include "engine/control.h"

namespace quennor::engine {

class Container : public Control {
public:
    static constexpr std::string_view TYPE = "Container";

    explicit Container(std::string name = "Container");

    // Places child in rect: filled, or at its minimum size at the begin, centre or end of each axis.
    void fit_child_in_rect(Control& child, const Rect2& rect) const;
    // Asks for sort_children() in this frame's layout pass.
    void queue_sort() { queue_layout(); }

    [[nodiscard]] std::string_view theme_class() const override { return TYPE; }

    // Emitted after each placing of the children.
    Signal<> sort_children_done;

protected:
    [[nodiscard]] bool places_children() const override { return true; }
    // The visible control children, in order.
    [[nodiscard]] std::vector<Control*> layout_children() const;
};

}  // namespace quennor::engine
