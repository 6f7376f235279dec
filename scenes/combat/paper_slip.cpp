/*
 * Measures and arranges a short note, with an optional icon, in one of three looks: on paper,
 * bare, or as a flat chip. The setters for words, icon, width and look store their value and call
 * fit, which derives the size from font metrics and places the children, so size() is right as
 * soon as a setter returns. A width above zero makes the words wrap within it; zero makes the slip
 * as wide as its single line. Margins and default colour depend on the look, and fit and text are
 * virtual so that a derived slip can arrange content of its own.
 */
#include "scenes/combat/paper_slip.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "engine/canvas.h"
#include "engine/font.h"
#include "engine/label.h"
#include "engine/text_metrics.h"
#include "engine/texture_rect.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_style_box.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/ui_icons.h"

namespace quennor {

using engine::Color;
using engine::Vec2;

namespace {

// The fonts may be null, when there are no theme tokens or a style has no font; widths then count
// as zero and fit leaves the label's fonts alone.
struct Faces {
    std::shared_ptr<engine::Font> regular;
    std::shared_ptr<engine::Font> bold;
    float line = 0.0f;
};

// The body faces at the body size (or, for a chip, the tw-small face for both).
Faces faces(bool chip) {
    ThemeTokens* tokens = ThemeTokens::shared();
    const TypeStyle& body = kit::style("body");
    Faces result;
    // The line height is the body style's in both cases, for the chip's smaller face as well.
    result.line = static_cast<float>(body.line);
    if (tokens == nullptr) {
        return result;
    }
    if (chip) {
        const TypeStyle& small = kit::style("tw-small");
        result.regular = small.font ? small.font->with_size(small.size) : nullptr;
        // On a chip the lead is no heavier than the rest, so both are measured with one face.
        result.bold = result.regular;
        return result;
    }
    auto regular = tokens->font("body");
    auto bold = tokens->font("body", PaperSlip::BOLD_WEIGHT);
    result.regular = regular ? regular->with_size(body.size) : nullptr;
    result.bold = bold ? bold->with_size(body.size) : nullptr;
    return result;
}

float width_of(const std::shared_ptr<engine::Font>& font, std::string_view text) {
    return font && !text.empty() ? font->string_width(text) : 0.0f;
}

// Splits at spaces only and drops empty pieces, so "a  b" gives two words and a line break stays
// inside its word.
std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ') {
            if (!word.empty()) {
                words.push_back(std::move(word));
                // A moved-from string has no specified content, so it is cleared before the next
                // word is gathered.
                word.clear();
            }
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    return words;
}

// Keeps a "[" in the words from being read as the start of bold markup, which the label has
// switched on.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '[') {
            out += engine::Label::LEFT_BRACKET;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

PaperSlip::PaperSlip(float width, float turn_degrees) : engine::Control("PaperSlip") {
    set_mouse_filter(engine::PointerFilter::IGNORE);
    _face = std::make_shared<PaperStyleBox>();
    _face->fill = kit::colour("paper-200");
    _face->rule_colour = kit::colour("ink-900");
    _face->rule_width = static_cast<int>(kit::rule("hairline"));
    ThemeTokens* tokens = ThemeTokens::shared();
    if (tokens != nullptr) {
        _face->shadows = tokens->elevation("e-1");
    }
    Vec2 padding = kit::pair("combat/hint_padding");
    _face->set_content_margins(padding.x, padding.y, padding.x, padding.y);

    _icon = make_child<engine::TextureRect>(nullptr, "Icon");
    _icon->set_expand(true);
    _icon->set_stretch_mode(engine::StretchMode::KEEP_ASPECT_CENTERED);
    _icon->set_mouse_filter(engine::PointerFilter::IGNORE);
    _icon->hide();
    _words = make_child<engine::Label>("", "Words");
    _words->set_bold_markup(true);
    hide();
    // These come last because set_width runs fit, which needs the face, icon and label. During
    // construction the call reaches this class's own fit, not a derived override.
    set_width(width);
    set_turn(turn_degrees);
}

PaperSlip::~PaperSlip() = default;

std::string PaperSlip::rich_text(const std::string& lead, const std::string& rest) {
    std::string text;
    if (!lead.empty()) {
        text += std::string(engine::Label::BOLD_OPEN) + escaped(lead) + std::string(engine::Label::BOLD_CLOSE);
    }
    if (!lead.empty() && !rest.empty()) {
        // The space stands outside the bold markup, as fit measures it with the regular face.
        text += ' ';
    }
    return text + escaped(rest);
}

int PaperSlip::own_line_count(const std::string& text, int lead_words, float width) {
    if (text.empty() || width <= 0.0f) {
        return 1;
    }
    Faces body = faces(false);
    float space = body.regular ? engine::text_metrics::space_width(*body.regular) : 0.0f;
    std::vector<std::string> words = words_of(text);
    int lines = 1;
    float used = 0.0f;
    bool line_has_word = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        float w = width_of(static_cast<int>(i) < lead_words ? body.bold : body.regular, words[i]);
        if (line_has_word && used + space + w > width) {
            ++lines;
            used = w;
        } else {
            used += (line_has_word ? space : 0.0f) + w;
        }
        line_has_word = true;
    }
    return lines;
}

void PaperSlip::set_width(float width) {
    _width = width;
    fit();
}

void PaperSlip::set_turn(float degrees) {
    _turn = degrees;
    set_rotation(degrees * static_cast<float>(M_PI) / 180.0f);
}

// Leaves the chip look and drops any colour from set_colour, so a colour of one's own must be set
// after the look.
void PaperSlip::set_bare(bool on) {
    _chip = false;
    _bare = on;
    _colour.reset();
    recolour();
    fit();
}

void PaperSlip::set_chip(bool on) {
    if (!on) {
        // Turning the chip on has set _bare, so turning it off leaves a bare slip; paper comes
        // back with set_bare(false).
        set_bare(_bare);
        return;
    }
    _chip = true;
    _bare = true;
    _colour.reset();
    recolour();
    fit();
}

// Takes on the chip look at zero width for a moment, reads the size and goes back. The flags are
// saved first because set_chip overwrites them, and the width is restored before the last fit so
// that fit works with the real one.
Vec2 PaperSlip::chip_size() {
    bool was_chip = _chip;
    bool was_bare = _bare;
    float width = _width;
    _width = 0.0f;
    set_chip(true);
    Vec2 measured = size();
    _width = width;
    if (!was_chip) {
        set_bare(was_bare);
    } else {
        fit();
    }
    return measured;
}

void PaperSlip::set_icon(const std::string& name) {
    _icon_name = name;
    _icon->set_texture(name.empty() ? nullptr : UiIcons::texture(name));
    recolour();
    fit();
}

void PaperSlip::show_words(const std::string& lead, const std::string& rest) {
    _lead = lead;
    _rest = rest;
    _words->set_text(rich_text(lead, rest));
    fit();
    // Visibility follows the virtual text(), so a derived slip with other content decides for
    // itself when it counts as empty.
    set_visible(!text().empty());
}

void PaperSlip::clear() { show_words("", ""); }

void PaperSlip::set_colour(Color colour) {
    _colour = colour;
    recolour();
    fit();
}

std::string PaperSlip::text() const {
    if (_lead.empty()) {
        return _rest;
    }
    if (_rest.empty()) {
        return _lead;
    }
    return _lead + " " + _rest;
}

void PaperSlip::place(Vec2 top_left) {
    fit();
    set_position(top_left);
}

Vec2 PaperSlip::slip_size() {
    fit();
    return size();
}

// A colour from set_colour wins over the look; without one, the chip has its own text colour, bare
// words are light and words on paper are dark.
Color PaperSlip::colour() const {
    if (_colour) {
        return *_colour;
    }
    if (_chip) {
        return kit::colour_at("play_line/label_text");
    }
    return kit::colour(_bare ? "paper-100" : "ink-900");
}

Color PaperSlip::fill_colour() const { return _chip ? kit::colour_at("play_line/label_fill") : _face->fill; }

Color PaperSlip::rule_colour() const { return _face->rule_colour; }

void PaperSlip::recolour() {
    Color c = colour();
    _words->add_theme_color_override("font_color", c);
    _icon->set_material(UiIcons::tint_material(c));
}

Vec2 PaperSlip::margins() const {
    if (_chip) {
        // For a chip, y is the whole height of the label and not a sum of margins; fit uses it as
        // the slip's height.
        return {2.0f * kit::measure("play_line/label_padding_x"), kit::measure("play_line/label_height")};
    }
    if (_bare) {
        return {};
    }
    return {_face->content_margin(engine::Side::LEFT) + _face->content_margin(engine::Side::RIGHT),
            _face->content_margin(engine::Side::TOP) + _face->content_margin(engine::Side::BOTTOM)};
}

Vec2 PaperSlip::paper_margin_start() const {
    if (_chip) {
        return {kit::measure("play_line/label_padding_x"), kit::measure("play_line/label_pad_top")};
    }
    if (_bare) {
        return {};
    }
    return {_face->content_margin(engine::Side::LEFT), _face->content_margin(engine::Side::TOP)};
}

void PaperSlip::hide_own_row() {
    _own_row = false;
    _icon->hide();
    _words->hide();
}

void PaperSlip::set_slip_size(Vec2 slip) {
    set_custom_minimum_size(slip);
    set_size(slip);
    set_pivot(slip / 2.0f);
}

void PaperSlip::fit() {
    Vec2 margin = margins();
    // With the own row hidden, no room is kept for the icon.
    bool icon_shown = _own_row && !_icon_name.empty();
    float icon_side = kit::measure("combat/play_label_icon");
    float icon_room = icon_shown ? icon_side + kit::measure("combat/play_label_gap") : 0.0f;
    Faces face = faces(_chip);
    float words_width = 0.0f;
    if (_width > 0.0f) {
        // A width of 200 with margins of 20 and an icon room of 20 leaves 160 for the words. If
        // nothing is left, the value is raised to 0 below and the slip comes out wider than
        // _width.
        words_width = _width - margin.x - icon_room;
    } else {
        float joined = width_of(face.bold, _lead) + width_of(face.regular, _rest);
        if (!_lead.empty() && !_rest.empty()) {
            joined += face.regular ? engine::text_metrics::space_width(*face.regular) : 0.0f;
        }
        // Rounded up with a pixel to spare: 95.3 becomes 97.
        words_width = std::ceil(joined) + 1.0f;
    }
    words_width = std::max(words_width, 0.0f);
    int lead_words = static_cast<int>(words_of(_lead).size());
    _lines = _width > 0.0f ? own_line_count(text(), lead_words, words_width) : 1;
    float words_height = static_cast<float>(_lines) * face.line;
    float height = std::max(words_height, icon_shown ? icon_side : 0.0f);
    Vec2 slip{words_width + icon_room + margin.x, _chip ? margin.y : height + margin.y};

    // The words' faces and spacing follow the look.
    if (face.regular) {
        _words->add_theme_font_override("font", face.regular);
        _words->add_theme_font_size_override("font_size", face.regular->size());
        _words->add_theme_font_override("bold_font", face.bold);
        const TypeStyle& body = kit::style("body");
        // Uses the same body line height as words_height, so the label's line spacing matches the
        // height reserved for it.
        _words->add_theme_constant_override(
            "line_spacing", static_cast<int>(std::round(static_cast<float>(body.line) - face.regular->height())));
    }
    _words->set_autowrap(_width > 0.0f);
    Vec2 start = paper_margin_start();
    if (_own_row) {
        _icon->set_visible(icon_shown);
        if (_chip) {
            float inner = slip.y - start.y;
            // The icon is centred in the space below the top padding: with a height of 20, a
            // padding of 2 and an icon of 12, inner is 18 and the icon starts at 5.
            _icon->set_rect({{start.x, start.y + (inner - icon_side) / 2.0f}, {icon_side, icon_side}});
            _words->set_vertical_alignment(engine::VerticalAlignment::CENTER);
            _words->set_rect({{start.x + icon_room, start.y}, {words_width, inner}});
        } else {
            _icon->set_rect({start, {icon_side, icon_side}});
            _words->set_vertical_alignment(engine::VerticalAlignment::TOP);
            _words->set_rect({{start.x + icon_room, start.y}, {words_width, std::max(words_height, height)}});
        }
    }
    set_slip_size(slip);
}

void PaperSlip::draw(engine::Canvas& canvas) {
    engine::Rect2 rect{{}, size()};
    if (_chip) {
        canvas.draw_rect(rect, fill_colour());
    } else if (!_bare) {
        _face->draw(canvas, rect);
    }
}

}  // namespace quennor
