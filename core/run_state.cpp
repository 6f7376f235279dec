/*
 * Holds one run's numbers, pocket, story events, deck and generator, and changes them through
 * methods that check the request, store the new value and then announce it by signal. Losing the
 * last health or sanity ends the run, after which those two no longer move. Falling sanity also
 * crosses madness thresholds, and each crossing draws a card with the run's generator. The deck,
 * card factory and transformer are built on one another, so both the constructor and the restore
 * create them in a fixed order.
 */
#include "core/run_state.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/capped_gain.h"
#include "core/data/card_database.h"
#include "core/data/investigator_data.h"
#include "core/data/location_database.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor {

namespace {
constexpr const char* RUN_STATE_OWNER = "RunState";
constexpr const char* BAD_SAVED_FIELD = "saved run has no valid \"%s\"";

// Whole numbers of a saved run that must fit an int and may not be negative.
constexpr const char* SAVED_NUMBERS[] = {"health", "max_health", "sanity", "max_sanity", "clues", "gold", "curiosity"};
}  // namespace

RunState::RunState(const BalanceData& balance, const CardDatabase& db, std::string investigator_id,
                   const std::vector<std::string>& starting_card_ids, std::int64_t seed)
    : _balance(balance),
      _db(&db),
      _investigator_id(std::move(investigator_id)),
      _health(balance.max_health),
      _max_health(balance.max_health),
      _sanity(balance.max_sanity),
      _max_sanity(balance.max_sanity),
      _clues(balance.starting_clues),
      _gold(balance.starting_gold),
      _rng(seed),
      _card_factory(db) {
    // The order is fixed: the factory makes the copies, the deck takes them with the generator,
    // and the transformer takes the finished deck.
    auto copies = _card_factory.create_many(starting_card_ids);
    _deck = std::make_unique<DeckState>(_rng, db, copies);
    _transformer = std::make_unique<CardTransformer>(db, _card_factory, *_deck, _rng);
}

std::unique_ptr<RunState> RunState::for_investigator(const InvestigatorData& investigator, const BalanceData& balance,
                                                     const CardDatabase& db, std::int64_t seed) {
    auto run = std::make_unique<RunState>(balance, db, investigator.id, investigator.starting_card_ids(), seed);
    // Replaces the balance's plain maxima set by the constructor with the investigator's own and
    // starts both values full. The fields are written directly, so no change is signalled.
    run->_max_health = run->_health = investigator.max_health_with(balance);
    run->_max_sanity = run->_sanity = investigator.max_sanity_with(balance);
    return run;
}

std::string RunState::outcome_key(Outcome outcome) {
    return OUTCOME_KEYS[static_cast<std::size_t>(outcome)];
}

// Equality counts as below. With a maximum of 70 and 25 percent the limit is 17.5: 17 gives 1700
// <= 1750 and is below, 18 gives 1800 and is not. A maximum of 0 would make a value of 0 count as
// below, which is why the low checks test the maximum first.
bool RunState::below_percent(int value, int maximum, int percent) const {
    // value <= maximum * percent / 100 in real numbers, without rounding or overflow.
    return static_cast<std::int64_t>(value) * 100 <= static_cast<std::int64_t>(maximum) * percent;
}

bool RunState::is_health_low() const {
    return _max_health > 0 && below_percent(_health, _max_health, _balance.low_percent);
}

bool RunState::is_sanity_low() const {
    return _max_sanity > 0 && below_percent(_sanity, _max_sanity, _balance.low_percent);
}

bool RunState::is_crossed(int percent) const {
    return std::find(_crossed.begin(), _crossed.end(), percent) != _crossed.end();
}

// The crossed thresholds in the balance's order, each once. A crossed percent that the balance
// doesn't list is left out, and so it is also left out of the save.
std::vector<int> RunState::madness_triggered() const {
    std::vector<int> listed;
    for (int percent : _balance.madness_threshold_percents) {
        if (is_crossed(percent) && std::find(listed.begin(), listed.end(), percent) == listed.end()) {
            listed.push_back(percent);
        }
    }
    return listed;
}

int RunState::madness_cards() const {
    return _deck->count_type(CardData::CardType::MADNESS);
}

bool RunState::has_story_event(const std::string& id) const {
    return std::find(_story_events.begin(), _story_events.end(), id) != _story_events.end();
}

// True tells the caller to stop without changing anything; an amount of 0 passes.
bool RunState::refuse_negative(int amount) const {
    if (amount < 0) {
        log::error(RUN_STATE_OWNER, format(NEGATIVE_AMOUNT, amount));
        return true;
    }
    return false;
}

// The first outcome stands; a later call neither replaces it nor signals again. The outcome is
// stored before the signal, so listeners already see the run as ended.
void RunState::end(Outcome outcome) {
    if (is_over()) {
        return;
    }
    _outcome = outcome;
    run_ended.emit(outcome);
}

int RunState::lose_health(int amount) {
    if (refuse_negative(amount) || is_over()) {
        return 0;
    }
    const int old = _health;
    // Can't overflow, since the amount is not negative here; 5 health minus 8 becomes 0 and the
    // method answers 5, the loss that really happened.
    _health = std::max(_health - amount, 0);
    if (_health != old) {
        health_changed.emit(old, _health);
    }
    // Comes after the change signal, so listeners hear of the last health lost before they hear
    // that the run ended.
    if (_health == 0) {
        end(Outcome::DEATH);
    }
    return old - _health;
}

int RunState::gain_health(int amount) {
    if (refuse_negative(amount) || is_over()) {
        return 0;
    }
    return gain_capped(_health, amount, _max_health, health_changed);
}

int RunState::lose_sanity(int amount) {
    if (refuse_negative(amount) || is_over()) {
        return 0;
    }
    const int old = _sanity;
    const int now = std::max(_sanity - amount, 0);
    if (now == old) {
        return 0;
    }
    _sanity = now;
    sanity_changed.emit(old, now);
    // One loss can cross several thresholds: with a maximum of 100 and thresholds of 50 and 25, a
    // fall from 60 to 20 adds two cards. A threshold already crossed adds none until a gain has
    // lifted sanity above it.
    for (int percent : _balance.madness_threshold_percents) {
        if (!is_crossed(percent) && below_percent(_sanity, _max_sanity, percent)) {
            // Marked before the card goes in, so a further sanity loss set off by the insert can't
            // trigger the same threshold twice.
            _crossed.push_back(percent);
            add_madness_card(percent);
        }
    }
    // Checked after the loop, so a fall to 0 still adds its Madness cards before the run ends.
    if (_sanity == 0) {
        end(Outcome::INSANITY);
    }
    return old - now;
}

void RunState::add_madness_card(int percent) {
    const auto& pool = _balance.madness_pool;
    if (pool.empty()) {
        // The balance loader refuses an empty pool; a hand-made balance must not index past it.
        log::error(RUN_STATE_OWNER, "the balance's Madness pool is empty");
        return;
    }
    // Both ends are included, hence size - 1. The pick uses the run's generator, so it advances
    // the saved sequence like any other draw.
    auto pick = _rng.draw(std::int64_t{0}, static_cast<std::int64_t>(pool.size()) - 1);
    CardRef card = _transformer->insert(pool[static_cast<std::size_t>(pick)], DeckState::Pile::DISCARD,
                                        CardTransformer::Reason::MADNESS);
    // When the insert gives null there is no signal, but the threshold stays marked as crossed.
    if (card) {
        madness_added.emit(percent, card);
    }
}

int RunState::gain_sanity(int amount) {
    if (refuse_negative(amount) || is_over()) {
        return 0;
    }
    const int old = _sanity;
    _sanity = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(_sanity) + amount, _max_sanity));
    // Thresholds that sanity has risen above can trigger again. With a maximum of 100 and a
    // threshold of 50, a gain from 40 to 50 keeps it crossed, while 51 clears it and the next fall
    // to 50 adds another card. This runs before the signal, so listeners see the updated list.
    std::erase_if(_crossed, [this](int percent) { return !below_percent(_sanity, _max_sanity, percent); });
    if (_sanity != old) {
        sanity_changed.emit(old, _sanity);
    }
    return _sanity - old;
}

// Shared by clues, gold and curiosity; the caller must pass the signal that belongs to the value.
// There is no check for a finished run, so these counts can still change after it ends.
void RunState::gain(int& value, int amount, Signal<int, int>& changed) {
    if (refuse_negative(amount) || amount == 0) {
        return;
    }
    const int old = value;
    // Saturates: counts this large only come from hostile input, and wrapping would make them negative.
    value = static_cast<int>(
        std::min<std::int64_t>(static_cast<std::int64_t>(value) + amount, std::numeric_limits<int>::max()));
    changed.emit(old, value);
}

// All or nothing: with 5 gold, spending 6 answers false and leaves 5. Spending 0 succeeds without
// a signal, even at a count of 0.
bool RunState::spend(int& value, int amount, Signal<int, int>& changed) {
    // The negative check has to come first, because a negative amount would pass the comparison
    // and raise the value when subtracted.
    if (refuse_negative(amount) || amount > value) {
        return false;
    }
    if (amount == 0) {
        return true;
    }
    const int old = value;
    value -= amount;
    changed.emit(old, value);
    return true;
}

void RunState::gain_clues(int amount) {
    gain(_clues, amount, clues_changed);
}

bool RunState::spend_clues(int amount) {
    return spend(_clues, amount, clues_changed);
}

void RunState::gain_gold(int amount) {
    gain(_gold, amount, gold_changed);
}

bool RunState::spend_gold(int amount) {
    return spend(_gold, amount, gold_changed);
}

void RunState::gain_curiosity(int amount) {
    gain(_curiosity, amount, curiosity_changed);
}

// Keeps the order in which events were first recorded; an empty or repeated id is dropped without
// a signal.
void RunState::record_story_event(const std::string& id) {
    if (id.empty() || has_story_event(id)) {
        return;
    }
    _story_events.push_back(id);
    story_event_recorded.emit(id);
}

// Fills an empty pocket only. False means the pocket is unchanged, because there was no item or
// the pocket was already full.
bool RunState::pocket_card(Item item) {
    if (!item || _pocket) {
        return false;
    }
    _pocket = std::move(item);
    pocket_changed.emit(nullptr, _pocket);
    return true;
}

// Null has two meanings here: no item was given and nothing changed, or the item went into a
// pocket that was empty.
RunState::Item RunState::swap_pocket(Item item) {
    if (!item) {
        return nullptr;
    }
    Item old = std::move(_pocket);
    _pocket = std::move(item);
    pocket_changed.emit(old, _pocket);
    return old;
}

RunState::Item RunState::take_pocket() {
    Item old = std::move(_pocket);
    _pocket = nullptr;
    // Taking from an empty pocket gives null and sends no signal.
    if (old) {
        pocket_changed.emit(old, nullptr);
    }
    return old;
}

Json RunState::to_save() const {
    Json saved = Json::object();
    saved["investigator_id"] = _investigator_id;
    saved["health"] = _health;
    saved["max_health"] = _max_health;
    saved["sanity"] = _sanity;
    saved["max_sanity"] = _max_sanity;
    saved["clues"] = _clues;
    saved["gold"] = _gold;
    saved["curiosity"] = _curiosity;
    saved["outcome"] = outcome_key(_outcome);
    // The pocket is saved by id alone, with an empty string for an empty pocket, so restoring it
    // needs the location database.
    saved["pocket"] = _pocket ? _pocket->id : std::string();
    saved["madness_triggered"] = madness_triggered();
    saved["story_events"] = _story_events;
    saved["rng"] = _rng.to_save();
    // Saved so that copies made after a restore continue the numbering instead of reusing ids from
    // the saved deck.
    saved["next_instance_id"] = _card_factory.next_id();
    saved["deck"] = _deck->to_save();
    return saved;
}

// Reads the fields one by one; the first one missing or malformed gives an error line and null,
// and the half-filled run is discarded. Values go straight into the fields, so none of the run's
// change signals is sent.
std::unique_ptr<RunState> RunState::restored(const BalanceData& balance, const CardDatabase& db,
                                             const LocationDatabase* locations, const Json& saved) {
    auto bad = [](const char* field) {
        log::error(RUN_STATE_OWNER, format(BAD_SAVED_FIELD, field));
        return nullptr;
    };
    if (!saved.is_object()) {
        return bad("run");
    }
    auto text = [&saved](const char* key) -> const Json* {
        auto it = saved.find(key);
        return it != saved.end() && it->is_string() ? &*it : nullptr;
    };
    auto array = [&saved](const char* key) -> const Json* {
        auto it = saved.find(key);
        return it != saved.end() && it->is_array() ? &*it : nullptr;
    };
    const Json* investigator = text("investigator_id");
    if (!investigator) {
        return bad("investigator_id");
    }
    // Starts with no cards and seed 0 as placeholders; the numbers, generator, factory, deck and
    // transformer are all replaced below.
    auto run = std::make_unique<RunState>(balance, db, investigator->get<std::string>(), std::vector<std::string>{}, 0);
    // Must stay in the same order as SAVED_NUMBERS, since the loop pairs the two by index.
    int* targets[] = {&run->_health, &run->_max_health, &run->_sanity, &run->_max_sanity,
                      &run->_clues,  &run->_gold,       &run->_curiosity};
    for (std::size_t i = 0; i < std::size(SAVED_NUMBERS); ++i) {
        auto it = saved.find(SAVED_NUMBERS[i]);
        auto value = it == saved.end() ? std::nullopt : json::whole_number(*it, 0, std::numeric_limits<int>::max());
        if (!value) {
            return bad(SAVED_NUMBERS[i]);
        }
        *targets[i] = static_cast<int>(*value);
    }
    const Json* outcome = text("outcome");
    const auto* key = outcome ? std::find(std::begin(OUTCOME_KEYS), std::end(OUTCOME_KEYS), outcome->get<std::string>())
                              : std::end(OUTCOME_KEYS);
    if (key == std::end(OUTCOME_KEYS)) {
        return bad("outcome");
    }
    // The position in OUTCOME_KEYS is the enum's value, the reverse of outcome_key, so the keys
    // and the enum must keep the same order.
    run->_outcome = static_cast<Outcome>(key - std::begin(OUTCOME_KEYS));
    const Json* pocket = text("pocket");
    if (!pocket) {
        return bad("pocket");
    }
    // An id whose card isn't a location item leaves the pocket empty, as does a null database;
    // neither refuses the save.
    if (!pocket->get<std::string>().empty() && locations) {
        run->_pocket = std::dynamic_pointer_cast<const LocationItemData>(locations->get_card(pocket->get<std::string>()));
    }
    const Json* thresholds = array("madness_triggered");
    if (!thresholds) {
        return bad("madness_triggered");
    }
    for (const auto& percent : *thresholds) {
        auto value = json::whole_int(percent);
        if (!value) {
            return bad("madness_triggered");
        }
        run->_crossed.push_back(*value);
    }
    const Json* events = array("story_events");
    if (!events) {
        return bad("story_events");
    }
    for (const auto& event : *events) {
        if (!event.is_string()) {
            return bad("story_events");
        }
        run->_story_events.push_back(event.get<std::string>());
    }
    auto rng = saved.find("rng");
    if (rng == saved.end()) {
        return bad("rng");
    }
    // Only a missing field refuses the save here; a malformed seed or state inside it is logged
    // and read as 0.
    run->_rng = Rng::restored(*rng);
    auto next_id = saved.find("next_instance_id");
    auto next = next_id == saved.end() ? std::nullopt : json::whole_number(*next_id, 1, std::numeric_limits<int>::max());
    if (!next) {
        return bad("next_instance_id");
    }
    // Replaced before the deck is restored, because the deck is handed this factory and the
    // generator set above.
    run->_card_factory = CardInstanceFactory(db, static_cast<int>(*next));
    auto deck_it = saved.find("deck");
    auto deck = deck_it == saved.end() ? nullptr : DeckState::restored(run->_rng, db, run->_card_factory, *deck_it);
    if (!deck) {
        return bad("deck");
    }
    run->_deck = std::move(deck);
    // The constructor's transformer was built on the deck just replaced, so a new one is made on
    // the restored deck.
    run->_transformer = std::make_unique<CardTransformer>(db, run->_card_factory, *run->_deck, run->_rng);
    return run;
}

}  // namespace quennor
