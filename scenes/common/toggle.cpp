/*
 * Draws a two-state button as a square box with a tick, a label and an upper-case state word, all
 * measured and coloured from the theme tokens. The pressed state belongs to the base button, and
 * its signal triggers a redraw. content_minimum_size and draw add up the same box, gaps and text
 * widths, so a change to one layout needs the same change in the other.
 */
#include "scenes/common/toggle.h"

#include <cmath>

#include "engine/canvas.h"
#include "engine/font.h"
#include "engine/text_case.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/theme_tokens.h"

namespace quennor {

using engine::Color;
using engine::Vec2;

namespace {

std::shared_ptr<engine::Font> toggle_style_font(std::string_view name) {
    const TypeStyle& style = kit::style(name);
    return style.font && style.size > 0 ? style.font->with_size(style.size) : nullptr;
}

float toggle_width_of(std::string_view style, std::string_view text) {
    auto font = toggle_style_font(style);
    return font ? std::ceil(font->string_width(text)) : 0.0f;
}

void draw_centred(engine::Canvas& canvas, std::string_view style, float x, float height, std::string_view text,
                  Color colour) {
    auto font = toggle_style_font(style);
    if (!font) {
        return;
    }
    // Centres the line box, then goes down by the ascent: height 48, font height 20 and ascent 15
    // put the baseline at 14 + 15 = 29.
    float baseline = (height - font->height()) / 2.0f + font->ascent();
    canvas.draw_string(font, {x, baseline}, text, colour);
}

}  // namespace

Toggle::Toggle(std::string text, bool on) : engine::Button(std::move(text), "Toggle") {
    set_toggle_mode(true);
    set_pressed_no_signal(on);
    set_focus_mode(engine::FocusMode::ALL);
    toggled.connect(*this, [this](bool) { redraw(); });
}

float Toggle::box_side() {
    return kit::spacing("space-6") + kit::spacing("space-2");
}

void Toggle::set_on_desk(bool on) {
    _on_desk = on;
    redraw();
}

Vec2 Toggle::content_minimum_size() const {
    float gap = kit::spacing("space-3");
    // The off word is measured in either state, so toggling does not change the minimum size.
    std::string off = engine::text_case::to_upper(OFF_WORD);
    float width = box_side() + gap + toggle_width_of("body", text()) + gap + toggle_width_of("caption", off);
    return {width, kit::top_level("touch/min_height")};
}

void Toggle::draw(engine::Canvas& canvas) {
    float box = box_side();
    float gap = kit::spacing("space-3");
    float rule = kit::rule("rule");
    float height = size().y;
    engine::Rect2 square{0.0f, (height - box) / 2.0f, box, box};
    canvas.draw_rect(square, kit::semantic("surface.card"));
    // Inset by half the rule so that a centred stroke stays inside the filled square: box 32 and
    // rule 2 give a 30-wide outline starting at 1.
    canvas.draw_rect({square.position + Vec2{rule / 2.0f, rule / 2.0f}, square.size - Vec2{rule, rule}},
                     kit::colour("ink-900"), false, rule);
    if (is_on()) {
        // The tick is plotted on a 24-unit grid around (12, 12) at 0.7 scale. With box 24, the
        // point (4.5, 12.5) lands 5.25 left of the centre and 0.35 below it.
        float unit = box / 24.0f * 0.7f;
        Vec2 centre = square.position + square.size / 2.0f;
        auto at = [&](float x, float y) { return centre + Vec2{(x - 12.0f) * unit, (y - 12.0f) * unit}; };
        canvas.draw_polyline({at(4.5f, 12.5f), at(9.0f, 17.0f), at(19.5f, 6.0f)}, kit::colour("ink-900"), rule + 1.0f,
                             true);
    }
    if (has_focus()) {
        FocusRing ring = kit::focus_ring();
        // Half the width is added so that a centred stroke keeps its inner edge at the offset:
        // offset 2 and width 2 grow the square by 3.
        float grow = static_cast<float>(ring.offset) + static_cast<float>(ring.width) / 2.0f;
        Color colour = _on_desk ? kit::colour("paper-100") : ring.colour;
        canvas.draw_rect({square.position - Vec2{grow, grow}, square.size + Vec2{2 * grow, 2 * grow}}, colour, false,
                         static_cast<float>(ring.width));
    }
    float x = box + gap;
    draw_centred(canvas, "body", x, height, text(), kit::semantic(_on_desk ? "text.on-desk" : "text.primary"));
    x += toggle_width_of("body", text()) + gap;
    std::string word = engine::text_case::to_upper(is_on() ? ON_WORD : OFF_WORD);
    draw_centred(canvas, "caption", x, height, word, kit::colour(_on_desk ? "sepia-300" : "sepia-700"));
}

}  // namespace quennor
