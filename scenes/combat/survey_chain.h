#pragma once
// A curve drawn like a surveyor's chain: short paper-coloured dashes with rounded ends over a faint ink
// stroke, ending in a ringed dot. It runs from a chosen card to the enemy it will be played on, and from the
// acting enemy to the turn ledger. It draws in its parent's coordinates and lets the pointer pass.

#include <utility>
#include <vector>

#include "engine/color.h"
#include "engine/control.h"

namespace quennor {

class SurveyChain : public engine::Control {
public:
    static constexpr int SEGMENTS = 48;

    explicit SurveyChain(engine::Vec2 from = {}, engine::Vec2 to = {}, float lift = 0.0f);

    engine::Vec2 from_point;
    engine::Vec2 to_point;
    float lift = 0.0f;

    void set_ends(engine::Vec2 from, engine::Vec2 to, float lift);

    [[nodiscard]] engine::Vec2 control_point() const;
    [[nodiscard]] engine::Vec2 point_at(float t) const;
    [[nodiscard]] std::vector<engine::Vec2> curve_points() const;
    // The dashes walked along the curve, each (start, end).
    [[nodiscard]] std::vector<std::pair<engine::Vec2, engine::Vec2>> dashes() const;

    [[nodiscard]] engine::Color under_colour() const;
    [[nodiscard]] engine::Color over_colour() const;
    [[nodiscard]] float ring_radius() const { return _ring_radius; }
    [[nodiscard]] float dot_radius() const { return _dot_radius; }
    [[nodiscard]] engine::Color ring_outline_colour() const;
    [[nodiscard]] float ring_outline_width() const { return _ring_outline; }

protected:
    void draw(engine::Canvas& canvas) override;

private:
    float _under_width = 0.0f;
    float _under_alpha = 0.0f;
    float _over_width = 0.0f;
    float _dash = 0.0f;
    float _dash_gap = 0.0f;
    float _ring_radius = 0.0f;
    float _ring_width = 0.0f;
    float _ring_outline = 0.0f;
    float _dot_radius = 0.0f;
};

}  // namespace quennor
