#pragma once
// The face of an ink button: a flat ruled box plus, on request, an inner second rule, a deboss band across
// the top, a diagonal hatch and horizontal scan lines. The interface theme builds every ink button state
// from it.

#include <memory>

#include "engine/style_box.h"
#include "engine/style_box_flat.h"

namespace quennor {

class InkStyleBox final : public engine::StyleBox {
public:
    void draw(engine::Canvas& canvas, const engine::Rect2& rect) const override;
    [[nodiscard]] std::shared_ptr<engine::StyleBox> clone() const override;
    InkStyleBox() = default;
    InkStyleBox(const InkStyleBox& other);
    InkStyleBox& operator=(const InkStyleBox& other) = delete;

    // The segments of the 45-degree hatch over an inside rectangle (pairs of points).
    [[nodiscard]] static std::vector<engine::Vec2> hatch_segments(const engine::Rect2& inside, int spacing);
    // The tops of the scan-line rows, bottom first.
    [[nodiscard]] static std::vector<float> scan_rows(const engine::Rect2& inside, int period);
    [[nodiscard]] engine::Rect2 inside(const engine::Rect2& rect) const;

    std::shared_ptr<engine::StyleBoxFlat> base = std::make_shared<engine::StyleBoxFlat>();
    std::shared_ptr<engine::StyleBoxFlat> inner_rule;
    int inner_gap = 0;
    engine::Color deboss_colour = engine::Color::transparent();
    int deboss_width = 0;
    int hatch_spacing = 0;
    float hatch_width = 1.0f;
    engine::Color hatch_colour = engine::Color::transparent();
    bool scan = false;
    engine::Color scan_colour = engine::Color::transparent();
    int scan_period = 3;

protected:
    [[nodiscard]] float default_margin(engine::Side side) const override {
        return base ? base->content_margin(side) : 0.0f;
    }
};

}  // namespace quennor
