// The fight screen's close: the reward page of a won fight, the run's end after a lost one, the results
// page of a fight without runner, the way back to the title, and the hooks the overlays ask by name.

#include <algorithm>

#include "core/cards/card_instance.h"
#include "core/combat/combat_context.h"
#include "core/combat/enemy.h"
#include "core/data/card_database.h"
#include "core/data/cutscene_database.h"
#include "core/data/game_data.h"
#include "core/data/location_card_data.h"
#include "core/data/story_data.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_state.h"
#include "core/investigation/investigation_scene_state.h"
#include "core/playtest/run_actions.h"
#include "core/rewards/card_reward.h"
#include "core/run_state.h"
#include "core/save/save_manager.h"
#include "core/story/story_runner.h"
#include "engine/scene_tree.h"
#include "platform/format.h"
#include "scenes/audio/audio_player.h"
#include "scenes/combat/combat_animator.h"
#include "scenes/combat/combat_screen.h"
#include "scenes/combat/end_turn_button.h"
#include "scenes/combat/enemy_view.h"
#include "scenes/combat/energy_seal.h"
#include "scenes/combat/hand_row.h"
#include "scenes/combat/pile_button.h"
#include "scenes/combat/reward_panel.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/stat_plaque.h"
#include "scenes/feedback/feedback_overlay.h"
#include "scenes/investigation/card_detail_panel.h"
#include "scenes/investigation/ending_panel.h"
#include "scenes/investigation/investigation_screen.h"
#include "scenes/investigation/pocket_slot.h"
#include "scenes/investigation/results_panel.h"
#include "scenes/shell/cutscene_player.h"
#include "scenes/shell/unlock_notice.h"

namespace quennor {

using engine::Rect2;
using engine::Vec2;

// ---- The end of the fight ----

void CombatScreen::on_combat_ended(Combat::Outcome outcome) {
    // The table is settled before a page can open: selection, queued inserts, the record, the
    // animator's enemy steps and pending arrivals are dealt with first, and refresh_values runs
    // last so it reads the state they leave behind.
    _selected = nullptr;
    _presenting = false;
    queue_inserts();
    clear_record();
    animator->drop_enemy_steps();
    reveal_all_arrivals();
    refresh_values();
    // With a runner the run is saved whatever the outcome, but only a loss opens a page from here.
    // A won fight gets its page through show_reward, so the plain results below serve a fight
    // without runner alone.
    if (_runner) {
        save_run();
        if (outcome == Combat::Outcome::LOST) {
            show_run_end(true);
        }
        return;
    }
    const RunState& run = _combat->context().run();
    std::string title;
    // A win by surviving is titled ENDURED and another win WON; every other outcome takes its
    // title from the run itself, not from the fight.
    if (outcome == Combat::Outcome::WON) {
        title = std::string(_combat->win() == Combat::WinCondition::SURVIVE ? ENDURED : WON);
    } else {
        title = EndingPanel::run_end_title(run.outcome());
    }
    // The first two rows set the value at the start beside the one now: a fight begun at 12 health
    // and ended at 7 passes 12 and 7.
    results_panel->show_results(title,
                                {format(HEALTH_CHANGE, _start_health, run.health()),
                                 format(SANITY_CHANGE, _start_sanity, run.sanity()), format(TURNS, _combat->turn())},
                                std::string(BACK_TO_TITLE));
}

void CombatScreen::show_run_end(bool with_cutscene) {
    // Hover details go even when no page follows, since this comes before the runner check.
    dismiss_hover_details();
    if (!_runner) {
        return;
    }
    // The order of the cases decides: an expedition wins over a story, and a run with neither
    // falls through to the plain results. Only the story case looks at with_cutscene.
    if (_runner->has_expedition()) {
        ending_panel->show_expedition_end(*_runner);
        return;
    }
    if (_runner->story() != nullptr) {
        if (!with_cutscene) {
            ending_panel->show_story_end(*_runner);
            return;
        }
        // Only DEATH is told apart here; whatever else ended the run plays under the key
        // "insanity".
        std::string key = _runner->run().outcome() == RunView::Outcome::DEATH ? "death" : "insanity";
        // The follow-up may run much later, so it holds its own shared pointer: the runner stays
        // alive for the ending page even if _runner is replaced or reset during the cutscene.
        std::shared_ptr<StoryRunner> runner = _runner;
        play_cutscene(static_cast<int>(StoryCutsceneData::Trigger::CUT_SHORT), key, [this, runner] {
            ending_panel->show_story_end(*runner);
        });
        return;
    }
    const RunState& run = _runner->run();
    results_panel->show_results(EndingPanel::run_end_title(run.outcome()),
                                {format(HEALTH_OF, run.health(), run.max_health()),
                                 format(SANITY_OF, run.sanity(), run.max_sanity()),
                                 format(TURNS_IN_FIGHT, _combat != nullptr ? _combat->turn() : 0)},
                                std::string(BACK_TO_TITLE));
}

void CombatScreen::play_cutscene(int trigger, const std::string& key, std::function<void()> then) {
    // The int is cast back without a range check, so callers must pass a value of
    // StoryCutsceneData::Trigger, as show_run_end does with CUT_SHORT.
    auto on = static_cast<StoryCutsceneData::Trigger>(trigger);
    std::string id = _runner && _runner->story() != nullptr ? _runner->story()->cutscene_for(on, key) : "";
    const CutsceneData* cutscene = _data && _data->cutscenes && !id.empty() ? _data->cutscenes->get_cutscene(id) : nullptr;
    // No story, no id for this trigger and key, or no such cutscene all lead here, and the
    // follow-up runs at once, before play_cutscene returns. It must hold a callable, as calling an
    // empty std::function throws.
    if (cutscene == nullptr) {
        then();
        return;
    }
    if (_cutscene_player->is_playing()) {
        // The one playing goes on; only the follow-up of the new one waits for it, once.
        auto done = std::make_shared<std::function<void()>>(std::move(then));
        _cutscene_waits.push_back(_cutscene_player->finished.connect(
            *this,
            [done] {
                if (*done) {
                    // The function is moved out and its shared slot emptied before the call, so a
                    // finished signal raised again from inside step() finds nothing left to run.
                    auto step = std::move(*done);
                    *done = nullptr;
                    step();
                }
            },
            ConnectFlags::ONE_SHOT));
        return;
    }
    // Open card details are closed only when a cutscene is really about to start, not on the two
    // early returns above.
    detail_panel->dismiss();
    bool ending = on == StoryCutsceneData::Trigger::ENDING || on == StoryCutsceneData::Trigger::CUT_SHORT;
    // Connected before play() is called, so a finish signalled from within play() is still caught.
    // The captured cutscene is a plain pointer into the database and has to stay valid until then.
    _cutscene_waits.push_back(_cutscene_player->finished.connect(
        *this,
        [cutscene, ending, then = std::move(then)] {
            // Both closing triggers hand the cutscene to the audio before the follow-up opens its
            // page; any other trigger skips this.
            if (ending) {
                AudioPlayer::ending(cutscene);
            }
            then();
        },
        ConnectFlags::ONE_SHOT));
    std::vector<std::string> events = InvestigationScreen::events_of(_combat != nullptr ? &_combat->context().run() : nullptr);
    _cutscene_player->play(cutscene, events, profile_path, profile);
}

const LocationHorrorData* CombatScreen::fought_horror() const {
    if (!_runner || _runner->scene() == nullptr) {
        return nullptr;
    }
    // The fought card is found by its place in the scene's row. With three cards, indices 0 to 2
    // are valid, while -1 or 3 gives null.
    const InvestigationSceneState& scene = *_runner->scene();
    std::vector<Card> row = scene.row();
    int index = scene.fighting_index();
    if (index < 0 || index >= static_cast<int>(row.size())) {
        return nullptr;
    }
    // Null also comes back when the card there is of another kind, so callers must test the
    // result. The pointer owns nothing, and the local row is gone after the return.
    return dynamic_cast<const LocationHorrorData*>(row[static_cast<std::size_t>(index)].get());
}

void CombatScreen::show_reward() {
    if (!_runner || _runner->reward() == nullptr || _combat == nullptr) {
        return;
    }
    dismiss_hover_details();
    // Saved while the reward is still open, before the page can apply a take, a skip or a
    // steadying to the run.
    save_run();
    const LocationHorrorData* horror = fought_horror();
    // The horror's own text is shown only for a fight won by surviving; otherwise the line stays
    // empty, though the horror's name is still passed on.
    std::string line = horror != nullptr && _combat->win() == Combat::WinCondition::SURVIVE ? horror->survived_text : "";
    const ExpeditionSteady* steady = nullptr;
    int amount = 0;
    // Steadying is offered only if all these hold. Otherwise the page gets a null pointer and
    // amount 0.
    if (_runner->has_expedition() && _runner->can_steady() && _runner->expedition()->expedition != nullptr) {
        steady = &_runner->expedition()->expedition->steady;
        amount = _runner->steady_amount();
    }
    reward_panel->show_reward(*_runner->reward(), *_combat->context().db(), line,
                              horror != nullptr ? horror->name : std::string(), steady, amount);
}

void CombatScreen::on_runner_finished() {
    // The save comes before the signal, so whoever answers fight_finished finds the run already
    // written.
    save_run();
    fight_finished.emit();
}

void CombatScreen::back_to_title() {
    // Both the results page and the ending page leave through here. With a runner the save is
    // deleted before the title is requested; a fight without one leaves the save path alone.
    if (_runner) {
        SaveManager::delete_save(save_path);
    }
    back_to_title_requested.emit();
}

// ---- Screen hooks ----

bool CombatScreen::page_up() const {
    // A playing cutscene is not counted as a page, so callers that care about it must ask the
    // player as well, as tip_desk does.
    return results_panel->is_visible() || ending_panel->is_visible() || reward_panel->is_visible();
}

std::string CombatScreen::report_detail() const {
    // The first match wins: a playing cutscene is named by its id even if a page is visible too,
    // and a bare table gives an empty string.
    if (_cutscene_player->is_playing() && _cutscene_player->cutscene() != nullptr) {
        return _cutscene_player->cutscene()->id;
    }
    if (ending_panel->is_visible()) {
        return "ending";
    }
    if (reward_panel->is_visible()) {
        return "reward";
    }
    if (results_panel->is_visible()) {
        return "results";
    }
    return "";
}

std::optional<NoticeSpot> CombatScreen::unlock_notice_spot() const {
    // A notice waits for the fight and for a cutscene to end. With no combat at all the second
    // test fails and the top spot is given.
    if (_cutscene_player->is_playing() || (_combat != nullptr && _combat->outcome() == Combat::Outcome::IN_PROGRESS)) {
        return NoticeSpot::none();
    }
    return UnlockNotice::top_spot(global_rect());
}

HandCardView* CombatScreen::hand_subject(const Json& subject) const {
    // The order of these tests matters: value() throws on JSON that is not an object, and the
    // const look-up by key needs the key to exist.
    if (!subject.is_object() || subject.value("kind", "") != "hand" || !subject.contains("instance_id") ||
        !subject["instance_id"].is_number_integer()) {
        return nullptr;
    }
    auto id = subject["instance_id"].get<std::int64_t>();
    for (HandCardView* view : _views) {
        // A hidden view is passed over even if its card has the right id, so a note can't point at
        // something the player doesn't see.
        if (view->card && view->card->instance_id() == id && view->is_visible()) {
            return view;
        }
    }
    return nullptr;
}

EnemyView* CombatScreen::enemy_subject(const Json& subject) const {
    if (!subject.is_object() || subject.value("kind", "") != "enemy" || !subject.contains("index") ||
        !subject["index"].is_number_integer()) {
        return nullptr;
    }
    // The range is checked on the signed 64-bit value before it becomes an index: with two plates
    // 0 and 1 pass, while -1 or 2 gives null.
    auto index = subject["index"].get<std::int64_t>();
    if (index < 0 || index >= static_cast<std::int64_t>(_plates.size())) {
        return nullptr;
    }
    EnemyView* plate = _plates[static_cast<std::size_t>(index)];
    return plate->is_shown() ? plate : nullptr;
}

Rect2 CombatScreen::subject_rect(const Json& subject) const {
    if (HandCardView* view = hand_subject(subject)) {
        return hand_row->target_bounds(*view);
    }
    if (EnemyView* plate = enemy_subject(subject)) {
        return plate->mount_rect();
    }
    return {};
}

// The reward page covers the table nearly to the window's edges and leaves a note no free place: a note that
// falls due there (a resumed story's first note) waits for the next screen, as it does under the other pages.
std::optional<TipSpot> CombatScreen::tip_spot(const Json& subject) const {
    // An empty result means there is no place for a note now. A subject that can't be found does
    // not cause one: the spot is then returned with an empty subject rectangle.
    if (_combat == nullptr || !_layout || _cutscene_player->is_playing() || _combat->phase() == Combat::Phase::ENEMY ||
        _presenting || results_panel->is_visible() || ending_panel->is_visible() || reward_panel->is_visible() ||
        pile_page_open()) {
        return std::nullopt;
    }
    TipSpot spot;
    spot.subject = subject_rect(subject);
    spot.avoid = tip_avoid();
    spot.keep = tip_keep();
    return spot;
}

CombatScreen::Rects CombatScreen::tip_avoid() const {
    Rects avoid{end_turn_button->global_rect(), pocket_slot->global_rect()};
    // Outside the tree there is no canvas to ask, so the screen's own size stands in for the
    // feedback button's place.
    Vec2 canvas = tree() != nullptr ? tree()->canvas_size() : size();
    avoid.push_back(FeedbackOverlay::button_rect(this, canvas));
    for (const Rect2& lifted : lifted_rects()) {
        // The list is in canvas coordinates, but lifted_rects gives table coordinates, so these
        // are shifted first.
        avoid.push_back(to_canvas(lifted));
    }
    // A docked note keeps off the enemies: their plates are what the player reads the turn from.
    for (EnemyView* plate : _plates) {
        if (plate->is_visible_in_tree()) {
            avoid.push_back(plate->mount_rect());
        }
    }
    // The hand is avoided as one block, grown card by card: bounds from x 100 to 220 and from 200
    // to 330 become one from 100 to 330. An empty hand adds nothing.
    if (!_views.empty()) {
        Rect2 fan = hand_row->target_bounds(*_views.front());
        for (HandCardView* view : _views) {
            Rect2 place = hand_row->target_bounds(*view);
            Vec2 low{std::min(fan.position.x, place.position.x), std::min(fan.position.y, place.position.y)};
            Vec2 high{std::max(fan.end().x, place.end().x), std::max(fan.end().y, place.end().y)};
            fan = {low, high - low};
        }
        avoid.push_back(fan);
    }
    return avoid;
}

CombatScreen::Rects CombatScreen::tip_keep() const {
    Rects keep;
    for (const Plaque& entry : PLAQUES) {
        StatPlaque* shown = plaque(entry.key);
        if (shown != nullptr && shown->is_visible_in_tree()) {
            keep.push_back(shown->global_rect());
        }
    }
    return keep;
}

void CombatScreen::mark_tip_subject(const Json& subject, bool on) {
    // With on false both targets are null, which equals no view, so the loops take every bracket
    // away. With on true they also clear the one from an earlier subject.
    HandCardView* card = on ? hand_subject(subject) : nullptr;
    EnemyView* plate = on ? enemy_subject(subject) : nullptr;
    for (HandCardView* view : _views) {
        view->set_bracketed(view == card);
    }
    for (EnemyView* each : _plates) {
        each->set_bracketed(each == plate);
    }
}

bool CombatScreen::tip_desk(Vec2 canvas_pos) const {
    // A point counts as bare desk only if nothing below claims it. Details that are not modal do
    // not rule it out.
    if (_combat == nullptr || _cutscene_player->is_playing() || (detail_panel->is_visible() && detail_panel->modal()) ||
        pile_page_open() || page_up()) {
        return false;
    }
    if (hand_row->card_at(canvas_pos) != nullptr) {
        return false;
    }
    std::vector<const engine::Control*> pieces{end_turn_button, pocket_slot, energy_seal};
    for (const auto& [kind, button] : _piles) {
        pieces.push_back(button);
    }
    for (const auto& [key, shown] : _plaques) {
        pieces.push_back(shown);
    }
    // These pieces claim their rectangle without a visibility test, whereas an enemy plate counts
    // only while it is shown and visible.
    for (const engine::Control* piece : pieces) {
        if (piece->global_rect().has_point(canvas_pos)) {
            return false;
        }
    }
    for (EnemyView* plate : _plates) {
        if (plate->is_shown() && plate->is_visible() && plate->mount_rect().has_point(canvas_pos)) {
            return false;
        }
    }
    return true;
}

}  // namespace quennor
