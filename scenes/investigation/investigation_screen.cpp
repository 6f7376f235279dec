/*
 * Runs the screen on which a location is investigated: a StoryRunner holds the run and its current
 * scene, and the code here draws both and turns taps and keys into run actions. start_story,
 * start_scene and resume meet in show_runner_, which builds the controls when needed, listens to
 * the run's signals and shows the scene or the view without one. From then on input changes the
 * selection, refresh rebuilds row, Pocket and action bar from the scene, and a chosen step goes
 * through perform, which applies it, saves and refreshes. Selection and target choice are shared
 * state that refresh checks against the current row before drawing.
 */
#include "scenes/investigation/investigation_screen.h"

#include <algorithm>

#include "core/data/card_database.h"
#include "core/data/game_data.h"
#include "core/data/investigator_database.h"
#include "core/data/location_database.h"
#include "core/data/madness_investigation_database.h"
#include "core/data/story_database.h"
#include "core/expedition/expedition_data.h"
#include "core/investigation/investigation_scene_state.h"
#include "core/investigation/leave_cost.h"
#include "core/investigation/pocket_use_resolver.h"
#include "core/playtest/run_actions.h"
#include "engine/input_map.h"
#include "engine/scene_tree.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/key_focus.h"
#include "core/run_state.h"
#include "core/story/story_runner.h"
#include "engine/box_container.h"
#include "engine/flow_container.h"
#include "engine/label.h"
#include "engine/timer.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/os.h"
#include "platform/write_error.h"
#include "scenes/audio/audio_player.h"
#include "scenes/combat/combat_animator.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/hud.h"
#include "scenes/common/palette.h"
#include "scenes/common/reserved_slot.h"
#include "scenes/common/theme_builder.h"
#include "scenes/common/tooltip.h"
#include "scenes/common/ui_theme.h"
#include "scenes/investigation/card_detail_panel.h"
#include "scenes/investigation/location_card_text.h"
#include "scenes/investigation/location_card_view.h"
#include "scenes/investigation/pocket_slot.h"
#include "scenes/investigation/results_panel.h"

namespace quennor {

using Trigger = StoryCutsceneData::Trigger;

// The colour channels stay at full white, so a control tinted with this keeps its own colours and
// loses only opacity. Action buttons that carry a refusal reason are dimmed with it as well.
engine::Color InvestigationScreen::LEAVE_DIMMED() {
    return engine::Color(1.0f, 1.0f, 1.0f, Palette::DIMMED_ALPHA);
}

std::int64_t InvestigationScreen::new_seed() {
    // Wall-clock milliseconds are mixed with the tick counter, so two seeds taken within one
    // millisecond can still differ. The mask keeps the low 31 bits, giving 0 to 2147483647;
    // start_story and start_scene read a negative seed as a request for a new one, so a generated
    // seed must not be negative.
    auto millis = static_cast<std::int64_t>(os::unix_time() * 1000.0);
    return (millis ^ os::ticks_usec()) & 0x7FFFFFFF;
}

std::vector<std::string> InvestigationScreen::events_of(const RunState* run) {
    return run ? run->story_events() : std::vector<std::string>{};
}

void InvestigationScreen::add_run_plaques(Hud& hud, const std::vector<std::string>& keys) {
    // The walk follows RUN_PLAQUES and not the caller's keys. Plaques therefore appear in the
    // table's order however the keys are listed, a repeated key adds no second plaque, and a key
    // absent from the table is ignored.
    for (const auto& plaque : RUN_PLAQUES) {
        if (std::find(keys.begin(), keys.end(), plaque.key) != keys.end()) {
            hud.add_stat(plaque.key, plaque.caption, plaque.icon, plaque.can_be_low);
        }
    }
}

void InvestigationScreen::show_run_plaques(Hud& hud, const RunState& run) {
    // A Hud may have been given just some of the plaques by add_run_plaques, so each stat is asked
    // for before it is written.
    if (hud.has_stat("health"))
        hud.show_stat("health", run.health(), run.max_health(), run.is_health_low());
    if (hud.has_stat("sanity"))
        hud.show_stat("sanity", run.sanity(), run.max_sanity(), run.is_sanity_low());
    if (hud.has_stat("clues"))
        hud.show_stat("clues", run.clues());
    if (hud.has_stat("curiosity"))
        hud.show_stat("curiosity", run.curiosity());
}

// Joins up to three sentences: the strikes, the clues left behind and the end of the run. An empty
// result means there is nothing to warn about, and press_leave relies on that to go ahead without
// asking for a second press.
std::string InvestigationScreen::leave_warning(const LeaveCost& cost) {
    std::vector<std::string> parts;
    if (!cost.strikes.empty()) {
        // Names counted in order of first appearance.
        std::vector<std::pair<std::string, int>> counted;
        for (const auto& card : cost.strikes) {
            auto found = std::find_if(counted.begin(), counted.end(),
                                      [&card](const auto& entry) { return entry.first == card->name; });
            if (found == counted.end()) {
                counted.emplace_back(card->name, 1);
            } else {
                ++found->second;
            }
        }
        std::string names;
        // Cards with the same name are folded into one entry. Strikes by Ghoul, Rat and Ghoul give
        // "Ghoul ×2, Rat", while a name counted once is written without a number.
        for (const auto& [name, count] : counted) {
            names += (names.empty() ? "" : ", ") + (count > 1 ? format("%s ×%d", name, count) : name);
        }
        LocationCostData total;
        total.health = cost.total_health();
        total.sanity = cost.total_sanity();
        // The verb follows the number of strikes, not of names: two Ghouls make the single entry
        // "Ghoul ×2" but still take "strike". The loss in brackets is the sum over the whole
        // leave, not per card.
        parts.push_back(format("%s %s (%s).", names, cost.strikes.size() == 1 ? "strikes" : "strike",
                               LocationCardText::loss(total)));
    }
    if (cost.forfeited_clues > 0) {
        parts.push_back(format("%s left behind.", LocationCardText::clues(cost.forfeited_clues)));
    }
    if (cost.ends_run) {
        parts.emplace_back(LEAVE_ENDS_RUN_TEXT);
    }
    if (parts.empty()) {
        return "";
    }
    std::string warning = "Leaving now:";
    for (const auto& part : parts) {
        warning += " " + part;
    }
    return warning;
}

// Null in two cases: before a runner is shown, and while the runner has no scene open. Callers
// that can run in either state must check the result.
InvestigationSceneState* InvestigationScreen::scene() const {
    return runner ? runner->scene() : nullptr;
}

// The pointer refers to the run inside the runner, so it should not be kept beyond the time this
// runner is held.
RunState* InvestigationScreen::run() const {
    return runner ? &runner->run() : nullptr;
}

std::string InvestigationScreen::card_name(const CardRef& card) const {
    if (!card) {
        return "";
    }
    // The name is read from the card's current data, so a card that has been transformed is shown
    // under what it is now. Without a database or an entry the card id stands in, which keeps
    // messages from having a blank where the name belongs.
    auto data = _data && _data->cards ? card->current_data(*_data->cards) : nullptr;
    return data ? data->name() : card->card_id();
}

// --- entry points

void InvestigationScreen::start_story(std::shared_ptr<const GameData> content, const std::string& story_id,
                                      std::int64_t seed) {
    _data = std::move(content);
    const StoryData* story = _data && _data->stories ? _data->stories->get_story(story_id) : nullptr;
    if (story == nullptr) {
        log::print_error(format("InvestigationScreen: no story %s", story_id));
        return;
    }
    // Zero is a valid seed and is passed on as given; a negative one is replaced by new_seed.
    std::shared_ptr<StoryRunner> made(StoryRunner::new_story(*story, *_data, seed >= 0 ? seed : new_seed()));
    if (!made) {
        return;
    }
    // show_runner_ has to come first, because save and play_cutscene work on the runner it sets.
    // Saving before the cutscene means the new run is already stored while the opening plays.
    show_runner_(made);
    AudioPlayer::effect("sfx_door_creak");
    save();
    play_cutscene(Trigger::STORY_START, "", nullptr);
}

// Works like start_story but builds a run from one location deck and one investigator, and plays
// no opening cutscene. Both must be found; otherwise the current runner stays in place, though the
// content has already been replaced.
void InvestigationScreen::start_scene(std::shared_ptr<const GameData> content, const std::string& deck_id,
                                      const std::string& investigator_id, std::int64_t seed) {
    _data = std::move(content);
    auto deck = _data && _data->locations ? _data->locations->get_deck(deck_id) : nullptr;
    const InvestigatorData* investigator =
        _data && _data->investigators ? _data->investigators->get_investigator(investigator_id) : nullptr;
    if (!deck || investigator == nullptr) {
        log::print_error(format("InvestigationScreen: no location %s or investigator %s", deck_id, investigator_id));
        return;
    }
    std::shared_ptr<StoryRunner> made(
        StoryRunner::standalone(deck, *investigator, *_data, seed >= 0 ? seed : new_seed()));
    if (!made) {
        return;
    }
    show_runner_(made);
    AudioPlayer::effect("sfx_door_creak");
    save();
}

void InvestigationScreen::resume(std::shared_ptr<const GameData> content, std::shared_ptr<StoryRunner> saved) {
    _data = std::move(content);
    if (!saved) {
        return;
    }
    show_runner_(saved);
    // The order of these checks decides what a saved run opens on. A pending rest comes before the
    // end of the run, and the end of the run before the results of a scene, so a run that finished
    // inside a scene shows the run's results. With no scene, results appear only for a finished
    // expedition. A scene still open needs nothing more, since show_runner_ has already drawn it.
    if (runner->rest()) {
        show_rest();
    } else if (runner->run().is_over()) {
        show_run_results(false);
    } else if (scene() == nullptr) {
        if (runner->has_expedition() && runner->is_finished()) {
            show_run_results(false);
        }
    } else if (scene()->is_ended()) {
        show_scene_results();
    }
}

void InvestigationScreen::show_runner_(const std::shared_ptr<StoryRunner>& shown) {
    // The controls must exist before anything below runs: the handlers and the scene view write to
    // them, and refresh does nothing until they are built.
    if (!_built) {
        build();
    }
    runner = shown;
    _run_seed = runner->run().rng().seed();
    RunState& run_state = runner->run();
    for (Signal<int, int>* changed : {&run_state.health_changed, &run_state.sanity_changed, &run_state.clues_changed,
                                      &run_state.gold_changed, &run_state.curiosity_changed}) {
        // A full refresh is used and not just a HUD update, because these values can also change
        // what the action bar offers, such as prices and refusal reasons.
        changed->connect(*this, [this](int, int) { refresh(); });
    }
    run_state.pocket_changed.connect(*this, [this](const RunState::Item&, const RunState::Item&) { refresh(); });
    run_state.madness_added.connect(*this, [this](int, const CardRef& card) {
        AudioPlayer::effect("sting_madness");
        show_message(format("Madness takes hold: %s is added to your deck.", card_name(card)));
        refresh_hud();
    });
    run_state.run_ended.connect(*this, [this](RunState::Outcome) {
        // The controls are brought up to date first, so that the results are laid over a screen
        // showing the final state with Leave disabled.
        refresh();
        show_run_results(true);
    });
    CardTransformer& transformer = run_state.transformer();
    // Cards entering or leaving the deck do not alter the row, so redrawing the HUD is enough for
    // these two signals.
    transformer.card_inserted.connect(
        *this, [this](const CardRef&, DeckState::Pile, CardTransformer::Reason) { refresh_hud(); });
    transformer.card_removed.connect(
        *this, [this](const CardRef&, DeckState::Pile, CardTransformer::Reason) { refresh_hud(); });
    transformer.card_transformed.connect(
        *this, [this](const CardRef& card, const std::string& from, CardTransformer::Reason reason) {
            on_card_transformed(card, from, static_cast<int>(reason));
        });
    runner->location_started.connect(*this, [](const LocationDeckData&) { AudioPlayer::effect("sfx_door_creak"); });
    animator().db = runner->card_database();
    if (scene() != nullptr) {
        show_scene();
    } else {
        show_without_scene();
    }
}

// Ties a scene's signals to sounds and messages. They fire while a step is being applied inside
// perform, which is why perform clears the old message before the step and not after it.
void InvestigationScreen::connect_scene(InvestigationSceneState& shown) {
    shown.revealed.connect(*this, [this](const Card&, const Card& card, int) {
        AudioPlayer::effect("sting_reveal");
        show_message(format("Revealed: %s.", card ? card->name : std::string()));
    });
    shown.summoned.connect(*this, [this](const Card& card) { show_warning(summon_line(card->name)); });
    shown.horror_struck.connect(*this, [this](const Card& card, int) { on_struck(card); });
    shown.went_cold.connect(*this, [this](const Card& card, int) { on_cold(card); });
    shown.pocket_used.connect(*this, [this](const RunState::Item& item) {
        AudioPlayer::effect("sfx_pocket");
        show_message(format("Used %s.", item ? item->name : std::string()));
    });
    shown.used_now.connect(*this, [this](const Card& card, int) {
        AudioPlayer::effect("sfx_pocket");
        show_message(format("Used %s.", card ? card->name : std::string()));
    });
    shown.pocket_dropped.connect(*this, [this](const RunState::Item& item) {
        show_message(format("I leave %s behind.", item ? item->name : std::string()));
    });
    shown.illusion_met.connect(*this, [this](const Card& card, int) {
        AudioPlayer::effect("sting_illusion");
        const auto* illusion = dynamic_cast<const LocationIllusionData*>(card.get());
        std::string met = illusion ? illusion->met_text : std::string();
        auto behind = [&met](const std::string& before) {
            std::string joined = before.empty() ? met : before + " " + met;
            auto first = joined.find_first_not_of(' ');
            auto last = joined.find_last_not_of(' ');
            return first == std::string::npos ? std::string() : joined.substr(first, last - first + 1);
        };
        // When cards have gone cold in the same step, the text kept from before them receives the
        // line too, so it is not lost if the message is put together again from _before_cold.
        if (!_cold_names.empty()) {
            _before_cold = behind(_before_cold);
        }
        show_message(behind(_message->text()), Palette::TEXT_LIGHT());
    });
    shown.silenced.connect(*this, [this](const CardRef& madness, const Card&, int) {
        show_message(format(std::string(LocationCardText::SILENCED_LINE), card_name(madness)));
    });
    shown.ended.connect(*this, [this](InvestigationSceneState::Outcome, int) {
        // perform skips its own refresh once the scene has ended and counts on this one, so both
        // calls here are needed.
        refresh();
        show_scene_results();
    });
}

void InvestigationScreen::show_scene() {
    InvestigationSceneState* shown = scene();
    // Signals are connected before the first refresh, and everything left from the previous scene
    // is then cleared: selection, target choice, whisper result and open panels. A selection is
    // just a row position, so carried over it would point at an unrelated card of the new row.
    connect_scene(*shown);
    _selection = NO_SELECTION;
    end_choosing();
    _whisper_result.clear();
    _whisper_reward.clear();
    _results->hide();
    close_dead_end();
    _details->dismiss();
    auto deck = _data && _data->locations ? _data->locations->get_deck(shown->location_id()) : nullptr;
    // The deck's name is preferred, looked up by location id; the name held by the scene itself is
    // the fallback when the deck is not in the loaded content.
    _title->set_text(deck ? deck->name : shown->location().name);
    _unseen_message = false;
    show_message("");
    refresh();
}

void InvestigationScreen::show_without_scene() {
    _selection = NO_SELECTION;
    end_choosing();
    _results->hide();
    close_dead_end();
    _details->dismiss();
    // With no location to name, the title is the expedition's name, or empty for a run that has
    // none.
    const ExpeditionState* expedition = runner ? runner->expedition() : nullptr;
    _title->set_text(expedition && expedition->expedition ? expedition->expedition->name : std::string());
    _unseen_message = false;
    show_message("");
    refresh();
}

// --- refresh

void InvestigationScreen::refresh() {
    if (!_built) {
        return;
    }
    refresh_hud();
    InvestigationSceneState* shown = scene();
    // Without a scene the row is emptied and an empty _wanted is applied, which removes the action
    // buttons. The Pocket stays filled because it belongs to the run and not to the scene.
    if (shown == nullptr) {
        for (LocationCardView* view : _views) {
            // Hiding takes effect at once while freeing is put off. The delay matters because a
            // refresh can be started by a view's own tap, when destroying the view would pull it
            // away under its running handler.
            view->hide();
            view->free_later();
        }
        _views.clear();
        _selection = NO_SELECTION;
        _wanted.clear();
        apply_actions();
        _hint->set_text("");
        _pocket->show_item(run() ? run()->pocket() : nullptr, "");
        leave_button->set_disabled(true);
        return;
    }
    auto row = shown->row();
    bool pocket_empty = !run()->pocket();
    // The row may have shrunk since the selection was made. With three cards left the valid
    // positions are 0 to 2, so a selection of 3 is dropped; a selected Pocket is dropped once it
    // is empty.
    if (_selection >= static_cast<int>(row.size()) || (_selection == POCKET_SELECTED && pocket_empty)) {
        _selection = NO_SELECTION;
    }
    if (_choosing) {
        // A target choice lives only as long as its source stays selected and, for a row source,
        // that position still holds an item. Selecting anything else therefore cancels the choice
        // here, without each caller having to do it.
        bool gone = _selection != _use_source;
        if (!gone && _use_source >= 0) {
            const auto* item = _use_source < static_cast<int>(row.size())
                                   ? dynamic_cast<const LocationItemData*>(row[_use_source].get())
                                   : nullptr;
            gone = item == nullptr;
        }
        if (gone) {
            end_choosing();
        }
    }
    refresh_row();
    std::string reason;
    if (!pocket_empty) {
        // Only these two refusals are written on the Pocket itself. Others are still shown on the
        // Use button that refresh_actions makes when the Pocket is selected.
        auto refusal = shown->pocket_use_refusal();
        if (refusal && (refusal->refusal == InvestigationResult::Refusal::NO_TARGET ||
                        refusal->refusal == InvestigationResult::Refusal::POCKET_EMPTY)) {
            reason = refusal->message;
        }
    }
    _pocket->show_item(run()->pocket(), reason);
    refresh_actions();
    bool disabled = shown->is_ended() || run()->is_over();
    leave_button->set_disabled(disabled);
    leave_button->set_self_modulate(!disabled && shown->can_leave() ? LEAVE_DIMMED() : engine::Color(1, 1, 1, 1));
    // Once the scene is spent, Leave takes the heavy style to stand out as the next step, matching
    // the change from CHOOSE_HINT to DONE_HINT.
    std::string_view style = UiTheme::BUTTON_VARIATIONS[static_cast<std::size_t>(
        !disabled && shown->is_spent() ? UiTheme::ButtonStyle::HEAVY : UiTheme::ButtonStyle::SECONDARY)];
    leave_button->set_theme_type_variation(ThemeBuilder::on_desk(style));
}

// Brings the views in line with the row position by position, keeping a view when it already shows
// the same card object. If A, B, C loses A, position 0 changes from A to B and position 1 from B
// to C, so both get new views and the third is trimmed at the end. Afterwards _views[i] shows
// row[i], which selection and focus code depend on.
void InvestigationScreen::refresh_row() {
    InvestigationSceneState* shown = scene();
    auto row = shown->row();
    std::vector<std::string> unseen;
    for (const auto& card : shown->unseen_key_cards()) {
        unseen.push_back(card->id);
    }
    const Combat* fight = runner->combat();
    // -1 equals no row position, so no card is marked as studied unless a prepared fight is under
    // way.
    int studied = fight != nullptr && fight->prepared() ? shown->fighting_index() : -1;
    float scale = row_scale(static_cast<int>(row.size()));
    const CardDatabase& cards = *_data->cards;
    bool changed = false;
    LocationCardView* previous = nullptr;
    for (std::size_t i = 0; i < row.size(); ++i) {
        LocationCardView* view = i < _views.size() ? _views[i] : nullptr;
        if (view == nullptr || view->card_ptr() != row[i]) {
            if (view != nullptr) {
                view->hide();
                view->free_later();
            }
            auto made = std::make_unique<LocationCardView>();
            view = made.get();
            _row_box->add(std::move(made));
            // Replaced views remain children of the box until they are freed, so i cannot be used
            // as the child position. Placing the new view right after the previous live one keeps
            // the cards in row order.
            _row_box->move_child(view, previous != nullptr ? previous->index_in_parent() + 1 : 0);
            view->tapped.connect(*this, [this](LocationCardView* tapped) { select_card(tapped->index); });
            // The handlers read the view's index when they fire, not when they are connected, so a
            // view kept over several refreshes reports its latest position.
            key_focus::make_stop(*view, [this, view] { select_by_key(view->index); }, kit::colour("paper-100"));
            view->details_requested.connect(
                *this, [this](LocationCardView* asked, bool modal) { open_card_details(asked, modal); });
            view->details_dismissed.connect(*this, [this](LocationCardView*) { close_hover_details(); });
            if (i < _views.size()) {
                _views[i] = view;
            } else {
                _views.push_back(view);
            }
            changed = true;
        }
        int index = static_cast<int>(i);
        const Card& card = row[i];
        view->setup(card, index, cards, LocationCardText::marked_text(*card, *run()));
        // The scale is a float, so a small tolerance stands in for equality and an unchanged row
        // is not rescaled on every refresh.
        if (std::abs(view->card_scale() - scale) > 1e-4f) {
            view->set_card_scale(scale);
        }
        view->set_selected(index == _selection);
        view->set_targetable(_choosing && target_for_row(index) != NO_SELECTION);
        view->draggable = shown->can_pocket(index);
        view->set_going_cold(shown->going_cold(index));
        view->set_key_card(std::find(unseen.begin(), unseen.end(), card->id) != unseen.end());
        // Written on each refresh, null included, so a kept view does not hold on to a study that
        // the scene no longer has.
        view->horror_study = shown->horror_study() ? &*shown->horror_study() : nullptr;
        view->set_studied(index == studied);
        previous = view;
    }
    while (_views.size() > row.size()) {
        _views.back()->hide();
        _views.back()->free_later();
        _views.pop_back();
        changed = true;
    }
    // New or removed views can put another control under a pointer that has not moved, so the
    // hover state is worked out again.
    if (changed) {
        UiTheme::resync_hover(*this);
    }
}

void InvestigationScreen::select_card(int index) {
    // While a target is being chosen, a tap on a valid target uses the item and ends there. A tap
    // on any other card cancels the choice and then counts as an ordinary tap, so tapping the
    // source card itself also deselects it.
    if (_choosing) {
        int target = target_for_row(index);
        if (target != NO_SELECTION) {
            use_on(target);
            return;
        }
        end_choosing();
    }
    // Tapping toggles: with card 2 selected, tapping 2 clears the selection and tapping 1 moves it
    // to 1.
    _selection = _selection == index ? NO_SELECTION : index;
    refresh();
}

// The accept key on a row card is its tap; the choices it opens take the focus, the first one first.
void InvestigationScreen::select_by_key(int index) {
    select_card(index);
    focus_first_action();
}

void InvestigationScreen::focus_first_action() {
    if (!_action_buttons.empty()) {
        key_focus::focus_later(_action_buttons.front());
    }
}

// The focus after a step, when the control that had it is gone: the first choice still shown, else the row
// card at the place of the one acted on, else the first row card.
void InvestigationScreen::refocus_after_step(int place) {
    // The work is deferred so that it sees the buttons and cards as they are after the step. By
    // then the screen may be gone, hence the handle instead of a plain pointer, and focus may have
    // been taken elsewhere, in which case it is left there.
    engine::NodeHandle<InvestigationScreen> self = handle_as<InvestigationScreen>();
    call_deferred([self, place] {
        InvestigationScreen* screen = self.get();
        if (screen == nullptr || !screen->is_inside_tree() || screen->tree()->focus_owner() != nullptr) {
            return;
        }
        std::vector<engine::Control*> order;
        for (CaptionButton* button : screen->_action_buttons) {
            order.push_back(button);
        }
        if (!screen->_views.empty()) {
            auto last = static_cast<int>(screen->_views.size()) - 1;
            // The place is clamped to the current row: place 3 with three cards left gives the
            // last card, and a negative place gives the first.
            order.push_back(screen->_views[static_cast<std::size_t>(std::clamp(place, 0, last))]);
        }
        for (engine::Control* control : order) {
            if (control->can_take_focus()) {
                control->grab_focus();
                return;
            }
        }
    });
}

void InvestigationScreen::unhandled_input(engine::InputEvent& event) {
    // With nothing focused, Tab and the arrows start on the row.
    if (event.type() == engine::InputEvent::Type::KEY && event.is_pressed() && is_visible_in_tree() &&
        tree()->focus_owner() == nullptr && !page_covers() && (event.is_action_pressed(engine::InputMap::UI_FOCUS_NEXT, true) ||
                                                         event.is_action_pressed(engine::InputMap::UI_LEFT, true) ||
                                                         event.is_action_pressed(engine::InputMap::UI_RIGHT, true) ||
                                                         event.is_action_pressed(engine::InputMap::UI_UP, true) ||
                                                         event.is_action_pressed(engine::InputMap::UI_DOWN, true))) {
        for (LocationCardView* view : _views) {
            if (view->can_take_focus()) {
                event.take();
                view->grab_focus();
                return;
            }
        }
    }
    // The cancel key closes an open choice of a target, then the choices of the selected card or Pocket.
    if (!key_focus::pressed(event, engine::InputMap::UI_CANCEL) || !is_visible_in_tree() || run() == nullptr ||
        (!_choosing && _selection == NO_SELECTION)) {
        return;
    }
    event.take();
    // Remembered before it is cleared, because it decides where the focus returns. If only the
    // target choice was closed, the selection survives and the first action button gets the focus;
    // otherwise it goes back to the Pocket or to the card that had been selected.
    int was = _selection;
    if (_choosing) {
        end_choosing();
    } else {
        _selection = NO_SELECTION;
    }
    refresh();
    engine::Control* back = nullptr;
    if (_selection != NO_SELECTION) {
        back = _action_buttons.empty() ? nullptr : _action_buttons.front();
    } else if (was == POCKET_SELECTED) {
        back = _pocket;
    } else if (was >= 0 && was < static_cast<int>(_views.size())) {
        back = _views[static_cast<std::size_t>(was)];
    }
    key_focus::focus_later(back);
}

void InvestigationScreen::tap_pocket() {
    if (run() == nullptr || !run()->pocket()) {
        return;
    }
    // No explicit cancel of a target choice is needed: either outcome of this toggle makes the
    // selection differ from the choice's source or clears it, and refresh then ends the choice.
    _selection = _selection == POCKET_SELECTED ? NO_SELECTION : POCKET_SELECTED;
    refresh();
}

// --- the action bar

InvestigationScreen::Wanted InvestigationScreen::act_entry(std::string caption, ActionStep step, std::string reason) {
    return {std::move(caption), false, [this, step = std::move(step)] { perform(step); }, std::move(reason)};
}

// Fills _wanted for one of four states, tried in this order: choosing a target, Pocket selected,
// row card selected, nothing selected. It only describes the buttons; apply_actions decides
// whether they have to be rebuilt.
void InvestigationScreen::refresh_actions() {
    InvestigationSceneState* shown = scene();
    _pocket->set_choosing(_choosing && _use_source == POCKET_SELECTED);
    _wanted.clear();
    std::string hint;
    auto row = shown->row();
    if (_choosing) {
        const LocationItemData* item = _use_source == POCKET_SELECTED
                                           ? run()->pocket().get()
                                           : (_use_source >= 0 && _use_source < static_cast<int>(row.size())
                                                  ? dynamic_cast<const LocationItemData*>(row[_use_source].get())
                                                  : nullptr);
        hint = item != nullptr ? LocationCardText::target_hint(*item) : std::string();
        // Acting madness may or may not have a card on the row. Those that do are picked by
        // tapping that card, and the rest get a button here. With targets 0 and 1 and a row card
        // standing for 0, only 1 is offered as a button.
        if (_target_kind == PocketUseHandler::Target::ACTING_MADNESS) {
            auto acting = shown->acting_madness();
            for (int target : _targets) {
                bool on_row = false;
                for (int i = 0; i < static_cast<int>(row.size()); ++i) {
                    on_row = on_row || target_for_row(i) == target;
                }
                if (on_row || target < 0 || target >= static_cast<int>(acting.size())) {
                    continue;
                }
                _wanted.push_back({card_name(acting[target]), true, [this, target] { use_on(target); }, ""});
            }
        }
        _wanted.push_back({"Cancel", true,
                           [this] {
                               end_choosing();
                               refresh();
                           },
                           ""});
    } else if (_selection == POCKET_SELECTED) {
        auto refusal = shown->pocket_use_refusal();
        _wanted.push_back({"Use " + run()->pocket()->name, true, [this] { begin_use(POCKET_SELECTED); },
                           refusal ? refusal->message : std::string()});
    } else if (_selection >= 0) {
        int index = _selection;
        const Card& card = row[index];
        int price = shown->avoid_price(index);
        for (const LocationAction& action : shown->actions(index)) {
            _wanted.push_back(act_entry(LocationCardText::action_label(*card, action, price), [this, index, action] {
                // The card is taken before the step is applied, since the step may remove it or
                // shift the row, and after_act needs the card that was acted on.
                Card acted = scene()->row()[index];
                RunActionResult result = RunActions::apply(runner.get(), RunActions::scene_act(index, action));
                if (result.ok) {
                    after_act(acted, action, result);
                }
                return result;
            }));
        }
        const auto* item = dynamic_cast<const LocationItemData*>(card.get());
        // A refused Pocket or Use now is still listed, with its reason, so the player can learn
        // why it is not possible. The Pocket caption names the item that would be dropped to make
        // room.
        if (item != nullptr && item->is_consumable()) {
            std::string pocket_label = run()->pocket() ? format("Pocket (drop %s)", run()->pocket()->name) : "Pocket";
            auto refusal = shown->pocket_refusal(index);
            _wanted.push_back(act_entry(
                pocket_label,
                [this, index] { return RunActions::apply(runner.get(), RunActions::scene_pocket(index)); },
                refusal ? refusal->message : std::string()));
            auto use_refusal = shown->use_now_refusal(index);
            _wanted.push_back({"Use now", true, [this, index] { begin_use(index); },
                               use_refusal ? use_refusal->message : std::string()});
        }
    } else if (!shown->is_ended()) {
        hint = shown->is_spent() ? std::string(DONE_HINT) : std::string(CHOOSE_HINT);
    }
    _hint->set_text(hint);
    apply_actions();
}

void InvestigationScreen::apply_actions() {
    // Functions cannot be compared, so only caption, plain flag and reason decide whether the
    // buttons are rebuilt. Keeping them when nothing visible changed preserves their focus.
    bool same = _wanted.size() == _shown_actions.size();
    for (std::size_t i = 0; same && i < _wanted.size(); ++i) {
        same = _wanted[i].caption == _shown_actions[i].caption && _wanted[i].plain == _shown_actions[i].plain &&
               _wanted[i].reason == _shown_actions[i].reason;
    }
    if (!same) {
        for (CaptionButton* button : _action_buttons) {
            button->hide();
            button->free_later();
        }
        _action_buttons.clear();
        for (std::size_t i = 0; i < _wanted.size(); ++i) {
            auto* button =
                _action_bar->add(UiTheme::make_button(_wanted[i].caption, UiTheme::ButtonStyle::SECONDARY, true));
            if (!_wanted[i].reason.empty()) {
                button->set_self_modulate(LEAVE_DIMMED());
                Tooltip::attach(*button, _wanted[i].reason);
            }
            // The button captures its position and not its function. A button kept over a refresh
            // therefore runs the newest entry, which is stored in _shown_actions below even when
            // no button was rebuilt.
            button->pressed.connect(*this, [this, i] { press_action(i); });
            _action_buttons.push_back(button);
        }
        UiTheme::resync_hover(*this);
    }
    _shown_actions = std::move(_wanted);
    _wanted.clear();
    _hint_slot->set_shown(_action_buttons.empty());
    fit_action_row();
}

void InvestigationScreen::press_action(std::size_t index) {
    if (index >= _shown_actions.size()) {
        return;
    }
    // The entry may be replaced while its function runs.
    Wanted entry = _shown_actions[index];
    // Focus has to be read before the entry runs, because running it can replace the button. The
    // selection is handed over as the place for the same reason: a successful step clears it.
    bool keyed = is_inside_tree() && index < _action_buttons.size() && _action_buttons[index]->has_focus();
    if (keyed) {
        refocus_after_step(_selection);
    }
    // A reason means the action is refused: the button explains itself and the run is left
    // untouched. Leave is disarmed too, so a pending confirmation does not outlast another press.
    if (!entry.reason.empty()) {
        disarm_leave();
        show_warning(entry.reason);
        return;
    }
    if (entry.run) {
        entry.run();
    }
}

std::vector<CaptionButton*> InvestigationScreen::action_buttons() const {
    return _action_buttons;
}

// --- the action step

RunActionResult InvestigationScreen::perform(const ActionStep& step) {
    // Everything left from the previous step is cleared before the new one runs, because the
    // step's signals write their own messages and cold names while it is being applied.
    disarm_leave();
    dismiss_journal();
    show_message("");
    _cold_names.clear();
    _before_cold.clear();
    RunActionResult result = step();
    if (is_freeing()) {
        // The step led to another screen, which shows the run from here on.
        return result;
    }
    if (result.ok) {
        // The selection is dropped on success only; after a refusal it stays, so another choice
        // can be made for the same card. The state is saved before any fight or cutscene starts.
        _selection = NO_SELECTION;
        save();
        if (runner->combat() != nullptr && scene() != nullptr) {
            AudioPlayer::effect("sting_fight");
            auto row = scene()->row();
            int at = scene()->fighting_index();
            std::string horror_id = at >= 0 && at < static_cast<int>(row.size()) ? row[at]->id : std::string();
            refresh();
            // A weak reference keeps the waiting cutscene callback from holding a run alive. If
            // the runner is gone when the cutscene ends, no fight is announced.
            std::weak_ptr<StoryRunner> fighting = runner;
            play_cutscene(Trigger::HORROR_ENGAGED, horror_id, [this, fighting] {
                if (auto shown = fighting.lock()) {
                    fight_started.emit(shown);
                }
            });
            return result;
        }
    } else if (!result.message.empty()) {
        show_warning(result.message);
    }
    // An ended scene was already refreshed by its ended handler, before the results were shown.
    if (scene() == nullptr || !scene()->is_ended()) {
        refresh();
    }
    return result;
}

// Shows the texts that follow a successful action. It runs inside the step, so perform has not yet
// saved or refreshed at this point.
void InvestigationScreen::after_act(const Card& card, const LocationAction& action, const RunActionResult& result) {
    const InvestigationResult* answer = result.investigation();
    if (action.kind == LocationAction::Kind::STUDY && dynamic_cast<const LocationClueData*>(card.get()) != nullptr) {
        std::string text;
        if (answer != nullptr && answer->misread) {
            // A misread clue shows the text of the first acting madness whose effect is a
            // misreading, not the clue's own. Later ones are ignored, and if none is found the
            // text stays empty.
            for (const CardRef& acting : scene() ? scene()->acting_madness() : std::vector<CardRef>{}) {
                const MadnessInvestigationData* effect =
                    _data->madness && acting ? _data->madness->get_effect(acting->card_id()) : nullptr;
                if (effect != nullptr && effect->is_misread()) {
                    text = effect->misread_text;
                    break;
                }
            }
        } else {
            text = static_cast<const LocationClueData&>(*card).study_text;
        }
        show_journal(text);
    } else if (action.kind == LocationAction::Kind::NOTE) {
        // A choice that ended the run is left out, since the run's results are already being
        // shown.
        show_journal(answer != nullptr ? answer->note_text : std::string());
    } else if (action.kind == LocationAction::Kind::CHOOSE && !run()->is_over()) {
        const auto* whisper = dynamic_cast<const LocationWhisperData*>(card.get());
        if (whisper == nullptr || action.choice < 0 ||
            action.choice >= static_cast<std::int64_t>(whisper->choices.size())) {
            return;
        }
        const WhisperChoiceData& choice = whisper->choices[static_cast<std::size_t>(action.choice)];
        // Result and reward are worked out now and captured by value, because the callback waits
        // for the cutscene to finish and the run may have moved on by then.
        std::string text = choice.result;
        std::string reward = whisper_reward_text(choice, *runner);
        play_cutscene(Trigger::WHISPER_CHOICE, StoryData::trigger_key_for_choice(card->id, choice.label),
                      [this, text, reward] { show_whisper_result(text, reward); });
    }
}

// --- Pocket uses

void InvestigationScreen::begin_use(int source) {
    InvestigationSceneState* shown = scene();
    if (shown == nullptr) {
        return;
    }
    _use_source = source;
    auto row = shown->row();
    const LocationItemData* item = source == POCKET_SELECTED
                                       ? run()->pocket().get()
                                       : (source >= 0 && source < static_cast<int>(row.size())
                                              ? dynamic_cast<const LocationItemData*>(row[source].get())
                                              : nullptr);
    std::vector<int> targets = source == POCKET_SELECTED ? shown->pocket_targets() : shown->use_now_targets(source);
    // A single target of -1 stands for a use that needs none. {-1} is therefore used at once,
    // while {0, 2} waits for a choice. An empty list goes on as well, so that the refusal comes
    // from the action itself and perform can show its message.
    if (targets.empty() || (targets.size() == 1 && targets.front() == -1) || item == nullptr) {
        _choosing = true;  // so that use_on knows the source
        use_on(-1);
        return;
    }
    // The kind tells target_for_row how to read the numbers in _targets: as row positions or as
    // positions in the list of acting madness.
    _target_kind = _uses->handler_for(*item).scene_target();
    _targets = std::move(targets);
    _choosing = true;
    refresh();
}

// Translates a row position into the target it stands for, or NO_SELECTION. For acting madness the
// two differ: if row card 3 is acting madness 1 and 1 is among the targets, the result is 1, and
// that is the number use_on must receive.
int InvestigationScreen::target_for_row(int index) const {
    auto among = [this](int target) { return std::find(_targets.begin(), _targets.end(), target) != _targets.end(); };
    if (_target_kind == PocketUseHandler::Target::ROW) {
        return among(index) ? index : NO_SELECTION;
    }
    if (_target_kind == PocketUseHandler::Target::ACTING_MADNESS && scene() != nullptr) {
        int acting = scene()->acting_index_for_row(index);
        return acting >= 0 && among(acting) ? acting : NO_SELECTION;
    }
    return NO_SELECTION;
}

void InvestigationScreen::use_on(int target) {
    // The choice is closed before the step runs, so refreshes triggered by its signals do not draw
    // the targets again. A used Pocket stays selected in case the step is refused; perform clears
    // it on success.
    int source = _use_source;
    end_choosing();
    _selection = source == POCKET_SELECTED ? POCKET_SELECTED : NO_SELECTION;
    perform([this, source, target] {
        return RunActions::apply(runner.get(), source == POCKET_SELECTED ? RunActions::scene_use_pocket(target)
                                                                         : RunActions::scene_use_now(source, target));
    });
}

// Leaves _use_source alone, as it has meaning only while _choosing is set. It does not redraw
// either, so callers follow it with a refresh or a step.
void InvestigationScreen::end_choosing() {
    _choosing = false;
    _targets.clear();
    _target_kind = PocketUseHandler::Target::NONE;
}

// --- leaving

void InvestigationScreen::press_leave() {
    InvestigationSceneState* shown = scene();
    if (shown == nullptr || leave_button->is_disabled()) {
        return;
    }
    // Leaving at a cost takes two presses. The first shows the warning, changes the button text
    // and starts the timer; a second press while still armed skips this block. If the scene can be
    // left freely, or the warning is empty, one press is enough.
    if (!_leave_armed && !shown->can_leave()) {
        std::string warning = leave_warning(shown->leave_cost());
        if (!warning.empty()) {
            _leave_armed = true;
            show_warning(warning);
            leave_button->set_text(std::string(LEAVE_ARMED_TEXT));
            if (is_inside_tree()) {
                _leave_timer->start(LEAVE_CONFIRM_SECONDS);
            }
            return;
        }
    }
    // Noted beforehand so that the door sounds only when this very step ended the scene, not when
    // leaving was refused.
    bool open = !shown->is_ended();
    // Set just around the step, so that handlers running inside it can tell that the scene is
    // being left.
    _leaving = true;
    perform([this] { return RunActions::apply(runner.get(), RunActions::scene_leave()); });
    _leaving = false;
    if (open && scene() != nullptr && scene()->is_ended()) {
        AudioPlayer::effect("sfx_door");
    }
}

// Called at the start of every performed step as well, so an armed Leave does not survive another
// action. The null checks allow it to run before the controls are built.
void InvestigationScreen::disarm_leave() {
    _leave_armed = false;
    if (leave_button != nullptr) {
        leave_button->set_text(std::string(LEAVE_TEXT));
    }
    if (_leave_timer != nullptr) {
        _leave_timer->stop();
    }
}

// --- saving

void InvestigationScreen::save() {
    // As on the fight screen: a replaced screen writes nothing.
    if (!runner || is_freeing()) {
        return;
    }
    // A failed write is reported as a warning and nothing is undone: play continues, and the next
    // successful step tries to save again.
    WriteError error = SaveManager::save(*runner, save_path);
    if (error != WriteError::OK) {
        show_warning(write_error::save_failed(error));
    }
}

}  // namespace quennor
