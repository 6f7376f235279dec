/*
 * Paints a caption of its own over the engine's button and keeps the minimum width large enough
 * for it. The base button draws first with its text colours made transparent, then draw() sets the
 * visible caption to the right of the room held for icon, seal and lead picture. Seal and lead are
 * child nodes which place_pieces() creates, positions and frees from the stored names, so it runs
 * again when size, theme or names change. refit() measures through fitted_width(), and process()
 * calls it when text or icon differ from the last fit.
 */
#include "scenes/common/caption_button.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/font.h"
#include "engine/style_box.h"
#include "engine/text_case.h"
#include "engine/text_layout.h"
#include "engine/texture.h"
#include "engine/texture_rect.h"
#include "scenes/common/ink_seal.h"
#include "scenes/common/palette.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/ui_icons.h"

namespace quennor {

using engine::Color;
using engine::Side;

namespace {

float seal_diameter() {
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? static_cast<float>(tokens->number_at("seal/sizes/button", 0.0)) : 0.0f;
}

}  // namespace

// The base class still holds the text, so its font colours are made transparent state by state; a
// state left out would show the engine's text beneath the caption draw() paints. Processing is
// switched on because process() is what notices a changed text or icon.
CaptionButton::CaptionButton(std::string words) : engine::Button(std::move(words), "CaptionButton") {
    for (const char* state : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color",
                              "font_hover_pressed_color", "font_disabled_color"}) {
        add_theme_color_override(state, Color::transparent());
    }
    set_processing(true);
}

std::string CaptionButton::caption() const { return engine::text_case::to_upper(text()); }

// The first match wins, so the order is the rule: disabled beats everything, and hover with
// toggled-on must be tested before either alone. A plain button held down under the pointer is
// both hovered and held, and takes the pressed colour because that test precedes hover.
Color CaptionButton::caption_colour() const {
    bool toggled = is_toggle_mode() && is_pressed();
    bool hovered = is_hovered();
    if (is_disabled()) {
        return theme_color("caption_disabled_color");
    }
    if (hovered && toggled) {
        return theme_color("caption_hover_pressed_color");
    }
    if (toggled || is_held()) {
        return theme_color("caption_pressed_color");
    }
    if (hovered) {
        return theme_color("caption_hover_color");
    }
    if (has_focus()) {
        return theme_color("caption_focus_color");
    }
    return theme_color("caption_color");
}

// Both fitted_width() and draw() take the seal's room from here, so the width reserved and the
// caption's offset agree.
float CaptionButton::seal_width() const { return _seal_icon.empty() ? 0.0f : seal_diameter(); }

std::shared_ptr<engine::Font> CaptionButton::caption_font() const { return sized_font(); }

// Zero means the caption makes no demand, which refit() treats as nothing to raise. That includes
// an empty caption, so a seal standing alone never widens its button. Example: text 81.3 wide with
// margins of 12 each side gives 105.3, rounded up to 106; a seal of 24 with its gap of 8 makes
// 138.
float CaptionButton::fitted_width() const {
    std::string shown = caption();
    if (wraps_text || clips_text || shown.empty()) {
        return 0.0f;
    }
    auto font = caption_font();
    auto face = theme_stylebox("normal");
    float width = font ? font->string_width(shown) : 0.0f;
    if (face) {
        width += face->content_margin(Side::LEFT) + face->content_margin(Side::RIGHT);
    }
    width = std::ceil(width);
    if (const auto& picture = icon()) {
        auto picture_width = static_cast<float>(picture->width());
        int cap = theme_constant("icon_max_width");
        if (cap > 0) {
            picture_width = std::min(picture_width, static_cast<float>(cap));
        }
        width += picture_width + static_cast<float>(theme_constant("h_separation"));
    }
    if (!_seal_icon.empty()) {
        width += seal_width() + SEAL_GAP;
    }
    if (!_lead_icon.empty()) {
        width += _lead_size + LEAD_GAP;
    }
    return width;
}

// Outside the tree this leaves _fitted_once as it was, so a button not yet fitted is tried again
// later. The text and icon are recorded even when the width stays put, otherwise process() would
// measure again on each call. With a minimum of 138, a new need of 120 changes nothing.
void CaptionButton::refit() {
    if (!is_inside_tree()) {
        return;
    }
    _fitted_text = text();
    // Kept as a bare address for comparison only; it does not keep the icon alive and must not be
    // dereferenced.
    _fitted_icon = icon().get();
    _fitted_once = true;
    float width = fitted_width();
    engine::Vec2 least = custom_minimum_size();
    if (width > least.x) {
        set_custom_minimum_size({width, least.y});
    }
}

void CaptionButton::process(double /*delta_seconds*/) {
    if (!_fitted_once || text() != _fitted_text || icon().get() != _fitted_icon) {
        refit();
    }
}

void CaptionButton::notification(engine::Notification what) {
    engine::Button::notification(what);
    if (what == engine::Notification::ENTER_TREE) {
        refit();
        place_pieces();
    }
}

void CaptionButton::on_theme_changed() {
    engine::Button::on_theme_changed();
    refit();
    place_pieces();
}

void CaptionButton::on_resized() {
    engine::Button::on_resized();
    place_pieces();
}

void CaptionButton::set_seal_icon(std::string icon) {
    _seal_icon = std::move(icon);
    place_pieces();
    refit();
    redraw();
}

// Inverting changes the seal's look but not its width, so no refit is needed.
void CaptionButton::set_seal_inverted(bool on) {
    _seal_inverted = on;
    place_pieces();
    redraw();
}

void CaptionButton::set_lead_icon(std::string icon) {
    _lead_icon = std::move(icon);
    place_pieces();
    refit();
    redraw();
}

void CaptionButton::set_lead_size(float size) {
    _lead_size = size;
    place_pieces();
    refit();
    redraw();
}

void CaptionButton::set_inset_rule(bool on) {
    _inset_rule = on;
    redraw();
}

// Brings the child nodes into line with the stored names, and can be called repeatedly: existing
// children are reused through their handles. The seal is settled first because the lead part
// returns early when there is no lead to show.
void CaptionButton::place_pieces() {
    auto face = theme_stylebox("normal");
    float left = face ? face->content_margin(Side::LEFT) : 0.0f;
    ThemeTokens* tokens = ThemeTokens::shared();
    if (_seal_icon.empty()) {
        if (InkSeal* seal = _seal.get()) {
            // Freeing is deferred, so the seal is hidden at once, and the handle is emptied so
            // that a later call makes a new one.
            seal->hide();
            seal->free_later();
            _seal = {};
        }
    } else {
        InkSeal* seal = _seal.get();
        if (!seal) {
            seal = make_child<InkSeal>();
            _seal = seal->handle_as<InkSeal>();
        }
        float d = seal_diameter();
        float x = left;
        // Before the first layout the width is 0 and the seal stays at the left margin. Example: a
        // 36 by 40 face with an inset of 4 and a seal of 32 allows 36 - 8 = 28, placed at x = 4, y
        // = 6.
        if (text().empty() && size().x > 0.0f) {
            // A seal alone (an icon button) stands in the middle of its face, inside its edges.
            float inset = tokens ? static_cast<float>(tokens->spacing("space-1")) : 4.0f;
            d = std::max(0.0f, std::min(d, std::min(size().x, size().y) - 2.0f * inset));
            x = (size().x - d) / 2.0f;
        }
        seal->set_diameter(d);
        seal->set_icon(_seal_icon);
        seal->set_inverted(_seal_inverted);
        seal->set_ring_token(_seal_inverted || !tokens ? std::string() : tokens->text_at("seal/ring_button"));
        seal->set_rect({{x, (size().y - d) / 2.0f}, {d, d}});
    }
    if (_lead_icon.empty() || _lead_size <= 0.0f) {
        if (engine::TextureRect* lead = _lead.get()) {
            lead->hide();
            lead->free_later();
            _lead = {};
        }
        return;
    }
    engine::TextureRect* lead = _lead.get();
    if (!lead) {
        lead = make_child<engine::TextureRect>(nullptr, "LeadIcon");
        lead->set_mouse_filter(engine::PointerFilter::IGNORE);
        lead->set_expand(true);
        lead->set_stretch_mode(engine::StretchMode::KEEP_ASPECT_CENTERED);
        _lead = lead->handle_as<engine::TextureRect>();
    }
    lead->set_texture(UiIcons::texture(_lead_icon));
    Color tint = tokens ? tokens->colour_at("ticket/ink_block/text") : ThemeTokens::MAGENTA;
    lead->set_material(UiIcons::tint_material(tint));
    lead->set_rect({{left, (size().y - _lead_size) / 2.0f}, {_lead_size, _lead_size}});
}

void CaptionButton::draw(engine::Canvas& canvas) {
    engine::Button::draw(canvas);
    ThemeTokens* tokens = ThemeTokens::shared();
    if (_inset_rule && tokens) {
        auto inset = static_cast<float>(tokens->number_at("ticket/ink_block/inner_rule/inset"));
        auto width = static_cast<float>(tokens->number_at("ticket/ink_block/inner_rule/width", 1.0));
        Color colour = tokens->colour_at("ticket/ink_block/inner_rule/colour");
        colour = colour.with_alpha(colour.a *
                                   static_cast<float>(tokens->number_at("ticket/ink_block/inner_rule/alpha", 1.0)));
        canvas.draw_rect({{inset, inset}, {size().x - 2 * inset, size().y - 2 * inset}}, colour, false, width);
    }
    std::string shown = caption();
    auto font = caption_font();
    if (shown.empty() || !font) {
        return;
    }
    auto face = stylebox_for(draw_mode());
    engine::Rect2 inner({}, size());
    if (face) {
        inner = face->content_rect(inner);
    }
    // The caption's area starts after the pieces on the left, so centring is within what remains,
    // not the whole face.
    float narrow = 0.0f;
    if (const auto& picture = icon()) {
        narrow += static_cast<float>(picture->width()) + static_cast<float>(theme_constant("h_separation"));
    }
    if (!_seal_icon.empty()) {
        narrow += seal_width() + SEAL_GAP;
    }
    if (!_lead_icon.empty()) {
        narrow += _lead_size + LEAD_GAP;
    }
    inner.position.x += narrow;
    inner.size.x = std::max(0.0f, inner.size.x - narrow);
    Color colour = caption_colour();
    if (wraps_text) {
        auto layout = font->layout(shown, inner.size.x);
        float top = inner.position.y + (inner.size.y - layout->size().y) / 2.0f;
        canvas.draw_layout(*layout, {inner.position.x, top}, colour, alignment());
        return;
    }
    float width = font->string_width(shown);
    // Negative when the caption is wider than its room: centred text then spills equally on both
    // sides, right-aligned text to the left.
    float free = inner.size.x - width;
    float x = inner.position.x;
    if (alignment() == engine::HorizontalAlignment::CENTER) {
        x += free / 2.0f;
    } else if (alignment() == engine::HorizontalAlignment::RIGHT) {
        x += free;
    }
    // Text is drawn from its baseline, so the line box is centred first and the ascent added. Area
    // top 8, height 40, font height 20 and ascent 16 give 8 + 10 + 16 = 34; the strike then lies
    // at 34 - 5.6 = 28.4.
    float baseline = inner.position.y + (inner.size.y - font->height()) / 2.0f + font->ascent();
    canvas.draw_string(font, {x, baseline}, shown, colour);
    if (caption_struck()) {
        float y = baseline - 0.35f * font->ascent();
        canvas.draw_line({x, y}, {x + width, y}, colour, 1.0f);
    }
}

}  // namespace quennor
