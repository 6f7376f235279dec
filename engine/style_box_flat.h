#pragma once
// The plain themed box: a background with per-side borders and per-corner radii, optionally smoothed,
// grown past its rectangle by expand margins, with a soft shadow underneath. Its content margins default
// to its border widths.

#include <array>

#include "engine/color.h"
#include "engine/style_box.h"

namespace quennor::engine {

enum class Corner { TOP_LEFT = 0, TOP_RIGHT = 1, BOTTOM_RIGHT = 2, BOTTOM_LEFT = 3 };

class StyleBoxFlat final : public StyleBox {
public:
    // Points per rounded corner.
    static constexpr int CORNER_DETAIL = 8;
    // Width of the smoothing fringe, in pixels.
    static constexpr float FEATHER = 1.0f;

    void draw(Canvas& canvas, const Rect2& rect) const override;
    [[nodiscard]] std::shared_ptr<StyleBox> clone() const override { return std::make_shared<StyleBoxFlat>(*this); }

    Color bg_color{0.6f, 0.6f, 0.6f, 1.0f};
    bool draw_center = true;
    Color border_color{0.8f, 0.8f, 0.8f, 1.0f};
    bool anti_aliased = true;
    Color shadow_color{0, 0, 0, 0.6f};
    float shadow_size = 0.0f;
    Vec2 shadow_offset;

    void set_border_width(Side side, float width) { _border[static_cast<int>(side)] = width; }
    void set_border_width_all(float width) { _border = {width, width, width, width}; }
    [[nodiscard]] float border_width(Side side) const { return _border[static_cast<int>(side)]; }
    void set_corner_radius(Corner corner, float radius) { _radius[static_cast<int>(corner)] = radius; }
    void set_corner_radius_all(float radius) { _radius = {radius, radius, radius, radius}; }
    [[nodiscard]] float corner_radius(Corner corner) const { return _radius[static_cast<int>(corner)]; }
    // How far the drawn box reaches past the rectangle on each side (the content stays where it is).
    void set_expand_margin(Side side, float margin) { _expand[static_cast<int>(side)] = margin; }
    void set_expand_margin_all(float margin) { _expand = {margin, margin, margin, margin}; }
    [[nodiscard]] float expand_margin(Side side) const { return _expand[static_cast<int>(side)]; }

protected:
    [[nodiscard]] float default_margin(Side side) const override { return border_width(side); }

private:
    std::array<float, 4> _border{0, 0, 0, 0};
    std::array<float, 4> _radius{0, 0, 0, 0};
    std::array<float, 4> _expand{0, 0, 0, 0};
};

}  // namespace quennor::engine
