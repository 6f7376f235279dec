/*
 * Shows one running fight as enemy plates, hand card views, plaques and slips, and turns taps,
 * drags and keys into run actions. Input handlers change a small shared state (_selected,
 * _inspected, _dragging, _drag_enemy, _pocket_choice) and then call refresh_playable, which
 * derives highlights, previews, hints and focus links from it. Actions go out through apply, and
 * their effects come back as signals of the fight, its deck and the run, which connect_fight ties
 * to the refresh methods. show_runner or show_combat has to hand over a fight first; show_combat
 * cuts the links to the previous one before it takes the next. A play or Pocket use that succeeds,
 * and the end of a turn, is followed by save_run.
 */
#include "scenes/combat/combat_screen.h"

#include <algorithm>

#include "core/cards/card_instance.h"
#include "core/combat/combat_context.h"
#include "core/combat/enemy.h"
#include "core/combat/player_preview.h"
#include "core/data/card_data.h"
#include "core/data/card_database.h"
#include "core/data/game_data.h"
#include "core/data/location_card_data.h"
#include "core/investigation/investigation_scene_state.h"
#include "core/playtest/run_action_result.h"
#include "core/playtest/run_actions.h"
#include "core/run_state.h"
#include "core/save/save_manager.h"
#include "core/story/story_runner.h"
#include "engine/input_event.h"
#include "engine/input_map.h"
#include "engine/scene_tree.h"
#include "engine/tween.h"
#include "platform/format.h"
#include "platform/write_error.h"
#include "scenes/audio/audio_player.h"
#include "scenes/combat/combat_animator.h"
#include "scenes/combat/end_turn_button.h"
#include "scenes/combat/enemy_view.h"
#include "scenes/combat/energy_seal.h"
#include "scenes/combat/hand_row.h"
#include "scenes/combat/paper_slip.h"
#include "scenes/combat/pile_button.h"
#include "scenes/combat/survey_chain.h"
#include "scenes/common/combat_text.h"
#include "scenes/common/drawn_control.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/player_card_view.h"
#include "scenes/common/press_detector.h"
#include "scenes/common/stat_plaque.h"
#include "scenes/common/key_focus.h"
#include "scenes/common/ui_theme.h"
#include "scenes/expedition/expedition_screens.h"
#include "scenes/investigation/location_card_text.h"
#include "scenes/investigation/pocket_slot.h"

namespace quennor {

using engine::Rect2;
using engine::Vec2;

CombatScreen::CombatScreen() : engine::Control("CombatScreen") {
    build();
    set_mouse_filter(engine::PointerFilter::PASS);
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    set_processing(true);
    set_unhandled_input(true);
    // The pointer, key and drag signals belong to the tree, so they can be linked only once the
    // screen is inside one. Each link is cut before it is made again, so that entering twice
    // cannot make one press count double.
    tree_entered.connect(*this, [this] {
        _pointer_link.disconnect();
        _drag_link.disconnect();
        _pointer_link = tree()->pointer_seen.connect(*this, [this](const engine::InputEvent& event) { on_press(event); });
        _key_link.disconnect();
        _key_link = tree()->key_seen.connect(*this, [this](engine::InputEvent& event) { on_key_seen(event); });
        _drag_link = tree()->drag_ended.connect(*this, [this](bool) { on_drag_ended(); });
        layout_table();
    });
    tree_exiting.connect(*this, [this] {
        _pointer_link.disconnect();
        _key_link.disconnect();
        _drag_link.disconnect();
    });
}

// The handlers hold a bare pointer to this screen, so the links to the tree, the fight, the runner
// and the cutscene waits are cut here, and a fade still running is killed, before the members go
// away.
CombatScreen::~CombatScreen() {
    _pointer_link.disconnect();
    _key_link.disconnect();
    _drag_link.disconnect();
    _fight_links.disconnect_all();
    _runner_links.disconnect_all();
    for (auto& wait : _cutscene_waits) {
        wait.disconnect();
    }
    if (_journal_fade) {
        _journal_fade->kill();
    }
}

// ---- Entry points ----

void CombatScreen::show_runner(std::shared_ptr<const GameData> content, std::shared_ptr<StoryRunner> shown) {
    _data = std::move(content);
    _runner = std::move(shown);
    // The old runner's links go before the null check, so a null runner still stops the previous
    // one from calling in. In that case the fight on the table is left as it was.
    _runner_links.disconnect_all();
    if (!_runner) {
        return;
    }
    _runner->reward_offered.connect(_runner_links, [this](CardReward&) { show_reward(); });
    _runner->fight_finished.connect(_runner_links, [this] { on_runner_finished(); });
    if (InvestigationSceneState* scene = _runner->scene()) {
        // Cards struck or gone cold are only collected here, in the order in which the scene
        // reports them.
        scene->horror_struck.connect(_runner_links,
                                     [this](const Card& card, int) { struck_after_fight.push_back(card); });
        scene->went_cold.connect(_runner_links, [this](const Card& card, int) { cold_after_fight.push_back(card); });
    }
    show_combat(_runner->combat());
    if (_combat == nullptr) {
        return;
    }
    // A runner can arrive with its fight already decided, in which case the signals linked above
    // have fired before anyone listened. The end state is therefore read directly: a lost fight
    // shows the run's end, and otherwise a waiting reward is shown.
    if (_combat->outcome() == Combat::Outcome::LOST) {
        show_run_end(false);
    } else if (_runner->reward() != nullptr) {
        show_reward();
    }
}

// Puts a fight on the table from nothing: links, plates, then layout and values. The old fight's
// links are cut before _combat changes, so no signal of the old fight is handled as if it came
// from the new one. Null just leaves the table without a fight.
void CombatScreen::show_combat(Combat* fight) {
    _fight_links.disconnect_all();
    _combat = fight;
    if (_combat == nullptr) {
        return;
    }
    connect_fight();
    animator->db = _combat->context().db();
    RunState& run = _combat->context().run();
    // These are the values at the moment the fight is shown, which for a fight resumed midway are
    // not those it began with.
    _start_health = run.health();
    _start_sanity = run.sanity();
    // The loop runs over a copy because free_plate erases from _plates, which would invalidate the
    // iterators.
    for (EnemyView* plate : std::vector<EnemyView*>(_plates)) {
        free_plate(plate);
    }
    _arrivals.clear();
    for (const EnemyRef& enemy : _combat->enemies()) {
        // A dead enemy that was summoned gets no plate, while a dead one that belonged to the
        // fight from its start keeps its place on the table.
        if (!(enemy->summoned() && enemy->is_dead())) {
            add_plate(enemy);
        }
    }
    // The opening sounds and the message about a prepared fight belong to the player's phase of
    // turn 1; a fight shown at a later turn stays silent. A hand of five gives one shuffle and
    // five draw sounds.
    bool opening = _combat->turn() == 1 && _combat->phase() == Combat::Phase::PLAYER;
    if (opening) {
        AudioPlayer::effect("sfx_card_shuffle");
        for (std::size_t i = 0; i < run.deck().get_pile(Pile::HAND).size(); ++i) {
            AudioPlayer::effect("sfx_card_draw");
        }
    }
    if (opening && _combat->prepared() && _combat->exposed_turns() > 0) {
        int turns = _combat->exposed_turns();
        std::string span = turns == 1 ? std::string("1 turn") : format("%d turns", turns);
        show_message(format(STUDIED_MESSAGE, span));
    }
    refresh_location();
    layout_table();
    refresh_values();
    refresh_hand();
    refresh_narration();
}

// Ties the fight's signals to the refresh methods. The links all live in _fight_links, so that
// show_combat can drop the whole set at once. Several signals may fire for one action; that is
// harmless, because the refresh methods read the present state instead of adding up changes.
void CombatScreen::connect_fight() {
    RunState& run = _combat->context().run();
    DeckState& deck = run.deck();
    auto refresh = [this] { refresh_hand(); };
    deck.card_added.connect(_fight_links, [refresh](const CardRef&, Pile) { refresh(); });
    deck.card_removed.connect(_fight_links, [refresh](const CardRef&, Pile) { refresh(); });
    deck.hand_discarded.connect(_fight_links,
                                [refresh](const std::vector<CardRef>&, const std::vector<CardRef>&) { refresh(); });
    deck.draws_skipped.connect(_fight_links, [refresh](int, DeckState::SkipReason) { refresh(); });
    deck.card_moved.connect(_fight_links, [this](const CardRef&, Pile from, Pile to) {
        refresh_hand();
        // Only a card going from the draw pile to the hand sounds like a draw; a card returned to
        // the hand from another pile moves silently.
        if (from == Pile::DRAW && to == Pile::HAND) {
            AudioPlayer::effect("sfx_card_draw");
        }
    });
    deck.pile_shuffled.connect(_fight_links, [this](Pile) {
        refresh_hand();
        AudioPlayer::effect("sfx_card_shuffle");
    });
    deck.discard_reshuffled.connect(_fight_links, [this](int) {
        refresh_hand();
        // The entry in _tabs and the tab on the button are cleared together, so that the two keep
        // telling the same story after the discard pile is shuffled away.
        _tabs.erase("discard");
        if (PileButton* discard = pile_button("discard")) {
            discard->clear_tab();
        }
        AudioPlayer::effect("sfx_card_shuffle");
    });
    _combat->enemy_acted.connect(_fight_links,
                                 [this](const EnemyRef& enemy, const IntentData& intent, const IntentOutcome& outcome) {
                                     on_enemy_acted(enemy, intent, outcome);
                                 });
    _combat->card_held.connect(_fight_links,
                               [this](const CardRef& card, int health, int sanity) { on_card_held(card, health, sanity); });
    _combat->card_played.connect(_fight_links,
                                 [](const CardRef&, const EnemyRef&) { AudioPlayer::effect("sfx_card_play"); });
    _combat->pocket_used.connect(_fight_links, [](const std::shared_ptr<const LocationItemData>&) {
        AudioPlayer::effect("sfx_pocket");
    });
    CombatContext& context = _combat->context();
    context.block_changed.connect(_fight_links, [this](int before, int now) {
        // Only a gain is heard: going from 5 to 8 plays the sound, falling from 8 to 0 does not.
        // The plaques are refreshed either way.
        if (now > before) {
            AudioPlayer::effect("sfx_block");
        }
        refresh_values();
    });
    context.resolve_changed.connect(_fight_links, [this](int before, int now) {
        if (now > before) {
            AudioPlayer::effect("sfx_resolve");
        }
        refresh_values();
    });
    context.energy_changed.connect(_fight_links, [this](int, int) { refresh_values(); });
    context.status_changed.connect(_fight_links, [this](const std::string&, int, int) { refresh_values(); });
    CardTransformer& transformer = run.transformer();
    transformer.card_transformed.connect(
        _fight_links, [this](const CardRef& card, const std::string& from, CardTransformer::Reason reason) {
            // The hand is refreshed first, so that the card's view already shows its new face when
            // the transformation is handled.
            refresh_hand();
            on_card_transformed(card, from, static_cast<int>(reason));
        });
    transformer.card_inserted.connect(_fight_links,
                                      [this](const CardRef& card, Pile pile, CardTransformer::Reason reason) {
                                          on_card_inserted(card, pile, static_cast<int>(reason));
                                      });
    run.pocket_changed.connect(_fight_links, [this](const RunState::Item&, const RunState::Item&) { refresh_playable(); });
    run.health_changed.connect(_fight_links, [this](int, int) { refresh_values(); });
    run.sanity_changed.connect(_fight_links, [this](int, int) { refresh_values(); });
    run.clues_changed.connect(_fight_links, [this](int, int) { refresh_values(); });
    _combat->turn_started.connect(_fight_links, [this](int) {
        refresh_values();
        refresh_narration();
        queue_inserts();
    });
    _combat->combat_ended.connect(_fight_links, [this](Combat::Outcome outcome) { on_combat_ended(outcome); });
    _combat->enemy_added.connect(_fight_links, [this](const EnemyRef& enemy) { on_enemy_added(enemy); });
    _combat->enemies_cleared.connect(_fight_links, [this] { on_enemies_cleared(); });
}

// ---- Plates ----

void CombatScreen::add_plate(const EnemyRef& enemy, int place) {
    // The hit sound is for losses in the player's phase. Damage taken in another phase, or a rise
    // in health, makes no sound here.
    enemy->health_changed.connect(_fight_links, [this](int before, int now) {
        if (now < before && _combat != nullptr && _combat->phase() == Combat::Phase::PLAYER) {
            AudioPlayer::effect("sfx_hit_enemy");
        }
    });
    auto* plate = enemy_box->make_child<EnemyView>();
    plate->setup(enemy, _combat->prepared(), _combat->context().db());
    plate->set_key(enemy == _combat->key_enemy());
    // The plate's signals are tied to the screen, while the enemy's go into _fight_links: an enemy
    // can outlive its plate, and its links must end when another fight is shown.
    plate->tapped.connect(*this, [this](EnemyView* tapped) { on_plate_tapped(tapped); });
    key_focus::make_stop(*plate, [this, plate] { on_plate_tapped(plate); }, kit::colour("paper-100"));
    plate->card_dropped.connect(*this, [this](EnemyView* on, const CardRef& card, Vec2 point) {
        // The plate reports the drop in global coordinates; taking off the screen's own position
        // gives the table point that on_dropped compares with the play line.
        on_dropped(card, on->enemy, point - global_position());
    });
    plate->drag_hovered.connect(*this, [this](EnemyView* over, Vec2) { on_drag_hovered(over->enemy); });
    plate->details_requested.connect(*this, [this](EnemyView* view, bool modal) { show_enemy_details(view, modal); });
    plate->details_dismissed.connect(*this, [this](EnemyView*) { dismiss_hover_details(); });
    // A place from 0 up to the number of plates inserts there, and anything else, such as -1,
    // appends. With three plates, place 1 pushes the second and third one step along.
    if (place >= 0 && place <= static_cast<int>(_plates.size())) {
        _plates.insert(_plates.begin() + place, plate);
    } else {
        _plates.push_back(plate);
    }
    enemy->intent_chosen.connect(_fight_links, [this](const IntentData&) { place_pattern_slips(); });
    enemy->heat_changed.connect(_fight_links, [this](int, int) { place_pattern_slips(); });
}

// Takes the plate off the list at once, so that no later loop meets it, and hides it because the
// deletion itself is deferred. Callers that walk _plates must walk a copy or stop after the call.
void CombatScreen::free_plate(EnemyView* plate) {
    std::erase(_plates, plate);
    plate->hide();
    plate->free_later();
}

// A newcomer takes over the place of the first small plate whose enemy is dead, so the other
// plates keep their order. With plates A, dead, B the place is 1: the dead one is freed, leaving
// A, B, and the new plate goes in between them. Without such a plate it is added at the end.
void CombatScreen::on_enemy_added(const EnemyRef& enemy) {
    int place = -1;
    for (std::size_t i = 0; i < _plates.size(); ++i) {
        EnemyView* plate = _plates[i];
        if (plate->is_small() && plate->enemy && plate->enemy->is_dead()) {
            place = static_cast<int>(i);
            free_plate(plate);
            // The search must stop here, since free_plate has just erased an element of the list
            // being walked.
            break;
        }
    }
    add_plate(enemy, place);
    EnemyView* plate = plate_of(enemy);
    // An enemy that joins during the enemies' phase gets its plate at once, so it has a place in
    // the layout, but the plate stays hidden and waits in _arrivals. It is kept as a handle, as
    // the plate may be freed in the meantime.
    if (plate != nullptr && _combat->phase() == Combat::Phase::ENEMY) {
        plate->hide();
        _arrivals.push_back(plate->handle_as<EnemyView>());
    }
    layout_table();
}

void CombatScreen::on_enemies_cleared() {
    for (EnemyView* plate : std::vector<EnemyView*>(_plates)) {
        // Plates whose enemy is no longer part of the fight go; the layout is then worked out once
        // for those that remain.
        if (!_combat->context().has_enemy(plate->enemy)) {
            free_plate(plate);
        }
    }
    layout_table();
}

EnemyView* CombatScreen::plate_of(const EnemyRef& enemy) const {
    for (EnemyView* plate : _plates) {
        if (plate->enemy == enemy) {
            return plate;
        }
    }
    return nullptr;
}

// ---- The hand ----

HandCardView* CombatScreen::view_of(const CardRef& card) const {
    for (HandCardView* view : _views) {
        if (view->card == card) {
            return view;
        }
    }
    return nullptr;
}

// Brings the views in line with the deck's hand without rebuilding it. A card still in hand keeps
// its view, a new card gets one, and a view whose card has left is freed. Then the child order is
// matched to the hand, a stale selection is dropped and refresh_playable does the rest. Calling it
// when nothing has changed creates and frees nothing.
void CombatScreen::refresh_hand() {
    if (_combat == nullptr) {
        return;
    }
    RunState& run = _combat->context().run();
    const CardDatabase& db = *_combat->context().db();
    for (std::string_view kind : PILES) {
        Pile pile = kind == "draw" ? Pile::DRAW : kind == "discard" ? Pile::DISCARD : Pile::EXHAUST;
        auto count = static_cast<int>(run.deck().get_pile(pile).size());
        pile_button(kind)->show_count(count);
        std::string key(kind);
        // The cast to unsigned char is needed because toupper is undefined for a negative char.
        // The stored words read like "Draw 12" for twelve cards in the draw pile.
        key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
        _words[std::string(kind)] = key + " " + std::to_string(count);
    }
    if (StatPlaque* sanity = plaque("sanity")) {
        sanity->show_track(run.madness_threshold_percents(), run.madness_cards());
    }
    std::vector<CardRef> hand = run.deck().get_pile(Pile::HAND);
    bool changed = false;
    std::vector<HandCardView*> ordered;
    for (const CardRef& card : hand) {
        HandCardView* view = view_of(card);
        if (view != nullptr && view->card->instance_id() == card->instance_id()) {
            auto data = card->current_data(db);
            // A card can turn into another or be upgraded while its reference stays the same, so
            // the view is set up again only when its data id or upgrade state differs. The
            // playable state is carried over, and refresh_playable settles it below.
            if (data && (view->data() == nullptr || view->data()->id() != data->id() ||
                         view->upgraded() != card->upgraded())) {
                bool playable = view->playable();
                view->setup(card, db, playable);
            }
        } else {
            view = hand_row->make_child<HandCardView>();
            view->setup(card, db, true);
            view->tapped.connect(*this, [this](HandCardView* tapped) { on_card_tapped(tapped); });
            key_focus::take_accept(*view, [this, view] { on_card_tapped(view); });
            view->set_focus_ring_colour(kit::colour("paper-100"));
            // A focused card lifts and shows its keywords as a resting pointer does.
            view->focus_entered.connect(*this, [this, view] {
                hand_row->layout();
                open_card_tooltip(view);
            });
            view->focus_exited.connect(*this, [this, view] {
                hand_row->layout();
                close_card_tooltip(view);
            });
            view->drag_refused.connect(*this, [this](HandCardView* refused) { on_drag_refused(refused); });
            view->drag_started.connect(*this, [this](HandCardView* started) { on_drag_started(started); });
            view->details_requested.connect(*this, [this](HandCardView* asked, bool) { open_card_tooltip(asked); });
            view->details_dismissed.connect(*this, [this](HandCardView* done) { close_card_tooltip(done); });
            // The handler holds a handle and not the bare pointer, so a release that arrives once
            // the view is gone does nothing.
            engine::NodeHandle<HandCardView> handle = view->handle_as<HandCardView>();
            view->detector().released.connect(*this, [this, handle] {
                if (handle) {
                    close_card_tooltip(handle.get());
                }
            });
            // The views lie over the table and would otherwise catch drops meant for it, so they
            // hand them on.
            pass_drops(*view);
            changed = true;
        }
        ordered.push_back(view);
    }
    // At this point _views is still the old list. Those not taken into the new order are closed
    // and freed here, before the list is replaced and the pointers to them are lost.
    for (HandCardView* view : _views) {
        if (std::find(ordered.begin(), ordered.end(), view) == ordered.end()) {
            close_card_tooltip(view);
            view->hide();
            view->free_later();
            changed = true;
        }
    }
    // This also catches a hand that holds the same cards in another order, where no view was made
    // or freed.
    if (ordered != _views) {
        changed = true;
    }
    _views = std::move(ordered);
    for (std::size_t i = 0; i < _views.size(); ++i) {
        if (_views[i]->index_in_parent() != static_cast<int>(i)) {
            hand_row->move_child(_views[i], static_cast<int>(i));
        }
    }
    // The selected card may have been played, discarded or moved by an effect; keeping it would
    // leave hints and previews for a card that is not in the hand.
    if (_selected && view_of(_selected) == nullptr) {
        _selected = nullptr;
    }
    refresh_playable(changed);
    // Views have appeared, vanished or moved under a pointer that may be resting, so the hover
    // state has to be worked out again.
    if (changed) {
        UiTheme::resync_hover(*this);
    }
}

// Left and right walk the hand (and the plates); up from the hand goes to the plates, down from them back
// to the selected card or the first one.
void CombatScreen::link_focus() {
    // A dead enemy's plate is no stop.
    std::vector<EnemyView*> living;
    for (EnemyView* plate : _plates) {
        bool alive = plate->enemy && !plate->enemy->is_dead();
        // The focus mode is set again on each pass, since an enemy may have died since the last
        // one. Dead enemies are also left out of the links below, so the arrows step over them.
        plate->set_focus_mode(alive ? engine::FocusMode::ALL : engine::FocusMode::NONE);
        if (alive) {
            living.push_back(plate);
        }
    }
    for (std::size_t i = 0; i < _views.size(); ++i) {
        HandCardView* view = _views[i];
        // The walk does not wrap round: the first card has no neighbour to the left and the last
        // has none to the right.
        view->set_focus_neighbor(engine::Side::LEFT, i > 0 ? _views[i - 1] : nullptr);
        view->set_focus_neighbor(engine::Side::RIGHT, i + 1 < _views.size() ? _views[i + 1] : nullptr);
        view->set_focus_neighbor(engine::Side::TOP, living.empty() ? nullptr : living.front());
    }
    HandCardView* back = view_of(_selected);
    if (back == nullptr && !_views.empty()) {
        back = _views.front();
    }
    for (std::size_t i = 0; i < living.size(); ++i) {
        EnemyView* plate = living[i];
        plate->set_focus_neighbor(engine::Side::LEFT, i > 0 ? living[i - 1] : nullptr);
        plate->set_focus_neighbor(engine::Side::RIGHT, i + 1 < living.size() ? living[i + 1] : nullptr);
        plate->set_focus_neighbor(engine::Side::BOTTOM, back);
    }
}

// After a play by keyboard the focus stays in the hand, on the card that took the played one's place.
void CombatScreen::keep_hand_focus(int index) {
    // A negative index comes from focused_hand_place and means that the keyboard was not on the
    // hand or a plate, so a play by pointer does not grab the focus.
    if (index < 0) {
        return;
    }
    engine::NodeHandle<CombatScreen> self = handle_as<CombatScreen>();
    // The step is deferred because the played card's view is itself freed late and may hold the
    // focus until then. If something else has the focus by that time, it keeps it. The index is
    // capped to the new hand: after playing the card at index 4 of five, four remain and the focus
    // goes to index 3.
    call_deferred([self, index] {
        CombatScreen* screen = self.get();
        if (screen == nullptr || !screen->is_inside_tree() || screen->tree()->focus_owner() != nullptr ||
            screen->_views.empty()) {
            return;
        }
        HandCardView* next = screen->_views[static_cast<std::size_t>(
            std::min(index, static_cast<int>(screen->_views.size()) - 1))];
        if (next->can_take_focus()) {
            next->grab_focus();
        }
    });
}

// Gives the place in the hand that the focus should return to after a play. A focused card gives
// its own index, a focused plate gives that of the selected card or 0 if none is selected, and
// anything else gives -1.
int CombatScreen::focused_hand_place() const {
    if (!is_inside_tree()) {
        return -1;
    }
    engine::CanvasNode* focused = tree()->focus_owner();
    for (std::size_t i = 0; i < _views.size(); ++i) {
        if (_views[i] == focused) {
            return static_cast<int>(i);
        }
    }
    for (EnemyView* plate : _plates) {
        if (plate == focused) {
            HandCardView* chosen = view_of(_selected);
            auto at = std::find(_views.begin(), _views.end(), chosen);
            return at != _views.end() ? static_cast<int>(at - _views.begin()) : 0;
        }
    }
    return -1;
}

// While a presentation runs the answer is no, even if the fight itself has already moved on to the
// player's phase.
bool CombatScreen::players_turn() const {
    return _combat != nullptr && _combat->phase() == Combat::Phase::PLAYER && !_presenting;
}

// Reads the card's current data, so a card that has turned into another is aimed by its new form.
bool CombatScreen::targets_enemy(const CardRef& card) const {
    if (!card || _combat == nullptr) {
        return false;
    }
    auto data = card->current_data(*_combat->context().db());
    return data && data->target() == CardData::Target::ENEMY;
}

// A card aimed at an enemy is tried against the first targetable one, which stands for the others;
// with no target it cannot be played. A fight must be on the table.
bool CombatScreen::could_play(const CardRef& card) const {
    if (!targets_enemy(card)) {
        return _combat->can_play(card).played();
    }
    std::vector<EnemyRef> targets = _combat->context().targetable_enemies();
    return !targets.empty() && _combat->can_play(card, targets.front()).played();
}

// Makes the same trial as could_play but returns the whole answer, so that its message can be
// shown. With no enemy to aim at it asks with a null target and passes on the reason it gets.
PlayResult CombatScreen::refusal(const CardRef& card) const {
    if (!targets_enemy(card)) {
        return _combat->can_play(card);
    }
    std::vector<EnemyRef> targets = _combat->context().targetable_enemies();
    return _combat->can_play(card, targets.empty() ? nullptr : targets.front());
}

void CombatScreen::explain(const CardRef& card) { show_message(refusal(card).message(), true); }

// The one place where the interaction state becomes visible. Handlers set the state and then call
// this; it drops what has gone stale, then updates card views, Pocket, end turn button, plates,
// previews, slips and focus links. Skipping the call after a change of state leaves the screen
// showing the old choice.
void CombatScreen::refresh_playable(bool reflow) {
    if (_combat == nullptr) {
        return;
    }
    std::vector<CardRef> pocket_targets;
    if (_pocket_choice) {
        pocket_targets = _combat->pocket_targets();
        // The choice of a target closes by itself once no card qualifies any more, for example
        // when the last one has left the hand.
        if (pocket_targets.empty()) {
            _pocket_choice = false;
        }
    }
    bool turn = players_turn();
    // An inspection lasts only while it is the sole thing going on: it ends with the turn, with
    // any other choice or drag, when its card leaves the hand, and when the card becomes playable,
    // as there is then no refusal left to explain.
    if (_inspected && (!turn || _selected || _dragging || _pocket_choice || view_of(_inspected) == nullptr ||
                       could_play(_inspected))) {
        _inspected = nullptr;
    }
    for (HandCardView* view : _views) {
        // Outside the player's turn the cards are marked as waiting instead of unplayable, so that
        // none shows a reason for refusal.
        if (!turn) {
            view->set_waiting();
        } else if (could_play(view->card)) {
            view->set_playable(true);
        } else {
            view->set_unplayable(refusal(view->card).message());
        }
        bool target = std::find(pocket_targets.begin(), pocket_targets.end(), view->card) != pocket_targets.end();
        // Selected card, inspected card and possible Pocket targets share one mark, so several
        // cards can carry it while a target is being chosen.
        view->set_selected(view->card == _selected || view->card == _inspected || target);
        view->set_ghost(view->card == _dragging);
    }
    hand_row->layout(reflow);
    const RunState& run = _combat->context().run();
    pocket_slot->show_item(run.pocket());
    pocket_slot->set_enabled(run.pocket() != nullptr && turn);
    pocket_slot->set_choosing(_pocket_choice);
    end_turn_button->set_disabled(!turn);
    bool over = _combat->phase() == Combat::Phase::OVER;
    // The button also waits while a presentation is still running, but not once the fight is over.
    end_turn_button->set_waiting(_combat->phase() == Combat::Phase::ENEMY || (_presenting && !over));
    end_turn_button->show_energy(_combat->context().energy());

    // A dragged card goes before a selected one. Outside the player's turn nothing is chosen,
    // which clears the highlights, damage previews and choice hints below.
    CardRef chosen = turn ? (_dragging ? _dragging : _selected) : nullptr;
    bool targeted = targets_enemy(chosen);
    std::vector<EnemyRef> targets = _combat->context().targetable_enemies();
    EnemyRef hovered;
    // The enemy under the drag counts only if the card is aimed at enemies and that enemy can
    // still be targeted. Otherwise the previews act as if the drag hovered over nobody.
    if (_dragging && targeted && _drag_enemy &&
        std::find(targets.begin(), targets.end(), _drag_enemy) != targets.end()) {
        hovered = _drag_enemy;
    }
    for (EnemyView* plate : _plates) {
        bool target = std::find(targets.begin(), targets.end(), plate->enemy) != targets.end();
        plate->set_highlighted(targeted && target);
        // With no enemy hovered, each plate shows what the chosen card would do to it; once one is
        // hovered, the others show 0.
        bool bite = chosen && (!hovered || plate->enemy == hovered);
        plate->show_bite(bite ? _combat->preview_damage(chosen, plate->enemy) : 0);
    }
    refresh_previews(chosen, hovered);
    refresh_choice(chosen, targeted, targets, hovered);
    // This comes last, as it relies on the current views, plates and selection.
    link_focus();
}

// With nothing chosen, the plaques show the amounts in _totals if there are any, with 0 for a
// missing key and for the energy seal. A chosen card goes before the totals and shows its own
// preview. With neither, an empty preview resets the figures.
void CombatScreen::refresh_previews(const CardRef& chosen, const EnemyRef& hovered) {
    static constexpr std::array<std::string_view, 5> KEYS{"health", "sanity", "clues", "block", "resolve"};
    if (!chosen && !_totals.empty()) {
        energy_seal->show_delta(0);
        for (std::string_view key : KEYS) {
            auto total = _totals.find(std::string(key));
            plaque(key)->show_delta(total != _totals.end() ? total->second : 0);
        }
        return;
    }
    PlayerPreview preview = chosen ? _combat->preview_player(chosen, hovered) : PlayerPreview();
    energy_seal->show_delta(preview.energy);
    plaque("health")->show_delta(preview.health);
    plaque("sanity")->show_delta(preview.sanity);
    plaque("clues")->show_delta(preview.clues);
    plaque("block")->show_delta(preview.block);
    plaque("resolve")->show_delta(preview.resolve);
}

// Settles which helper is seen. The hint slip takes the first that applies: the Pocket's target,
// the enemy under the drag, the advice for a selected card, or nothing. The play line is for
// dragged cards that need no enemy, and the chain for a selected card that does.
void CombatScreen::refresh_choice(const CardRef& chosen, bool targeted, const std::vector<EnemyRef>& targets,
                                  const EnemyRef& hovered) {
    float turn = kit::measure("combat/slip_turn_deg");
    EnemyView* first_plate = !targets.empty() ? plate_of(targets.front()) : nullptr;
    // With no enemy to target, the first plate still visible serves as the anchor, so that the
    // hint for an aimed card has somewhere to stand.
    if (first_plate == nullptr && targets.empty()) {
        for (EnemyView* plate : _plates) {
            if (plate->is_shown() && plate->is_visible()) {
                first_plate = plate;
                break;
            }
        }
    }
    EnemyView* anchor = targeted && !_dragging ? first_plate : nullptr;
    const RunState& run = _combat->context().run();
    if (_pocket_choice && run.pocket()) {
        hint_slip->show_text(LocationCardText::target_hint(*run.pocket()));
        anchor = nullptr;
    } else if (hovered) {
        auto [lead, rest] = CombatText::release_on(hovered->data().name);
        hint_slip->show_words(lead, rest);
        turn = kit::measure("combat/drag_slip_turn_deg");
        anchor = plate_of(hovered);
    } else if (chosen && !_dragging) {
        auto data = chosen->current_data(*_combat->context().db());
        // True as soon as one targetable enemy would lose health to the card; the wording of the
        // hint depends on it and on the number of targets.
        bool deals = false;
        for (const EnemyRef& enemy : targets) {
            deals = deals || _combat->preview_damage(chosen, enemy) > 0;
        }
        hint_slip->show_text(data ? CombatText::choose_hint(*data, deals, static_cast<int>(targets.size())) : "");
    } else {
        hint_slip->clear();
        hint_slip->hide();
    }
    hint_slip->set_turn(turn);
    bool hint_shown = !hint_slip->text().empty();
    hint_slip->set_visible(hint_shown);
    // The hint goes before the message. The message slip is only hidden and keeps its text, so it
    // comes back when the hint goes.
    message_slip->set_visible(!hint_shown && !message_slip->text().empty());
    if (hint_shown) {
        place_slip(*hint_slip, anchor);
    }
    if (message_slip->is_visible()) {
        place_slip(*message_slip, nullptr);
    }
    bool line = _dragging && !targets_enemy(_dragging);
    play_line->set_visible(line);
    if (line) {
        auto data = _dragging->current_data(*_combat->context().db());
        auto [lead, rest] = CombatText::release_above_line(data ? data->name() : std::string());
        play_label->show_words(lead, rest);
        place_play_label();
    } else {
        play_label->clear();
    }
    HandCardView* lifted = chosen ? view_of(chosen) : nullptr;
    if (_layout && !_dragging && targeted && first_plate != nullptr && lifted != nullptr) {
        auto index = static_cast<int>(std::find(_views.begin(), _views.end(), lifted) - _views.begin());
        // The chain starts from the card's lifted pose as the layout gives it, not from where the
        // view is at this moment, so it does not depend on a move still under way. Half the card's
        // width is added to reach the middle: a pose at x 400 with a card 180 wide starts the
        // chain at 490.
        CombatLayout::CardPose pose = _layout->card_pose(index, static_cast<int>(_views.size()), true);
        Vec2 card = PlayerCardView::card_size();
        Vec2 from{pose.position.x + card.x / 2.0f, pose.position.y - static_cast<float>(lifted->lift())};
        Rect2 mount = to_table(first_plate->mount_rect());
        Vec2 to{mount.position.x + mount.size.x / 2.0f, kit::measure("combat/chain/enemy_point_y")};
        chain->set_ends(from, to, kit::measure("combat/chain/lift"));
        chain->show();
    } else {
        chain->hide();
    }
}

// ---- Taps ----

void CombatScreen::on_card_tapped(HandCardView* view) {
    // A tap that comes from the press which skipped a presentation is ignored, so that skipping
    // never chooses a card as well.
    if (_combat == nullptr || _swallow_release) {
        return;
    }
    clear_stale_record();
    CardRef card = view->card;
    // While the Pocket waits for a target, a tap on a fitting card uses the item on it. A tap on
    // another card calls the choice off and then counts as an ordinary tap on that card.
    if (_pocket_choice) {
        std::vector<CardRef> targets = _combat->pocket_targets();
        if (std::find(targets.begin(), targets.end(), card) != targets.end()) {
            use_pocket(card);
            return;
        }
        _pocket_choice = false;
        refresh_playable();
    }
    if (!view->playable()) {
        _selected = nullptr;
        // A second tap on the same unplayable card ends its inspection, and a tap on a different
        // one moves the inspection there. The reason is shown each time.
        _inspected = _inspected == card ? nullptr : card;
        explain(card);
        refresh_playable();
        // The refresh drops an inspection it finds stale; the player still reads why.
        return;
    }
    _inspected = nullptr;
    show_message("");
    // The second tap on a selected card depends on its aim: a card that needs an enemy is put
    // back, as the tap names no target, while any other card is played.
    if (_selected == card) {
        if (targets_enemy(card)) {
            _selected = nullptr;
            refresh_playable();
        } else {
            play(card, nullptr);
        }
        return;
    }
    _selected = card;
    refresh_playable();
}

void CombatScreen::on_plate_tapped(EnemyView* plate) {
    if (_combat == nullptr || _swallow_release) {
        return;
    }
    if (_selected) {
        // A card that needs no enemy is played by a tap on any plate too, with a null target. play
        // takes its arguments by value; a reference to _selected would turn null when the
        // selection is cleared on the way.
        play(_selected, targets_enemy(_selected) ? plate->enemy : nullptr);
    } else if (_inspected) {
        _inspected = nullptr;
        refresh_playable();
    }
}

// ---- Drags ----

void CombatScreen::on_drag_started(HandCardView* view) {
    clear_stale_record();
    // _dragging stays set until on_drag_ended, and while it is set the card is drawn as a ghost in
    // the hand. An inspection is not cleared here because refresh_playable drops it once a drag is
    // on.
    _dragging = view->card;
    _drag_enemy = nullptr;
    _selected = nullptr;
    _pocket_choice = false;
    show_message("");
    view->drag_tilt_degrees = targets_enemy(view->card) ? kit::measure("combat/drag_tilt_enemy_deg")
                                                        : kit::measure("combat/drag_tilt_line_deg");
    refresh_playable();
}

// The drag never began, so _dragging is not touched; the card's refusal is explained as it would
// be after a tap.
void CombatScreen::on_drag_refused(HandCardView* view) {
    if (_swallow_release) {
        return;
    }
    _selected = nullptr;
    _inspected = nullptr;
    _pocket_choice = false;
    explain(view->card);
    refresh_playable();
}

void CombatScreen::on_drag_hovered(const EnemyRef& enemy) {
    // Repeated reports of the same enemy stop here, which spares a full refresh while the pointer
    // rests on one plate.
    if (!_dragging || _drag_enemy == enemy) {
        return;
    }
    _drag_enemy = enemy;
    refresh_playable();
}

// Besides answering, this notes that the drag has left the plates: being asked here means the
// pointer is over the table, so the hovered enemy is cleared. The query is const, hence the cast.
// Since y grows downwards, a point above the play line has the smaller y.
bool CombatScreen::can_take_drop(Vec2 table_point, const std::any& data) const {
    if (std::any_cast<HandCardDrag>(&data) == nullptr) {
        return false;
    }
    if (_dragging && _drag_enemy) {
        const_cast<CombatScreen*>(this)->on_drag_hovered(nullptr);
    }
    return _layout && table_point.y < _layout->play_line_y();
}

void CombatScreen::take_drop(Vec2 table_point, const std::any& data) {
    if (const auto* payload = std::any_cast<HandCardDrag>(&data)) {
        on_dropped(payload->hand_card, nullptr, table_point);
    }
}

// A card aimed at enemies and dropped on a plate is played at that enemy, wherever the point lies.
// In the other cases the point must be above the play line and the card goes out without a target;
// below the line it simply returns to the hand.
void CombatScreen::on_dropped(const CardRef& card, const EnemyRef& enemy, Vec2 table_point) {
    if (_combat == nullptr || !card) {
        return;
    }
    if (enemy && targets_enemy(card)) {
        play(card, enemy);
    } else if (_layout && table_point.y < _layout->play_line_y()) {
        play(card, nullptr);
    }
}

void CombatScreen::on_drag_ended() {
    // The tree reports the end of any drag, so one that did not start from the hand is ignored.
    if (!_dragging) {
        return;
    }
    _dragging = nullptr;
    _drag_enemy = nullptr;
    refresh_playable();
}

bool CombatScreen::can_drop(Vec2 local_point, const std::any& data) const { return can_take_drop(local_point, data); }

void CombatScreen::drop(Vec2 local_point, const std::any& data) { take_drop(local_point, data); }

// Lets a control that lies over the table take part in drops on it. The point arrives in the
// control's own coordinates; it is taken to global ones by its transform and then made relative to
// the screen. For an unscaled control at (500, 700) and a screen at the origin, the local point
// (10, 20) becomes (510, 720).
void CombatScreen::pass_drops(engine::Control& control) {
    engine::Control* from = &control;
    control.set_drag_forwarding(
        nullptr,
        [this, from](Vec2 local, const std::any& data) {
            return can_take_drop(from->global_transform().xform(local) - global_position(), data);
        },
        [this, from](Vec2 local, const std::any& data) {
            take_drop(from->global_transform().xform(local) - global_position(), data);
        });
}

// ---- Playing ----

void CombatScreen::play(CardRef card, EnemyRef target) {
    // Name, tag and id are read before the action, because playing can turn the card into another
    // and the message needs the old name. A card without data goes by its id.
    const CardDatabase& db = *_combat->context().db();
    auto before = card->current_data(db);
    std::string name = before ? before->name() : card->card_id();
    bool unknowable = before && before->has_tag(CardData::Tag::UNKNOWABLE);
    std::string card_id = card->card_id();
    // The place has to be read before the action too, while the played card still has its view and
    // the selection still stands.
    keep_hand_focus(focused_hand_place());
    RunActionResult answer = apply(RunActions::fight_play(card, RunActions::enemy_index(*_combat, target)));
    _selected = nullptr;
    const PlayResult* result = answer.play();
    // An answer without a play result means that the action was turned down before the fight
    // judged it; its own message is shown then. A refused play is not saved.
    if (result == nullptr || !result->played()) {
        show_message(result != nullptr ? result->message() : answer.message, true);
        refresh_playable();
        return;
    }
    // The selection's hint has to go first. show_message holds words back while the hint slip is
    // visible, so the report on the play comes after this refresh.
    show_message("");
    refresh_playable();
    // The play may have ended the fight, and its signals have then already changed the screen; the
    // report is left out in that case.
    if (_combat != nullptr && _combat->phase() != Combat::Phase::OVER) {
        if (unknowable && card->card_id() != card_id) {
            auto now = card->current_data(db);
            show_message(format(PLAYED_AS, name, now ? now->name() : card->card_id()));
        } else {
            show_message(format(PLAYED, name));
        }
    }
    save_run();
}

// The action goes through the runner when the shown fight is the runner's own, and otherwise
// straight to the fight, as when show_combat was called without a runner.
RunActionResult CombatScreen::apply(const Json& action) {
    if (_runner && _runner->combat() == _combat) {
        return RunActions::apply(_runner.get(), action);
    }
    return RunActions::apply_in_fight(_combat, action);
}

void CombatScreen::save_run() {
    // A screen already replaced (on its way out at the end of the frame) no longer speaks for the run: a
    // late write would bring back a save that the way to the title has just deleted.
    if (!_runner || is_freeing()) {
        return;
    }
    WriteError error = SaveManager::save(*_runner, save_path);
    // A failed save takes over the message slip in the refusal colour, in place of the report on
    // the play.
    if (error != WriteError::OK) {
        show_message(write_error::save_failed(error), true);
    }
}

// ---- The Pocket ----

void CombatScreen::on_pocket_tapped() {
    if (_combat == nullptr || _swallow_release || !_combat->context().run().pocket()) {
        return;
    }
    clear_stale_record();
    // A second tap on the Pocket while it waits for a target calls the choice off without using
    // the item.
    if (_pocket_choice) {
        _pocket_choice = false;
        refresh_playable();
        return;
    }
    _selected = nullptr;
    _inspected = nullptr;
    std::vector<CardRef> targets = _combat->pocket_targets();
    // An empty list, or a single null entry, means that there is no card to choose, so the item is
    // used at once. One real card still opens the choice, and on_card_tapped finishes it.
    if (targets.empty() || (targets.size() == 1 && !targets.front())) {
        use_pocket(nullptr);
        return;
    }
    _pocket_choice = true;
    show_message("");
    refresh_playable();
}

void CombatScreen::use_pocket(const CardRef& target) {
    // The item is held from before the action, because using it can empty the Pocket and the
    // message still needs its name.
    RunState::Item item = _combat->context().run().pocket();
    RunActionResult answer = apply(RunActions::fight_use_pocket(target));
    _pocket_choice = false;
    _selected = nullptr;
    const PlayResult* result = answer.play();
    bool used = result != nullptr && result->played();
    if (used) {
        show_message(format(USED, item ? item->name : std::string()));
    } else {
        show_message(result != nullptr ? result->message() : answer.message, true);
    }
    refresh_playable();
    if (used) {
        save_run();
    }
}

// ---- The end of the turn and the piles ----

void CombatScreen::on_end_turn() {
    if (_combat == nullptr) {
        return;
    }
    _selected = nullptr;
    // The old message is cleared before the turn ends, so that whatever is said during the
    // enemies' phase is not wiped afterwards.
    show_message("");
    (void)apply(RunActions::fight_end_turn());
    save_run();
    refresh_playable();
}

void CombatScreen::open_pile(std::string_view kind) {
    // Only one pile page can be open at a time; a further request is dropped without a sound.
    if (_combat == nullptr || pile_page_open()) {
        return;
    }
    UiTheme::click();
    Pile pile = kind == "draw" ? Pile::DRAW : kind == "discard" ? Pile::DISCARD : Pile::EXHAUST;
    std::string title;
    for (const auto& [key, words] : PILE_TITLES) {
        if (key == kind) {
            title = std::string(words);
        }
    }
    DeckPage* page = DeckPage::open_over(*this, _combat->context().run().deck().get_pile(pile),
                                         _combat->context().db(), title, std::string(DECK_BACK_NAME), pile_button(kind));
    // The button's keys are switched off only if a page really opened. process switches them on
    // again, and it needs the handle stored here to see that the page has closed.
    if (page != nullptr) {
        page->set_z_index(OVERLAY_Z);
        _deck_page = page->handle_as<DeckPage>();
        end_turn_button->set_keys_enabled(false);
    }
}

// A page on its way out counts as closed at once, although the node lives on until it is freed.
bool CombatScreen::pile_page_open() const { return _deck_page && !_deck_page->is_freeing(); }

DeckPage* CombatScreen::deck_page() const { return pile_page_open() ? _deck_page.get() : nullptr; }

// Watches for the pile page to close. The button's unhandled input being off marks that its keys
// were disabled, so the work is done once after closing and not on each frame.
void CombatScreen::process(double) {
    if (!pile_page_open() && end_turn_button != nullptr && !end_turn_button->is_unhandled_input()) {
        _deck_page = {};
        end_turn_button->set_keys_enabled(true);
    }
}

// ---- The message slip ----

void CombatScreen::show_message(const std::string& text, bool refused) {
    // Sets the words and colour even when they cannot be seen yet. If the hint slip is up, the
    // text waits in the slip until refresh_choice shows it. An empty text clears and hides the
    // slip.
    message_slip->set_colour(kit::colour(refused ? "rust-700" : "ink-900"));
    if (text.empty()) {
        message_slip->clear();
    } else {
        message_slip->show_text(text);
    }
    bool shown = !text.empty() && !hint_slip->is_visible();
    message_slip->set_visible(shown);
    if (shown) {
        place_slip(*message_slip, nullptr);
    }
}

// ---- Presses ----

void CombatScreen::on_press(const engine::InputEvent& event) {
    if (!is_visible_in_tree()) {
        return;
    }
    if (event.type() == engine::InputEvent::Type::MOUSE_BUTTON && !event.is_pressed() && _swallow_release) {
        // The release of a press that skipped the presentation reaches nothing either; it is let go at
        // the end of the frame, after the controls saw it.
        call_deferred([this] { _swallow_release = false; });
        return;
    }
    bool mouse = event.type() == engine::InputEvent::Type::MOUSE_BUTTON && event.is_pressed();
    bool press = mouse || (event.type() == engine::InputEvent::Type::TOUCH && event.is_pressed());
    if (press) {
        // Only the left mouse button counts as a left press; other buttons and touches are passed
        // on as false, which matters in press_seen when a presentation is running.
        bool left = mouse && static_cast<const engine::MouseButtonEvent&>(event).button == engine::MouseButton::LEFT;
        press_seen(left);
    }
}

void CombatScreen::on_key_seen(engine::InputEvent& event) {
    // Echoes are left out, so a key held down counts as one press.
    if (event.is_pressed() && !event.is_echo()) {
        press_seen(false);
    }
}

void CombatScreen::unhandled_input(engine::InputEvent& event) {
    // With nothing focused, Tab and the arrows start in the hand (up: on the plates).
    if (enter_by_key(event)) {
        return;
    }
    // The cancel key drops a chosen card, an inspected one or the Pocket's choice of a target.
    if (!key_focus::pressed(event, engine::InputMap::UI_CANCEL) || !is_visible_in_tree() || pile_page_open() ||
        (!_selected && !_inspected && !_pocket_choice)) {
        return;
    }
    // The event is taken only when there was something to cancel; otherwise the key goes on to
    // whoever else listens for it.
    event.take();
    _selected = nullptr;
    _inspected = nullptr;
    _pocket_choice = false;
    show_message("");
    refresh_playable();
}

bool CombatScreen::enter_by_key(engine::InputEvent& event) {
    // This is only the way in: once something holds the focus, the keys move it along the links
    // set by link_focus. An open page keeps the keys for itself.
    if (event.type() != engine::InputEvent::Type::KEY || !event.is_pressed() || !is_visible_in_tree() ||
        tree()->focus_owner() != nullptr || pile_page_open() || page_up()) {
        return false;
    }
    bool up = event.is_action_pressed(engine::InputMap::UI_UP, true);
    if (!up && !event.is_action_pressed(engine::InputMap::UI_FOCUS_NEXT, true) &&
        !event.is_action_pressed(engine::InputMap::UI_LEFT, true) &&
        !event.is_action_pressed(engine::InputMap::UI_RIGHT, true) &&
        !event.is_action_pressed(engine::InputMap::UI_DOWN, true)) {
        return false;
    }
    // Controls are tried in order and the first that can take the focus gets it. Up gives plates,
    // cards, plates, the other keys cards, then plates. The doubled plates do no harm, as a plate
    // that refused before refuses again, and an empty hand still leaves the plates to land on.
    std::vector<engine::Control*> order;
    if (up) {
        order.insert(order.end(), _plates.begin(), _plates.end());
    }
    order.insert(order.end(), _views.begin(), _views.end());
    order.insert(order.end(), _plates.begin(), _plates.end());
    for (engine::Control* control : order) {
        if (control->can_take_focus()) {
            event.take();
            control->grab_focus();
            return true;
        }
    }
    return false;
}

void CombatScreen::gui_input(engine::InputEvent& event) {
    // A press on the empty table lets go of the keyboard focus.
    if (event.type() == engine::InputEvent::Type::MOUSE_BUTTON && event.is_pressed() && is_inside_tree()) {
        if (auto* focused = dynamic_cast<engine::Control*>(tree()->focus_owner())) {
            focused->release_focus();
        }
    }
}

// Reacts to a press anywhere, before it is known what it will hit. Under an open pile page it does
// nothing. Otherwise the journal goes first; then the press either belongs to a running
// presentation or clears the record of an earlier turn.
void CombatScreen::press_seen(bool left) {
    if (pile_page_open()) {
        return;
    }
    dismiss_journal();
    if (_presenting) {
        // A left press skips the presentation (the animator sees it first) and reaches nothing else.
        if (left || animator->skipped_by_input()) {
            _swallow_release = true;
        }
        return;
    }
    // A negative _record_turn means that there is no record to clear. The refresh follows because
    // the previews on the plaques may have been showing its amounts.
    if (_record_turn >= 0 && _combat != nullptr && _combat->phase() == Combat::Phase::PLAYER) {
        clear_record();
        refresh_playable();
    }
}

}  // namespace quennor
