/*
 * Holds the player's side of a fight (energy, block, resolve and statuses) together with the enemy
 * list. Changes to the three numbers during play pass through one helper that sends a signal only
 * when the value really differs. Negative amounts are logged and refused before they touch
 * anything. Damage and horror go through the statuses, then the matching shield, and what remains
 * is taken from the run.
 */
#include "core/combat/combat_context.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_set>

#include "core/run_state.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor {

namespace {
constexpr const char* COMBAT_CONTEXT_OWNER = "CombatContext";

// Added in 64 bits and capped at the largest int, so a huge gain stops there and doesn't wrap to a
// negative value. There is no lower cap; callers refuse negative amounts first.
int saturated_sum(int a, int b) {
    return static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(a) + b, std::numeric_limits<int>::max()));
}
}  // namespace

CombatContext::CombatContext(RunState& run, const CardDatabase* db, std::vector<EnemyRef> enemies, int energy)
    : _run(&run), _db(db), _enemies(std::move(enemies)), _energy(std::max(energy, 0)) {
    if (energy < 0) {
        log::error(COMBAT_CONTEXT_OWNER, format(NEGATIVE_AMOUNT, energy));
    }
    _statuses.status_changed.connect(
        [this](const std::string& id, int old, int now) { status_changed.emit(id, old, now); });
}

// True means refused, and the caller must then change nothing. Zero is accepted.
bool CombatContext::refuse_negative(int amount) const {
    if (amount < 0) {
        log::error(COMBAT_CONTEXT_OWNER, format(NEGATIVE_AMOUNT, amount));
        return true;
    }
    return false;
}

// Returns a new list, so a caller can loop over it while enemies join or are removed.
std::vector<EnemyRef> CombatContext::living_enemies() const {
    std::vector<EnemyRef> living;
    std::copy_if(_enemies.begin(), _enemies.end(), std::back_inserter(living),
                 [](const EnemyRef& e) { return !e->is_dead(); });
    return living;
}

std::vector<EnemyRef> CombatContext::targetable_enemies() const {
    std::vector<EnemyRef> targetable;
    std::copy_if(_enemies.begin(), _enemies.end(), std::back_inserter(targetable),
                 [](const EnemyRef& e) { return !e->is_dead() && !e->untargetable(); });
    return targetable;
}

int CombatContext::living_with_id(const std::string& id) const {
    return static_cast<int>(std::count_if(_enemies.begin(), _enemies.end(),
                                          [&id](const EnemyRef& e) { return !e->is_dead() && e->data().id == id; }));
}

// Compares the object and not the record, so two enemies of one kind are distinct. Dead enemies
// still in the list count.
bool CombatContext::has_enemy(const EnemyRef& enemy) const {
    return enemy && std::find(_enemies.begin(), _enemies.end(), enemy) != _enemies.end();
}

void CombatContext::add_enemy(EnemyRef enemy) {
    if (!enemy) {
        log::error(COMBAT_CONTEXT_OWNER, "cannot add a null enemy");
        return;
    }
    // Added before the signal, so listeners already find it in the list.
    _enemies.push_back(enemy);
    enemy_added.emit(enemy);
}

// Sends no signal itself; the caller announces the removal.
void CombatContext::remove_enemies(const std::vector<EnemyRef>& enemies) {
    const std::unordered_set<EnemyRef> gone(enemies.begin(), enemies.end());
    std::erase_if(_enemies, [&gone](const EnemyRef& e) { return gone.contains(e); });
}

void CombatContext::change(int& value, int now, Signal<int, int>& changed) {
    if (now != value) {
        const int old = value;
        // Stored before the signal, so a listener that reads the value back gets the new one.
        value = now;
        changed.emit(old, now);
    }
}

void CombatContext::gain_energy(int amount) {
    if (!refuse_negative(amount)) {
        change(_energy, saturated_sum(_energy, amount), energy_changed);
    }
}

// All or nothing: with 2 energy, spending 3 returns false and leaves the 2.
bool CombatContext::spend_energy(int amount) {
    if (refuse_negative(amount) || amount > _energy) {
        return false;
    }
    change(_energy, _energy - amount, energy_changed);
    return true;
}

void CombatContext::set_energy(int value) {
    if (!refuse_negative(value)) {
        change(_energy, value, energy_changed);
    }
}

void CombatContext::clear_block_and_resolve() {
    change(_block, 0, block_changed);
    change(_resolve, 0, resolve_changed);
}

void CombatContext::gain_block(int amount) {
    if (!refuse_negative(amount)) {
        change(_block, saturated_sum(_block, amount), block_changed);
    }
}

void CombatContext::gain_resolve(int amount) {
    if (!refuse_negative(amount)) {
        change(_resolve, saturated_sum(_resolve, amount), resolve_changed);
    }
}

// Uses up the shield first and returns what gets through: 8 against a shield of 5 leaves 0 and
// returns 3, while 3 against 5 leaves 2 and returns 0.
int CombatContext::absorb(int& shield, int amount, Signal<int, int>& changed) {
    const int absorbed = std::min(shield, amount);
    if (absorbed > 0) {
        change(shield, shield - absorbed, changed);
    }
    return amount - std::max(absorbed, 0);
}

int CombatContext::damage_player(int base_amount) {
    if (refuse_negative(base_amount)) {
        return 0;
    }
    // Statuses change the full amount before block is taken off, so block is spent on the modified
    // damage. A result below 0 counts as 0.
    const int rest = absorb(_block, std::max(_statuses.modify_damage_taken(base_amount), 0), block_changed);
    return _run->lose_health(rest);
}

int CombatContext::horror_player(int base_amount) {
    if (refuse_negative(base_amount)) {
        return 0;
    }
    const int rest = absorb(_resolve, std::max(_statuses.modify_damage_taken(base_amount), 0), resolve_changed);
    return _run->lose_sanity(rest);
}

void CombatContext::apply_status(const std::string& status, int stacks) {
    if (!refuse_negative(stacks)) {
        _statuses.apply(status, stacks);
    }
}

// Writes the three numbers directly, without their change signals, and raises negative ones to 0.
void CombatContext::restore(int energy, int block, int resolve, const Json& statuses) {
    _energy = std::max(energy, 0);
    _block = std::max(block, 0);
    _resolve = std::max(resolve, 0);
    _statuses.restore(statuses);
}

}  // namespace quennor
