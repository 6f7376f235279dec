/*
 * Draws a round seal from sizes, ratios and colour names read from the theme's "seal/" entries.
 * The disc and ring are painted in draw, while the icon is a child texture that refresh creates,
 * updates or removes. Setters that can affect the icon go through refresh; the colour getters work
 * out their answer from the current flags on each call, so no colour is stored.
 */
#include "scenes/common/ink_seal.h"

#include <nlohmann/json.hpp>
#include <numbers>

#include "engine/texture_rect.h"
#include "scenes/common/palette.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/ui_icons.h"

namespace quennor {

using engine::Color;

namespace {

std::string seal_text(std::string_view key) {
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? tokens->text_at("seal/" + std::string(key)) : std::string();
}

double seal_number(std::string_view key) {
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? tokens->number_at("seal/" + std::string(key)) : 0.0;
}

}  // namespace

InkSeal::InkSeal() : engine::Control("InkSeal") {
    set_mouse_filter(engine::PointerFilter::IGNORE);
    set_custom_minimum_size({_diameter, _diameter});
}

std::unique_ptr<InkSeal> InkSeal::for_piece(std::string_view piece, std::string_view icon_name) {
    auto seal = std::make_unique<InkSeal>();
    seal->set_diameter(static_cast<float>(seal_number("sizes/" + std::string(piece))));
    seal->set_icon(std::string(icon_name));
    return seal;
}

void InkSeal::set_icon(std::string icon) {
    _icon = std::move(icon);
    refresh();
}

void InkSeal::set_diameter(float diameter) {
    _diameter = diameter;
    set_custom_minimum_size({diameter, diameter});
    refresh();
}

void InkSeal::set_low(bool on) {
    _low = on;
    refresh();
}

void InkSeal::set_inverted(bool on) {
    _inverted = on;
    refresh();
}

// A redraw is enough, since the token colours only the ring and never the icon.
void InkSeal::set_ring_token(std::string name) {
    _ring_token = std::move(name);
    redraw();
}

// Inverted wins over low: a seal with both flags set gets the inverted disc.
Color InkSeal::disc_colour() const {
    if (_inverted) {
        return Palette::colour(seal_text("inverted/disc"));
    }
    return Palette::colour(seal_text(_low ? "low" : "disc"));
}

// A ring token set by the owner wins over the theme's ring colour, inverted or not.
Color InkSeal::ring_colour() const {
    if (!_ring_token.empty()) {
        return Palette::colour(_ring_token);
    }
    return Palette::colour(seal_text(_inverted ? "inverted/ring" : "ring"));
}

Color InkSeal::icon_colour() const { return Palette::colour(seal_text(_inverted ? "inverted/icon" : "icon")); }

void InkSeal::refresh() {
    // Comes before the early return so that the disc and ring are repainted for a seal without an
    // icon too.
    redraw();
    if (_icon.empty()) {
        if (engine::TextureRect* glyph = _glyph.get()) {
            glyph->hide();
            // The node is freed later, so it is hidden now, and the handle is emptied so that a
            // new icon set in the meantime makes a fresh glyph instead of reusing one about to go.
            glyph->free_later();
            _glyph = {};
        }
        return;
    }
    engine::TextureRect* glyph = _glyph.get();
    if (!glyph) {
        glyph = make_child<engine::TextureRect>(nullptr, "Glyph");
        glyph->set_mouse_filter(engine::PointerFilter::IGNORE);
        glyph->set_expand(true);
        glyph->set_stretch_mode(engine::StretchMode::KEEP_ASPECT_CENTERED);
        _glyph = glyph->handle_as<engine::TextureRect>();
    }
    glyph->set_texture(UiIcons::texture(_icon));
    glyph->set_material(UiIcons::tint_material(icon_colour()));
    centre_glyph();
}

// The side follows the diameter but the centre follows the control's real size. With diameter 40,
// a ratio of 0.5 and a control of 60 by 40, the glyph is 20 by 20 at (20, 10).
void InkSeal::centre_glyph() {
    if (engine::TextureRect* glyph = _glyph.get()) {
        float side = _diameter * static_cast<float>(seal_number("icon_ratio"));
        glyph->set_rect({(size() - engine::Vec2{side, side}) / 2.0f, {side, side}});
    }
}

void InkSeal::on_resized() { centre_glyph(); }

void InkSeal::draw(engine::Canvas& canvas) {
    engine::Vec2 centre = size() / 2.0f;
    float radius = _diameter / 2.0f;
    canvas.draw_circle(centre, radius, disc_colour(), true, 1.0f, true);
    float ring = radius - static_cast<float>(seal_number("ring_inset"));
    // An inset as large as the radius leaves no room for a ring. With diameter 40 and an inset of
    // 3 the ring's radius is 17.
    if (ring > 0.0f) {
        canvas.draw_arc(centre, ring, 0.0f, 2.0f * std::numbers::pi_v<float>, RING_SEGMENTS, ring_colour(),
                        static_cast<float>(seal_number("ring_width")), true);
    }
}

}  // namespace quennor
