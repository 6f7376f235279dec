/*
 * Builds and paints small title screen controls, taking their sizes, fonts and colours largely
 * from the start_screen tokens. Constructors read the measures they lay out with once, while
 * several draw methods look up their colours again at each paint. ResumeButton and BuildStamp
 * derive their own minimum size from the text they hold: one copies the width of its contents, the
 * other adds a frame and padding around its label. Changing their words therefore leads to a new
 * measurement, at once or deferred. The rest mainly draw lines placed from their current size.
 */
#include "scenes/start/start_pieces.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/box_container.h"
#include "engine/canvas.h"
#include "engine/font.h"
#include "engine/label.h"
#include "engine/margin_container.h"
#include "engine/style_box.h"
#include "engine/text_case.h"
#include "scenes/common/ink_seal.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/theme_builder.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/ui_theme.h"
#include "scenes/expedition/survey_sketch.h"

namespace quennor {

using engine::Canvas;
using engine::Color;
using engine::Rect2;
using engine::Vec2;

namespace {

constexpr float PI = 3.14159265358979f;

float start_token(std::string_view name) { return kit::measure("start_screen/" + std::string(name)); }
Color start_colour(std::string_view name) { return kit::colour_at("start_screen/" + std::string(name)); }

// Returns null when there are no tokens or the role has no font, which set_font accepts.
std::shared_ptr<engine::Font> start_role_font(std::string_view role, int size) {
    ThemeTokens* tokens = ThemeTokens::shared();
    auto font = tokens ? tokens->font(role) : nullptr;
    return font ? font->with_size(size) : nullptr;
}

// A null font or a size of 0 or less is skipped, leaving whatever the theme gives the control.
void set_font(engine::Control& control, const std::shared_ptr<engine::Font>& font, int size) {
    if (font) {
        control.add_theme_font_override("font", font);
    }
    if (size > 0) {
        control.add_theme_font_size_override("font_size", size);
    }
}

}  // namespace

// ResumeButton

ResumeButton::ResumeButton() : CaptionButton("") {
    set_theme_type_variation(ThemeBuilder::on_desk(ThemeBuilder::PRIMARY));
    set_inset_rule(true);
    pressed.connect(*this, [] { UiTheme::click(); });
    // Only the height is fixed here. The width stays 0 until fit copies it from the contents.
    set_custom_minimum_size({0.0f, start_token("resume_height")});

    Vec2 padding = kit::pair("start_screen/resume_padding");
    _contents = make_child<engine::MarginContainer>("Contents");
    _contents->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    _contents->set_mouse_filter(engine::PointerFilter::IGNORE);
    // The token pair holds the left and right margins, not a horizontal and a vertical one; top
    // and bottom stay 0.
    _contents->set_margins(static_cast<int>(padding.x), 0, static_cast<int>(padding.y), 0);
    auto* row = _contents->make_child<engine::HBoxContainer>("Row");
    row->set_mouse_filter(engine::PointerFilter::IGNORE);
    row->set_separation(static_cast<int>(start_token("resume_gap")));

    _seal = row->make_child<InkSeal>();
    _seal->set_inverted(true);
    _seal->set_diameter(kit::measure("seal/sizes/start"));
    _seal->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    // The contents cover the whole button, so they and the controls inside them ignore the
    // pointer; otherwise they could take hovers and presses meant for the button.
    _seal->set_mouse_filter(engine::PointerFilter::IGNORE);

    auto* block = row->make_child<engine::MarginContainer>("TextBlock");
    block->set_mouse_filter(engine::PointerFilter::IGNORE);
    block->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    // A top margin alone sets the text below the seal's centre line. With a space-2 of 8 the
    // margin is 6, and since the block is centred as a whole the words move down by 3.
    block->set_margins(0, static_cast<int>(kit::spacing("space-2")) - 2, 0, 0);
    auto* column = block->make_child<engine::VBoxContainer>("Column");
    column->set_mouse_filter(engine::PointerFilter::IGNORE);
    column->set_separation(6);

    const TypeStyle& label_style = kit::style("tw-label");
    _title_label = column->make_child<engine::Label>("", "Title");
    int label_size = static_cast<int>(start_token("resume_label"));
    set_font(*_title_label, label_style.font ? label_style.font->with_size(label_size) : nullptr, label_size);
    _title_label->set_uppercase(label_style.caps);
    _title_label->add_theme_color_override("font_color", kit::colour_at("ticket/ink_block/text"));

    _caption_label = column->make_child<engine::Label>("", "Caption");
    int caption_size = static_cast<int>(start_token("resume_caption"));
    ThemeTokens* tokens = ThemeTokens::shared();
    auto italic = tokens ? tokens->font("display_italic") : nullptr;
    set_font(*_caption_label, italic ? italic->with_size(caption_size) : nullptr, caption_size);
    _caption_label->add_theme_constant_override("line_spacing", 0);
    _caption_label->add_theme_color_override("font_color", start_colour("resume_caption_colour"));
    // While there is no caption the label is hidden, so the column centres the title alone.
    _caption_label->hide();
    for (engine::Label* label : {_title_label, _caption_label}) {
        label->set_mouse_filter(engine::PointerFilter::IGNORE);
        label->set_autowrap(false);
    }
    // Text or font changes inside the contents reach the button's own width through this signal.
    _contents->minimum_size_changed.connect(*this, [this] { fit(); });
}

std::unique_ptr<ResumeButton> ResumeButton::make(std::string icon, std::string title, std::string caption) {
    auto button = std::make_unique<ResumeButton>();
    button->_seal->set_icon(std::move(icon));
    // The title is stored before set_caption runs, because that method builds the accessible name
    // from it.
    button->_title = title;
    button->_title_label->set_text(std::move(title));
    button->set_caption(std::move(caption));
    return button;
}

engine::Control& ResumeButton::contents() const { return *_contents; }

void ResumeButton::set_caption(std::string words) {
    _caption = std::move(words);
    _caption_label->set_text(_caption);
    _caption_label->set_visible(!_caption.empty());
    set_accessible_name(_title + " " + _caption);
    fit_later();
}

void ResumeButton::notification(engine::Notification what) {
    CaptionButton::notification(what);
    if (what == engine::Notification::ENTER_TREE) {
        // Catches up on what fit skipped while the button was outside the tree, such as the texts
        // set by make.
        fit_later();
    }
}

void ResumeButton::fit_later() {
    // Deferred so that the width is measured after the current round of changes, not in the middle
    // of it.
    call_deferred([this] { fit(); });
}

void ResumeButton::fit() {
    if (!is_inside_tree()) {
        return;
    }
    float width = _contents->combined_minimum_size().x;
    Vec2 least = custom_minimum_size();
    // The width may shrink as well as grow, and the height set in the constructor is kept. Writing
    // only a changed width avoids starting another layout round for nothing.
    if (least.x != width) {
        set_custom_minimum_size({width, least.y});
    }
}

// BuildStamp

BuildStamp::BuildStamp() : engine::Control("BuildStamp") {
    set_mouse_filter(engine::PointerFilter::IGNORE);
    set_modulate(Color::white().with_alpha(start_token("stamp_alpha")));
    set_rotation(start_token("stamp_tilt_deg") * PI / 180.0f);
    // A whole number of pixels, as it goes into both the label's position and the stamp's minimum
    // size.
    _ring = std::round(start_token("stamp_ring"));
    int size = static_cast<int>(start_token("stamp_size"));
    // Tracking is given in ems and becomes whole pixels: 0.1 em at size 14 is 1.4, rounded to 1.
    int tracking = static_cast<int>(std::lround(start_token("stamp_tracking_em") * size));
    _label = make_child<engine::Label>("", "Words");
    _label->set_mouse_filter(engine::PointerFilter::IGNORE);
    auto font = start_role_font("typewriter", size);
    set_font(*_label, font ? font->with_spacing(tracking) : nullptr, size);
    _label->add_theme_color_override("font_color", start_colour("stamp_colour"));
    _label->set_uppercase(true);
    _label->set_autowrap(false);
    // These offsets are repeated in content_minimum_size and must change together with it, or the
    // words sit off centre in the frame.
    _label->set_position({14.0f + _ring, 8.0f + _ring});
    _label->minimum_size_changed.connect(*this, [this] { update_minimum_size(); });
}

void BuildStamp::set_words(std::string words) {
    _words = std::move(words);
    _label->set_text(_words);
    update_minimum_size();
    redraw();
}

Vec2 BuildStamp::content_minimum_size() const {
    Vec2 text = _label->combined_minimum_size();
    // Text of 60 by 12 with a ring of 3 gives 94 by 30. The padding is 14 on each side, 8 above
    // and 4 below, with the ring added on every edge.
    return {text.x + 2.0f * (14.0f + _ring), text.y + 8.0f + 4.0f + 2.0f * _ring};
}

void BuildStamp::on_resized() {
    // The pivot follows the size so that the tilt turns the stamp about its centre, not its
    // corner.
    set_pivot(size() * 0.5f);
    _label->set_size(_label->combined_minimum_size());
}

void BuildStamp::draw(Canvas& canvas) {
    Color colour = start_colour("stamp_colour");
    Vec2 s = size();
    auto frame = [&](float inset) {
        Vec2 a{inset, inset};
        Vec2 b{s.x - inset, s.y - inset};
        // The first point is repeated at the end to close the rectangle.
        canvas.draw_polyline({a, {b.x, a.y}, b, {a.x, b.y}, a}, colour, 1.0f, true);
    };
    frame(0.5f);
    // The second frame's inset comes to exactly _ring: for a ring of 3 the frames lie 0.5 and 3
    // pixels in.
    frame(0.5f + (_ring - 0.5f));
}

// DoubleRule

DoubleRule::DoubleRule(Color tone) : engine::Control("DoubleRule"), _colour(tone) {
    set_mouse_filter(engine::PointerFilter::IGNORE);
    // The height matches the lines in draw: strokes one pixel thick centred on 0.5 and 3.5 fill
    // the first and last pixel rows and leave two rows open.
    set_custom_minimum_size({0.0f, 4.0f});
    set_h_size_flags(engine::size_flags::EXPAND_FILL);
}

void DoubleRule::set_colour(Color colour) {
    _colour = colour;
    redraw();
}

void DoubleRule::draw(Canvas& canvas) {
    float w = size().x;
    canvas.draw_line({0.0f, 0.5f}, {w, 0.5f}, _colour, 1.0f);
    canvas.draw_line({0.0f, 3.5f}, {w, 3.5f}, _colour, 1.0f);
}

// FootLink

FootLink::FootLink(std::string words) : engine::Button(std::move(words), "FootLink") {
    set_custom_minimum_size({start_token("licences_min_width"), start_token("licences_height")});
    for (std::string_view state : {"normal", "hover", "pressed", "hover_pressed", "disabled"}) {
        auto box = std::make_shared<engine::StyleBoxEmpty>();
        // The top margin of 28 pushes the words into the lower part of the button, leaving room
        // above them that still belongs to it. It is the same in each listed state so that the
        // words do not jump, and baseline relies on the same 28.
        box->set_content_margins(12.0f, 28.0f, 12.0f, 0.0f);
        add_theme_stylebox_override(state, box);
    }
    if (ThemeTokens* tokens = ThemeTokens::shared()) {
        add_theme_stylebox_override("focus", ThemeBuilder::focus_ring(*tokens, kit::colour("paper-100")));
    }
    const TypeStyle& small = kit::style("tw-small");
    set_font(*this, small.font ? small.font->with_size(small.size) : nullptr, small.size);
    Color version = start_colour("version_colour");
    Color hover = kit::colour("paper-100");
    // Focus and press alone keep the resting colour; only the two hover states below brighten the
    // words.
    for (std::string_view name : {"font_color", "font_focus_color", "font_pressed_color", "font_disabled_color"}) {
        add_theme_color_override(name, version);
    }
    add_theme_color_override("font_hover_color", hover);
    add_theme_color_override("font_hover_pressed_color", hover);
    pressed.connect(*this, [] { UiTheme::click(); });
}

Color FootLink::underline_colour() const {
    DrawMode mode = draw_mode();
    if (mode == DrawMode::HOVER || mode == DrawMode::HOVER_PRESSED) {
        return kit::colour("paper-100");
    }
    return start_colour("version_colour").with_alpha(0.55f);
}

// Centres the line of text in the room below the top margin and adds the ascent. A height of 48
// leaves 20; a font 14 high with an ascent of 11 then gives 28 + 3 + 11 = 42.
float FootLink::baseline() const {
    auto font = theme_font("font");
    float height = font ? font->with_size(theme_font_size("font_size"))->height() : 0.0f;
    float ascent = font ? font->with_size(theme_font_size("font_size"))->ascent() : 0.0f;
    float top = 28.0f;
    float room = size().y - top;
    return top + (room - height) / 2.0f + ascent;
}

void FootLink::draw(Canvas& canvas) {
    engine::Button::draw(canvas);
    auto font = theme_font("font");
    if (!font) {
        return;
    }
    // The underline is as wide as the words, not the button, and is centred on the assumption that
    // the words are too.
    float width = font->with_size(theme_font_size("font_size"))->string_width(text());
    float y = baseline() + start_token("licences_underline_offset");
    float x = (size().x - width) / 2.0f;
    canvas.draw_line({x, y}, {x + width, y}, underline_colour(), 1.0f);
}

// StartContours

StartContours::StartContours() : engine::Control("StartContours") {
    set_mouse_filter(engine::PointerFilter::IGNORE);
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
}

std::vector<std::vector<Vec2>> StartContours::rings(Vec2 size) {
    struct Group {
        Vec2 centre;
        Vec2 radii[3];
    };
    static const Group GROUP_TABLE[GROUPS] = {
        {{130.0f, 130.0f}, {{150.0f, 80.0f}, {100.0f, 52.0f}, {52.0f, 26.0f}}},
        {{-120.0f, 300.0f}, {{120.0f, 160.0f}, {76.0f, 104.0f}, {34.0f, 50.0f}}},
    };
    ThemeTokens* tokens = ThemeTokens::shared();
    // Each call starts a new sketch from the same seed token, or 0 without tokens, so no sketch
    // state carries over between redraws.
    SurveySketch sketch(tokens ? tokens->whole_at("start_screen/contour_seed") : 0);
    std::vector<std::vector<Vec2>> result;
    for (const Group& group : GROUP_TABLE) {
        Vec2 centre = group.centre;
        // A negative x counts from the right edge: -120 in a width of 1920 becomes 1800, so that
        // group follows the window's right side.
        if (centre.x < 0.0f) {
            centre.x += size.x;
        }
        for (Vec2 radii : group.radii) {
            result.push_back(sketch.blob(centre, radii, WOBBLE, POINTS));
        }
    }
    return result;
}

void StartContours::draw(Canvas& canvas) {
    Color colour = start_colour("contour_colour").with_alpha(start_token("contour_alpha"));
    float width = start_token("contour_width");
    // The rings are worked out again at each paint, so a resize needs nothing more than a redraw.
    for (const auto& ring : rings(size())) {
        canvas.draw_polyline(ring, colour, width, true);
    }
}

}  // namespace quennor
