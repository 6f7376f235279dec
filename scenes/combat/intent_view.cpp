/*
 * Shows an intent as an icon with a number and, in the full form, a word below them on a painted
 * placard with a pointer. The constructor builds the children for the compact or the full form,
 * and the view stays hidden until show_intent gets an intent. show_intent keeps a copy, fills the
 * children and asks for a redraw; draw and the colour methods then work from that copy and the
 * acting flag. The compact form has no word label and paints no placard, so the methods that deal
 * with either test for it first.
 */
#include "scenes/combat/intent_view.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/box_container.h"
#include "engine/canvas.h"
#include "engine/font.h"
#include "engine/geometry.h"
#include "engine/label.h"
#include "engine/texture_rect.h"
#include "scenes/common/combat_text.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/ui_icons.h"

namespace quennor {

using engine::Color;
using engine::Rect2;
using engine::Vec2;

namespace {

constexpr int PLACARD_BOLD_WEIGHT = 700;

float placard_number(std::string_view key) { return kit::measure("placard/" + std::string(key)); }

Color named(std::string_view key) { return kit::colour_at("placard/" + std::string(key)); }

// A pair of a placard key ("pointer", "rule_insets").
Vec2 pair_of(std::string_view key) { return kit::pair("placard/" + std::string(key)); }

// Counts the bytes that do not continue a UTF-8 sequence, so each character counts once. A true
// minus sign and a 5 take four bytes but count as 2; counting bytes would make the placard too
// wide.
std::size_t code_points(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

// A missing or malformed list means that no kind is damaging. Each entry is checked to be a string
// first, since the JSON library throws when another type is read as one.
bool damaging_lists(std::string_view kind) {
    ThemeTokens* tokens = ThemeTokens::shared();
    const Json* list = tokens ? tokens->component("placard/damaging") : nullptr;
    if (list == nullptr || !list->is_array()) {
        return false;
    }
    return std::any_of(list->begin(), list->end(), [kind](const Json& entry) {
        return entry.is_string() && entry.get<std::string>() == kind;
    });
}

struct ShadowSpec {
    Vec2 offset;
    float alpha = 0.0f;
    float blur = 0.0f;
};

ShadowSpec shadow(std::size_t index) {
    ThemeTokens* tokens = ThemeTokens::shared();
    const Json* list = tokens ? tokens->component("placard/shadows") : nullptr;
    // The checks run from the list to its entry, so nothing is indexed before it is known to
    // exist. A bad entry is reported and gives a shadow with alpha 0, which paints nothing
    // visible.
    if (list == nullptr || !list->is_array() || list->size() <= index || !(*list)[index].is_object()) {
        ThemeTokens::report_malformed("components/placard/shadows");
        return {};
    }
    const Json& entry = (*list)[index];
    // A key that is missing or not a number reads as 0 and is not reported.
    auto read = [&entry](const char* key) {
        auto found = entry.find(key);
        return found != entry.end() && found->is_number() ? found->get<float>() : 0.0f;
    };
    return {{read("x"), read("y")}, read("alpha"), read("blur")};
}

std::vector<Vec2> moved(std::vector<Vec2> points, Vec2 by) {
    for (Vec2& point : points) {
        point += by;
    }
    return points;
}

// A style without a font gives null, which placard_use_font passes over.
std::shared_ptr<engine::Font> placard_style_font(const TypeStyle& style) {
    return style.font ? style.font->with_size(style.size) : nullptr;
}

void placard_use_font(engine::Label& label, const std::shared_ptr<engine::Font>& font) {
    if (font) {
        label.add_theme_font_override("font", font);
        label.add_theme_font_size_override("font_size", font->size());
    }
}

}  // namespace

int IntentView::word_px() {
    ThemeTokens* tokens = ThemeTokens::shared();
    std::string style = tokens ? tokens->text_at("placard/word_style") : std::string();
    return kit::style(style).size;
}

IntentView::IntentView(bool compact) : engine::Control("IntentView"), _compact(compact) {
    _column = make_child<engine::VBoxContainer>("Column");
    _column->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    // The compact form takes its spacing and icon size from the kit and a constant, not from the
    // placard measures.
    _column->set_separation(compact ? 0 : static_cast<int>(placard_number("content_gap")));
    _column->set_offset(engine::Side::TOP, compact ? 0.0f : placard_number("content_pad_top"));
    _column->set_mouse_filter(engine::PointerFilter::IGNORE);
    _row = _column->make_child<engine::HBoxContainer>("Row");
    _row->set_alignment(engine::BoxAlignment::CENTER);
    _row->set_separation(static_cast<int>(compact ? kit::spacing("space-1") : placard_number("icon_gap")));
    _row->set_mouse_filter(engine::PointerFilter::IGNORE);
    _icon = _row->make_child<engine::TextureRect>(nullptr, "Icon");
    float side = compact ? COMPACT_ICON_SIZE : placard_number("icon");
    _icon->set_expand(true);
    _icon->set_stretch_mode(engine::StretchMode::KEEP_ASPECT_CENTERED);
    _icon->set_custom_minimum_size({side, side});
    _icon->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    _number = _row->make_child<engine::Label>("", "Number");
    _number->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    if (compact) {
        const TypeStyle& body = kit::style("body");
        ThemeTokens* tokens = ThemeTokens::shared();
        auto bold = tokens ? tokens->font("body", PLACARD_BOLD_WEIGHT) : nullptr;
        placard_use_font(*_number, bold ? bold->with_size(body.size) : nullptr);
    } else {
        ThemeTokens* tokens = ThemeTokens::shared();
        placard_use_font(*_number,
                         placard_style_font(kit::style(tokens ? tokens->text_at("placard/value_style") : "")));
        _word_box = _column->make_child<engine::Control>("WordBox");
        // The column reserves only this fixed height for the word. The label is stretched past the
        // box by WORD_REACH above and below, so a font with tall lines fits without pushing the
        // row upwards.
        _word_box->set_custom_minimum_size({0.0f, WORD_BOX});
        _word_box->set_mouse_filter(engine::PointerFilter::IGNORE);
        _word = _word_box->make_child<engine::Label>("", "Word");
        _word->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
        _word->set_offset(engine::Side::TOP, -WORD_REACH);
        _word->set_offset(engine::Side::BOTTOM, WORD_REACH);
        _word->set_uppercase(true);
        _word->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
        _word->set_vertical_alignment(engine::VerticalAlignment::CENTER);
        placard_use_font(*_word, placard_style_font(kit::style(tokens ? tokens->text_at("placard/word_style") : "")));
    }
    // Comes last because it writes to the number, the icon and, in the full form, the word.
    recolour();
    hide();
}

// The compact form is as large as its content. The full form gives the width for empty texts as
// its floor, and reserve raises the minimum for the intents that are to come.
Vec2 IntentView::content_minimum_size() const {
    if (_compact) {
        return _column->combined_minimum_size();
    }
    return {placard_width("", "", word_px()), placard_number("height")};
}

void IntentView::show_intent(const IntentData* intent, const CardDatabase* db) {
    if (intent == nullptr) {
        // Dropping the copy as well as hiding makes is_damaging answer false until the next
        // intent.
        _intent.reset();
        hide();
        return;
    }
    _intent = *intent;
    _icon_name = CombatText::intent_icon(intent->type);
    _icon->set_texture(UiIcons::texture(_icon_name));
    std::string value = CombatText::intent_number(*intent);
    _number->set_text(value);
    // An intent without a number hides the label, so the icon is centred alone.
    _number->set_visible(!value.empty());
    if (_word != nullptr) {
        _word->set_text(CombatText::intent_word(*intent, db));
    }
    recolour();
    show();
    // The compact size follows the number's text, so it is asked for again once the text is set.
    update_minimum_size();
    redraw();
}

void IntentView::reserve(const std::vector<IntentData>& intents, const CardDatabase* db) {
    if (_compact) {
        return;
    }
    // The width covers every intent in the list, so the placard does not need to grow when one of
    // them replaces another.
    set_custom_minimum_size({widest(intents, db, word_px()), placard_number("height")});
}

void IntentView::set_acting(bool on) {
    if (on == _acting) {
        return;
    }
    _acting = on;
    recolour();
    redraw();
}

// Estimates the width from character counts instead of measuring the fonts. Say per_char is 14,
// plus 20, word_factor 0.7, margin 24 and min_width 60: "12" needs 48, "ATTACK" at 12 px needs
// 50.4, and the wider one with the margin gives 74.4, rounded to 74.
float IntentView::placard_width(const std::string& value_text, const std::string& word, int caption_px) {
    float value = placard_number("per_char") * static_cast<float>(code_points(value_text)) + placard_number("plus");
    float words =
        static_cast<float>(code_points(word)) * static_cast<float>(caption_px) * placard_number("word_factor");
    return std::round(std::max(placard_number("min_width"), std::max(value, words) + placard_number("margin")));
}

float IntentView::widest(const std::vector<IntentData>& intents, const CardDatabase* db, int caption_px) {
    // Starts with room for MIN_DIGITS digits, so an empty list or short numbers still get that
    // width. Only the number of characters matters, not which digit is used.
    float width = placard_width(std::string(MIN_DIGITS, '8'), "", caption_px);
    for (const IntentData& intent : intents) {
        width = std::max(width, placard_width(CombatText::intent_number(intent), CombatText::intent_word(intent, db),
                                              caption_px));
    }
    return width;
}

std::vector<Vec2> IntentView::outline(const Rect2& rect) { return inset_outline(rect, 0.0f); }

// Eleven points, clockwise from the top left: a rectangle with cut corners and a pointer that
// hangs below its bottom edge. The inset o pulls every side inwards, and the line is left open for
// the caller to close.
std::vector<Vec2> IntentView::inset_outline(const Rect2& rect, float o) {
    float w = rect.size.x;
    float h = rect.size.y;
    float c = placard_number("corner");
    Vec2 pointer = pair_of("pointer");
    float f = pointer.x / 2.0f;
    float d = pointer.y;
    // Moves the corner cuts by roughly the square root of 2 less 1, times o, which keeps the
    // slanted edges about as far from the outer line as the straight ones. With corner 6 and inset
    // 2 the top edge starts at (6.8, 2).
    float a = c + 0.4f * o;
    float m = w / 2.0f;
    std::vector<Vec2> points{{a, o},
                             {w - a, o},
                             {w - o, a},
                             {w - o, h - a},
                             {w - a, h - o},
                             {m + f - 0.35f * o, h - o},
                             {m, h + d - 1.9f * o},
                             {m - f + 0.35f * o, h - o},
                             {a, h - o},
                             {o, h - a},
                             {o, a}};
    return moved(std::move(points), rect.position);
}

// A hidden number reads as empty.
std::string IntentView::number_text() const { return _number->is_visible() ? _number->text() : std::string(); }

std::string IntentView::word_text() const { return _word != nullptr ? _word->text() : std::string(); }

bool IntentView::is_damaging() const {
    if (!_intent) {
        return false;
    }
    // Both the type and the token list must agree. A type other than these two is never damaging,
    // even if the list names it.
    return (_intent->type == IntentData::Type::ATTACK && damaging_lists("attack")) ||
           (_intent->type == IntentData::Type::HORROR && damaging_lists("horror"));
}

std::vector<float> IntentView::rule_insets() const {
    Vec2 insets = pair_of("rule_insets");
    // A damaging intent gets a second ring, so it differs in shape as well as in colour.
    if (is_damaging()) {
        return {insets.x, insets.y};
    }
    return {insets.x};
}

Color IntentView::rule_colour() const {
    // Acting is tested first, so its colour wins over the damaging one; the second ring of a
    // damaging intent remains.
    if (_acting) {
        return named("acting/rule");
    }
    if (is_damaging()) {
        return named("rule_damaging");
    }
    return named("rule_other").with_alpha(placard_number("rule_other_alpha"));
}

Color IntentView::fill_colour() const { return named(_acting ? "acting/fill" : "fill"); }

Color IntentView::text_colour() const { return named(_acting ? "acting/text" : "text"); }

Color IntentView::caption_colour() const { return named(_acting ? "acting/caption" : "caption"); }

// In the view's own coordinates. The tip lies below the bottom edge, outside the size that the
// layout knows of.
Vec2 IntentView::pointer_tip() const { return {size().x / 2.0f, size().y + pair_of("pointer").y}; }

void IntentView::recolour() {
    if (_compact) {
        _number->add_theme_color_override("font_color", kit::semantic("text.primary"));
        // Without a tint the compact icon keeps its own colours. The return below is needed
        // because this form has no word label to colour.
        _icon->set_material(nullptr);
        return;
    }
    _number->add_theme_color_override("font_color", text_colour());
    _word->add_theme_color_override("font_color", caption_colour());
    _icon->set_material(UiIcons::tint_material(text_colour()));
}

void IntentView::draw(engine::Canvas& canvas) {
    if (_compact || !_intent) {
        return;
    }
    Rect2 rect = placard_rect();
    std::vector<Vec2> shape = outline(rect);
    ShadowSpec hard = shadow(0);
    // The first shadow is one flat copy of the shape with a sharp edge; its blur value is not
    // used.
    canvas.draw_colored_polygon(moved(shape, hard.offset), Color::black().with_alpha(hard.alpha));
    ShadowSpec soft = shadow(1);
    std::vector<Vec2> soft_shape = moved(shape, soft.offset);
    // Four stacked layers of this alpha add up to the wanted one where they all overlap. For 0.4
    // each layer gets about 0.12, since 0.88 to the fourth power leaves 0.6 of the ground showing.
    float layer_alpha = 1.0f - std::pow(1.0f - soft.alpha, 0.25f);
    for (int i = 0; i <= 3; ++i) {
        // Spreads the layers evenly from half the blur inside the shape to half outside: a blur of
        // 12 gives -6, -2, 2 and 6. Fewer layers overlap towards the outside, which makes the edge
        // fade.
        float grow = soft.blur * (static_cast<float>(i) / 3.0f - 0.5f);
        std::vector<Vec2> layer =
            grow == 0.0f ? soft_shape : engine::geometry::offset_polygon(soft_shape, grow, engine::geometry::JoinStyle::MITER);
        // Shrinking a small shape can leave too few points to fill.
        if (layer.size() >= 3) {
            canvas.draw_colored_polygon(layer, Color::black().with_alpha(layer_alpha));
        }
    }
    // Painted after both shadows, so that they show only where they stick out from under the
    // placard.
    canvas.draw_colored_polygon(shape, fill_colour());
    Color rule = rule_colour();
    for (float inset : rule_insets()) {
        std::vector<Vec2> ring = inset_outline(rect, inset);
        // The outline is open, so its first point is added again to close the line.
        ring.push_back(ring.front());
        canvas.draw_polyline(ring, rule, placard_number("rule_width"), true);
    }
}

}  // namespace quennor
