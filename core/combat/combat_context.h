#pragma once
// The player's side of one fight (energy, block, resolve and statuses) with the run, the card database and
// the fight's enemies. Card effects, enemy intents, the card play and Pocket uses act on it. The fight
// builds one; a whisper choice in a scene is resolved over a bare one (no card database, no enemies).

#include <string>
#include <vector>

#include "core/combat/enemy.h"
#include "core/combat/status_set.h"
#include "platform/json.h"
#include "platform/signal.h"

namespace quennor {

class CardDatabase;
class RunState;

class CombatContext {
public:
    static constexpr const char* NEGATIVE_AMOUNT = "amount must not be negative (got %d)";

    CombatContext(RunState& run, const CardDatabase* db, std::vector<EnemyRef> enemies = {}, int energy = 0);
    CombatContext(const CombatContext&) = delete;
    CombatContext& operator=(const CombatContext&) = delete;

    [[nodiscard]] RunState& run() const { return *_run; }
    // Null in a scene's context.
    [[nodiscard]] const CardDatabase* db() const { return _db; }
    [[nodiscard]] const std::vector<EnemyRef>& enemies() const { return _enemies; }
    [[nodiscard]] int energy() const { return _energy; }
    [[nodiscard]] int block() const { return _block; }
    [[nodiscard]] int resolve() const { return _resolve; }
    [[nodiscard]] StatusSet& statuses() { return _statuses; }
    [[nodiscard]] const StatusSet& statuses() const { return _statuses; }

    [[nodiscard]] std::vector<EnemyRef> living_enemies() const;
    [[nodiscard]] std::vector<EnemyRef> targetable_enemies() const;
    [[nodiscard]] int living_with_id(const std::string& id) const;
    [[nodiscard]] bool has_enemy(const EnemyRef& enemy) const;
    void add_enemy(EnemyRef enemy);
    void remove_enemies(const std::vector<EnemyRef>& enemies);

    void gain_energy(int amount);
    bool spend_energy(int amount);
    void set_energy(int value);
    void clear_block_and_resolve();
    void gain_block(int amount);
    void gain_resolve(int amount);
    // What the player really lost: statuses first, then block (damage) or resolve (horror), then the run.
    int damage_player(int base_amount);
    int horror_player(int base_amount);
    void apply_status(const std::string& status, int stacks);
    // From a saved fight, without signals.
    void restore(int energy, int block, int resolve, const Json& statuses);

    Signal<int, int> energy_changed;
    Signal<int, int> block_changed;
    Signal<int, int> resolve_changed;
    Signal<const std::string&, int, int> status_changed;
    Signal<const EnemyRef&> enemy_added;

private:
    [[nodiscard]] bool refuse_negative(int amount) const;
    void change(int& value, int now, Signal<int, int>& changed);
    // Absorbs what it can of `amount` from `shield`; answers the rest.
    int absorb(int& shield, int amount, Signal<int, int>& changed);

    RunState* _run;
    const CardDatabase* _db;
    std::vector<EnemyRef> _enemies;
    int _energy;
    int _block = 0;
    int _resolve = 0;
    StatusSet _statuses;
};

}  // namespace quennor
