/*
 * Draws a shield with the block amount on it and hides itself when there is none. show_block sets
 * the number, visibility and redraw together, while draw builds the polygon afresh from the
 * current size, so a resize needs only the label moved.
 */
#include "scenes/combat/block_shield.h"

#include "engine/canvas.h"
#include "engine/font.h"
#include "engine/label.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/theme_tokens.h"

namespace quennor {

using engine::Vec2;

namespace {

constexpr int SHIELD_BOLD_WEIGHT = 700;

Vec2 bezier(const std::array<Vec2, 4>& p, float t) {
    float u = 1.0f - t;
    return p[0] * (u * u * u) + p[1] * (3.0f * u * u * t) + p[2] * (3.0f * u * t * t) + p[3] * (t * t * t);
}

}  // namespace

BlockShield::BlockShield() : engine::Control("BlockShield") {
    set_mouse_filter(engine::PointerFilter::PASS);
    set_custom_minimum_size(SIZE);
    set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    _number = make_child<engine::Label>("", "Number");
    _number->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _number->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    _number->add_theme_color_override("font_color", kit::semantic("surface.card"));
    // Without theme tokens or a bold font the label keeps its default font.
    if (ThemeTokens* tokens = ThemeTokens::shared()) {
        auto bold = tokens->font("body", SHIELD_BOLD_WEIGHT);
        int size = kit::style("body").size;
        if (bold) {
            _number->add_theme_font_override("font", bold->with_size(size));
            _number->add_theme_font_size_override("font_size", size);
        }
    }
    hide();
}

void BlockShield::show_block(int block) {
    amount = block;
    set_visible(block > 0);
    _number->set_text(std::to_string(block));
    redraw();
}

std::vector<Vec2> BlockShield::outline(Vec2 size) {
    Vec2 scale{size.x / UNITS.x, size.y / UNITS.y};
    std::vector<Vec2> points(TOP.begin(), TOP.end());
    for (const auto* curve : {&RIGHT_CURVE, &LEFT_CURVE}) {
        // Starting at 1 leaves out each curve's first point, so a curve must begin where the
        // outline already stands.
        for (int i = 1; i <= CURVE_STEPS; ++i) {
            points.push_back(bezier(*curve, static_cast<float>(i) / static_cast<float>(CURVE_STEPS)));
        }
    }
    for (Vec2& point : points) {
        point = point * scale;
    }
    return points;
}

void BlockShield::on_resized() {
    if (_number != nullptr) {
        // The number is centred in a box shortened at the bottom, so it rises by half of
        // NUMBER_RAISE.
        _number->set_rect({{}, {size().x, size().y - NUMBER_RAISE}});
    }
}

void BlockShield::draw(engine::Canvas& canvas) { canvas.draw_colored_polygon(outline(size()), kit::colour("ink-900")); }

}  // namespace quennor
