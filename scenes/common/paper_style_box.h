#pragma once
// A sheet of paper as a control's background: a polygon filled with a colour over a tiled paper texture,
// soft shadows built from stacked copies, an outer rule just inside the edge, an optional inner frame and
// an optional torn bottom edge. Filled in field by field by its holder; nothing is cached between draws.

#include <array>
#include <memory>
#include <vector>

#include "engine/color.h"
#include "engine/style_box.h"
#include "scenes/common/theme_tokens.h"

namespace quennor::engine {
class Texture;
}

namespace quennor {

class PaperStyleBox final : public engine::StyleBox {
public:
    struct TearPoint {
        float fraction;
        float height;
    };
    // Right to left: a fraction of the width from the left edge, a height above the bottom edge.
    static constexpr std::array<TearPoint, 12> TEAR{{{1.0f, 14.4f},
                                                     {0.94f, 9.6f},
                                                     {0.86f, 13.2f},
                                                     {0.76f, 7.2f},
                                                     {0.66f, 12.0f},
                                                     {0.55f, 6.0f},
                                                     {0.44f, 12.0f},
                                                     {0.33f, 7.2f},
                                                     {0.22f, 13.2f},
                                                     {0.12f, 8.4f},
                                                     {0.04f, 12.0f},
                                                     {0.0f, 7.2f}}};

    void draw(engine::Canvas& canvas, const engine::Rect2& rect) const override;
    [[nodiscard]] std::shared_ptr<engine::StyleBox> clone() const override {
        return std::make_shared<PaperStyleBox>(*this);
    }
    [[nodiscard]] std::vector<engine::Vec2> outline(const engine::Rect2& rect) const;
    // The polygons one shadow is drawn as (one per step, with its colour).
    struct ShadowCopy {
        std::vector<engine::Vec2> points;
        engine::Color colour;
    };
    [[nodiscard]] static std::vector<ShadowCopy> shadow_copies(const std::vector<engine::Vec2>& outline,
                                                               const Shadow& shadow);

    engine::Color fill = engine::Color::white();
    std::shared_ptr<engine::Texture> texture;
    engine::Color rule_colour = engine::Color::black();
    int rule_width = 1;
    engine::Color inner_colour = engine::Color::black();
    int inner_width = 0;
    std::array<int, 4> slice_margins{0, 0, 0, 0};
    bool torn_foot = false;
    std::vector<Shadow> shadows;
};

}  // namespace quennor
