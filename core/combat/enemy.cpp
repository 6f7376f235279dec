/*
 * Runs one enemy's state through a fight: hits, healing, block, statuses, heat and the choice of
 * its next intent. Amounts pass through two layers: the constructor works the scale into _intents
 * once, and heated() adds the current heat to a copy that is kept in _shown. Code that changes
 * _chosen or _heat must therefore refresh _shown before it signals. A dead enemy ignores hits,
 * healing, new block, new statuses and intent choices. copy() goes through the same saved form as
 * to_save() and restore().
 */
#include "core/combat/enemy.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/capped_gain.h"
#include "core/rng.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor {

namespace {
constexpr const char* ENEMY_OWNER = "Enemy";
constexpr const char* BAD_SAVED_ENEMY = "saved enemy %s is malformed";
}  // namespace

Enemy::Enemy(const EnemyData& data, EnemyScale scale, int starting_health)
    : _data(&data), _scale(scale), _heat(std::clamp(data.heat_start, 0, MAX_HEAT)) {
    _max_health = _scale.health_for(data.max_health);
    // A negative starting health means full health; 0 builds an enemy that is already dead, and
    // anything above the scaled maximum is cut to it.
    _health = starting_health >= 0 ? std::min(starting_health, _max_health) : _max_health;
    // The intents are copied because the scale changes their amounts, while the record is shared
    // and must stay as it is.
    _intents = data.intents;
    if (!_scale.is_neutral_for_amounts()) {
        for (auto& intent : _intents) {
            intent.amount = _scale.amount_for(intent.type, intent.amount);
        }
    }
    // Passes the status set's changes on as the enemy's own signal. The lambda holds `this`, so it
    // relies on the enemy not being copied or moved.
    _statuses.status_changed.connect(
        [this](const std::string& id, int old, int now) { status_changed.emit(id, old, now); });
}

bool Enemy::refuse_negative(int amount) const {
    if (amount < 0) {
        log::error(ENEMY_OWNER, format(NEGATIVE_AMOUNT, amount));
        return true;
    }
    return false;
}

// Works on a copy, so heat never builds up in _intents. Only attack and horror amounts grow; an
// attack of 6 at heat 3 shows 9, while a block of 6 stays 6.
IntentData Enemy::heated(const IntentData& intent) const {
    IntentData shown = intent;
    if (_heat != 0 && (intent.type == IntentData::Type::ATTACK || intent.type == IntentData::Type::HORROR)) {
        shown.amount = static_cast<int>(
            std::min<std::int64_t>(static_cast<std::int64_t>(intent.amount) + _heat, std::numeric_limits<int>::max()));
    }
    return shown;
}

void Enemy::update_shown() {
    if (_chosen >= 0 && _chosen < static_cast<int>(_intents.size())) {
        _shown = heated(_intents[static_cast<std::size_t>(_chosen)]);
    } else {
        _shown.reset();
    }
}

void Enemy::set_heat(int heat) {
    const int bounded = std::clamp(heat, 0, MAX_HEAT);
    if (bounded == _heat) {
        return;
    }
    const int old = _heat;
    _heat = bounded;
    // Refreshed before the signal, so a listener that reads intent() already sees the amount for
    // the new heat.
    update_shown();
    heat_changed.emit(old, _heat);
}

// Statuses change the amount first, then block absorbs, then health pays. If statuses turn 7 into
// 10 and block is 4, health loses 6; with only 3 health left it loses 3, and 3 is returned.
int Enemy::take_damage(int base) {
    if (refuse_negative(base) || is_dead()) {
        return 0;
    }
    const int amount = std::max(_statuses.modify_damage_taken(base), 0);
    const int absorbed = std::min(_block, amount);
    if (absorbed > 0) {
        const int old = _block;
        _block -= absorbed;
        block_changed.emit(old, _block);
    }
    const int old_health = _health;
    _health = std::max(_health - (amount - absorbed), 0);
    if (_health != old_health) {
        // Only a hit that costs health and leaves the enemy alive cools it; a fully blocked hit
        // keeps the heat. The clamp to -1..51 makes the cast fit, and set_heat() then bounds the
        // value to 0..50.
        if (!is_dead()) {
            // Heat values are bounded to 0..50 and the record's per-hit heat is validated content.
            set_heat(static_cast<int>(
                std::clamp<std::int64_t>(static_cast<std::int64_t>(_heat) - _data->heat_per_hit, -1, MAX_HEAT + 1)));
        }
        health_changed.emit(old_health, _health);
        // Death is signalled last, after listeners have had the final health value.
        if (is_dead()) {
            died.emit();
        }
    }
    return old_health - _health;
}

int Enemy::heal(int amount) {
    if (refuse_negative(amount) || is_dead()) {
        return 0;
    }
    return gain_capped(_health, amount, _max_health, health_changed);
}

void Enemy::gain_block(int amount) {
    if (refuse_negative(amount) || is_dead() || amount == 0) {
        return;
    }
    const int old = _block;
    // Added in 64 bits and capped at the largest int. Block already at the cap stays unchanged and
    // sends no signal.
    _block = static_cast<int>(
        std::min<std::int64_t>(static_cast<std::int64_t>(_block) + amount, std::numeric_limits<int>::max()));
    if (_block != old) {
        block_changed.emit(old, _block);
    }
}

void Enemy::clear_block() {
    if (_block > 0) {
        const int old = _block;
        _block = 0;
        block_changed.emit(old, 0);
    }
}

void Enemy::apply_status(const std::string& status, int stacks) {
    if (refuse_negative(stacks) || is_dead()) {
        return;
    }
    _statuses.apply(status, stacks);
}

const IntentData* Enemy::choose_intent(Rng& rng) {
    if (is_dead()) {
        return nullptr;
    }
    if (_intents.empty()) {
        _chosen = -1;
        _shown.reset();
        return nullptr;
    }
    if (is_weighted()) {
        std::int64_t total = 0;
        for (const auto& intent : _intents) {
            // A negative weight counts as 0 here and in the loop below; both must treat it alike,
            // or the roll would not match the total.
            total += std::max(intent.weight, 0);
        }
        // Content checks require a positive weight on every weighted intent; with none, the last one is
        // taken without a draw.
        _chosen = static_cast<int>(_intents.size()) - 1;
        if (total > 0) {
            std::int64_t roll = rng.draw(std::int64_t{1}, total);
            for (std::size_t i = 0; i < _intents.size(); ++i) {
                // Weights 2, 0, 3 total 5: a roll of 2 falls to 0 at the first intent, while a
                // roll of 3 goes 1, 1, -2 and takes the third. A zero weight cannot be picked, as
                // it leaves a positive roll positive.
                roll -= std::max(_intents[i].weight, 0);
                if (roll <= 0) {
                    _chosen = static_cast<int>(i);
                    break;
                }
            }
        }
    } else {
        if (_next_index < 0 || _next_index >= static_cast<int>(_intents.size())) {
            _next_index = 0;
        }
        _chosen = _next_index;
        // Wraps to the start: after index 2 of three intents the next is 0.
        _next_index = (_next_index + 1) % static_cast<int>(_intents.size());
    }
    update_shown();
    intent_chosen.emit(*_shown);
    // Points into _shown, so a later heat change or choice alters what the caller sees through it.
    return &*_shown;
}

// Near the top the heat just stops: 48 plus 5 gives 53, is cut to 51 for the cast and to 50 by
// set_heat(). The shown intent follows through the same call.
void Enemy::heat_up() {
    if (!is_dead()) {
        set_heat(static_cast<int>(
            std::clamp<std::int64_t>(static_cast<std::int64_t>(_heat) + _data->heat_per_turn, -1, MAX_HEAT + 1)));
    }
}

std::vector<IntentData> Enemy::revealed_pattern() const {
    std::vector<IntentData> pattern;
    const int count = static_cast<int>(_intents.size());
    // A weighted enemy has no fixed order to reveal, so its intents are listed as they stand in
    // _intents.
    if (is_weighted() || count == 0) {
        for (const auto& intent : _intents) {
            pattern.push_back(heated(intent));
        }
        return pattern;
    }
    // Starts at the chosen intent, because _next_index has already moved past it; before the first
    // choice _next_index is the start. With index 2 chosen out of three, the order is 2, 0, 1.
    int start = _chosen >= 0 ? _chosen : _next_index;
    start = ((start % count) + count) % count;
    for (int i = 0; i < count; ++i) {
        pattern.push_back(heated(_intents[static_cast<std::size_t>((start + i) % count)]));
    }
    return pattern;
}

std::unique_ptr<Enemy> Enemy::copy() const {
    // Record and scale go in through the constructor, since restore() reads neither; they give the
    // twin the same maximum health and scaled intents that the saved values are checked against.
    auto twin = std::make_unique<Enemy>(*_data, _scale, _health);
    twin->restore(to_save());
    return twin;
}

// The shown intent is left out because restore() rebuilds it from the chosen index and the heat.
// The id and scale are there for whoever builds the enemy before restoring.
Json Enemy::to_save() const {
    Json saved = Json::object();
    saved["id"] = _data->id;
    saved["health"] = _health;
    saved["block"] = _block;
    saved["statuses"] = _statuses.to_save();
    saved["intent"] = _chosen;
    saved["next_index"] = _next_index;
    saved["scale"] = _scale.to_save();
    saved["heat"] = _heat;
    saved["summoned"] = _summoned;
    return saved;
}

bool Enemy::restore(const Json& saved) {
    // Answers nothing for a missing key as well as for a value that is not a whole number in the
    // range.
    auto number = [&saved](const char* key, int min, int max) -> std::optional<int> {
        auto it = saved.find(key);
        if (it == saved.end()) {
            return std::nullopt;
        }
        auto value = json::whole_number(*it, min, max);
        return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
    };
    const int intent_count = static_cast<int>(_intents.size());
    std::optional<int> health, block, intent, next_index, heat;
    bool well_formed = saved.is_object();
    if (well_formed) {
        health = number("health", 0, _max_health);
        block = number("block", 0, std::numeric_limits<int>::max());
        // -1 stands for no intent chosen yet, and is the only value accepted when the enemy has no
        // intents.
        intent = number("intent", -1, intent_count - 1);
        next_index = number("next_index", 0, std::max(intent_count - 1, 0));
        // Heat may be any int here and is clamped below, so an out-of-range heat does not reject
        // the save as an out-of-range health does.
        heat = number("heat", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        auto statuses = saved.find("statuses");
        auto summoned = saved.find("summoned");
        well_formed = health && block && intent && next_index && heat && statuses != saved.end() &&
                      statuses->is_array() && summoned != saved.end() && summoned->is_boolean();
    }
    if (!well_formed) {
        log::error(ENEMY_OWNER, format(BAD_SAVED_ENEMY, _data->id));
        return false;
    }
    // Members are written only once every check has passed, and directly, not through set_heat(),
    // which would signal.
    _health = *health;
    _block = *block;
    _statuses.restore(saved["statuses"]);
    _chosen = *intent;
    _next_index = *next_index;
    _heat = std::clamp(*heat, 0, MAX_HEAT);
    _summoned = saved["summoned"].get<bool>();
    update_shown();
    return true;
}

}  // namespace quennor
