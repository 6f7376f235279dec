/*
 * Shows one enemy as a mounted plate with its placard, health, status chips, tags and pattern
 * slip, and turns presses, hovers and dropped cards on it into signals. The constructor builds the
 * parts without an enemy; setup then binds one, once, and connects its signals to refresh. refresh
 * rewrites the parts from the enemy's state, then calls layout_plate, which measures and places
 * them, and lastly death_check, which hides the plate when the enemy dies. The drawing callbacks
 * read members such as `_mount_face` and `_acting` when they run, so a change to those needs a
 * redraw. Pieces lying over the plate share its drop handling and hold back its hover while the
 * pointer is on them.
 */
#include "scenes/combat/enemy_view.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/data/card_database.h"
#include "engine/box_container.h"
#include "engine/canvas.h"
#include "engine/flow_container.h"
#include "engine/font.h"
#include "engine/label.h"
#include "engine/panel_container.h"
#include "engine/texture_rect.h"
#include "platform/format.h"
#include "scenes/combat/block_shield.h"
#include "scenes/combat/health_bar.h"
#include "scenes/combat/intent_view.h"
#include "scenes/combat/stains.h"
#include "scenes/combat/status_chip.h"
#include "scenes/common/card_art.h"
#include "scenes/common/combat_text.h"
#include "scenes/common/drawn_control.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/paper_style_box.h"
#include "scenes/common/paper_texture.h"
#include "scenes/common/press_detector.h"
#include "scenes/common/reserved_slot.h"
#include "scenes/common/theme_builder.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/tooltip.h"
#include "scenes/common/ui_icons.h"

namespace quennor {

using engine::Color;
using engine::Rect2;
using engine::Vec2;

namespace {

constexpr int ENEMY_BOLD_WEIGHT = 700;
constexpr float ENEMY_VIEW_DEGREES = static_cast<float>(M_PI) / 180.0f;

float enemy_number(std::string_view key) { return kit::measure("combat/enemy/" + std::string(key)); }

Vec2 enemy_pair(std::string_view key) { return kit::pair("combat/enemy/" + std::string(key)); }

// Tells whether the enemy record has this key, so part can pick a fallback. Missing tokens or a
// record that is not an object count as no.
bool has_enemy_key(const std::string& key) {
    ThemeTokens* tokens = ThemeTokens::shared();
    const Json* record = tokens ? tokens->component("combat/enemy") : nullptr;
    return record != nullptr && record->is_object() && record->contains(key);
}

// Passes a null font through, and enemy_use_font ignores null, so a missing font leaves the label
// with the theme's own.
std::shared_ptr<engine::Font> enemy_sized(const std::shared_ptr<engine::Font>& font, int size) {
    return font ? font->with_size(size) : nullptr;
}

void enemy_use_font(engine::Label& label, const std::shared_ptr<engine::Font>& font) {
    if (font) {
        label.add_theme_font_override("font", font);
        label.add_theme_font_size_override("font_size", font->size());
    }
}

std::shared_ptr<engine::Font> enemy_style_font(std::string_view name) {
    const TypeStyle& style = kit::style(name);
    return enemy_sized(style.font, style.size);
}

std::shared_ptr<engine::Font> bold_body(int size) {
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? enemy_sized(tokens->font("body", ENEMY_BOLD_WEIGHT), size) : nullptr;
}

Rect2 grown(const Rect2& rect, float by) { return rect.grown(by); }

// Repeats the first corner at the end to close the outline: a 10 by 5 rectangle at the origin
// gives (0,0), (10,0), (10,5), (0,5), (0,0).
std::vector<Vec2> corners_of(const Rect2& rect) {
    Vec2 e = rect.end();
    return {rect.position, {e.x, rect.position.y}, e, {rect.position.x, e.y}, rect.position};
}

}  // namespace

EnemyView::EnemyView() : engine::Control("EnemyView") {
    set_mouse_filter(engine::PointerFilter::STOP);
    ThemeTokens* tokens = ThemeTokens::shared();

    // Shared by the mount's drawing callback, edge_style, which changes its rule, and draw_band,
    // which reads the rule's width.
    _mount_face = std::make_shared<PaperStyleBox>();
    _mount_face->fill = kit::semantic("surface.card");
    _mount_face->texture = PaperTexture::get_texture(PaperTexture::STOCK);
    _mount_face->rule_colour = kit::colour("ink-900");
    _mount_face->rule_width = static_cast<int>(kit::rule("hairline"));
    if (tokens) {
        _mount_face->shadows = tokens->elevation("e-1");
    }
    _mount = make_child<DrawnControl>("Mount", [this](engine::Canvas& canvas, Vec2 size) {
        _mount_face->draw(canvas, {{}, size});
    });
    _stains = _mount->make_child<DrawnControl>("Stains", [](engine::Canvas& canvas, Vec2 size) {
        Stains::draw(canvas, {{}, size});
    });
    _stains->set_clip_contents(true);
    _art = _mount->make_child<CardArt>();
    _art->set_window_shape(CardArt::WindowShape::PLATE);
    _art->window_fill = kit::colour("paper-100");
    _art->window_rule = kit::colour("sepia-500");
    _art->window_grid = Color::transparent();
    _art->set_overlay(CardArt::Overlay::HATCH);
    _art->set_mouse_filter(engine::PointerFilter::IGNORE);
    _corners = _mount->make_child<DrawnControl>("Corners", [this](engine::Canvas& canvas, Vec2) {
        draw_corners(canvas);
    });
    _band = _mount->make_child<DrawnControl>("Band", [this](engine::Canvas& canvas, Vec2 size) {
        draw_band(canvas, size);
    });
    _band->set_clip_contents(true);

    const TypeStyle& title = kit::style("title");
    _name = _mount->make_child<engine::Label>("", "Name");
    _name->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _name->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    _name->set_text_overrun(engine::TextOverrun::ELLIPSIS);
    _name->set_theme_type_variation(ThemeBuilder::variation_name("title"));
    _name->add_theme_color_override("font_color", kit::semantic("text.primary"));
    enemy_use_font(*_name, enemy_sized(title.font, title.size));
    _epithet = _mount->make_child<engine::Label>("", "Epithet");
    _epithet->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _epithet->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    _epithet->set_text_overrun(engine::TextOverrun::ELLIPSIS);
    _epithet->add_theme_color_override("font_color", kit::semantic("text.secondary"));
    if (tokens) {
        enemy_use_font(*_epithet,
                       enemy_sized(tokens->font("body", ThemeTokens::REGULAR_WEIGHT, true), kit::style("body").size));
    }
    // Hidden until setup finds an epithet; layout_plate picks between its two arrangements by this
    // visibility.
    _epithet->hide();

    _health_row = _mount->make_child<engine::HBoxContainer>("HealthRow");
    _health_row->set_separation(static_cast<int>(enemy_number("health_gap")));
    _health_row->set_mouse_filter(engine::PointerFilter::IGNORE);
    block_shield = _health_row->make_child<BlockShield>();
    float heart = enemy_number("heart");
    _heart = _health_row->make_child<DrawnControl>("Heart", [](engine::Canvas& canvas, Vec2 size) {
        auto icon = UiIcons::texture("icon_health");
        if (icon) {
            // The icon takes the largest centred square: in 30 by 24 it is 24 wide and starts at x
            // 3.
            float side = std::min(size.x, size.y);
            canvas.draw_texture_rect(icon, {{(size.x - side) / 2.0f, (size.y - side) / 2.0f}, {side, side}}, false,
                                     kit::colour("ink-900"));
        }
    });
    _heart->set_custom_minimum_size({heart, heart});
    _heart->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    health_bar = _health_row->make_child<HealthBar>();
    auto* numbers = _health_row->make_child<engine::HBoxContainer>("Numbers");
    numbers->set_separation(0);
    numbers->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    numbers->set_mouse_filter(engine::PointerFilter::IGNORE);
    _health = numbers->make_child<engine::Label>("", "Health");
    enemy_use_font(*_health, bold_body(kit::style("body").size));
    _health->add_theme_color_override("font_color", kit::semantic("text.primary"));
    _maximum = numbers->make_child<engine::Label>("", "Maximum");
    enemy_use_font(*_maximum, enemy_style_font("body"));
    _maximum->add_theme_color_override("font_color", kit::colour("ash-700"));

    _chips_row = _mount->make_child<engine::FlowContainer>("Chips");
    int chip_gap = static_cast<int>(enemy_number("chip_gap"));
    _chips_row->add_theme_constant_override("h_separation", chip_gap);
    _chips_row->add_theme_constant_override("v_separation", chip_gap);
    _chips_row->set_mouse_filter(engine::PointerFilter::IGNORE);
    _note = _chips_row->make_child<engine::Label>("", "Note");
    enemy_use_font(*_note, enemy_style_font("body"));
    _note->add_theme_color_override("font_color", kit::semantic("text.secondary"));
    _note->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    _note->hide();

    // The key tag's words are fixed, so its label is needed only here. The heat label is a member
    // because refresh rewrites it.
    engine::Label* key_label = nullptr;
    _key_tag = make_tag("key_tag_fill", "key_tag_ink", &key_label);
    key_label->set_text(std::string(CombatText::KEY_WORD));
    _heat_tag = make_tag("heat_tag_fill", "heat_tag_ink", &_heat_label);

    intent_view = make_child<IntentView>();
    intent_view->set_mouse_filter(engine::PointerFilter::PASS);
    // The placard is centred by its least width, so a change of its contents has to move it.
    intent_view->minimum_size_changed.connect(*this, [this]() { layout_plate(); });

    _slip = make_child<engine::PanelContainer>("PatternSlip");
    auto slip_face = PaperPanel::make_style(PaperPanel::Kind::SLIP);
    slip_face->torn_foot = false;
    if (tokens) {
        slip_face->shadows = tokens->elevation("e-1");
    }
    _slip->add_theme_stylebox_override("panel", slip_face);
    _slip->set_mouse_filter(engine::PointerFilter::IGNORE);
    _slip->set_rotation(kit::measure("combat/slip_turn_deg") * ENEMY_VIEW_DEGREES);
    auto* slip_row = _slip->make_child<engine::HBoxContainer>("Row");
    slip_row->set_alignment(engine::BoxAlignment::CENTER);
    slip_row->set_separation(static_cast<int>(enemy_number("slip_gap")));
    slip_row->set_mouse_filter(engine::PointerFilter::IGNORE);
    _prefix = slip_row->make_child<engine::Label>("", "Prefix");
    _prefix->set_uppercase(true);
    _prefix->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    _prefix->add_theme_color_override("font_color", kit::colour("sepia-800"));
    enemy_use_font(*_prefix, enemy_style_font("caption"));
    _slip->hide();

    // layout_plate returns while `_marks` is null, so the parts it places must exist before this
    // line. Resizes during construction are ignored until then.
    _marks = make_child<DrawnControl>("Marks", [this](engine::Canvas& canvas, Vec2) { draw_marks(canvas); });

    detector = make_child<PressDetector>(*this);
    detector->tapped.connect(*this, [this]() { tapped.emit(this); });
    // The flag tells a listener where the request came from: true for a long press, false for
    // hovering.
    detector->long_pressed.connect(*this, [this]() { details_requested.emit(this, true); });
    detector->hover_started.connect(*this, [this]() { details_requested.emit(this, false); });
    detector->hover_ended.connect(*this, [this]() { details_dismissed.emit(this); });

    // The words come from a callback that reads the enemy when it runs, so they match the intent
    // of that moment. The key tag's rule does not change and is given as plain text.
    intent_tooltip = Tooltip::attach(*intent_view, Tooltip::Builder([this]() {
        return std::unique_ptr<engine::Control>(Tooltip::words(intent_words()));
    }));
    block_tooltip = Tooltip::attach(*block_shield, Tooltip::Builder([this]() {
        return std::unique_ptr<engine::Control>(Tooltip::words(block_words()));
    }));
    key_tooltip = Tooltip::attach(*_key_tag, std::string(CombatText::KEY_RULE));
    heat_tooltip = Tooltip::attach(*_heat_tag, Tooltip::Builder([this]() {
        return std::unique_ptr<engine::Control>(Tooltip::words(enemy ? CombatText::heat_rule(*enemy) : ""));
    }));
    part_tooltip(*intent_view, intent_tooltip);
    part_tooltip(*block_shield, block_tooltip);
    part_tooltip(*_key_tag, key_tooltip);
    part_tooltip(*_heat_tag, heat_tooltip);
    set_drag_forwarding(
        nullptr, [this](Vec2 local, const std::any& data) { return can_take(*this, local, data); },
        [this](Vec2 local, const std::any& data) { take(*this, local, data); });
    // These pieces lie over the plate, and the same handlers make a card dropped on one of them
    // count as dropped on the enemy. Chips get theirs in refresh_chips, as they are made.
    for (engine::Control* piece : {static_cast<engine::Control*>(intent_view), static_cast<engine::Control*>(block_shield),
                                   static_cast<engine::Control*>(_key_tag), static_cast<engine::Control*>(_heat_tag)}) {
        forward_drops(*piece);
    }
    layout_plate();
}

EnemyView::~EnemyView() = default;

// Builds a hidden paper tag and hands its label back through `label`, which must not be null. Both
// keys are looked up under "combat/enemy/".
engine::PanelContainer* EnemyView::make_tag(std::string_view fill_key, std::string_view ink_key,
                                            engine::Label** label) {
    auto* tag = make_child<engine::PanelContainer>("Tag");
    auto face = std::make_shared<PaperStyleBox>();
    face->fill = kit::colour_at("combat/enemy/" + std::string(fill_key));
    face->rule_colour = kit::colour("ink-900");
    face->rule_width = static_cast<int>(kit::rule("hairline"));
    if (ThemeTokens* tokens = ThemeTokens::shared()) {
        face->shadows = tokens->elevation("e-1");
    }
    float padding = kit::measure("combat/pieces/tab_padding_x");
    face->set_content_margins(padding, 0.0f, padding, 0.0f);
    tag->add_theme_stylebox_override("panel", face);
    tag->set_mouse_filter(engine::PointerFilter::PASS);
    *label = tag->make_child<engine::Label>("", "Words");
    ThemeTokens* tokens = ThemeTokens::shared();
    // Without tokens the size is 0, but then bold_body gives no font either, so that size goes
    // unused.
    int floor = tokens ? tokens->text_floor() : 0;
    auto bold = bold_body(floor);
    enemy_use_font(**label, bold ? ThemeBuilder::tabular_figures(bold) : nullptr);
    (*label)->add_theme_color_override("font_color", kit::colour_at("combat/enemy/" + std::string(ink_key)));
    tag->hide();
    return tag;
}

// Keeps a piece's tooltip and the enemy's details from showing together. Opening the tooltip
// cancels the press in progress and dismisses the details, and hovering is suppressed while the
// pointer is on the piece.
void EnemyView::part_tooltip(engine::Control& piece, Tooltip* tooltip) {
    tooltip->opened.connect(*this, [this]() {
        detector->cancel();
        details_dismissed.emit(this);
    });
    piece.mouse_entered.connect(*this, [this]() { detector->suppress_hover(true); });
    piece.mouse_exited.connect(*this, [this]() { detector->suppress_hover(false); });
}

// The handlers keep a reference to the piece because drop points arrive in its coordinates, not
// the plate's.
void EnemyView::forward_drops(engine::Control& piece) {
    piece.set_drag_forwarding(
        nullptr, [this, &piece](Vec2 local, const std::any& data) { return can_take(piece, local, data); },
        [this, &piece](Vec2 local, const std::any& data) { take(piece, local, data); });
}

// Asking has a side effect: an accepted card also emits drag_hovered with the point in global
// coordinates. With an unscaled piece at (100, 40), a local (5, 6) is reported as (105, 46). A
// dead enemy, or data that is not a HandCardDrag, is refused silently.
bool EnemyView::can_take(const engine::Control& from, Vec2 local, const std::any& data) {
    if (_faded || std::any_cast<HandCardDrag>(&data) == nullptr) {
        return false;
    }
    drag_hovered.emit(this, from.global_transform().xform(local));
    return true;
}

void EnemyView::take(engine::Control& from, Vec2 local, const std::any& data) {
    const auto* payload = std::any_cast<HandCardDrag>(&data);
    // Checked again here, as the enemy may have died since the drag was last accepted.
    if (payload == nullptr || _faded) {
        return;
    }
    card_dropped.emit(this, payload->hand_card, from.global_transform().xform(local));
}

// Binds the enemy once: a null reference, or a call after one is bound, changes nothing, so the
// signals below are not connected twice.
void EnemyView::setup(EnemyRef bound, bool show_pattern, const CardDatabase* db) {
    if (enemy || !bound) {
        return;
    }
    enemy = std::move(bound);
    _show_pattern = show_pattern;
    _db = db;
    // Set before update_minimum_size and before any layout, because content_minimum_size and part
    // both choose their tokens by it.
    _small = enemy->summoned();
    _art->set_visible(!_small);
    _corners->set_visible(!_small);
    update_minimum_size();

    // Collects what the placard may have to show, so that it can reserve room. For an enemy with
    // heat, attacks and horrors are added again at full heat: were MAX_HEAT 5, an attack of 8
    // would also add one of 13. The loop reads the enemy's list and appends to this separate copy.
    std::vector<IntentData> reserved = enemy->intents();
    if (enemy->data().has_heat()) {
        for (const IntentData& intent : enemy->intents()) {
            if (intent.type == IntentData::Type::ATTACK || intent.type == IntentData::Type::HORROR) {
                IntentData hot = intent;
                hot.amount += Enemy::MAX_HEAT;
                reserved.push_back(hot);
            }
        }
    }
    intent_view->reserve(reserved, db);

    _art->set_art_id(enemy->data().art_id);
    _mourning = enemy->data().mount == MOURNING;
    _art->overlay_colour = _mourning ? kit::colour("ash-500").with_alpha(enemy_number("mourning_hatch_alpha"))
                                     : kit::colour("ink-900").with_alpha(enemy_number("art_hatch_alpha"));
    auto [name, epithet] = CombatText::name_parts(enemy->data().name);
    _name->set_text(name);
    _epithet->set_text(epithet);
    // A summoned enemy's smaller plate leaves the epithet out even when its name has one.
    _epithet->set_visible(!epithet.empty() && !_small);
    _note->set_text(enemy->untargetable() ? std::string(NOTE) : std::string());
    _note->set_visible(enemy->untargetable());
    // Needs `enemy` to be set, since an untargetable one loses its solid edge.
    edge_style();

    // Whatever changed, the whole view is read again from the enemy, so the signals' arguments are
    // dropped and the order in which they come does not matter.
    auto changed = [this]() { refresh(); };
    enemy->health_changed.connect(*this, [changed](int, int) { changed(); });
    enemy->block_changed.connect(*this, [changed](int, int) { changed(); });
    enemy->status_changed.connect(*this, [changed](const std::string&, int, int) { changed(); });
    enemy->intent_chosen.connect(*this, [changed](const IntentData&) { changed(); });
    enemy->heat_changed.connect(*this, [changed](int, int) { changed(); });
    enemy->died.connect(*this, changed);
    // No signal has come yet, so the first contents are filled in by hand.
    refresh();
}

// Order matters here: texts, chips and visibility are settled first because layout_plate measures
// them, and death_check comes last so that it hides a finished plate. Before setup the call does
// nothing.
void EnemyView::refresh() {
    if (!enemy) {
        return;
    }
    const IntentData* intent = enemy->intent();
    intent_view->show_intent(intent, _db);
    if (intent != nullptr) {
        std::string word = CombatText::intent_word(*intent, _db);
        std::string number = CombatText::intent_number(*intent);
        // An intent without a number uses the shorter sentence, so the accessible name has no gap
        // in it.
        set_accessible_name(number.empty() ? format(INTENDS_WORD, word) : format(INTENDS, word, number));
    } else {
        set_accessible_name("");
    }
    block_shield->show_block(enemy->block());
    // The bite is passed along so that a refresh does not wipe what show_bite set.
    health_bar->show_health(enemy->health(), enemy->max_health(), _bite);
    _health->set_text(std::to_string(enemy->health()));
    _maximum->set_text(format(MAXIMUM, enemy->max_health()));
    _heat_label->set_text(CombatText::heat_words(enemy->heat()));
    bool hot = enemy->heat() > 0;
    // The tooltip is closed before its tag is hidden, or it would stay open over nothing.
    if (!hot && heat_tooltip->is_open()) {
        heat_tooltip->close();
    }
    _heat_tag->set_visible(hot);
    refresh_chips();
    refresh_slip();
    fit_name();
    layout_plate();
    death_check();
}

// Chips are kept and reused by position, not by status, and their number does not go down. After
// three statuses shrink to one, the first chip shows it and the other two are hidden. Signals and
// drops are hooked up where a chip is made, so reuse does not connect them again.
void EnemyView::refresh_chips() {
    std::vector<std::string> ids = enemy->statuses().ids();
    while (_chips.size() < ids.size()) {
        auto* chip = _chips_row->make_child<StatusChip>();
        chip->tooltip->opened.connect(*this, [this]() {
            detector->cancel();
            details_dismissed.emit(this);
        });
        chip->mouse_entered.connect(*this, [this]() { detector->suppress_hover(true); });
        chip->mouse_exited.connect(*this, [this]() { detector->suppress_hover(false); });
        forward_drops(*chip);
        _chips.push_back(chip);
    }
    for (std::size_t i = 0; i < _chips.size(); ++i) {
        StatusChip* chip = _chips[i];
        if (i < ids.size()) {
            chip->show_status(ids[i], enemy->statuses().stacks(ids[i]), true);
            chip->show();
        } else {
            // A hidden chip must not leave its tooltip open.
            if (chip->tooltip->is_open()) {
                chip->tooltip->close();
            }
            chip->hide();
        }
    }
}

// Rebuilds the slip's cells from the revealed pattern. `_slip_views`, `_slip_marks` and
// `_slip_odds` are filled together, and one index means the same cell in all three; slip_cells
// relies on that.
void EnemyView::refresh_slip() {
    _slip->set_visible(_show_pattern);
    // Once the enemy is dead, the cells from its last living refresh are kept.
    if (enemy->is_dead() && !_slip_views.empty()) {
        return;
    }
    // The cells go later, not now, so they are hidden to keep them from standing beside the new
    // ones in the row.
    if (_cells != nullptr) {
        _cells->hide();
        _cells->free_later();
        _cells = nullptr;
    }
    // These point into the cells just given up, so they are emptied before the early return too.
    // With no pattern to show, slip_cells then gives an empty list.
    _slip_views.clear();
    _slip_marks.clear();
    _slip_odds.clear();
    if (!_show_pattern) {
        return;
    }
    // A weighted enemy shows its options with odds under each; any other shows a sequence with a
    // mark before each step. The prefix, padding and gap follow the same choice.
    bool weighted = enemy->is_weighted();
    std::vector<IntentData> pattern = enemy->revealed_pattern();
    _prefix->set_text(std::string(weighted ? ONE_OF : THEN));
    float side = enemy_number(weighted ? "slip_odds_padding_x" : "slip_padding_x");
    if (auto box = _slip->theme_stylebox("panel")) {
        box->set_content_margins(side, SLIP_MARGIN_Y, side, SLIP_MARGIN_Y);
    }
    auto* row = dynamic_cast<engine::HBoxContainer*>(_slip->find("Row"));
    _cells = row->make_child<engine::HBoxContainer>("Cells");
    _cells->set_alignment(engine::BoxAlignment::CENTER);
    _cells->set_separation(static_cast<int>(enemy_number(weighted ? "slip_odds_gap" : "slip_gap")));
    _cells->set_mouse_filter(engine::PointerFilter::IGNORE);
    // A sequence leaves out its first step: A, B, C is shown as B, C. A pattern of one step is
    // kept, or the slip would be empty.
    if (!weighted && pattern.size() > 1) {
        pattern.erase(pattern.begin());
    }
    for (const IntentData& intent : pattern) {
        auto* cell = _cells->make_child<engine::VBoxContainer>("Cell");
        cell->set_separation(-2);
        cell->set_alignment(engine::BoxAlignment::CENTER);
        cell->set_mouse_filter(engine::PointerFilter::IGNORE);
        auto* line = cell->make_child<engine::HBoxContainer>("Line");
        line->set_separation(2);
        line->set_alignment(engine::BoxAlignment::CENTER);
        line->set_mouse_filter(engine::PointerFilter::IGNORE);
        // Stays null for a weighted pattern but is still pushed below, which keeps the three lists
        // in step.
        engine::Label* mark = nullptr;
        if (!weighted) {
            mark = line->make_child<engine::Label>(std::string(NEXT_MARK), "Mark");
            enemy_use_font(*mark, enemy_style_font("body"));
            mark->add_theme_color_override("font_color", kit::colour("sepia-800"));
            mark->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
        }
        auto* view = line->make_child<IntentView>(true);
        view->set_mouse_filter(engine::PointerFilter::IGNORE);
        view->show_intent(&intent, _db);
        auto* odds = cell->make_child<engine::Label>(weighted ? CombatText::intent_odds(*enemy, intent) : "", "Odds");
        odds->set_uppercase(true);
        odds->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
        odds->add_theme_color_override("font_color", kit::colour("sepia-800"));
        enemy_use_font(*odds, enemy_style_font("caption"));
        // Empty odds are hidden so that they take no line in the cell; slip_cells reports a hidden
        // label as an empty string.
        odds->set_visible(!odds->text().empty());
        _slip_views.push_back(view);
        _slip_marks.push_back(mark);
        _slip_odds.push_back(odds);
    }
}

// Shrinks the name one size at a time until it fits, stopping at the text floor, where the label's
// ellipsis takes over. It starts from the title size on each call, so the result does not depend
// on the last fit. Without a title font the loop is skipped and the label keeps the font it has.
void EnemyView::fit_name() {
    const TypeStyle& title = kit::style("title");
    ThemeTokens* tokens = ThemeTokens::shared();
    int floor = tokens ? tokens->text_floor() : 0;
    int size = title.size;
    float room = part("name").size.x;
    while (title.font && size > floor && title.font->with_size(size)->string_width(_name->text()) > room) {
        --size;
    }
    enemy_use_font(*_name, enemy_sized(title.font, size));
}

// An untargetable enemy's solid rule is made transparent because draw_band draws a dashed edge in
// its place. The width is still set, as the dashes use it, so both the mount and the band are
// redrawn.
void EnemyView::edge_style() {
    bool untargetable = enemy && enemy->untargetable();
    _mount_face->rule_colour = untargetable ? Color::transparent() : kit::colour("ink-900");
    _mount_face->rule_width = static_cast<int>(kit::rule(_acting ? "heavy" : "hairline"));
    _mount->redraw();
    _band->redraw();
}

void EnemyView::close_part_tooltips() {
    for (Tooltip* tooltip : {intent_tooltip, block_tooltip, key_tooltip, heat_tooltip}) {
        tooltip->close();
    }
    for (StatusChip* chip : _chips) {
        chip->tooltip->close();
    }
}

// `_faded` remembers the last state, so the closing work runs once on dying and not on each
// refresh after. The same flag makes can_take and take refuse cards.
void EnemyView::death_check() {
    bool dead = enemy->is_dead();
    if (dead && !_faded) {
        detector->cancel();
        close_part_tooltips();
        details_dismissed.emit(this);
    }
    if (dead != _faded) {
        _faded = dead;
        // Works in both directions: an enemy found alive again after fading has its plate shown
        // once more.
        ReservedSlot::show_subtree(*this, !dead);
    }
}

// A summoned enemy uses the "small_" rectangle when the tokens have one and the common rectangle
// otherwise, so only the parts that differ need an entry.
Rect2 EnemyView::part(std::string_view key) const {
    std::string small_key = "small_" + std::string(key);
    if (_small && has_enemy_key(small_key)) {
        return kit::rect("combat/enemy/" + small_key);
    }
    return kit::rect("combat/enemy/" + std::string(key));
}

Vec2 EnemyView::content_minimum_size() const {
    return {kit::measure("combat/enemy_width"), kit::measure(_small ? "combat/summoned_height" : "combat/enemy_height")};
}

void EnemyView::on_resized() { layout_plate(); }

// Places the parts by hand from token rectangles. Those for the mount and the slip are in the
// view's coordinates; art, name, health and chips are in the mount's, being its children. It is
// safe to call at any time: it reads state and sets positions.
void EnemyView::layout_plate() {
    if (_marks == nullptr) {
        return;
    }
    Vec2 least = combined_minimum_size();
    // The view may be smaller than its least size before its first layout, so the larger of the
    // two is used.
    float width = std::max(size().x, least.x);
    // While acting, the placard and the mount move up together. The tags follow because they are
    // placed from the mount, and the slip keeps its place.
    float rise = _acting ? enemy_number("acting_rise") : 0.0f;
    Vec2 placard = intent_view->combined_minimum_size();
    // Centred across the plate and rounded to a whole unit: a placard 61 wide on a plate 200 wide
    // goes to 70, not 69.5.
    intent_view->set_rect({{std::round((width - placard.x) / 2.0f), -kit::measure("placard/gap") - rise}, placard});

    Rect2 mount = mount_place();
    mount.position.y -= rise;
    _mount->set_rect(mount);
    Rect2 whole{{}, mount.size};
    _stains->set_rect(whole);
    _corners->set_rect(whole);
    _band->set_rect(whole);
    _art->set_rect(part("art"));
    Rect2 name = part("name");
    Rect2 health = part("health");
    Rect2 chips = part("chips");
    // With an epithet, the name's box runs down to the epithet's top, and health and chips move to
    // their own heights. Tops of 200 and 226 give the name 26.
    if (_epithet->is_visible()) {
        float top = enemy_number("epithet_name_top");
        float epithet_top = enemy_number("epithet_top");
        _name->set_rect({{name.position.x, top}, {name.size.x, epithet_top - top}});
        _epithet->set_rect({{name.position.x, epithet_top}, {name.size.x, enemy_number("epithet_line")}});
        health.position.y = enemy_number("epithet_health_top");
        chips.position.y = enemy_number("epithet_chips_top");
    } else {
        _name->set_rect(name);
    }
    _health_row->set_rect(health);
    _chips_row->set_rect(chips);

    Vec2 key_at = enemy_pair("key_tag_offset");
    Vec2 key_size = _key_tag->combined_minimum_size();
    _key_tag->set_rect({mount.position + key_at, key_size});
    Vec2 heat_at = enemy_pair("heat_tag_offset");
    Vec2 heat_size = _heat_tag->combined_minimum_size();
    // Measured from the mount's right edge, so the tag grows leftwards: a mount at 10, 180 wide,
    // with an offset of 8 and a tag 50 wide, puts it at 132.
    _heat_tag->set_rect({{mount.position.x + mount.size.x - heat_at.x - heat_size.x, mount.position.y + heat_at.y},
                         heat_size});

    if (_slip->is_visible()) {
        Rect2 slip = part("slip");
        Vec2 slip_size = pattern_slip_size();
        // A place given by place_pattern_slip wins. Otherwise the slip is centred on its token
        // rectangle: 180 wide over one at 20 that is 160 wide, it starts at 10.
        Vec2 at = _slip_place.value_or(Vec2{slip.position.x - (slip_size.x - slip.size.x) / 2.0f, slip.position.y});
        if (auto* row = dynamic_cast<engine::Control*>(_slip->find("Row"))) {
            row->set_custom_minimum_size({0.0f, slip.size.y - 4.0f});
        }
        _slip->set_rect({at, slip_size});
        _slip->set_pivot(slip_size / 2.0f);
    }
    // Starts at the view's own origin, so draw_marks can use the mount's rectangle without
    // converting it.
    _marks->set_rect({{}, {width, std::max(size().y, least.y)}});
    _marks->redraw();
}

void EnemyView::set_key(bool on) {
    _key = on;
    _key_tag->set_visible(on);
    layout_plate();
}

// The amount is kept even before an enemy is bound, and refresh applies it later. Afterwards the
// bar alone is updated, as nothing else depends on it.
void EnemyView::show_bite(int amount) {
    if (amount == _bite) {
        return;
    }
    _bite = amount;
    if (enemy) {
        health_bar->show_health(enemy->health(), enemy->max_health(), _bite);
    }
}

// The edge turns heavy and the plate rises, so both the style and the layout have to be redone.
void EnemyView::set_acting(bool on) {
    if (on == _acting) {
        return;
    }
    _acting = on;
    intent_view->set_acting(on);
    edge_style();
    layout_plate();
}

void EnemyView::set_highlighted(bool on) {
    _highlighted = on;
    _marks->redraw();
}

// Kept apart from `_highlighted` although both draw the same brackets, so that clearing one does
// not remove the other's.
void EnemyView::set_bracketed(bool on) {
    if (on == _bracketed) {
        return;
    }
    _bracketed = on;
    _marks->redraw();
}

// An empty place sends the slip back to its token rectangle.
void EnemyView::place_pattern_slip(std::optional<Vec2> top_left, int over_hand_z) {
    _slip_place = top_left;
    _slip->set_z_index(over_hand_z);
    layout_plate();
}

Vec2 EnemyView::pattern_slip_size() const {
    Rect2 slip = part("slip");
    Vec2 natural = _slip->combined_minimum_size();
    // Held between the slip rectangle's width and the mount's, yet never narrower than its cells: a slip set
    // narrower is drawn at its least width all the same, and would be placed by a width it does not have.
    float held = std::clamp(natural.x, slip.size.x, std::max(slip.size.x, mount_place().size.x));
    return {std::max(held, natural.x), std::max(slip.size.y, natural.y)};
}

// The slip's own flag follows the setting and not the enemy's life, so death is tested here as
// well.
bool EnemyView::pattern_visible() const { return _slip->is_visible() && enemy && !enemy->is_dead(); }

Rect2 EnemyView::mount_place() const { return part("mount"); }

Rect2 EnemyView::mount_rect() const { return _mount->global_rect(); }

std::string EnemyView::name_text() const { return enemy ? enemy->data().name : std::string(); }

std::string EnemyView::statuses_text() const { return enemy ? CombatText::statuses(enemy->statuses()) : ""; }

std::string EnemyView::heat_text() const { return _heat_label->text(); }

std::string EnemyView::slip_prefix() const { return _prefix->text(); }

std::vector<EnemyView::Cell> EnemyView::slip_cells() const {
    std::vector<Cell> cells;
    for (std::size_t i = 0; i < _slip_views.size(); ++i) {
        cells.push_back({_slip_marks[i] != nullptr ? _slip_marks[i]->text() : std::string(),
                         _slip_views[i]->icon_name(), _slip_views[i]->number_text(),
                         _slip_odds[i]->is_visible() ? _slip_odds[i]->text() : std::string()});
    }
    return cells;
}

std::string EnemyView::block_words() const {
    return format(BLOCK_RULE, format(BLOCK_WORDS, enemy ? enemy->block() : 0));
}

std::string EnemyView::intent_words() const {
    if (!enemy || enemy->intent() == nullptr) {
        return {};
    }
    // intent_words is given a reference, so an empty database stands in when setup got none.
    static const CardDatabase empty;
    return CombatText::intent_words(*enemy->intent(), _db != nullptr ? *_db : empty);
}

// Draws four triangles that hold the art's corners. The right and bottom ones are placed to stand
// out from the art as far as the left one does: with an inset of 6, a side of 14 and art from 10
// to 190, the outset is 4, the left starts at 6 and the right spans 180 to 194.
void EnemyView::draw_corners(engine::Canvas& canvas) const {
    Vec2 corner = enemy_pair("corner_mount");
    float inset = corner.x;
    float side = corner.y;
    Rect2 art = part("art");
    float outset = art.position.x - inset;
    float left = inset;
    float right = art.end().x + outset - side;
    float top = inset;
    float bottom = art.end().y + outset - side;
    Color ink = kit::colour("ink-700");
    canvas.draw_colored_polygon({{left, top}, {left + side, top}, {left, top + side}}, ink);
    canvas.draw_colored_polygon({{right, top}, {right + side, top}, {right + side, top + side}}, ink);
    canvas.draw_colored_polygon({{left, bottom}, {left, bottom + side}, {left + side, bottom + side}}, ink);
    canvas.draw_colored_polygon({{right + side, bottom}, {right + side, bottom + side}, {right, bottom + side}}, ink);
}

void EnemyView::draw_band(engine::Canvas& canvas, Vec2 size) const {
    if (_mourning) {
        Vec2 band = enemy_pair("crape_band");
        float w = band.x;
        float d = band.y;
        // Half the band's width as measured along the plate's edge, which a 45 degree band crosses
        // at a slant. For a width of 10 and a distance of 40 this is about 7.07, so the band meets
        // the top edge from 32.9 to 47.1.
        float h = w / 2.0f * std::sqrt(2.0f);
        canvas.draw_colored_polygon({{d - h, 0}, {d + h, 0}, {0, d + h}, {0, d - h}}, kit::colour("ink-900"));
    }
    if (enemy && enemy->untargetable()) {
        float width = std::max(static_cast<float>(_mount_face->rule_width), kit::rule("dashed"));
        ThemeTokens* tokens = ThemeTokens::shared();
        DashPattern dash = tokens ? tokens->dash_pattern() : DashPattern{};
        // Moved in by half the stroke, because the band clips its contents and would cut off the
        // outer half: a stroke of 2 on a plate 200 wide runs along 1 and 199.
        Rect2 edge{{width / 2.0f, width / 2.0f}, {size.x - width, size.y - width}};
        CardArt::draw_dashes(canvas, corners_of(edge), kit::colour("ink-900"), width, {dash.dash, dash.gap});
    }
}

void EnemyView::draw_marks(engine::Canvas& canvas) const {
    if (_mount == nullptr) {
        return;
    }
    Rect2 mount = _mount->rect();
    Color paper = kit::colour("paper-100");
    float heavy = kit::rule("heavy");
    if (_acting) {
        // Growing by half the stroke more puts its inner edge at the offset: with an offset of 3
        // and a stroke of 4, the ring covers 3 to 7 outside the mount.
        canvas.draw_polyline(corners_of(grown(mount, static_cast<float>(kit::focus_ring().offset) + heavy / 2.0f)),
                             paper, heavy);
    }
    if (_highlighted || _bracketed) {
        float width = kit::measure("player_card/bracket/width");
        float length = kit::measure("player_card/bracket/length");
        // Here half the width is taken off, so the outer edge lies at the offset: an offset of 8
        // with a width of 2 covers 6 to 8.
        Rect2 box = grown(mount, kit::measure("player_card/bracket/offset") - width / 2.0f);
        Vec2 a = box.position;
        Vec2 b = box.end();
        // Two arms for each corner, going round from the top left.
        std::vector<std::pair<Vec2, Vec2>> arms{
            {{a.x, a.y + length}, a}, {a, {a.x + length, a.y}}, {{b.x - length, a.y}, {b.x, a.y}},
            {{b.x, a.y}, {b.x, a.y + length}}, {{b.x, b.y - length}, b}, {b, {b.x - length, b.y}},
            {{a.x + length, b.y}, {a.x, b.y}}, {{a.x, b.y}, {a.x, b.y - length}}};
        for (const auto& [from, to] : arms) {
            canvas.draw_line(from, to, paper, width);
        }
    }
}

}  // namespace quennor
