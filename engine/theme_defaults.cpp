/*
 * Builds a complete theme from a small palette of constants. Two helpers make the filled boxes and
 * the focus outline, and build() files them with colours and constants under an item name and a
 * control type. Both names are plain strings, so a misspelt one still compiles and simply stores
 * an entry under another key. The caller gets sole ownership of a fresh theme from each call.
 */
#include "engine/theme_defaults.h"

#include "engine/font.h"
#include "engine/font_face.h"
#include "engine/style_box_flat.h"
#include "engine/style_box_line.h"
#include "engine/theme.h"

namespace quennor::engine::theme_defaults {

namespace {

constexpr Color TEXT = Color::rgba8(224, 224, 224);
constexpr Color TEXT_DIM = Color::rgba8(140, 140, 140);
constexpr Color FACE = Color::rgba8(58, 60, 66);
constexpr Color FACE_HOVER = Color::rgba8(72, 75, 82);
constexpr Color FACE_PRESSED = Color::rgba8(38, 40, 44);
constexpr Color FACE_DISABLED = Color::rgba8(48, 49, 52);
constexpr Color EDGE = Color::rgba8(96, 100, 110);
constexpr Color ACCENT = Color::rgba8(110, 160, 230);
constexpr Color FIELD = Color::rgba8(30, 31, 35);
constexpr int GAP = 4;

// Makes a new box at each call, so a caller may go on changing the result (as the scroll bars and
// sliders do) without touching another entry. margin_x is used for both sides across and margin_y
// for both sides up and down.
std::shared_ptr<StyleBoxFlat> flat(Color fill, Color border, float border_width, float margin_x, float margin_y) {
    auto box = std::make_shared<StyleBoxFlat>();
    box->bg_color = fill;
    box->border_color = border;
    box->set_border_width_all(border_width);
    box->set_corner_radius_all(3);
    box->set_content_margins(margin_x, margin_y, margin_x, margin_y);
    return box;
}

// Only an outline: with the centre not drawn, whatever lies under the ring stays visible. The
// expand margin of 2 matches the border width of 2, which moves the line outwards instead of over
// the control's own edge.
std::shared_ptr<StyleBoxFlat> ring() {
    auto box = std::make_shared<StyleBoxFlat>();
    box->draw_center = false;
    box->border_color = ACCENT;
    box->set_border_width_all(2);
    box->set_corner_radius_all(4);
    box->set_expand_margin_all(2);
    return box;
}

}  // namespace

std::shared_ptr<Theme> build() {
    auto theme = std::make_shared<Theme>();
    // The face is loaded at the same size that is set as the theme's default just below; change
    // the two together.
    theme->set_default_font(Font::load(FontFace::FALLBACK_PATH, Font::DEFAULT_SIZE_PX));
    theme->set_default_font_size(Font::DEFAULT_SIZE_PX);

    theme->set_color("font_color", "Label", TEXT);
    theme->set_constant("line_spacing", "Label", 2);

    const char* button = "Button";
    // The five state boxes share border width 1 and margins 12 and 6. Keep them equal, or a
    // button's content would shift as its state changes.
    theme->set_stylebox("normal", button, flat(FACE, EDGE, 1, 12, 6));
    theme->set_stylebox("hover", button, flat(FACE_HOVER, ACCENT, 1, 12, 6));
    theme->set_stylebox("pressed", button, flat(FACE_PRESSED, ACCENT, 1, 12, 6));
    theme->set_stylebox("hover_pressed", button, flat(FACE_PRESSED, TEXT, 1, 12, 6));
    // Border and fill are the same colour, so the edge disappears while its width still counts.
    theme->set_stylebox("disabled", button, flat(FACE_DISABLED, FACE_DISABLED, 1, 12, 6));
    theme->set_stylebox("focus", button, ring());
    theme->set_color("font_color", button, TEXT);
    theme->set_color("font_hover_color", button, Color::white());
    theme->set_color("font_pressed_color", button, ACCENT);
    theme->set_color("font_hover_pressed_color", button, Color::white());
    theme->set_color("font_focus_color", button, TEXT);
    theme->set_color("font_disabled_color", button, TEXT_DIM);
    theme->set_constant("h_separation", button, GAP);

    theme->set_stylebox("panel", "PanelContainer", flat(Color::rgba8(40, 42, 47), EDGE, 1, 8, 8));
    for (const char* box : {"HBoxContainer", "VBoxContainer"}) {
        theme->set_constant("separation", box, GAP);
    }
    for (const char* grid : {"GridContainer", "HFlowContainer"}) {
        theme->set_constant("h_separation", grid, GAP);
        theme->set_constant("v_separation", grid, GAP);
    }

    for (const char* field : {"LineEdit", "TextEdit"}) {
        theme->set_stylebox("normal", field, flat(FIELD, EDGE, 1, 6, 4));
        theme->set_stylebox("read_only", field, flat(FACE_DISABLED, FACE_DISABLED, 1, 6, 4));
        theme->set_stylebox("focus", field, ring());
        theme->set_color("font_color", field, TEXT);
        theme->set_color("font_placeholder_color", field, TEXT_DIM);
        theme->set_color("font_readonly_color", field, TEXT_DIM);
        theme->set_color("font_selected_color", field, Color::white());
        theme->set_color("caret_color", field, TEXT);
        // Partly transparent, so that what lies beneath the selection still shows through.
        theme->set_color("selection_color", field, ACCENT.with_alpha(0.45f));
        theme->set_constant("caret_width", field, 1);
    }
    theme->set_constant("line_spacing", "TextEdit", 2);

    for (const char* bar : {"VScrollBar", "HScrollBar"}) {
        auto track = flat(Color::rgba8(30, 31, 35), Color::transparent(), 0, 0, 0);
        // Replaces the zero margins passed to flat().
        track->set_content_margin_all(4);
        theme->set_stylebox("scroll", bar, track);
        auto grab = flat(EDGE, Color::transparent(), 0, 0, 0);
        // Gives 6 on all sides, the same as the highlight and pressed boxes below, so the grabber
        // keeps its measure in all three states.
        grab->set_content_margin_all(6);
        theme->set_stylebox("grabber", bar, grab);
        theme->set_stylebox("grabber_highlight", bar, flat(TEXT_DIM, Color::transparent(), 0, 6, 6));
        theme->set_stylebox("grabber_pressed", bar, flat(ACCENT, Color::transparent(), 0, 6, 6));
    }

    for (const char* slider : {"HSlider", "VSlider"}) {
        auto track = flat(FIELD, EDGE, 1, 0, 0);
        track->set_content_margins(0, 3, 0, 3);
        theme->set_stylebox("slider", slider, track);
        theme->set_stylebox("grabber_area", slider, flat(ACCENT, Color::transparent(), 0, 0, 3));
        theme->set_stylebox("focus", slider, ring());
        auto knob = flat(TEXT, EDGE, 1, 8, 8);
        // Replaces the radius of 3 from flat(). It equals the margin of 8, so a knob no larger
        // than its margins, 16 by 16, is a full circle.
        knob->set_corner_radius_all(8);
        theme->set_stylebox("grabber", slider, knob);
    }

    // The flag picks both the line's direction and the type it is filed under: false gives
    // HSeparator, true gives VSeparator.
    for (bool vertical : {false, true}) {
        auto line = std::make_shared<StyleBoxLine>();
        line->color = EDGE;
        line->vertical = vertical;
        const char* type = vertical ? "VSeparator" : "HSeparator";
        theme->set_stylebox("separator", type, line);
        theme->set_constant("separation", type, GAP);
    }
    return theme;
}

}  // namespace quennor::engine::theme_defaults
