// The fight screen's table: its pieces, built once in drawing order, laid out from the fight-table geometry
// at every width change, the free-standing slips placed clear of the plates, and the play line drawn.

#include <algorithm>
#include <cmath>

#include "core/cards/card_instance.h"
#include "core/combat/combat_context.h"
#include "core/combat/enemy.h"
#include "core/data/card_database.h"
#include "core/playtest/run_actions.h"
#include "core/story/story_runner.h"
#include "engine/box_container.h"
#include "engine/color_rect.h"
#include "engine/font.h"
#include "engine/label.h"
#include "platform/format.h"
#include "scenes/audio/audio_player.h"
#include "scenes/combat/combat_animator.h"
#include "scenes/combat/combat_screen.h"
#include "scenes/combat/end_turn_button.h"
#include "scenes/combat/enemy_view.h"
#include "scenes/combat/energy_seal.h"
#include "scenes/combat/hand_row.h"
#include "scenes/combat/narration_slip.h"
#include "scenes/combat/paper_slip.h"
#include "scenes/combat/pile_button.h"
#include "scenes/combat/reward_panel.h"
#include "scenes/combat/status_chip.h"
#include "scenes/combat/survey_chain.h"
#include "scenes/combat/survive_box.h"
#include "scenes/combat/turn_ledger.h"
#include "scenes/common/card_art.h"
#include "scenes/common/combat_text.h"
#include "scenes/common/drawn_control.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/player_card_view.h"
#include "scenes/common/stat_plaque.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/tooltip.h"
#include "scenes/common/ui_theme.h"
#include "scenes/investigation/card_detail_panel.h"
#include "scenes/investigation/ending_panel.h"
#include "scenes/common/screen_hold.h"
#include "scenes/investigation/pocket_slot.h"
#include "scenes/investigation/results_panel.h"
#include "scenes/shell/cutscene_player.h"

namespace quennor {

using engine::Rect2;
using engine::Vec2;

namespace {

// The layer covers its whole parent yet ignores the pointer itself, so it can group pieces without
// taking presses meant for what lies beneath.
engine::Control* full_layer(engine::Control& parent, const char* name) {
    auto* layer = parent.make_child<engine::Control>(name);
    layer->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    layer->set_mouse_filter(engine::PointerFilter::IGNORE);
    return layer;
}

// Gives the upright box around four corners in any order: (0,0), (10,2), (8,12) and (-2,10) yield
// position (-2,0) and size (12,12).
Rect2 corners_bounds(const std::array<Vec2, 4>& corners) {
    Vec2 low = corners[0];
    Vec2 high = corners[0];
    for (const Vec2& corner : corners) {
        low = {std::min(low.x, corner.x), std::min(low.y, corner.y)};
        high = {std::max(high.x, corner.x), std::max(high.y, corner.y)};
    }
    return {low, high - low};
}

// Rectangles that only share an edge do not meet, as their intersection has no area.
bool meets(const Rect2& a, const Rect2& b) { return a.intersection(b).has_area(); }

}  // namespace

// ---- Building ----

void CombatScreen::build() {
    set_theme(UiTheme::build());
    add(UiTheme::desk());

    _location_box = full_layer(*this, "Location");
    location_art = _location_box->make_child<CardArt>();
    location_art->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    location_art->set_mouse_filter(engine::PointerFilter::IGNORE);
    location_art->set_window_shape(CardArt::WindowShape::PLATE);
    location_art->window_fill = kit::colour("desk-700");
    location_art->window_rule = kit::colour("sepia-300");
    location_art->window_grid = kit::colour("sepia-300").with_alpha(kit::measure("combat/location_grid_alpha"));
    location_art->grid_step = static_cast<int>(kit::measure("combat/location_grid"));
    // Added after the art, the dim lies over it and fills whatever size the box has at drawing
    // time. The place label is a child of the screen instead of this box.
    auto* dim = _location_box->make_child<DrawnControl>("LocationDim", [](engine::Canvas& canvas, Vec2 size) {
        canvas.draw_rect({{}, size}, kit::colour("desk-900").with_alpha(kit::measure("combat/location_dim_alpha")));
    });
    dim->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    location_label = add(UiTheme::make_styled_label("", "hand", true, true));
    location_label->set_autowrap(false);
    location_label->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
    location_label->set_mouse_filter(engine::PointerFilter::IGNORE);

    build_plaques();

    auto row = std::make_unique<engine::HBoxContainer>();
    row->set_separation(static_cast<int>(kit::spacing("space-2")));
    row->set_mouse_filter(engine::PointerFilter::IGNORE);
    status_row = add(std::move(row));

    pocket_slot = add(PocketSlot::new_combat());
    pass_drops(*pocket_slot);
    pocket_slot->tapped.connect(*this, [this] { on_pocket_tapped(); });
    pocket_slot->details_requested.connect(*this, [this](bool modal) { show_pocket_details(modal); });
    pocket_slot->details_dismissed.connect(*this, [this] { dismiss_hover_details(); });

    enemy_box = full_layer(*this, "Enemies");
    survive_box = make_child<SurviveBox>();
    // Both start hidden, and shown_narration_rects leaves hidden ones out, so they push no slip
    // aside until they are shown.
    survive_box->hide();
    narration_slip = make_child<NarrationSlip>();
    narration_slip->hide();

    build_choice_layer();

    energy_seal = make_child<EnergySeal>();
    energy_seal->set_mouse_filter(engine::PointerFilter::PASS);
    // The text is fetched inside the callback, so the tooltip follows later changes to _words.
    Tooltip::attach(*energy_seal, [this] { return Tooltip::words(words("energy")); });
    energy_caption = add(UiTheme::make_styled_label(std::string(ENERGY_CAPTION), "caption"));
    energy_caption->set_uppercase(true);
    energy_caption->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    energy_caption->add_theme_color_override("font_color", kit::colour("sepia-300"));
    energy_caption->set_mouse_filter(engine::PointerFilter::IGNORE);

    for (std::string_view kind : PILES) {
        auto* button = make_child<PileButton>(std::string(kind));
        // The key is copied into a string of its own because the callbacks keep it; the same key
        // names the tooltip words, the pile to open and the map entry.
        std::string key(kind);
        Tooltip::attach(*button, [this, key] { return Tooltip::words(words(key)); });
        button->pressed.connect(*this, [this, key] { open_pile(key); });
        pass_drops(*button);
        _piles[key] = button;
    }

    end_turn_button = make_child<EndTurnButton>();
    end_turn_button->confirmed.connect(*this, [this] { on_end_turn(); });
    end_turn_button->hold_hint_wanted.connect(*this, [this] { show_message(std::string(EndTurnButton::HOLD_HINT)); });
    pass_drops(*end_turn_button);

    // Each piece that layout_table places is made before this one, and its null check on hand_row
    // stands for the whole table. A new piece placed there has to be built above this line.
    hand_row = make_child<HandRow>();
    hand_row->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    hand_row->set_mouse_filter(engine::PointerFilter::IGNORE);
    hand_row->screen = handle_as<engine::Control>();

    build_pages();
}

void CombatScreen::build_plaques() {
    for (const Plaque& entry : PLAQUES) {
        auto* shown = make_child<StatPlaque>();
        shown->can_be_low = entry.can_be_low;
        std::string key(entry.key);
        Tooltip::attach(*shown, [this, key] { return Tooltip::words(words(key)); });
        pass_drops(*shown);
        // The two maps are mirror images, key to plaque and plaque to key, and must be filled
        // together.
        _plaques[key] = shown;
        _plaque_keys[shown] = key;
    }
}

void CombatScreen::build_choice_layer() {
    _choice_layer = full_layer(*this, "Choice");
    play_line = _choice_layer->make_child<DrawnControl>(
        "PlayLine", [this](engine::Canvas& canvas, Vec2 size) { draw_play_line(canvas, size); });
    // Explicit z-indexes settle the stacking within this layer. For the play label, hint and
    // message they are only starting values: place_play_label and place_slip set them again
    // according to how the piece fits.
    play_line->set_z_index(PLAY_LINE_Z);
    play_line->hide();
    play_label = _choice_layer->make_child<PaperSlip>();
    play_label->set_bare(true);
    play_label->set_icon("icon_arrow_up");
    play_label->set_z_index(PLAY_LABEL_Z);
    float width = kit::measure("combat/hint_width");
    float turn = kit::measure("combat/slip_turn_deg");
    hint_slip = _choice_layer->make_child<PaperSlip>(width, turn);
    hint_slip->set_z_index(SLIP_Z);
    message_slip = _choice_layer->make_child<PaperSlip>(width, turn);
    message_slip->set_z_index(SLIP_Z);
    chain = _choice_layer->make_child<SurveyChain>();
    chain->set_z_index(CHAIN_Z);
    chain->hide();
    ledger = _choice_layer->make_child<TurnLedger>(0.0f, turn);
    ledger->set_z_index(LEDGER_Z);
    ledger_chain = _choice_layer->make_child<SurveyChain>();
    ledger_chain->set_z_index(CHAIN_Z);
    ledger_chain->hide();
    // These pieces can lie over cards and enemies, so none of them may catch the pointer.
    for (engine::Control* piece : std::initializer_list<engine::Control*>{play_line, play_label, hint_slip, message_slip,
                                                                          chain, ledger, ledger_chain}) {
        piece->set_mouse_filter(engine::PointerFilter::IGNORE);
    }
}

void CombatScreen::build_pages() {
    animator = make_child<CombatAnimator>();
    animator->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    animator->finished.connect(*this, [this] { on_animator_finished(); });
    detail_panel = make_child<CardDetailPanel>();
    results_panel = make_child<ResultsPanel>();
    results_panel->action_pressed.connect(*this, [this] { back_to_title(); });
    ending_panel = make_child<EndingPanel>();
    ending_panel->back_pressed.connect(*this, [this] { back_to_title(); });
    reward_panel = make_child<RewardPanel>();
    reward_panel->details_requested.connect(*this, [this](HandCardView* view, bool modal) {
        // The view can be without card data and the screen without a fight; then there is nothing
        // to show and no database to search.
        if (view->data() == nullptr || _combat == nullptr) {
            return;
        }
        const CardDatabase& db = *_combat->context().db();
        // The view knows its card only by plain pointer, while show_card is given a shared one.
        // The database is searched for the entry at the same address, so two cards with equal
        // contents are not confused.
        std::shared_ptr<const CardData> data;
        for (const auto& card : db.get_all()) {
            if (card.get() == view->data()) {
                data = card;
            }
        }
        detail_panel->show_card(data, modal, view->upgraded(), &db);
        detail_panel->show_beside(view->global_rect());
    });
    reward_panel->details_dismissed.connect(*this, [this](HandCardView*) { dismiss_hover_details(); });
    card_tooltip = Tooltip::detached(*this, [this]() -> std::unique_ptr<engine::Control> {
        // The callback has to return a control, so with no hovered view it hands back an empty
        // one.
        if (_tooltip_view == nullptr || _tooltip_view->data() == nullptr) {
            return std::make_unique<engine::Control>();
        }
        return Tooltip::section_view(CombatText::card_keywords(*_tooltip_view->data()),
                                     kit::measure("combat/keyword_tooltip/card_width"),
                                     kit::measure("combat/keyword_tooltip/section_gap"), true);
    });
    // The detail panel takes the reward panel's index and so comes after the results and ending
    // pages. These pages all share OVERLAY_Z, which leaves child order to decide what covers what.
    move_child(detail_panel, reward_panel->index_in_parent());
    // The three answers of the reward page go to the runner as run actions, not as direct calls.
    // Their results are dropped on purpose, and without a runner nothing happens.
    reward_panel->taken.connect(*this, [this](int index) {
        if (_runner) {
            (void)RunActions::apply(_runner.get(), RunActions::reward_take(index));
        }
    });
    reward_panel->skipped.connect(*this, [this] {
        if (_runner) {
            (void)RunActions::apply(_runner.get(), RunActions::reward_skip());
        }
    });
    reward_panel->steadied.connect(*this, [this] {
        if (_runner) {
            (void)RunActions::apply(_runner.get(), RunActions::reward_steady());
        }
    });
    // Made last, so among the pages with the same z-index the cutscene comes after the others in
    // child order.
    _cutscene_player = make_child<CutscenePlayer>();
    _cutscene_player->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    AudioPlayer::cutscenes(_cutscene_player);
    for (engine::Control* page : std::initializer_list<engine::Control*>{
             animator, detail_panel, results_panel, ending_panel, reward_panel, _cutscene_player}) {
        page->set_z_index(OVERLAY_Z);
    }
    // The pages over the table hold it and keep the focus; their first step has it when they show.
    auto kept = [this] { return std::vector<engine::Node*>{_cutscene_player, detail_panel, animator}; };
    ScreenHold::follow(*results_panel, [this] { return results_panel->action_button; }, kept);
    ScreenHold::follow(*ending_panel, [this] { return ending_panel->back_button; }, kept);
    ScreenHold::follow(
        *reward_panel,
        [this]() -> engine::Control* {
            // The first offered card takes the focus, or the skip button when nothing is offered.
            // It is worked out when asked for, as the offered cards change from one reward to the
            // next.
            const auto& offered = reward_panel->offered();
            return offered.empty() ? static_cast<engine::Control*>(reward_panel->skip_button) : offered.front();
        },
        kept);
}

// ---- Laying out ----

void CombatScreen::on_resized() { layout_table(); }

Rect2 CombatScreen::to_table(const Rect2& canvas_rect) const {
    // Table and canvas coordinates differ only by the screen's global position; sizes stay as they
    // are. For a screen at (40,0), canvas point (140,30) is table point (100,30), and to_canvas is
    // the exact reverse.
    return {canvas_rect.position - global_position(), canvas_rect.size};
}

Rect2 CombatScreen::to_canvas(const Rect2& table_rect) const {
    return {table_rect.position + global_position(), table_rect.size};
}

void CombatScreen::layout_table() {
    // Out of the tree the width is not yet the screen's own.
    if (size().x <= 0.0f || hand_row == nullptr || !is_inside_tree()) {
        return;
    }
    // The geometry is made anew on each pass, never adjusted. Until the first pass _layout is
    // empty, which is why the placing methods that can be called from elsewhere test it first.
    _layout.emplace(*ThemeTokens::shared(), size().x, size().y);
    const CombatLayout& layout = *_layout;
    int caption = layout.caption_px;
    _location_box->set_rect(layout.location_rect());
    _choice_layer->set_rect({{}, size()});
    enemy_box->set_rect({{}, size()});
    auto [span_left, span_right] = layout.hand_span();
    play_line->set_rect({{span_left, layout.play_line_y()}, {span_right - span_left, kit::measure("combat/play_line_width")}});
    place_play_label();
    // The layout knows plaques only by number, so their rectangles follow the order of PLAQUES.
    // Each entry needs the plaque that build_plaques made for it, since the pointer is used
    // untested.
    for (std::size_t i = 0; i < PLAQUES.size(); ++i) {
        StatPlaque* shown = plaque(PLAQUES[i].key);
        Rect2 rect = layout.plaque_rect(static_cast<int>(i));
        shown->set_rect(rect);
        shown->set_compact(rect.size.x, caption);
    }
    // Called after the loop, when every plaque has its new width and caption size.
    fit_plaques();
    status_row->set_rect(layout.status_row_rect());
    if (_combat != nullptr) {
        refresh_statuses();
    }
    pocket_slot->set_caption_px(caption);
    pocket_slot->set_rect(layout.pocket_rect());
    energy_seal->set_rect(layout.seal_rect());
    energy_caption->add_theme_font_size_override("font_size", caption);
    energy_caption->set_rect(layout.energy_caption_rect());
    // This order must match PILES, because the loop pairs the two by index; a swapped entry would
    // put a pile in another's place.
    const std::array<Rect2, 3> pile_rects{layout.draw_rect(), layout.discard_rect(), layout.exhaust_rect()};
    for (std::size_t i = 0; i < PILES.size(); ++i) {
        PileButton* button = pile_button(PILES[i]);
        button->set_rect(pile_rects[i]);
        button->set_fit_width(pile_rects[i].size.x);
        button->set_caption_px(caption);
    }
    Rect2 end_turn = layout.end_turn_rect();
    end_turn_button->set_width(end_turn.size.x);
    end_turn_button->set_rect(end_turn);
    Rect2 warning = layout.warning_rect();
    // The warning is placed relative to its button: a warning at x 900 with the button at x 860
    // gets an offset of 40.
    end_turn_button->place_warning(warning.position - end_turn.position, warning.size.x);

    std::vector<bool> small;
    for (EnemyView* plate : _plates) {
        small.push_back(plate->is_small());
    }
    bool right = _combat != nullptr && _combat->win() == Combat::WinCondition::SURVIVE;
    Rects plate_rects = layout.enemy_rects_for(small, right);
    // The loop stops at the shorter list, so a plate for which the layout gave no rectangle keeps
    // its old one.
    for (std::size_t i = 0; i < _plates.size() && i < plate_rects.size(); ++i) {
        _plates[i]->set_rect(plate_rects[i]);
    }
    // From here on the order counts: the label needs the new plate rectangles, and the pattern
    // slips further down avoid the label, the narration and the survive box, so those must be in
    // place first.
    place_location_label(plate_rects);
    // The narration is fitted against the first plate's left edge. With no plates the second bound
    // of the enemy area stands in.
    float enemy_x = !plate_rects.empty() ? plate_rects.front().position.x : layout.enemy_area().second;
    Rect2 narration = layout.narration_rect(enemy_x);
    narration_slip->place(narration.position, narration.size.x);
    Rect2 survive = layout.survive_rect();
    // The caption size is set before the rectangle because the box's height is read from its
    // minimum size, which can depend on the caption.
    survive_box->set_caption_px(caption);
    survive_box->set_rect({survive.position, {survive.size.x, survive_box->combined_minimum_size().y}});
    place_pattern_slips();
    ledger->set_width(layout.ledger_width());
    place_ledger();
    hand_row->layout(false);
    if (_combat != nullptr) {
        refresh_playable();
    }
}

// The label starts in the lower right corner of the location box and moves left past each enemy
// mount in its way, keeping the same inset from mounts as from the box's edge.
void CombatScreen::place_location_label(const Rects& plate_rects) {
    const CombatLayout& layout = *_layout;
    Rect2 box = layout.location_rect();
    float inset = kit::measure("combat/location_label_inset");
    float height = location_label->combined_minimum_size().y;
    auto font = location_label->sized_font();
    // The width is measured from the text and rounded up, so a fraction of a pixel can't cut it
    // short. Without a font it is 0.
    float width = std::ceil(font ? font->string_width(location_label->text()) : 0.0f);
    float top = box.end().y - inset - height;
    float right = box.end().x - inset;
    Rect2 mount_shape = kit::rect("combat/enemy/mount");
    // Plates are taken from last to first because the label only ever moves left. For plates
    // listed from left to right, a mount already passed can't be met again.
    for (auto it = plate_rects.rbegin(); it != plate_rects.rend(); ++it) {
        Rect2 mount{it->position + mount_shape.position, mount_shape.size};
        // The mount is grown by slightly less than the inset, so a label standing exactly one
        // inset away is not pushed again by rounding. With an inset of 10, a mount at x 900 moves
        // the label's right edge to 890.
        if (meets({{right - width, top}, {width, height}}, mount.grown(inset - 0.5f))) {
            right = mount.position.x - inset;
        }
    }
    float left = right - width;
    // With no text, or when the shifts carry it past the start of the enemy area, the label is
    // hidden. The rectangle is still set, held inside the box, and place_pattern_slips then
    // ignores it.
    location_label->set_visible(!location_label->text().empty() && left >= layout.enemy_area().first);
    location_label->set_rect({{std::max(left, box.position.x), top}, {width, height}});
}

// Table coordinates, one entry for every plate, hidden ones included: place_pattern_slips uses the
// same index for a plate and its mount, so none may be left out.
CombatScreen::Rects CombatScreen::mount_rects() const {
    Rects mounts;
    for (EnemyView* plate : _plates) {
        mounts.push_back({plate->position() + plate->mount_place().position, plate->mount_place().size});
    }
    return mounts;
}

CombatScreen::Rects CombatScreen::shown_narration_rects() const {
    Rects shown;
    if (survive_box->is_visible()) {
        shown.push_back(survive_box->rect());
    }
    if (narration_slip->is_visible()) {
        // The narration slip is drawn at a slight turn and reaches beyond its plain rectangle, so
        // the bounds of the turned paper are used. The survive box above is taken as it is.
        shown.push_back(CombatLayout::drawn_bounds(narration_slip->rect(), kit::measure("combat/narration_turn_deg")));
    }
    return shown;
}

void CombatScreen::place_slip(PaperSlip& slip, EnemyView* anchor) {
    if (!_layout) {
        return;
    }
    Rects clear = mount_rects();
    // Without an anchor the target stays an empty rectangle, and the layout places the slip with
    // no enemy to refer to.
    Rect2 target;
    if (anchor != nullptr) {
        target = {anchor->position() + anchor->mount_place().position, anchor->mount_place().size};
    }
    for (const Rect2& rect : shown_narration_rects()) {
        clear.push_back(rect);
    }
    for (EnemyView* plate : _plates) {
        if (plate->pattern_visible()) {
            // A pattern slip reports its place on the canvas, so it is brought into table
            // coordinates before it joins the mounts and narration.
            clear.push_back(to_table(plate->pattern_slip().global_rect()));
        }
    }
    CombatLayout::SlipPlace place = _layout->slip_position(slip.slip_size(), slip.turn(), target, clear, lifted_rects());
    slip.place(place.position);
    // The result is kept for slip_fits. A slip that found no free place is raised one step above
    // the lifted cards, so that it covers them and not the other way round.
    _slip_fits[&slip] = place.fits;
    slip.set_z_index(place.fits ? SLIP_Z : CombatLayout::LIFTED_Z + 1);
}

bool CombatScreen::slip_fits(const PaperSlip* slip) const {
    auto found = _slip_fits.find(slip);
    // A slip that was never placed counts as fitting.
    return found == _slip_fits.end() || found->second;
}

void CombatScreen::place_pattern_slips() {
    if (!_layout) {
        return;
    }
    Rects mounts = mount_rects();
    Rects avoid = shown_narration_rects();
    // The label's visibility is only right once place_location_label has run, so layout_table
    // calls that first.
    if (location_label->is_visible()) {
        avoid.push_back(location_label->rect());
    }
    for (std::size_t i = 0; i < _plates.size(); ++i) {
        EnemyView* plate = _plates[i];
        if (!plate->pattern_visible()) {
            continue;
        }
        CombatLayout::SlipPlace place = _layout->pattern_slip_position(
            plate->pattern_slip_size(), kit::measure("combat/slip_turn_deg"), mounts[i], mounts, avoid);
        // The place comes in table coordinates but the plate wants it relative to itself: a slip
        // at x 500 on a plate at x 420 is handed over as 80.
        if (place.fits) {
            plate->place_pattern_slip(place.position - plate->position());
        } else {
            // With no free place the plate gets no position at all, only the z-index that lifts
            // its slip over the hand.
            plate->place_pattern_slip(std::nullopt, CombatLayout::OVER_HAND_Z);
        }
    }
}

void CombatScreen::place_play_label() {
    if (!_layout || play_label->text().empty()) {
        return;
    }
    // The label is measured in each of its forms before one is chosen. Bare, chip and width are
    // reset first, because a value left from an earlier placing would falsify the natural sizes.
    play_label->set_bare(false);
    play_label->set_chip(false);
    play_label->set_width(0.0f);
    Vec2 paper = play_label->slip_size();
    play_label->set_bare(true);
    Vec2 bare = play_label->slip_size();
    Vec2 chip = play_label->chip_size();
    // The layout may try several widths through the callback, and each try changes the label
    // itself. The chosen form and width therefore have to be set again afterwards.
    CombatLayout::LabelPlace place = _layout->play_label_position(
        bare, mount_rects(),
        [this](float width) {
            play_label->set_width(width);
            return play_label->slip_size();
        },
        paper, chip);
    play_label->set_bare(place.bare);
    play_label->set_chip(place.chip);
    play_label->set_width(place.width);
    // A bare label keeps its usual depth; in a form with a ground of its own it goes over the
    // hand.
    play_label->set_z_index(place.bare ? PLAY_LABEL_Z : CombatLayout::OVER_HAND_Z);
    play_label->place(place.position);
}

CombatScreen::Rects CombatScreen::lifted_rects() const {
    Rects lifted;
    if (!_layout) {
        return lifted;
    }
    std::vector<int> indices;
    // Only selected cards count as lifted. Their indices are gathered first because the pose below
    // depends on whether exactly one card is selected.
    for (std::size_t i = 0; i < _views.size(); ++i) {
        if (_views[i]->selected()) {
            indices.push_back(static_cast<int>(i));
        }
    }
    Vec2 card = PlayerCardView::card_size();
    auto count = static_cast<int>(_views.size());
    for (int index : indices) {
        CombatLayout::CardPose pose = _layout->card_pose(index, count, indices.size() == 1);
        // The lift is subtracted since y grows downwards on the canvas.
        Vec2 top_left{pose.position.x, pose.position.y - static_cast<float>(_views[static_cast<std::size_t>(index)]->lift())};
        // The card turns about the middle of its lower edge, so its top swings furthest. A card
        // 100 wide and 140 high has its pivot 50 to the right of and 140 below its top left
        // corner.
        Vec2 pivot{top_left.x + card.x / 2.0f, top_left.y + card.y};
        float radians = pose.rotation_deg * 3.14159265f / 180.0f;
        float c = std::cos(radians);
        float s = std::sin(radians);
        std::array<Vec2, 4> corners{top_left, top_left + Vec2{card.x, 0}, top_left + card, top_left + Vec2{0, card.y}};
        for (Vec2& corner : corners) {
            Vec2 d = corner - pivot;
            // A plain rotation of the corner's offset from the pivot: turned by 90 degrees, the
            // top left offset (-50,-140) becomes (140,-50).
            corner = pivot + Vec2{d.x * c - d.y * s, d.x * s + d.y * c};
        }
        lifted.push_back(corners_bounds(corners));
    }
    return lifted;
}

// ---- The play line ----

CombatScreen::LineMarks CombatScreen::play_line_marks(Vec2 from, Vec2 to) {
    LineMarks marks;
    Vec2 delta = to - from;
    float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    // A line without length gets a direction to the right, which avoids dividing by zero. The
    // loops below then add no marks.
    Vec2 along = length > 0.0f ? Vec2{delta.x / length, delta.y / length} : Vec2{1.0f, 0.0f};
    Vec2 across{-along.y, along.x};
    Vec2 dash = kit::pair("play_line/dash");
    if (dash.x > 0.0f) {
        // One step is a dash plus its gap, and the last dash is cut at the line's end: with a dash
        // of 12, a gap of 6 and a length of 40 the dashes run 0 to 12, 18 to 30 and 36 to 40.
        for (float at = 0.0f; at < length; at += dash.x + dash.y) {
            marks.dashes.emplace_back(from + along * at, from + along * std::min(at + dash.x, length));
        }
    }
    float tick = kit::measure("play_line/tick");
    float half = kit::measure("play_line/tick_half");
    // A tick distance of zero would keep the loop from ever advancing, so it means no ticks. They
    // start one step in and stop before the end: a distance of 25 on a length of 100 gives 25, 50
    // and 75.
    if (tick > 0.0f) {
        for (float at = tick; at < length; at += tick) {
            Vec2 point = from + along * at;
            marks.ticks.emplace_back(point - across * half, point + across * half);
        }
    }
    float spacing = kit::measure("play_line/chevron");
    Vec2 chevron = kit::pair("play_line/chevron_size");
    if (spacing > 0.0f) {
        for (float at = spacing; at < length; at += spacing) {
            // For a line drawn to the right, "across" points down, so subtracting it puts the
            // chevron above the line with its tip upwards. A size of (8,5) at x 60 has its feet at
            // x 56 and 64 and its tip 5 higher at 60.
            Vec2 base = from + along * at - across * PLAY_CHEVRON_FOOT;
            marks.chevrons.push_back({base - along * (chevron.x / 2.0f), base - across * chevron.y,
                                      base + along * (chevron.x / 2.0f)});
        }
    }
    return marks;
}

void CombatScreen::draw_play_line(engine::Canvas& canvas, Vec2 size) const {
    // The strokes run along the middle of the control's height. The wide under-stroke is drawn
    // first so that dashes, ticks and chevrons lie on top of it.
    Vec2 from{0.0f, size.y / 2.0f};
    Vec2 to{size.x, size.y / 2.0f};
    engine::Color under = kit::colour_at("play_line/under_colour").with_alpha(kit::measure("play_line/under_alpha"));
    canvas.draw_line(from, to, under, kit::measure("play_line/under_width"));
    LineMarks marks = play_line_marks(from, to);
    engine::Color ink = kit::colour_at("play_line/colour");
    float width = kit::measure("play_line/width");
    for (const auto& [a, b] : marks.dashes) {
        canvas.draw_line(a, b, ink, width);
    }
    float tick_width = kit::measure("play_line/tick_width");
    for (const auto& [a, b] : marks.ticks) {
        canvas.draw_line(a, b, ink, tick_width);
    }
    engine::Color chevron = ink.with_alpha(kit::measure("play_line/chevron_alpha"));
    float chevron_width = kit::measure("play_line/chevron_width");
    for (const auto& points : marks.chevrons) {
        canvas.draw_polyline({points[0], points[1], points[2]}, chevron, chevron_width);
    }
}

// ---- Look-ups ----

StatPlaque* CombatScreen::plaque(std::string_view key) const {
    // An unknown key gives null, which tip_keep tests for. The key is looked up as a string view,
    // so the map has to accept that without a string being built.
    auto found = _plaques.find(key);
    return found != _plaques.end() ? found->second : nullptr;
}

PileButton* CombatScreen::pile_button(std::string_view kind) const {
    auto found = _piles.find(kind);
    return found != _piles.end() ? found->second : nullptr;
}

std::string CombatScreen::words(std::string_view key) const {
    // A missing entry gives an empty string, so a tooltip can ask for any key before its words are
    // filled in.
    auto found = _words.find(key);
    return found != _words.end() ? found->second : std::string();
}

}  // namespace quennor
