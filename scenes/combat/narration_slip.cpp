/*
 * Lays out and paints a turned paper note whose size is settled by the tallest text it may have to
 * hold. A change to the reserved lines, the shown line or the width leads to fit, which measures
 * the candidate lines in the label, picks handwriting or the body style, and then sizes the note,
 * label and stains together. The same label serves for measuring and for showing, so its text
 * changes during a fit and is put back before the fit ends.
 */
#include "scenes/combat/narration_slip.h"

#include <algorithm>
#include <cmath>

#include "engine/font.h"
#include "engine/label.h"
#include "scenes/combat/stains.h"
#include "scenes/common/drawn_control.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_style_box.h"
#include "scenes/common/paper_texture.h"
#include "scenes/common/theme_builder.h"
#include "scenes/common/theme_tokens.h"

namespace quennor {

using engine::Vec2;

namespace {

float narration_finale(std::string_view key) { return kit::measure("combat/finale/" + std::string(key)); }

}  // namespace

NarrationSlip::NarrationSlip() : engine::Control("NarrationSlip") {
    set_mouse_filter(engine::PointerFilter::IGNORE);
    _face = std::make_shared<PaperStyleBox>();
    _face->fill = kit::colour("paper-200");
    _face->texture = PaperTexture::get_texture(PaperTexture::AGED);
    _face->rule_colour = kit::colour("ink-900");
    _face->rule_width = static_cast<int>(kit::rule("hairline"));
    _face->torn_foot = true;
    if (ThemeTokens* tokens = ThemeTokens::shared()) {
        _face->shadows = tokens->elevation("e-1");
    }
    _face->set_content_margins(narration_finale("narration_padding_x"), narration_finale("narration_padding_top"),
                               narration_finale("narration_padding_x"), narration_finale("narration_padding_bottom"));
    _stains = make_child<DrawnControl>("Stains", [](engine::Canvas& canvas, Vec2 size) {
        Stains::draw(canvas, {{}, size});
    });
    _stains->set_clip_contents(true);
    _label = make_child<engine::Label>("", "Text");
    _label->set_autowrap(true);
    _label->set_vertical_alignment(engine::VerticalAlignment::TOP);
    _label->add_theme_color_override("font_color", kit::semantic("text.primary"));
    take_style(HAND_STYLE);
    // The turn is stored in degrees and set_rotation gets radians; fit keeps the pivot at the
    // centre, so the note turns about its middle at any size.
    set_rotation(kit::measure("combat/narration_turn_deg") * static_cast<float>(M_PI) / 180.0f);
    // Starts hidden, and neither show_line nor place reveals it: the caller decides when it is
    // visible.
    hide();
}

void NarrationSlip::reserve(std::vector<std::string> lines) {
    _reserved = std::move(lines);
    fit();
}

void NarrationSlip::show_line(const std::string& text) {
    _shown = text;
    fit();
}

void NarrationSlip::place(Vec2 top_left, float width) {
    set_position(top_left);
    _width = width;
    fit();
}

std::string NarrationSlip::text() const { return _label->text(); }

bool NarrationSlip::torn_foot() const { return _face->torn_foot; }

engine::Color NarrationSlip::fill_colour() const { return _face->fill; }

void NarrationSlip::take_style(std::string_view name) {
    if (_style == name) {
        return;
    }
    _style = std::string(name);
    const TypeStyle& style = kit::style(name);
    _label->set_theme_type_variation(ThemeBuilder::variation_name(name));
    if (style.font) {
        auto font = style.font->with_size(style.size);
        _label->add_theme_font_override("font", font);
        _label->add_theme_font_size_override("font_size", style.size);
        // The spacing is what the style's line height leaves over the font's own height, rounded:
        // 24 against 21.6 gives 2.
        _label->add_theme_constant_override(
            "line_spacing", static_cast<int>(std::round(static_cast<float>(style.line) - font->height())));
    }
}

std::pair<float, int> NarrationSlip::tallest(float inner) {
    float height = 0.0f;
    int lines = 1;
    std::vector<std::string> measured = _reserved;
    // The shown text is measured too, so a line that was not reserved still fits and may enlarge
    // the note.
    measured.push_back(_shown);
    for (const std::string& line : measured) {
        _label->set_text(line);
        _label->set_size({inner, 0.0f});
        height = std::max(height, _label->combined_minimum_size().y);
        lines = std::max(lines, _label->line_count());
    }
    _label->set_text(_shown);
    return {height, lines};
}

void NarrationSlip::fit() {
    float left = _face->content_margin(engine::Side::LEFT);
    float right = _face->content_margin(engine::Side::RIGHT);
    float top = _face->content_margin(engine::Side::TOP);
    float bottom = _face->content_margin(engine::Side::BOTTOM);
    // Stays at 1 or more before place has given a width, or when the margins take up all of it.
    float inner = std::max(_width - left - right, 1.0f);
    _label->set_custom_minimum_size({inner, 0.0f});
    // Each fit starts again from handwriting, so a note that fell back to the body style can
    // return. If a line takes 3 lines by hand, the body style is taken and everything is measured
    // again, because the first height belongs to the other font.
    take_style(HAND_STYLE);
    auto [height, lines] = tallest(inner);
    if (lines > HAND_LINES) {
        take_style(BODY_STYLE);
        std::tie(height, lines) = tallest(inner);
    }
    Vec2 slip{_width, height + top + bottom};
    set_custom_minimum_size(slip);
    set_size(slip);
    set_pivot(slip / 2.0f);
    _label->set_rect({{left, top}, {inner, height}});
    _stains->set_rect({{}, slip});
    _stains->redraw();
}

void NarrationSlip::draw(engine::Canvas& canvas) { _face->draw(canvas, {{}, size()}); }

}  // namespace quennor
