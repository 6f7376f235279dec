#pragma once
// A self-drawing background for a control's rectangle, with content margins that tell containers and
// widgets how far in their content starts. Subclasses draw with the canvas commands; a margin left unset
// (negative) falls back to what the subclass reports by default (a flat box: its border widths).

#include <array>
#include <memory>

#include "engine/canvas.h"
#include "engine/rect2.h"

namespace quennor::engine {

enum class Side { LEFT = 0, TOP = 1, RIGHT = 2, BOTTOM = 3 };

class StyleBox {
public:
    StyleBox() = default;
    virtual ~StyleBox() = default;
    StyleBox(const StyleBox&) = default;
    StyleBox& operator=(const StyleBox&) = default;

    virtual void draw(Canvas& canvas, const Rect2& rect) const = 0;
    [[nodiscard]] virtual std::shared_ptr<StyleBox> clone() const = 0;

    void set_content_margin(Side side, float margin) { _margins[static_cast<int>(side)] = margin; }
    void set_content_margins(float left, float top, float right, float bottom) {
        _margins = {left, top, right, bottom};
    }
    void set_content_margin_all(float margin) { _margins = {margin, margin, margin, margin}; }
    // The margin used: the one set, or the subclass's default.
    [[nodiscard]] float content_margin(Side side) const;
    // Left plus right, top plus bottom.
    [[nodiscard]] Vec2 minimum_size() const;
    // The rectangle inside the margins.
    [[nodiscard]] Rect2 content_rect(const Rect2& rect) const;

protected:
    [[nodiscard]] virtual float default_margin(Side /*side*/) const { return 0.0f; }

private:
    std::array<float, 4> _margins{-1.0f, -1.0f, -1.0f, -1.0f};
};

// Draws nothing; only its margins count.
class StyleBoxEmpty final : public StyleBox {
public:
    void draw(Canvas& /*canvas*/, const Rect2& /*rect*/) const override {}
    [[nodiscard]] std::shared_ptr<StyleBox> clone() const override { return std::make_shared<StyleBoxEmpty>(*this); }
};

}  // namespace quennor::engine
