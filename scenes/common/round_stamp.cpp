/*
 * Draws text inside two nested pill outlines and asks the layout for enough room to fit it.
 * Measures and colours come from the shared theme tokens, with fallbacks when there are none. A
 * new text or lead goes through refit, which recomputes the minimum size and redraws, while a new
 * tone only redraws. The opacity is read once, in the constructor.
 */
#include "scenes/common/round_stamp.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/font.h"
#include "engine/style_box_flat.h"
#include "scenes/common/theme_tokens.h"

namespace quennor {

using engine::Color;
using engine::Vec2;

namespace {

constexpr std::string_view TEXT_STYLE = "tw-small";

double stamp_number(std::string_view key, double fallback = 0.0) {
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? tokens->number_at("stamp/" + std::string(key), fallback) : fallback;
}

const TypeStyle* text_style() {
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? &tokens->type_style(TEXT_STYLE) : nullptr;
}

// Null when the style, its font or a positive size is lacking; draw then leaves the outlines
// without text.
std::shared_ptr<engine::Font> stamp_sized(const TypeStyle* style) {
    return style && style->font && style->size > 0 ? style->font->with_size(style->size) : nullptr;
}

// A pill: a rounded box bordered at the line width.
void draw_pill(engine::Canvas& canvas, const engine::Rect2& rect, float radius, Color fill, Color border,
               float line) {
    engine::StyleBoxFlat box;
    box.bg_color = fill;
    box.draw_center = fill.a > 0.0f;
    box.border_color = border;
    box.set_border_width_all(line);
    box.set_corner_radius_all(std::max(0.0f, radius));
    box.draw(canvas, rect);
}

}  // namespace

RoundStamp::RoundStamp() : engine::Control("RoundStamp") {
    set_mouse_filter(engine::PointerFilter::IGNORE);
    set_self_modulate(Color(1, 1, 1, static_cast<float>(stamp_number("opacity", 1.0))));
    refit();
}

void RoundStamp::set_text(std::string text) {
    _text = std::move(text);
    refit();
}

void RoundStamp::set_lead(float lead) {
    _lead = lead;
    refit();
}

void RoundStamp::set_tone(Color tone) {
    _tone = tone;
    redraw();
}

// Padding counts on both sides and min_width is a floor: with min_width 40 and padding_x 8, text
// 20 wide gives 40 and text 30 wide gives 46. Without a usable font the text counts as 0 wide.
Vec2 RoundStamp::min_size_for(std::string_view words, const std::shared_ptr<engine::Font>& font, int size) {
    float width = 0.0f;
    if (font && size > 0) {
        width = font->with_size(size)->string_width(words);
    }
    float least = static_cast<float>(stamp_number("min_width"));
    return {std::max(least, width + 2.0f * static_cast<float>(stamp_number("padding_x"))),
            static_cast<float>(stamp_number("height"))};
}

int RoundStamp::line_width() {
    int ring = ThemeTokens::whole(Json(stamp_number("ring")));
    return std::max(1, ring / 3);
}

void RoundStamp::refit() {
    const TypeStyle* style = text_style();
    Vec2 least = min_size_for(_text, style ? style->font : nullptr, style ? style->size : 0);
    // The lead is added after the floor, so it widens even a stamp at its least width.
    set_custom_minimum_size({least.x + _lead, least.y});
    redraw();
}

void RoundStamp::draw(engine::Canvas& canvas) {
    float height = size().y;
    float radius = std::floor(height / 2.0f);
    auto line = static_cast<float>(line_width());
    ThemeTokens* tokens = ThemeTokens::shared();
    Color fill = tokens ? tokens->colour_at("stamp/fill") : ThemeTokens::MAGENTA;
    fill = fill.with_alpha(fill.a * static_cast<float>(stamp_number("fill_alpha", 1.0)));
    draw_pill(canvas, {{}, size()}, radius, fill, _tone, line);
    engine::Rect2 inner{{2 * line, 2 * line}, {size().x - 4 * line, size().y - 4 * line}};
    if (inner.has_area()) {
        draw_pill(canvas, inner, radius - 2 * line, Color::transparent(), _tone, line);
    }
    auto font = stamp_sized(text_style());
    if (!font || _text.empty()) {
        return;
    }
    float text_width = font->string_width(_text);
    // The text is centred in the room right of the lead: width 80, lead 16 and text 40 give 16 +
    // 24 / 2 = 28, with 12 free on each side.
    float x = _lead + (size().x - _lead - text_width) / 2.0f;
    float baseline = static_cast<float>(stamp_number("padding_top")) / 2.0f + (height - font->height()) / 2.0f +
                     font->ascent();
    canvas.draw_string(font, {x, baseline}, _text, _tone);
}

}  // namespace quennor
