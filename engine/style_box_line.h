#pragma once
// A single rule across (or, vertical, down) the middle of the rectangle: the look of separators.

#include "engine/color.h"
#include "engine/style_box.h"

namespace quennor::engine {

class StyleBoxLine final : public StyleBox {
public:
    void draw(Canvas& canvas, const Rect2& rect) const override;
    [[nodiscard]] std::shared_ptr<StyleBox> clone() const override { return std::make_shared<StyleBoxLine>(*this); }

    Color color{0.5f, 0.5f, 0.5f, 1.0f};
    float thickness = 1.0f;
    bool vertical = false;
    // Pixels added to (negative: taken from) the rule's two ends.
    float grow_begin = 0.0f;
    float grow_end = 0.0f;
};

}  // namespace quennor::engine
