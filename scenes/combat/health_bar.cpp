/*
 * Keeps three clamped numbers and derives every fraction of the bar from them. draw paints in
 * layers, each over the last: the track, the ink for the health that would remain, the hatched
 * bite, the ticks and the frame.
 */
#include "scenes/combat/health_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas.h"
#include "scenes/common/card_art.h"
#include "scenes/common/kit_tokens.h"

namespace quennor {

using engine::Vec2;

HealthBar::HealthBar() : engine::Control("HealthBar") {
    set_mouse_filter(engine::PointerFilter::IGNORE);
    set_custom_minimum_size({0.0f, HEIGHT});
    set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    set_h_size_flags(engine::size_flags::EXPAND_FILL);
}

void HealthBar::show_health(int health, int max_health, int bite) {
    _health = std::max(health, 0);
    // At least 1, because the fractions divide by it.
    _max_health = std::max(max_health, 1);
    // Must follow the clamping of the health, which is the upper bound here: std::clamp needs a
    // range that is not reversed.
    _bite = std::clamp(bite, 0, _health);
    redraw();
}

std::vector<float> HealthBar::tick_fractions() const {
    std::vector<float> ticks;
    // A step of 0.2 gives 0.2, 0.4, 0.6 and 0.8. The small margin keeps a tick off the right end,
    // and rounding to thousandths removes float noise.
    for (int i = 1; static_cast<float>(i) * TICK_STEP < 1.0f - 0.001f; ++i) {
        ticks.push_back(std::round(static_cast<float>(i) * TICK_STEP * 1000.0f) / 1000.0f);
    }
    return ticks;
}

float HealthBar::fill_fraction() const { return static_cast<float>(_health) / static_cast<float>(_max_health); }

std::pair<float, float> HealthBar::bite_range() const {
    auto m = static_cast<float>(_max_health);
    return {static_cast<float>(_health - _bite) / m, static_cast<float>(_health) / m};
}

engine::Color HealthBar::fill_colour() { return kit::colour("ink-900"); }

engine::Color HealthBar::track_colour() { return kit::colour("paper-200"); }

bool HealthBar::tick_on_ink(float fraction) const {
    float w = size().x;
    // Uses the same tick position as draw, so the two agree. At width 200 the tick of 0.4 stands
    // at 79.5, which is over the ink when the ink ends at 80.
    return std::round(w * fraction) - 0.5f < w * ink_fraction();
}

void HealthBar::draw(engine::Canvas& canvas) {
    float w = size().x;
    float h = size().y;
    engine::Color ink = fill_colour();
    engine::Color track = track_colour();
    canvas.draw_rect({0, 0, w, h}, track);
    auto [ink_end, health_end] = bite_range();
    float ink_x = w * ink_end;
    canvas.draw_rect({0, 0, ink_x, h}, ink);
    if (_bite > 0) {
        float band_right = w * health_end;
        canvas.draw_rect({ink_x, 0, band_right - ink_x, h}, track);
        std::vector<Vec2> band{{ink_x, 0}, {band_right, 0}, {band_right, h}, {ink_x, h}};
        // Starts one bar height left of the band, so that the slanted lines also fill its upper
        // left corner. With width 200, height 20, health 30 of 50 and a bite of 10, the band runs
        // from 80 to 120 and the first line starts at 60.
        for (float x = ink_x - h; x < band_right; x += HATCH_STEP) {
            auto piece = CardArt::clip_segment({x, h}, {x + h, 0}, band);
            if (piece) {
                canvas.draw_line(piece->first, piece->second, ink, HATCH_WIDTH);
            }
        }
        canvas.draw_line({ink_x, 0}, {ink_x, h}, ink, 1.0f);
    }
    engine::Color paper = kit::colour("paper-100");
    for (float fraction : tick_fractions()) {
        // The half pixel puts the one-wide line on a single pixel column: 80 becomes 79.5,
        // covering 79 to 80.
        float x = std::round(w * fraction) - 0.5f;
        engine::Color colour = x < ink_x ? paper.with_alpha(TICK_ALPHA) : ink.with_alpha(TRACK_TICK_ALPHA);
        canvas.draw_line({x, 0}, {x, h}, colour, 1.0f);
    }
    // Inset by half the line width, so the whole frame falls inside the bar.
    canvas.draw_rect({0.5f, 0.5f, w - 1.0f, h - 1.0f}, ink, false, 1.0f);
}

}  // namespace quennor
