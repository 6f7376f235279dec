#pragma once
// The background of a status chip: a small turned paper rectangle with a drop shadow, a border just inside
// its edge and an inner rule.

#include <memory>

#include "engine/color.h"
#include "engine/style_box.h"

namespace quennor {

class SlipBox final : public engine::StyleBox {
public:
    static constexpr float SHADOW_DROP = 4.0f;
    static constexpr float SHADOW_ALPHA = 0.2f;
    static constexpr float CONTACT_DROP = 1.0f;
    static constexpr float CONTACT_ALPHA = 0.35f;

    void draw(engine::Canvas& canvas, const engine::Rect2& rect) const override;
    [[nodiscard]] std::shared_ptr<engine::StyleBox> clone() const override {
        return std::make_shared<SlipBox>(*this);
    }

    engine::Color fill = engine::Color::white();
    engine::Color border = engine::Color::black();
    engine::Color rule = engine::Color::black();
    float inset = 4.0f;
    float tilt_deg = 0.0f;
};

}  // namespace quennor
