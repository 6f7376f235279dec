#pragma once
// Places every child inside margins given by the constants "margin_left", "margin_top", "margin_right"
// and "margin_bottom".

#include "engine/container.h"

namespace quennor::engine {

class MarginContainer final : public Container {
public:
    static constexpr std::string_view TYPE = "MarginContainer";

    explicit MarginContainer(std::string name = "MarginContainer");

    // Shorthand for the four constant overrides.
    void set_margins(int left, int top, int right, int bottom);

    [[nodiscard]] std::string_view theme_class() const override { return TYPE; }

protected:
    [[nodiscard]] Vec2 content_minimum_size() const override;
    void sort_children() override;

private:
    [[nodiscard]] Rect2 inner(const Rect2& outer) const;
};

}  // namespace quennor::engine
