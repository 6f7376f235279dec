/*
 * Runs a visit to a location: cards are dealt from the back of the deck onto a row, and the
 * player's moves take them off again. Queries return an optional refusal, where empty means
 * allowed, and the player's operations repeat those checks before changing anything. A resolved
 * card is counted in take_resolved, and after_resolve then decides whether horrors strike, trails
 * go cold, new cards are dealt or the scene ends. A fight suspends this: act() stores the row
 * index in _fighting, and acting_refusal turns other moves away until finish_fight or cancel_fight
 * clears it. A new scene needs start() after construction, while a restored one is built without
 * shuffling and filled from its save.
 */
#include "core/investigation/investigation_scene_state.h"

#include <algorithm>

#include "core/data/enum_text.h"
#include "core/data/location_database.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor {

namespace {

constexpr const char* INVESTIGATION_SCENE_STATE_OWNER = "InvestigationSceneState";

const LocationClueData* as_clue(const LocationCardData& card) {
    return dynamic_cast<const LocationClueData*>(&card);
}

}  // namespace

// The run is kept as a plain pointer and must outlive the scene. A null location becomes an empty
// one, so the other methods can use _location without a test, and a missing horror study falls
// back to the run's balance.
InvestigationSceneState::InvestigationSceneState(std::shared_ptr<const LocationDeckData> location, RunState& run,
                                                 std::shared_ptr<const LocationCardResolver> resolver, bool shuffle,
                                                 const MadnessInvestigationDatabase* madness,
                                                 std::optional<HorrorStudyData> horror_study,
                                                 std::optional<LeaveRulesData> leave_rules, int avoid_percent)
    : _location(location ? std::move(location) : std::make_shared<const LocationDeckData>()),
      _run(&run),
      _resolver(std::move(resolver)),
      _pocket_uses(PocketUseResolver::create_default()),
      _madness(madness),
      _horror_study(horror_study ? horror_study : run.balance().horror_study),
      _leave_rules(leave_rules),
      _avoid_percent(avoid_percent) {
    // The default resolver is built from the stored horror study and avoid percentage, after both
    // have their final values.
    if (!_resolver) {
        _resolver = LocationCardResolver::create_default(nullptr, _horror_study, _avoid_percent);
    }
    // Only Madness gained between start and end is credited to this scene; a null card is ignored.
    run.madness_added.connect(*this, [this](int, const CardRef& card) {
        if (_started && !is_ended() && card) {
            _madness_added.push_back(card->card_id());
        }
    });
    if (!shuffle) {
        return;
    }
    // The deck holds the same shared card once per copy, so copies of a card cannot be told apart
    // by pointer.
    for (const auto& card : _location->cards) {
        for (int i = 0; i < card->copies; ++i) {
            _deck.push_back(card);
        }
    }
    run.rng().shuffle(_deck);
    if (!_location->finale.empty()) {
        // Moves the finale to the front, where it is dealt last: a shuffled A, F, B with finale F
        // becomes F, A, B and is dealt B, A, F. The card is copied out first because the erase
        // invalidates the iterator.
        auto finale = std::find_if(_deck.begin(), _deck.end(),
                                   [this](const Card& card) { return card->id == _location->finale; });
        if (finale != _deck.end()) {
            Card card = *finale;
            _deck.erase(finale);
            _deck.insert(_deck.begin(), std::move(card));
        }
    }
}

// Works once; a second call, or a call on a scene restored as started, does nothing.
void InvestigationSceneState::start() {
    if (_started || is_ended()) {
        return;
    }
    _started = true;
    // Taken before Madness and the first deal, so later changes can be measured against the values
    // the player came in with.
    _start_values = {{"health", _run->health()},
                     {"sanity", _run->sanity()},
                     {"clues", _run->clues()},
                     {"gold", _run->gold()},
                     {"curiosity", _run->curiosity()}};
    madness_start();
    const auto cards = deal();
    dealt.emit(cards);
}

std::string InvestigationSceneState::outcome_key(Outcome outcome) {
    return enum_text::to_text(OUTCOME_KEYS, outcome);
}

// --- checks -------------------------------------------------------------------------------------------------

std::optional<InvestigationResult> InvestigationSceneState::acting_refusal() const {
    // The order decides which reason is given when several apply: a finished scene before a
    // finished run, and both before a fight.
    if (is_ended()) {
        return Result::refused(Refusal::SCENE_OVER, Result::SCENE_OVER_MESSAGE);
    }
    if (_run->is_over()) {
        return Result::refused(Refusal::RUN_OVER, Result::RUN_OVER_MESSAGE);
    }
    // Row index 0 is a valid fight, so the test is for zero or more, with -1 as the idle value.
    if (_fighting >= 0) {
        return Result::refused(Refusal::FIGHT_IN_PROGRESS, Result::FIGHT_IN_PROGRESS_MESSAGE);
    }
    return std::nullopt;
}

// Once this returns empty, the index is known to be on the row, and callers use it on _row
// directly.
std::optional<InvestigationResult> InvestigationSceneState::row_refusal(int index) const {
    if (auto refused = acting_refusal()) {
        return refused;
    }
    if (!on_row(index)) {
        return Result::refused(Refusal::NO_SUCH_CARD, Result::NO_SUCH_CARD_MESSAGE);
    }
    return std::nullopt;
}

// The result points into a card owned by the row. A caller that takes the card off the row has to
// hold its own shared copy first, as use_now does.
const LocationItemData* InvestigationSceneState::consumable_at(int index) const {
    if (!on_row(index)) {
        return nullptr;
    }
    const auto* item = dynamic_cast<const LocationItemData*>(_row[static_cast<std::size_t>(index)].get());
    return item && item->is_consumable() ? item : nullptr;
}

// --- queries ------------------------------------------------------------------------------------------------

std::vector<LocationAction> InvestigationSceneState::actions(int index) const {
    if (row_refusal(index)) {
        return {};
    }
    return _resolver->actions(*_row[static_cast<std::size_t>(index)]);
}

std::optional<InvestigationResult> InvestigationSceneState::can_act(int index, const LocationAction& action) const {
    if (auto refused = row_refusal(index)) {
        return refused;
    }
    return _resolver->refusal(*_row[static_cast<std::size_t>(index)], action, *_run);
}

// A full pocket is no reason to refuse, because pocket() swaps the old item out.
std::optional<InvestigationResult> InvestigationSceneState::pocket_refusal(int index) const {
    if (auto refused = row_refusal(index)) {
        return refused;
    }
    if (!consumable_at(index)) {
        return Result::refused(Refusal::NOT_POCKETABLE, Result::NOT_POCKETABLE_MESSAGE);
    }
    return std::nullopt;
}

// Answers for the item in general, before a target is picked; use_now puts the chosen target to
// the handler separately.
std::optional<InvestigationResult> InvestigationSceneState::use_now_refusal(int index) const {
    if (auto refused = row_refusal(index)) {
        return refused;
    }
    const auto* item = consumable_at(index);
    if (!item) {
        return LocationCardHandler::wrong_action(Result::NOT_CONSUMABLE_MESSAGE);
    }
    return _pocket_uses->handler_for(*item).scene_refusal(*this);
}

std::optional<InvestigationResult> InvestigationSceneState::pocket_use_refusal() const {
    if (auto refused = acting_refusal()) {
        return refused;
    }
    if (!_run->pocket()) {
        return Result::refused(Refusal::POCKET_EMPTY, Result::POCKET_EMPTY_MESSAGE);
    }
    return _pocket_uses->handler_for(*_run->pocket()).scene_refusal(*this);
}

std::vector<int> InvestigationSceneState::use_now_targets(int index) const {
    const auto* item = row_refusal(index) ? nullptr : consumable_at(index);
    return item ? _pocket_uses->handler_for(*item).targets_in_scene(*this) : std::vector<int>{};
}

// Empty while acting is refused or nothing is carried. row_can_move relies on this to count a
// usable pocket item as a move.
std::vector<int> InvestigationSceneState::pocket_targets() const {
    if (acting_refusal() || !_run->pocket()) {
        return {};
    }
    return _pocket_uses->handler_for(*_run->pocket()).targets_in_scene(*this);
}

// Gives -1 when the card cannot be bought off: it is not a horror on the row, it was summoned, or
// it has turns to survive.
int InvestigationSceneState::avoid_price(int index) const {
    if (!on_row(index)) {
        return -1;
    }
    const auto* horror = dynamic_cast<const LocationHorrorData*>(_row[static_cast<std::size_t>(index)].get());
    if (!horror || horror->summoned || horror->survive_turns > 0) {
        return -1;
    }
    return HorrorCardHandler::price_at(horror->avoid_clues, _avoid_percent);
}

// Warns that the next resolve would lose this card. The +1 stands for that resolve: with 3
// resolves per deal, a count of 2 gives true and 1 gives false. An empty deck means no refill, and
// so nothing goes cold.
bool InvestigationSceneState::going_cold(int index) const {
    return on_row(index) && !is_ended() && !_deck.empty() &&
           _resolver->lost_at_refill(*_row[static_cast<std::size_t>(index)]) &&
           _resolves_since_deal + 1 >= _location->resolves_per_deal;
}

// Adds up the skim value of clues on the row and in the deck, which is what the player gives up by
// leaving now.
int InvestigationSceneState::forfeited_clues() const {
    int total = 0;
    for (const auto* cards : {&_row, &_deck}) {
        for (const auto& card : *cards) {
            if (const auto* clue = as_clue(*card)) {
                total += clue->skim_clues;
            }
        }
    }
    return total;
}

// --- operations ---------------------------------------------------------------------------------------------

InvestigationResult InvestigationSceneState::act(int index, const LocationAction& action) {
    if (auto refused = row_refusal(index)) {
        return *refused;
    }
    // A shared copy, because the row drops or replaces its own during the steps below while the
    // signals still need the card.
    const Card card = _row[static_cast<std::size_t>(index)];
    // Must be noted before a summoned horror is pushed, since that push makes the deck look
    // non-empty to after_resolve.
    const bool deck_was_empty = _deck.empty();
    LocationAction carried = action.copy();
    // The mark goes on a copy, so the caller's action is unchanged.
    if (carried.kind == LocationAction::Kind::STUDY && _misreads_left > 0) {
        carried.misread = true;
    }
    Result result = _resolver->act(*card, carried, *_run);
    if (!result.succeeded()) {
        return result;
    }
    // The counter is spent only when the resolver reports that the study was misread, not merely
    // because the action was marked.
    if (result.misread) {
        _misreads_left = std::max(_misreads_left - 1, 0);
        misread.emit(card, index);
    }
    if (result.asks_for_fight() || !result.fight_enemies.empty()) {
        // The horror stays on the row until the fight is won; nothing is counted yet.
        _fighting = index;
        fight_requested.emit(index, result.fight_enemies, result.exposed_turns);
        return result;
    }
    // The revealed card takes the same place, so no index shifts, and a reveal does not count
    // towards the next refill.
    if (result.revealed) {
        _row[static_cast<std::size_t>(index)] = result.revealed;
        revealed.emit(card, result.revealed, index);
        return result;
    }
    // The card leaves the row before the signals go out, so the index they carry is the place it
    // had.
    take_resolved(index);
    resolved.emit(card, index);
    if (carried.kind == LocationAction::Kind::AVOID) {
        avoided.emit(card, index);
    }
    meet_if_illusion(card, index, true);
    if (result.summoned) {
        // The back of the deck is its top, so the summoned horror is the next card dealt.
        _deck.push_back(result.summoned);
        summoned.emit(result.summoned);
    }
    if (carried.kind == LocationAction::Kind::CHOOSE) {
        if (const auto* whisper = dynamic_cast<const LocationWhisperData*>(card.get())) {
            whisper_chosen.emit(*whisper, whisper->choices[static_cast<std::size_t>(carried.choice)]);
        }
    }
    // A refill brought about only by a horror summoned into an empty deck lets no trail go cold.
    after_resolve(!deck_was_empty);
    return result;
}

InvestigationResult InvestigationSceneState::pocket(int index) {
    if (auto refused = pocket_refusal(index)) {
        return *refused;
    }
    const Card card = _row[static_cast<std::size_t>(index)];
    // A static cast is enough here, because pocket_refusal has already established that the card
    // is a consumable item.
    auto item = std::static_pointer_cast<const LocationItemData>(card);
    // Returns the item carried before, or null if the pocket was empty, in which case no drop is
    // signalled.
    const Item dropped = _run->swap_pocket(item);
    take_resolved(index);
    if (dropped) {
        pocket_dropped.emit(dropped);
    }
    pocketed.emit(card, index);
    after_resolve();
    return Result::success();
}

InvestigationResult InvestigationSceneState::use_now(int index, int target_index) {
    if (auto refused = row_refusal(index)) {
        return *refused;
    }
    const auto* found = consumable_at(index);
    if (!found) {
        return LocationCardHandler::wrong_action(Result::NOT_CONSUMABLE_MESSAGE);
    }
    const PocketUseHandler& handler = _pocket_uses->handler_for(*found);
    // The target is checked while the item is still on the row, so a refusal leaves the scene
    // unchanged.
    if (auto refused = handler.refusal_in_scene(*this, target_index)) {
        return *refused;
    }
    // Holds the item past its removal from the row, since found is only a plain pointer to it.
    const Card card = _row[static_cast<std::size_t>(index)];
    const auto item = std::static_pointer_cast<const LocationItemData>(card);
    take_resolved(index);
    used_now.emit(card, index);
    const bool aims_at_row = handler.scene_target() == PocketUseHandler::Target::ROW;
    // With the item at 1 and the target at 3, removing the item moves the target to 2.
    if (aims_at_row && target_index > index) {
        --target_index;  // the same card, now that the item has left the row
    }
    // Remembered before the use, so that afterwards the place can be compared with what the hidden
    // card contained.
    Card target;
    if (aims_at_row && on_row(target_index)) {
        target = _row[static_cast<std::size_t>(target_index)];
    }
    Result result = handler.use_in_scene(*this, *item, target_index);
    int exempt = -1;
    if (const auto* hidden = dynamic_cast<const LocationHiddenData*>(target.get());
        hidden && on_row(target_index) && _row[static_cast<std::size_t>(target_index)] == hidden->contains) {
        exempt = target_index;  // revealed by this use: it neither strikes nor goes cold at this refill
    }
    after_resolve(true, exempt);
    return result;
}

InvestigationResult InvestigationSceneState::use_pocket(int target_index) {
    if (auto refused = acting_refusal()) {
        return *refused;
    }
    const Item item = _run->pocket();
    if (!item) {
        return Result::refused(Refusal::POCKET_EMPTY, Result::POCKET_EMPTY_MESSAGE);
    }
    // Here the item is given up only after a successful use, so a failed one leaves it in the
    // pocket.
    Result result = _pocket_uses->handler_for(*item).use_in_scene(*this, *item, target_index);
    if (!result.succeeded()) {
        return result;
    }
    _run->take_pocket();
    pocket_used.emit(item);
    // The pocket item itself is not a resolved card, but its use may have taken one off the row,
    // and that can make a refill or the end of the scene due.
    after_resolve();
    return result;
}

// Completes the resolve that act() put off when the fight began. Without a fight the index is -1,
// so the call is logged and changes nothing.
void InvestigationSceneState::finish_fight() {
    if (!on_row(_fighting)) {
        log::error(INVESTIGATION_SCENE_STATE_OWNER, NO_FIGHT_TO_FINISH);
        return;
    }
    const int index = _fighting;
    // Cleared before the signals, so that listeners asking what is allowed are no longer told a
    // fight is on.
    _fighting = -1;
    const Card card = take_resolved(index);
    resolved.emit(card, index);
    after_resolve();
}

// The horror stays on the row, uncounted, and can be acted on again.
void InvestigationSceneState::cancel_fight() {
    _fighting = -1;
}

void InvestigationSceneState::apply_reveal(int index) {
    const auto* hidden =
        on_row(index) ? dynamic_cast<const LocationHiddenData*>(_row[static_cast<std::size_t>(index)].get()) : nullptr;
    if (!hidden || !hidden->contains) {
        log::error(INVESTIGATION_SCENE_STATE_OWNER, format(NO_HIDDEN_TO_REVEAL, index));
        return;
    }
    // Keeps the hidden card alive: hidden points into it and is still read after its place on the
    // row is overwritten.
    const Card card = _row[static_cast<std::size_t>(index)];
    _row[static_cast<std::size_t>(index)] = hidden->contains;
    revealed.emit(card, hidden->contains, index);
}

// Takes the card off and counts it, but leaves the refill to the operation in progress, which
// calls after_resolve once at its end.
void InvestigationSceneState::apply_evade(int index) {
    if (!on_row(index)) {
        log::error(INVESTIGATION_SCENE_STATE_OWNER, format(NO_CARD_TO_DRIVE_OFF, index));
        return;
    }
    const Card card = take_resolved(index);
    resolved.emit(card, index);
}

// --- dealing and refills ------------------------------------------------------------------------------------

InvestigationSceneState::Card InvestigationSceneState::take_resolved(int index) {
    // Does no range check of its own; the index must already be known to be on the row. The count
    // it raises is reset by after_resolve.
    Card card = _row[static_cast<std::size_t>(index)];
    _row.erase(_row.begin() + index);
    ++_resolves_since_deal;
    return card;
}

std::vector<InvestigationSceneState::Card> InvestigationSceneState::deal() {
    std::vector<Card> cards;
    // Tops the row up instead of replacing it: with a deal size of 4, one card standing and 2 in
    // the deck, both are dealt and the row ends at 3. New cards go to the end, so standing ones
    // keep their indices.
    while (static_cast<int>(_row.size()) < _location->deal_size && !_deck.empty()) {
        cards.push_back(_deck.back());
        _row.push_back(_deck.back());
        _deck.pop_back();
    }
    return cards;
}

// Call this once after a move is complete. A refill is due when enough cards have been resolved or
// the row is empty while the deck is not. exempt is a row index spared from strikes and from going
// cold, or -1 for none.
void InvestigationSceneState::after_resolve(bool trail_cools, int exempt) {
    if (_resolves_since_deal >= _location->resolves_per_deal || (_row.empty() && !_deck.empty())) {
        _resolves_since_deal = 0;
        if (!_deck.empty()) {
            // The order matters: strikes come first, while the row and its indices are still
            // whole, then cold trails are removed, then new cards are dealt, so those neither
            // strike nor go cold at this refill. With an empty deck none of this happens.
            const auto standing = _row;
            for (std::size_t i = 0; i < standing.size(); ++i) {
                const int index = static_cast<int>(i);
                if (index != exempt && _resolver->left_at_refill(*standing[i], *_run)) {
                    horror_struck.emit(standing[i], index);
                    meet_if_illusion(standing[i], index, false);
                }
            }
            if (trail_cools) {
                go_cold(exempt);
            }
            const auto cards = deal();
            refilled.emit(cards);
        }
    }
    // Tested outside the refill so that clearing the last card ends the scene whatever the count
    // is. is_ended() guards against ending it a second time.
    if (_row.empty() && _deck.empty() && !is_ended()) {
        end(Outcome::EXHAUSTED);
    }
}

// Walks a snapshot and signals the index each card had before any removal. In a row A, B, C, D
// where B and C are lost, B is erased at 1, then C, at index 2 with one removed, is erased at 1 as
// well.
void InvestigationSceneState::go_cold(int exempt) {
    const auto standing = _row;
    int removed = 0;
    for (std::size_t i = 0; i < standing.size(); ++i) {
        const int index = static_cast<int>(i);
        if (index == exempt || !_resolver->lost_at_refill(*standing[i])) {
            continue;
        }
        _row.erase(_row.begin() + (index - removed));
        ++removed;
        if (const auto* clue = as_clue(*standing[i])) {
            _clues_lost += clue->skim_clues;
        }
        went_cold.emit(standing[i], index);
        // Passed as gone, so a Madness whose illusion went cold is no longer unresolved.
        meet_if_illusion(standing[i], index, true);
    }
}

// The outcome is stored before the signal, so listeners see a finished scene. An exhausted one has
// nothing left on the row or in the deck, hence no forfeited clues.
void InvestigationSceneState::end(Outcome outcome) {
    _outcome = outcome;
    ended.emit(outcome, outcome == Outcome::EXHAUSTED ? 0 : forfeited_clues());
}

}  // namespace quennor
