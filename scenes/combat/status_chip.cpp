/*
 * Fills one reusable chip either with a single status or with a summary of several hidden ones.
 * The constructor builds the parts once; show_status() sets their content, colours and a new slip
 * background, and show_more() calls it first and then overrides the seal, the count and the
 * tooltip sections. The tooltip reads the state left by the last of these calls. Whatever changes
 * the chip's content or font ends in shrink(), which fits its size again.
 */
#include "scenes/combat/status_chip.h"

#include <nlohmann/json.hpp>

#include "engine/box_container.h"
#include "engine/font.h"
#include "engine/label.h"
#include "engine/margin_container.h"
#include "platform/hash.h"
#include "scenes/combat/slip_box.h"
#include "scenes/common/combat_text.h"
#include "scenes/common/ink_seal.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/theme_tokens.h"

namespace quennor {

using engine::Color;

namespace {

std::string slip_key(std::string_view key) { return "status_slip/" + std::string(key); }

float slip_number(std::string_view key) { return kit::measure(slip_key(key)); }

// A colour named by a status_slip key.
Color slip_colour(std::string_view key) { return kit::colour_at(slip_key(key)); }

// Gives the style's font at the style's size, or null when the style has no font; chip_use_font()
// then leaves the label as it is.
std::shared_ptr<engine::Font> chip_style_font(std::string_view name) {
    const TypeStyle& style = kit::style(name);
    return style.font ? style.font->with_size(style.size) : nullptr;
}

void chip_use_font(engine::Label& label, const std::shared_ptr<engine::Font>& font) {
    if (font) {
        // Font and size are overridden together, the size taken from the font itself, so the two
        // cannot disagree.
        label.add_theme_font_override("font", font);
        label.add_theme_font_size_override("font_size", font->size());
    }
}

// The tilt of a status id on a side: the side's list indexed by the id's stable hash. An empty or broken
// list gives no tilt (and its "malformed" line) rather than a division by zero.
float hashed_tilt(const std::string& status, bool on_enemy) {
    std::string path = slip_key(on_enemy ? "enemy_tilts" : "player_tilts");
    ThemeTokens* tokens = ThemeTokens::shared();
    const Json* list = tokens ? tokens->component(path) : nullptr;
    if (list == nullptr) {
        return 0.0f;
    }
    if (!list->is_array() || list->empty()) {
        ThemeTokens::report_malformed("components/" + path);
        return 0.0f;
    }
    // The remainder keeps the index inside the list: a hash of 10 with four tilts picks index 2.
    // The same status on the same side thus gets the same tilt each time it is shown, as long as
    // the list stays the same.
    auto index = static_cast<std::size_t>(stable_hash(status) % static_cast<std::int64_t>(list->size()));
    const Json& tilt = (*list)[index];
    if (!tilt.is_number()) {
        ThemeTokens::report_malformed("components/" + path);
        return 0.0f;
    }
    return tilt.get<float>();
}

}  // namespace

StatusChip::StatusChip() : engine::PanelContainer("StatusChip") {
    set_mouse_filter(engine::PointerFilter::PASS);
    set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    _row = make_child<engine::HBoxContainer>("Row");
    _row->set_alignment(engine::BoxAlignment::CENTER);
    _row->set_mouse_filter(engine::PointerFilter::IGNORE);
    _seal = _row->add(InkSeal::for_piece("chip_enemy", ""));
    _seal->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    // The count sits in its own margin box so that count_pad_top can lower the figure without
    // moving the seal or the name.
    _count_margin = _row->make_child<engine::MarginContainer>("CountMargin");
    _count_margin->set_margins(0, static_cast<int>(slip_number("count_pad_top")), 0, 0);
    _count_margin->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    _count_margin->set_mouse_filter(engine::PointerFilter::IGNORE);
    _count = _count_margin->make_child<engine::Label>("", "Count");
    ThemeTokens* tokens = ThemeTokens::shared();
    chip_use_font(*_count, chip_style_font(tokens ? tokens->text_at(slip_key("count_style")) : ""));
    _name = _row->make_child<engine::Label>("", "Name");
    _name->set_uppercase(true);
    _name->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    chip_use_font(*_name, chip_style_font("caption"));
    _name->hide();

    // sections() is called inside the builder, not here, so the tooltip follows later
    // show_status() and show_more() calls.
    tooltip = Tooltip::attach(*this, Tooltip::Builder([this]() {
        return Tooltip::section_view(sections(), kit::measure("combat/keyword_tooltip/chip_width"),
                                     kit::measure("combat/keyword_tooltip/chip_section_gap"));
    }));
    tooltip->points = true;
    // Gives the chip its background, colours and size before the first real status arrives.
    show_status("", 0, true, false);
}

// A filled _hidden_sections marks the summary chip. show_more() always puts a title in it, so it
// is filled even for an empty list of hidden statuses.
std::vector<TooltipSection> StatusChip::sections() const {
    if (!_hidden_sections.empty()) {
        return _hidden_sections;
    }
    return {CombatText::status_section(_status, _stacks)};
}

// Can follow any earlier state: it first undoes what show_more() leaves behind, the extra sections
// and the hidden seal. The status, side and inversion must be stored before the colours and the
// tilt are asked for, as those helpers read the fields.
void StatusChip::show_status(const std::string& status, int stacks, bool on_enemy, bool with_name) {
    _hidden_sections.clear();
    _seal->show();
    _status = status;
    _stacks = stacks;
    _on_enemy = on_enemy;
    // Only a debuff on an enemy is inverted; the same debuff on the player keeps the plain paper
    // look.
    _inverted = on_enemy && CombatText::is_debuff(status);

    _seal->set_icon(CombatText::status_icon(status));
    _seal->set_diameter(kit::measure(on_enemy ? "seal/sizes/chip_enemy" : "seal/sizes/chip_player"));
    _seal->set_inverted(_inverted);

    _count->set_text(std::to_string(stacks));
    _count->add_theme_color_override("font_color", text_colour());
    _name->set_text(CombatText::status_name(status));
    _name->add_theme_color_override("font_color", kit::colour("sepia-700"));
    // The name is for the player's side only; on an enemy it stays hidden even when with_name is
    // true.
    _name->set_visible(!on_enemy && with_name);

    _row->set_separation(static_cast<int>(slip_number(on_enemy ? "enemy_gap" : "player_gap")));
    set_custom_minimum_size(
        {0.0f, kit::measure(on_enemy ? "status_chip_height" : "combat/status_chip_height")});

    auto box = std::make_shared<SlipBox>();
    box->fill = fill_colour();
    box->border = kit::colour("ink-900");
    box->rule = _inverted ? slip_colour("debuff_rule").with_alpha(slip_number("debuff_rule_alpha"))
                          : kit::colour("ink-900").with_alpha(slip_number("rule_alpha"));
    box->inset = slip_number("rule_inset");
    box->tilt_deg = tilt_degrees();
    engine::Vec2 padding = kit::pair(slip_key(on_enemy ? "enemy_padding" : "player_padding"));
    // The pair holds left and right, not horizontal and vertical: (6, 10) pads 6 on the left and
    // 10 on the right. Above and below there is none, as the minimum height set earlier gives the
    // chip its height.
    box->set_content_margins(padding.x, 0.0f, padding.y, 0.0f);
    _box = box;
    add_theme_stylebox_override("panel", _box);
    shrink();
}

// show_status() has to come first, since it clears the sections and shows the seal again. The
// summary takes the player's look without a name. Three hidden statuses give four tooltip
// sections: the title, then one for each in the order given.
void StatusChip::show_more(const std::vector<Hidden>& hidden) {
    show_status("", 0, false, false);
    _seal->hide();
    auto count = static_cast<int>(hidden.size());
    _count->set_text(CombatText::more_chip(count));
    _hidden_sections = {{CombatText::more_title(count), ""}};
    for (const Hidden& entry : hidden) {
        _hidden_sections.push_back(CombatText::status_section(entry.status, entry.stacks));
    }
    shrink();
}

// Changes the font of the name alone; the count keeps its own style. A size of zero or less, or a
// caption style without a font, leaves the chip unchanged.
void StatusChip::set_caption_px(int caption_px) {
    const TypeStyle& caption = kit::style("caption");
    if (caption.font && caption_px > 0) {
        chip_use_font(*_name, caption.font->with_size(caption_px));
        shrink();
    }
}

// Sets the size outright to the current minimum, so a chip that held a longer text also gets
// narrower again. The minimum is refreshed first so that the size follows the new content.
void StatusChip::shrink() {
    update_minimum_size();
    set_size(combined_minimum_size());
}

// Empty for the summary chip, whose hidden seal may still hold an icon from show_status().
std::string StatusChip::icon_name() const { return _seal->is_visible() ? _seal->icon() : std::string(); }

std::string StatusChip::name_text() const { return _name->text(); }

std::string StatusChip::count_text() const { return _count->text(); }

bool StatusChip::name_shown() const { return _name->is_visible(); }

float StatusChip::tilt_degrees() const { return hashed_tilt(_status, _on_enemy); }

// Depends on _inverted just as text_colour() does, so fill and text change together and keep their
// contrast.
Color StatusChip::fill_colour() const {
    return _inverted ? slip_colour("debuff_fill") : kit::colour("paper-ticket");
}

Color StatusChip::text_colour() const { return _inverted ? slip_colour("debuff_text") : kit::colour("ink-900"); }

}  // namespace quennor
