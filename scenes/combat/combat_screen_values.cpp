// What the fight screen shows of the fight's values: the plaques and their words, the energy seal, the
// player's status chips fitted to their row, the location behind the enemies, the survive box and the
// narration slip, the details of a plate or of the Pocket item, and a hand card's keyword tooltip.

#include <algorithm>

#include "core/cards/card_instance.h"
#include "core/combat/combat_context.h"
#include "core/combat/enemy.h"
#include "core/combat/status_set.h"
#include "core/data/card_database.h"
#include "core/data/game_data.h"
#include "core/data/location_card_data.h"
#include "core/data/location_database.h"
#include "core/data/location_deck_data.h"
#include "core/investigation/investigation_scene_state.h"
#include "core/run_state.h"
#include "core/story/story_runner.h"
#include "engine/box_container.h"
#include "engine/label.h"
#include "engine/scene_tree.h"
#include "engine/tween.h"
#include "platform/format.h"
#include "scenes/combat/combat_screen.h"
#include "scenes/combat/enemy_view.h"
#include "scenes/combat/energy_seal.h"
#include "scenes/combat/hand_row.h"
#include "scenes/combat/narration_slip.h"
#include "scenes/combat/status_chip.h"
#include "scenes/combat/survive_box.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/card_art.h"
#include "scenes/common/combat_text.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/stat_plaque.h"
#include "scenes/common/tooltip.h"
#include "scenes/investigation/card_detail_panel.h"
#include "scenes/investigation/location_card_text.h"
#include "scenes/investigation/pocket_slot.h"

namespace quennor {

using engine::Rect2;
using engine::Vec2;

// ---- Values ----

void CombatScreen::refresh_values() {
    if (_combat == nullptr) {
        return;
    }
    const CombatContext& context = _combat->context();
    const RunState& run = context.run();
    // The seal gets the run's energy per turn beside the current energy, while the words name the
    // current energy alone.
    int per_turn = run.balance().energy_per_turn;
    energy_seal->show_energy(context.energy(), per_turn);
    _words["energy"] = format(ENERGY_WORDS, context.energy());
    show_stat("clues", run.clues(), StatPlaque::NO_MAXIMUM, false);
    show_stat("health", run.health(), run.max_health(), run.is_health_low());
    show_stat("sanity", run.sanity(), run.max_sanity(), run.is_sanity_low());
    plaque("sanity")->show_track(run.madness_threshold_percents(), run.madness_cards());
    show_stat("block", context.block(), StatPlaque::NO_MAXIMUM, false);
    show_stat("resolve", context.resolve(), StatPlaque::NO_MAXIMUM, false);
    refresh_statuses();
    // Zero or less means the fight has no turn limit, and the plaque shows a bare turn count.
    // Otherwise the limit serves as the maximum, and the words come from TURN_OF in place of the
    // usual "3/8" form.
    int survive = _combat->survive_turns();
    if (survive > 0) {
        show_stat("turn", _combat->turn(), survive, false, format(TURN_OF, _combat->turn(), survive));
    } else {
        show_stat("turn", _combat->turn(), StatPlaque::NO_MAXIMUM, false);
    }
    refresh_playable();
}

// Updates one plaque and the words kept for it under the same key. The key needs both a live
// plaque and an entry in PLAQUES; if either is missing, neither the plaque nor its words change.
void CombatScreen::show_stat(std::string_view key, int value, int maximum, bool low, const std::string& given) {
    StatPlaque* shown = plaque(key);
    const Plaque* entry = nullptr;
    for (const Plaque& each : PLAQUES) {
        if (each.key == key) {
            entry = &each;
        }
    }
    if (shown == nullptr || entry == nullptr) {
        return;
    }
    shown->show_stat(value, maximum, std::string(entry->caption), std::string(entry->icon), low);
    // Refitted on every change, because a longer number on one plaque can force a smaller step on
    // all of them.
    fit_plaques();
    std::string caption(entry->caption);
    // Given words win. Otherwise a value of 42 reads as the caption and "42" without a maximum, or
    // "42/60" with one.
    if (!given.empty()) {
        _words[std::string(key)] = given;
    } else if (maximum == StatPlaque::NO_MAXIMUM) {
        _words[std::string(key)] = format("%s %d", caption, value);
    } else {
        _words[std::string(key)] = format("%s %d/%d", caption, value, maximum);
    }
}

// Works in two passes so that the plaques shrink together: the first finds the furthest step any
// compact plaque needs, the second sets it as the floor for every plaque. If one needs a further
// step and the rest need none, all get that step. Taking the maximum relies on Fit listing its
// steps in order.
void CombatScreen::fit_plaques() {
    StatPlaque::Fit step = StatPlaque::Fit::NONE;
    for (const auto& [key, shown] : _plaques) {
        if (shown->is_compact()) {
            step = std::max(step, shown->fit_step_needed());
        }
    }
    for (const auto& [key, shown] : _plaques) {
        shown->set_fit_floor(step);
    }
}

// Fits the chips to their row in three stages: all with names, all without names, then as many as
// fit with the rest folded into one last chip. Chips are kept and reused between calls, so the
// pool grows to the largest number of statuses seen and the spare ones are hidden at the end.
void CombatScreen::refresh_statuses() {
    if (_combat == nullptr) {
        return;
    }
    const StatusSet& statuses = _combat->context().statuses();
    std::vector<std::string> ids = statuses.ids();
    while (_chips.size() < ids.size()) {
        _chips.push_back(status_row->make_child<StatusChip>());
    }
    if (_more_chip == nullptr) {
        _more_chip = status_row->make_child<StatusChip>();
        _more_chip->hide();
    }
    // New chips are added at the end of the row, so the collecting chip has to be moved behind
    // them each time.
    status_row->move_child(_more_chip, status_row->child_count() - 1);
    // Without a layout the room is -1, which turns the fitting off: every chip is shown with its
    // name. A caption of 0 likewise leaves the chips' text size alone.
    float room = _layout ? _layout->status_row_rect().size.x : -1.0f;
    float spacing = kit::spacing("space-2");
    int caption = _layout ? _layout->caption_px : 0;
    // The width of the first chips, plus the collecting chip if asked for, plus the gaps between
    // them. Three chips of 40 with a spacing of 8 need 120 + 16 = 136.
    auto needed = [&](std::size_t count, bool with_more) {
        float sum = 0.0f;
        std::size_t pieces = 0;
        for (std::size_t i = 0; i < count; ++i) {
            sum += _chips[i]->combined_minimum_size().x;
            ++pieces;
        }
        if (with_more) {
            sum += _more_chip->combined_minimum_size().x;
            ++pieces;
        }
        // The check for zero pieces matters because the count is unsigned, and 0 - 1 would wrap to
        // a huge number of gaps.
        return sum + spacing * static_cast<float>(pieces > 0 ? pieces - 1 : 0);
    };
    auto show_all = [&](bool with_name) {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            _chips[i]->show_status(ids[i], statuses.stacks(ids[i]), false, with_name);
            if (caption > 0) {
                _chips[i]->set_caption_px(caption);
            }
        }
    };
    show_all(true);
    std::size_t count = ids.size();
    bool more = false;
    if (room >= 0.0f && needed(ids.size(), false) > room) {
        show_all(false);
        if (needed(ids.size(), false) > room) {
            more = true;
            count = 0;
            // Tries one chip fewer each time: with five statuses it tests 4, 3, 2, 1 and 0 shown.
            // The decrement sits in the condition so that the unsigned counter can reach 0 and
            // still end the loop.
            for (std::size_t shown = ids.size(); shown-- > 0;) {
                std::vector<StatusChip::Hidden> hidden;
                for (std::size_t i = shown; i < ids.size(); ++i) {
                    hidden.push_back({ids[i], statuses.stacks(ids[i])});
                }
                // The collecting chip is refilled before each measurement, because its own width
                // counts towards the row and may change with what it hides.
                _more_chip->show_more(hidden);
                if (caption > 0) {
                    _more_chip->set_caption_px(caption);
                }
                if (needed(shown, true) <= room) {
                    count = shown;
                    break;
                }
            }
            // Nothing fits beside the collecting chip, so it takes every status, even when it is
            // itself wider than the row.
            if (count == 0) {
                std::vector<StatusChip::Hidden> hidden;
                for (const std::string& id : ids) {
                    hidden.push_back({id, statuses.stacks(id)});
                }
                _more_chip->show_more(hidden);
            }
        }
    }
    for (std::size_t i = 0; i < _chips.size(); ++i) {
        bool shown = i < count;
        // An open tooltip is closed before its chip is hidden, so that it doesn't stay up for a
        // chip that is no longer there. This also covers chips left over from an earlier, longer
        // list.
        if (!shown && _chips[i]->tooltip != nullptr && _chips[i]->tooltip->is_open()) {
            _chips[i]->tooltip->close();
        }
        _chips[i]->set_visible(shown);
    }
    if (!more && _more_chip->tooltip != nullptr && _more_chip->tooltip->is_open()) {
        _more_chip->tooltip->close();
    }
    _more_chip->set_visible(more);
}

// ---- The location and the narration ----

void CombatScreen::refresh_location() {
    std::shared_ptr<const LocationDeckData> deck;
    // Any missing link, from the runner to the location database, leaves the deck null, and the
    // picture and the label are then emptied.
    if (_runner && _runner->scene() != nullptr && _data && _data->locations) {
        deck = _data->locations->get_deck(_runner->scene()->location_id());
    }
    // A stand-in picture is a framed card window with the place's name on it: behind the plates it would
    // show as a stray frame and letters, so the band keeps its drawing paper (its label names the place).
    location_art->set_art_id(deck && !CardArt::is_placeholder(deck->art_id) ? deck->art_id : "");
    location_label->set_text(deck ? deck->name : "");
    // Has to follow set_art_id: the ink depends on whether a picture is now behind the label or
    // the bare desk.
    location_label->add_theme_color_override("font_color", location_art->has_image()
                                                               ? kit::colour_at("combat/location_label_ink")
                                                               : kit::semantic("text.on-desk-secondary"));
}

void CombatScreen::refresh_narration() {
    if (_combat == nullptr) {
        return;
    }
    int survive = _combat->survive_turns();
    survive_box->set_visible(survive > 0);
    if (survive > 0) {
        survive_box->show_turns(_combat->turn(), survive);
    }
    const LocationHorrorData* horror = fought_horror();
    // A horror's turn lines are used in a survive fight alone, and they take precedence over a
    // journal text. With neither, the slip is hidden and emptied.
    bool turn_lines = _combat->win() == Combat::WinCondition::SURVIVE && horror != nullptr && !horror->turn_lines.empty();
    if (!turn_lines && !_journal.empty()) {
        narration_slip->reserve({_journal});
        narration_slip->show_line(_journal);
        narration_slip->show();
    } else if (turn_lines) {
        // The slip is told of all the turn lines before it shows the current one, so its reserved
        // space doesn't depend on which turn it is.
        narration_slip->reserve(horror->turn_lines);
        narration_slip->show_line(horror->turn_line(_combat->turn()));
        narration_slip->show();
    } else {
        narration_slip->hide();
        narration_slip->reserve({});
        narration_slip->show_line("");
    }
    if (_layout) {
        // The slip is placed by the first enemy plate, or by the second value of the enemy area
        // while there are no plates. It is placed even when hidden.
        float enemy_x = !_plates.empty() ? _plates.front()->position().x : _layout->enemy_area().second;
        Rect2 narration = _layout->narration_rect(enemy_x);
        narration_slip->place(narration.position, narration.size.x);
    }
}

void CombatScreen::show_journal(const std::string& text) {
    const LocationHorrorData* horror = fought_horror();
    // The same condition as in refresh_narration: where turn lines own the slip, the journal text
    // is refused and not stored, so it can't surface later.
    if (_combat != nullptr && _combat->win() == Combat::WinCondition::SURVIVE && horror != nullptr &&
        !horror->turn_lines.empty()) {
        return;
    }
    // A fade still running would end in clear_journal and wipe the new text, so it is stopped
    // first.
    if (_journal_fade) {
        _journal_fade->kill();
        _journal_fade.reset();
    }
    _journal = text;
    // A stopped fade can leave the slip half transparent; full opacity is restored before the new
    // text is shown.
    narration_slip->set_modulate(engine::Color::white());
    refresh_narration();
}

void CombatScreen::dismiss_journal() {
    if (_journal.empty()) {
        return;
    }
    // Dismissing again during a fade replaces that fade, so two never run on the slip at once.
    if (_journal_fade) {
        _journal_fade->kill();
        _journal_fade.reset();
    }
    // With reduced motion, or when the screen is hidden or outside the tree, there is no fade to
    // watch or no tree to run it, and the text goes at once.
    if (AccentMaterial::reduced_motion || !is_visible_in_tree() || tree() == nullptr) {
        clear_journal();
        return;
    }
    _journal_fade = tree()->create_tween();
    _journal_fade->bind_node(this);
    NarrationSlip* slip = narration_slip;
    // Takes the slip's opacity to 0 over 0.3 seconds. _journal keeps its text until the callback
    // below, so a refresh during the fade still shows the same line.
    _journal_fade->tween_property<float>(
        slip, [slip] { return slip->modulate().a; },
        [slip](float alpha) { slip->set_modulate(engine::Color::white().with_alpha(alpha)); }, 0.0f, 0.3);
    _journal_fade->tween_callback([this] { clear_journal(); }, this);
}

void CombatScreen::clear_journal() {
    _journal_fade.reset();
    _journal.clear();
    // The fade ended at opacity 0. Without this reset the next text would be shown on an invisible
    // slip.
    narration_slip->set_modulate(engine::Color::white());
    refresh_narration();
}

// ---- Details ----

void CombatScreen::show_enemy_details(EnemyView* plate, bool modal) {
    // The details are built line by line from the live enemy, so the panel shows the state at the
    // moment it opens. Health is always listed; the other lines appear when they apply.
    if (plate == nullptr || !plate->enemy || _combat == nullptr) {
        return;
    }
    const Enemy& enemy = *plate->enemy;
    const CardDatabase& db = *_combat->context().db();
    std::vector<std::string> lines;
    if (!enemy.data().text.empty()) {
        lines.push_back(enemy.data().text);
    }
    lines.push_back(format(HEALTH_LINE, enemy.health(), enemy.max_health()));
    if (enemy.block() > 0) {
        lines.push_back(format(BLOCK_LINE, enemy.block()));
    }
    std::string statuses = plate->statuses_text();
    if (!statuses.empty()) {
        lines.push_back(statuses);
    }
    if (enemy.heat() > 0) {
        lines.push_back(CombatText::heat_rule(enemy));
    }
    if (enemy.intent() != nullptr) {
        lines.push_back(format(NEXT_LINE, CombatText::intent_words(*enemy.intent(), db)));
    }
    // The pattern is listed once the fight is prepared and while the enemy lives, and an empty one
    // adds no blank line.
    if (_combat->prepared() && !enemy.is_dead()) {
        std::string pattern = CombatText::pattern_words(enemy, db);
        if (!pattern.empty()) {
            lines.push_back(pattern);
        }
    }
    if (enemy.untargetable()) {
        lines.emplace_back(UNTARGETABLE_LINE);
    }
    if (plate->enemy == _combat->key_enemy()) {
        lines.push_back(format("%s. %s", CombatText::KEY_WORD, CombatText::KEY_RULE));
    }
    std::string body;
    for (const std::string& line : lines) {
        // The break goes before every line but the first, so the text has no empty line at either
        // end.
        body += (body.empty() ? "" : "\n") + line;
    }
    detail_panel->show_details(enemy.data().name, std::string(ENEMY_TYPE), body, "", modal);
    detail_panel->show_beside(plate->global_rect());
}

void CombatScreen::show_pocket_details(bool modal) {
    // An empty pocket opens nothing and leaves a panel that is already open as it is.
    if (_combat == nullptr || !_combat->context().run().pocket()) {
        return;
    }
    const auto& item = _combat->context().run().pocket();
    detail_panel->show_details(item->name, std::string(ITEM_TYPE),
                               LocationCardText::details(*item, *_combat->context().db()), "", modal);
    detail_panel->show_beside(pocket_slot->global_rect());
}

void CombatScreen::open_card_tooltip(HandCardView* view) {
    // Comes before the view is stored, because dismiss_hover_details sets _tooltip_view to null.
    dismiss_hover_details();
    _tooltip_view = view;
    engine::NodeHandle<HandCardView> handle = view->handle_as<HandCardView>();
    // The placement is worked out once the tooltip's size is known. The callback holds a handle
    // and not the bare pointer, since the card may be gone by then; in that case it returns the
    // default placement.
    card_tooltip->open_placed([this, handle](Vec2 tooltip_size) {
        Tooltip::Placement placement;
        if (!handle) {
            return placement;
        }
        if (!_layout) {
            placement.position = handle->global_position();
            return placement;
        }
        // Uses the bounds the hand row is moving the card towards, so the tooltip doesn't depend
        // on a card still in motion. The layout works in table coordinates, hence the conversion
        // here and the screen's position added back below.
        Rect2 card = to_table(hand_row->target_bounds(*handle.get()));
        placement = _layout->card_tooltip_position(card, tooltip_size);
        placement.position = placement.position + global_position();
        return placement;
    });
}

void CombatScreen::close_card_tooltip(HandCardView* view) {
    // Only the card that opened the tooltip may close it. If the pointer moves from one card to
    // the next and the second opens first, the late close from the first is ignored.
    if (view == nullptr || view != _tooltip_view) {
        return;
    }
    card_tooltip->close();
    _tooltip_view = nullptr;
}

void CombatScreen::dismiss_hover_details() {
    // A modal panel was opened on purpose and stays; a hover panel and the card tooltip both go.
    if (detail_panel->is_visible() && !detail_panel->modal()) {
        detail_panel->dismiss();
    }
    if (card_tooltip->is_open()) {
        card_tooltip->close();
    }
    _tooltip_view = nullptr;
}

}  // namespace quennor
