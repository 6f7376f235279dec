// Leaving a location, the Madness cards acting in the scene, and the scene's save fragment.

#include <algorithm>

#include "core/data/enum_text.h"
#include "core/data/location_database.h"
#include "core/data/madness_investigation_database.h"
#include "core/investigation/investigation_scene_state.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor {

namespace {

constexpr const char* INVESTIGATION_SCENE_LEAVE_OWNER = "InvestigationSceneState";

// The pointer form of dynamic_cast gives null for a card of another kind, so this can be handed to
// in_deck_or_row as a test over mixed cards.
bool is_summoned_horror(const LocationCardData& card) {
    const auto* horror = dynamic_cast<const LocationHorrorData*>(&card);
    return horror && horror->summoned;
}

}  // namespace

// --- leaving ------------------------------------------------------------------------------------------------

bool InvestigationSceneState::in_deck_or_row(const std::function<bool(const LocationCardData&)>& test) const {
    auto passes = [&test](const Card& card) { return test(*card); };
    return std::any_of(_deck.begin(), _deck.end(), passes) || std::any_of(_row.begin(), _row.end(), passes);
}

// Tells whether the player still has something to do with the cards in view; the deck is not
// looked at. can_leave drops the leave rules when this is false, and is_spent needs it false, so a
// new kind of move has to be counted here too.
bool InvestigationSceneState::row_can_move() const {
    if (_row.empty()) {
        return false;
    }
    if (!pocket_targets().empty()) {
        return true;
    }
    for (std::size_t i = 0; i < _row.size(); ++i) {
        const auto& card = *_row[i];
        const int index = static_cast<int>(i);
        // A hidden card counts only when the run can pay for the reveal: with reveal_clues 3, 2
        // clues do not count and 3 do. The continue keeps an unaffordable one from counting
        // through the actions check below.
        if (const auto* hidden = dynamic_cast<const LocationHiddenData*>(&card)) {
            if (_run->clues() >= hidden->reveal_clues) {
                return true;
            }
            continue;
        }
        // The resolver gets only the card here, while can_act also hands it the run. A listed
        // action therefore counts as a move even when can_act would refuse it at the moment.
        if (!_resolver->actions(card).empty()) {
            return true;
        }
        // A consumable counts while the Pocket can take it, or when it can be used at once.
        if (consumable_at(index) && (!_run->pocket() || !use_now_targets(index).empty())) {
            return true;
        }
    }
    return false;
}

// An empty result means leaving is allowed. The finale is tested before the leave rules, so it
// holds the player even when the row offers no move; the rules after it apply only while a move is
// left.
std::optional<InvestigationResult> InvestigationSceneState::can_leave() const {
    if (auto refused = acting_refusal()) {
        return refused;
    }
    const std::string& finale = _location->finale;
    // Both places are searched, so a finale that has been dealt but not yet resolved still blocks.
    if (!finale.empty() && in_deck_or_row([&finale](const LocationCardData& card) { return card.id == finale; })) {
        return Result::refused(Refusal::FINALE_AHEAD,
                               _location->finale_text.empty() ? FINALE_TEXT : _location->finale_text);
    }
    // Without this way out, a row with no possible move could trap the player behind a summoned
    // horror or a key card that can no longer be reached.
    if (!_leave_rules || !row_can_move()) {
        return std::nullopt;
    }
    if (_leave_rules->summons_block && in_deck_or_row(is_summoned_horror)) {
        return Result::refused(Refusal::MUST_FACE, SUMMON_TEXT);
    }
    if (!unseen_key_cards().empty()) {
        return Result::refused(Refusal::KEY_CARDS_AHEAD, KEY_CARDS_TEXT);
    }
    return std::nullopt;
}

// Collects the listed key cards that are still in the deck or on the row, in the order of the
// location's list. A key card inside a hidden card counts as unseen, and the inner card is
// returned, not the one that covers it.
std::vector<InvestigationSceneState::Card> InvestigationSceneState::unseen_key_cards() const {
    std::vector<Card> unseen;
    if (!_leave_rules || !_leave_rules->key_cards) {
        return unseen;
    }
    for (const auto& id : _location->key_cards) {
        // The return type is spelled out because a shared pointer and nullptr would otherwise
        // deduce two different types.
        auto find_in = [&id](const std::vector<Card>& cards) -> Card {
            for (const auto& card : cards) {
                if (card->id == id) {
                    return card;
                }
                const auto* hidden = dynamic_cast<const LocationHiddenData*>(card.get());
                if (hidden && hidden->contains && hidden->contains->id == id) {
                    return hidden->contains;
                }
            }
            return nullptr;
        };
        // The row is searched only when the deck has no match, so a listed id adds at most one
        // card even if copies lie in both.
        Card found = find_in(_deck);
        if (!found) {
            found = find_in(_row);
        }
        if (found) {
            unseen.push_back(found);
        }
    }
    return unseen;
}

// can_leave returns a refusal, so !can_leave() reads as "leaving is allowed". With the deck empty
// and no move left, the only thing that can still refuse there is a finale standing on the row.
bool InvestigationSceneState::is_spent() const {
    return !acting_refusal() && _deck.empty() && !row_can_move() && !can_leave();
}

// Works out what leaving would cost without changing the run or the scene, so it can serve as a
// preview; leave() then walks the same list. The cost stays at its defaults when there are no
// leave rules or leaving is refused.
LeaveCost InvestigationSceneState::leave_cost() const {
    LeaveCost cost;
    if (!_leave_rules || can_leave()) {
        return cost;
    }
    // Filled in before the strike rule is looked at, so the clue loss is reported even where no
    // horror strikes.
    cost.forfeited_clues = forfeited_clues();
    if (!_leave_rules->strike_on_leave) {
        return cost;
    }
    // Working copies, so that each strike is capped by what the earlier ones left over.
    int health_left = _run->health();
    int sanity_left = _run->sanity();
    std::vector<std::pair<Card, int>> candidates;
    for (std::size_t i = 0; i < _row.size(); ++i) {
        candidates.emplace_back(_row[i], static_cast<int>(i));
    }
    // The deck is dealt from its back, so walking it in reverse lists the cards in the order they
    // would have come up, after the row from left to right. Index -1 marks a card that is not on
    // the row.
    for (auto card = _deck.rbegin(); card != _deck.rend(); ++card) {
        candidates.emplace_back(*card, -1);
    }
    for (const auto& [card, index] : candidates) {
        const auto strike = _resolver->leave_strike(*card);
        if (!strike) {
            continue;
        }
        LocationCostData damage;
        // With health 3 and sanity 4, a first strike of 2 health and 1 sanity leaves 1 and 3. A
        // second of 2 and 2 is capped at 1 health, which brings health to 0, so its sanity part is
        // skipped.
        damage.health = std::min(strike->health, health_left);
        health_left -= damage.health;
        if (health_left > 0) {
            damage.sanity = std::min(strike->sanity, sanity_left);
            sanity_left -= damage.sanity;
        }
        cost.add(card, index, damage);
        // The list stops at the strike that brings either value to zero; cards behind it do not
        // appear in the cost and so do not strike in leave() either.
        if (health_left <= 0 || sanity_left <= 0) {
            cost.ends_run = true;
            break;
        }
    }
    return cost;
}

InvestigationResult InvestigationSceneState::leave() {
    if (auto refused = can_leave()) {
        return *refused;
    }
    // Taken once before the loop, because each strike changes the health and sanity that
    // leave_cost starts from.
    const LeaveCost cost = leave_cost();
    for (std::size_t i = 0; i < cost.strikes.size(); ++i) {
        const Card& card = cost.strikes[i];
        // The resolver applies the strike to the run; the damage stored in the cost is not applied
        // here. The card is put on the struck list before the signal, so a listener that saves the
        // scene at that moment includes it.
        _resolver->strikes_on_leave(*card, *_run);
        _struck_on_leave.push_back(card);
        horror_struck.emit(card, cost.indices[i]);
        // Passed as not gone, because a strike leaves the card where it is. The row keeps its
        // length during the loop, so the indices from leave_cost still fit.
        meet_if_illusion(card, cost.indices[i], false);
        if (_run->is_over()) {
            return Result::success();  // the scene stays in progress, with its struck list
        }
    }
    end(Outcome::LEFT);
    return Result::success();
}

// Ends the scene without asking can_leave or leave_cost, so neither the finale nor the leave rules
// hold the player and no horror strikes. It still refuses during a fight, so _fighting has to be
// cleared first.
bool InvestigationSceneState::escape() {
    if (acting_refusal()) {
        return false;
    }
    end(Outcome::LEFT);
    return true;
}

// --- Madness ------------------------------------------------------------------------------------------------

const MadnessInvestigationData* InvestigationSceneState::entry_of(const CardRef& card) const {
    return _madness && card ? _madness->get_effect(card->card_id()) : nullptr;
}

// Compares the refs themselves, not their card_id(), because the lists hold single copies from the
// run's deck.
bool InvestigationSceneState::holds(const std::vector<CardRef>& list, const CardRef& card) {
    return std::find(list.begin(), list.end(), card) != list.end();
}

// Chooses which Madness copies act in this scene and puts them to work. start() calls it before
// the first deal, so an illusion can already turn up in the opening row.
void InvestigationSceneState::madness_start() {
    if (!_madness) {
        return;
    }
    std::vector<CardRef> candidates;
    for (int pile = 0; pile < DeckState::PILE_COUNT; ++pile) {
        for (const auto& copy : _run->deck().get_pile(static_cast<DeckState::Pile>(pile))) {
            if (entry_of(copy)) {
                candidates.push_back(copy);
            }
        }
    }
    const int limit = _run->balance().madness_max_per_scene;
    // Draws without repeats by taking each pick out of left. With 5 candidates and a limit of 2, a
    // first draw of 3 leaves 0, 1, 2, 4; a second draw of 3 then means candidate 4. When the
    // candidates fit within the limit, no random number is used.
    if (static_cast<int>(candidates.size()) > limit) {
        std::vector<std::size_t> left(candidates.size());
        for (std::size_t i = 0; i < left.size(); ++i) {
            left[i] = i;
        }
        std::vector<std::size_t> drawn;
        for (int i = 0; i < limit; ++i) {
            const auto pick = static_cast<std::size_t>(_run->rng().draw(0, static_cast<int>(left.size()) - 1));
            drawn.push_back(left[pick]);
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
        }
        std::sort(drawn.begin(), drawn.end());  // candidate order, not draw order
        for (auto i : drawn) {
            _acting.push_back(candidates[i]);
        }
    } else {
        _acting = candidates;
    }
    // The front of the deck is dealt last. If the finale lies there, places start at 1 so that no
    // illusion can slip in beneath it.
    const int lowest = !_deck.empty() && !_location->finale.empty() && _deck.front()->id == _location->finale ? 1 : 0;
    for (const auto& card : _acting) {
        const auto* entry = entry_of(card);
        // entry needs no null test, because _acting was filled only with copies for which entry_of
        // found something.
        if (entry->is_misread()) {
            ++_misreads_left;
            continue;
        }
        // The upper bound is the deck size itself, which puts the illusion on top, to be dealt
        // next. With 6 cards and the finale at the front, places run from 1 to 6, and the range
        // grows by one with each illusion inserted.
        const auto place = _run->rng().draw(lowest, static_cast<int>(_deck.size()));
        _deck.insert(_deck.begin() + static_cast<std::ptrdiff_t>(place), entry->illusion);
        _unresolved.push_back(card);
    }
}

// Reports an illusion the player has run into. gone says whether the card has left the row for
// good: only then does its Madness stop being unresolved. A strike passes false, so the same
// illusion can be reported more than once.
void InvestigationSceneState::meet_if_illusion(const Card& card, int index, bool gone) {
    if (!card || card->type != LocationCardData::Type::ILLUSION) {
        return;
    }
    if (gone) {
        // Matched by illusion id and stopped at the first hit, so when two copies bring the same
        // illusion, meeting one clears just one of them.
        auto brings = std::find_if(_unresolved.begin(), _unresolved.end(), [this, &card](const CardRef& madness) {
            const auto* entry = entry_of(madness);
            return entry && entry->illusion && entry->illusion->id == card->id;
        });
        if (brings != _unresolved.end()) {
            _unresolved.erase(brings);
        }
    }
    illusion_met.emit(card, index);
}

bool InvestigationSceneState::has_something_to_silence(const CardRef& card) const {
    if (!_madness || !holds(_acting, card) || holds(_silenced, card)) {
        return false;
    }
    if (holds(_unresolved, card)) {
        return true;
    }
    // Misreads share one counter instead of belonging to a copy. With two such cards acting and
    // one misread already used, both still qualify; silencing one brings the counter to 0, and the
    // other no longer does.
    const auto* entry = entry_of(card);
    return entry && entry->is_misread() && _misreads_left > 0;
}

// Maps an illusion on the row to the position in _acting of the Madness behind it, or -1 when
// there is none. If several unresolved copies bring the same illusion, the first one is given.
int InvestigationSceneState::acting_index_for_row(int index) const {
    if (!_madness || !on_row(index)) {
        return -1;
    }
    const Card& card = _row[static_cast<std::size_t>(index)];
    if (card->type != LocationCardData::Type::ILLUSION) {
        return -1;
    }
    for (const auto& madness : _unresolved) {
        const auto* entry = entry_of(madness);
        if (entry && entry->illusion && entry->illusion->id == card->id) {
            auto position = std::find(_acting.begin(), _acting.end(), madness);
            return position == _acting.end() ? -1 : static_cast<int>(position - _acting.begin());
        }
    }
    return -1;
}

// Records the silence and takes away what the Madness still had in the scene: one misread, or its
// illusion from the row or the deck. The signal's index is the row place the illusion had, or -1
// when none left the row.
void InvestigationSceneState::apply_silence(const CardRef& card) {
    const auto* entry = entry_of(card);
    if (!entry || !holds(_acting, card)) {
        log::error(INVESTIGATION_SCENE_LEAVE_OWNER, NOT_ACTING);
        return;
    }
    _silenced.push_back(card);
    if (entry->is_misread()) {
        _misreads_left = std::max(_misreads_left - 1, 0);
        silenced.emit(card, nullptr, -1);
        return;
    }
    // No longer unresolved means the illusion was already dealt with, so there is no card left to
    // remove.
    auto unresolved = std::find(_unresolved.begin(), _unresolved.end(), card);
    if (unresolved == _unresolved.end()) {
        silenced.emit(card, nullptr, -1);
        return;
    }
    _unresolved.erase(unresolved);
    // The id belongs to the Madness entry's illusion, so the reference stays good while cards are
    // erased below.
    const std::string& id = entry->illusion->id;
    auto same = [&id](const Card& c) { return c->id == id; };
    if (auto on_row = std::find_if(_row.begin(), _row.end(), same); on_row != _row.end()) {
        // The card and its index are taken before the erase, which invalidates the iterator. This
        // removal bypasses take_resolved, so it does not bring the next refill closer.
        const Card illusion = *on_row;
        const int index = static_cast<int>(on_row - _row.begin());
        _row.erase(on_row);
        silenced.emit(card, illusion, index);
        return;
    }
    if (auto in_deck = std::find_if(_deck.rbegin(), _deck.rend(), same); in_deck != _deck.rend()) {
        const Card illusion = *in_deck;
        // A reverse iterator's base() points one element further on, so it is advanced by one
        // first. For the top card of a deck of three this gives index 2, the card that was found.
        _deck.erase(std::next(in_deck).base());
        silenced.emit(card, illusion, -1);
        return;
    }
    // The silence has already been recorded, so the signal is still sent, with no card, after the
    // error is logged.
    log::error(INVESTIGATION_SCENE_LEAVE_OWNER, format(ILLUSION_NOT_FOUND, id));
    silenced.emit(card, nullptr, -1);
}

// --- saving -------------------------------------------------------------------------------------------------

namespace {

// Keeps the order of the list, which matters for the deck: its last id is the next card to be
// dealt.
Json card_ids(const std::vector<std::shared_ptr<const LocationCardData>>& cards) {
    Json ids = Json::array();
    for (const auto& card : cards) {
        ids.push_back(card->id);
    }
    return ids;
}

// Uses the number of the single copy, because two copies of one Madness share their card id and
// could not be told apart on loading.
Json instance_ids(const std::vector<CardRef>& cards) {
    Json ids = Json::array();
    for (const auto& card : cards) {
        ids.push_back(card->instance_id());
    }
    return ids;
}

// Reads a saved fragment; the first malformed key is kept for the error line.
class FragmentReader {
public:
    // Keeps a reference, so the fragment must outlive the reader.
    explicit FragmentReader(const Json& saved) : _saved(saved) {}

    [[nodiscard]] const std::string& bad_key() const { return _bad; }
    [[nodiscard]] bool ok() const { return _bad.empty(); }

    // Once a key has failed, every later call returns a null value, which loops as empty, so
    // callers can read on and check ok() at the end. kind is the type test to apply, such as
    // &Json::is_array. The key is looked for first because a const lookup requires it to exist.
    const Json& field(const Json& object, const char* key, bool (Json::*kind)() const) {
        static const Json missing;
        if (!ok()) {
            return missing;
        }
        if (!object.is_object() || !object.contains(key) || !(object[key].*kind)()) {
            _bad = key;
            return missing;
        }
        return object[key];
    }

    // Returns 0 after any failure, including an earlier one. min lets a field accept a lower
    // value: "fighting" passes -1, which stands for no fight.
    int whole(const Json& object, const char* key, int min = 0) {
        const Json& value = field(object, key, &Json::is_number);
        const auto number = json::whole_int(value);
        if (ok() && (!number || *number < min)) {
            _bad = key;
        }
        return ok() ? *number : 0;
    }

    // One entry that is not a string or not known to the database fails the whole list, so a pile
    // is not restored with cards silently dropped.
    std::vector<std::shared_ptr<const LocationCardData>> cards(const char* key, const LocationDatabase& locations) {
        std::vector<std::shared_ptr<const LocationCardData>> found;
        for (const auto& id : field(_saved, key, &Json::is_array)) {
            auto card = id.is_string() ? locations.get_card(id.get<std::string>()) : nullptr;
            if (!card) {
                _bad = key;
                return {};
            }
            found.push_back(std::move(card));
        }
        return found;
    }

    // Turns saved instance ids back into the run's own copies; an id missing from by_id fails the
    // key.
    std::vector<CardRef> copies(const Json& object, const char* key, const std::map<int, CardRef>& by_id) {
        std::vector<CardRef> found;
        for (const auto& id : field(object, key, &Json::is_array)) {
            const auto number = json::whole_int(id);
            auto copy = number ? by_id.find(*number) : by_id.end();
            if (copy == by_id.end()) {
                _bad = key;
                return {};
            }
            found.push_back(copy->second);
        }
        return found;
    }

private:
    const Json& _saved;
    std::string _bad;
};

}  // namespace

// Writes the changing state only. The resolver, the Madness database, the horror study, the leave
// rules and the avoid percentage are not in the fragment and have to be passed to restored()
// again.
Json InvestigationSceneState::to_save() const {
    Json start_values = Json::object();
    for (const auto& [key, value] : _start_values) {
        start_values[key] = value;
    }
    return Json{{"location", _location->id},
                {"deck", card_ids(_deck)},
                {"row", card_ids(_row)},
                {"resolves_since_deal", _resolves_since_deal},
                {"started", _started},
                {"outcome", outcome_key(_outcome)},
                {"start_values", start_values},
                {"madness_added", _madness_added},
                {"fighting", _fighting},
                {"clues_lost", _clues_lost},
                {"struck_on_leave", card_ids(_struck_on_leave)},
                {"madness",
                 {{"acting", instance_ids(_acting)},
                  {"silenced", instance_ids(_silenced)},
                  {"unresolved", instance_ids(_unresolved)},
                  {"misreads_left", _misreads_left}}}};
}

// Rebuilds a scene from to_save() output, or logs an error and returns null when a value it reads
// is malformed. It sends none of the scene's signals and deals nothing; the location comes from
// the argument.
std::unique_ptr<InvestigationSceneState> InvestigationSceneState::restored(
    std::shared_ptr<const LocationDeckData> location, RunState& run, const LocationDatabase& locations,
    const Json& saved, std::shared_ptr<const LocationCardResolver> resolver,
    const MadnessInvestigationDatabase* madness, std::optional<HorrorStudyData> horror_study,
    std::optional<LeaveRulesData> leave_rules, int avoid_percent) {
    if (!location || !saved.is_object()) {
        log::error(INVESTIGATION_SCENE_LEAVE_OWNER, NO_LOCATION_OR_OBJECT);
        return nullptr;
    }
    // shuffle is false, so the constructor leaves the deck empty and uses no random numbers; the
    // saved order is filled in below.
    auto scene = std::make_unique<InvestigationSceneState>(location, run, std::move(resolver), false, madness,
                                                           horror_study, leave_rules, avoid_percent);
    FragmentReader read(saved);
    scene->_deck = read.cards("deck", locations);
    scene->_row = read.cards("row", locations);
    scene->_struck_on_leave = read.cards("struck_on_leave", locations);
    scene->_resolves_since_deal = read.whole(saved, "resolves_since_deal");
    scene->_fighting = read.whole(saved, "fighting", -1);
    scene->_clues_lost = read.whole(saved, "clues_lost");
    // The is_boolean test runs first, so saved["started"] is only read when the key exists and has
    // the right type.
    scene->_started = read.field(saved, "started", &Json::is_boolean).is_boolean() && saved["started"].get<bool>();
    const Json& outcome = read.field(saved, "outcome", &Json::is_string);
    const int outcome_index = outcome.is_string() ? enum_text::index_of(OUTCOME_KEYS, outcome.get<std::string>()) : -1;
    // Demands the exact key text on top of a valid index. read.ok() comes first because after a
    // failed read outcome may not be a string; the final check then reports the first bad key.
    if (read.ok() && (outcome_index < 0 || outcome.get<std::string>() != OUTCOME_KEYS[outcome_index])) {
        log::error(INVESTIGATION_SCENE_LEAVE_OWNER, format(BAD_FRAGMENT, "outcome"));
        return nullptr;
    }
    // Keeps the cast in range when an earlier read failed; that scene is discarded at the end.
    scene->_outcome = static_cast<Outcome>(std::max(outcome_index, 0));
    for (const auto& [key, value] : read.field(saved, "start_values", &Json::is_object).items()) {
        const auto number = json::whole_int(value);
        if (!number) {
            log::error(INVESTIGATION_SCENE_LEAVE_OWNER, format(BAD_FRAGMENT, "start_values"));
            return nullptr;
        }
        scene->_start_values[key] = *number;
    }
    for (const auto& id : read.field(saved, "madness_added", &Json::is_array)) {
        if (!id.is_string()) {
            log::error(INVESTIGATION_SCENE_LEAVE_OWNER, format(BAD_FRAGMENT, "madness_added"));
            return nullptr;
        }
        scene->_madness_added.push_back(id.get<std::string>());
    }
    // The saved ids refer to copies in the run's deck, so the run has to be loaded before its
    // scene.
    std::map<int, CardRef> by_id;
    for (const auto& copy : run.deck().all_cards()) {
        by_id[copy->instance_id()] = copy;
    }
    const Json& saved_madness = read.field(saved, "madness", &Json::is_object);
    scene->_acting = read.copies(saved_madness, "acting", by_id);
    scene->_silenced = read.copies(saved_madness, "silenced", by_id);
    scene->_unresolved = read.copies(saved_madness, "unresolved", by_id);
    scene->_misreads_left = read.whole(saved_madness, "misreads_left");
    // Checked after the row is read, since the limit is its size: a row of 3 accepts -1 to 2. The
    // size is cast to int because comparing -1 with an unsigned size would turn it into a huge
    // number.
    if (read.ok() && scene->_fighting >= static_cast<int>(scene->_row.size())) {
        log::error(INVESTIGATION_SCENE_LEAVE_OWNER, format(BAD_FRAGMENT, "fighting"));
        return nullptr;
    }
    // One check covers all the reads above, as the reader keeps its first failure.
    if (!read.ok()) {
        log::error(INVESTIGATION_SCENE_LEAVE_OWNER, format(BAD_FRAGMENT, read.bad_key()));
        return nullptr;
    }
    return scene;
}

}  // namespace quennor
