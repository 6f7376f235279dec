#pragma once
// One enemy in one fight: health and block, statuses, the intent chosen for the coming enemy turn and the
// intent shown to the player (the chosen one with the current heat added), and heat. Built by the fight
// from a record and a scale, or by a summon; a dead enemy stays in the fight's list.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/combat/enemy_scale.h"
#include "core/combat/status_set.h"
#include "core/data/enemy_data.h"
#include "core/data/intent_data.h"
#include "platform/json.h"
#include "platform/signal.h"

namespace quennor {

class Rng;

class Enemy {
public:
    static constexpr int MAX_HEAT = 50;
    static constexpr const char* NEGATIVE_AMOUNT = "amount must not be negative (got %d)";

    // `data` must outlive the enemy (the enemy database holds every record for the whole game).
    Enemy(const EnemyData& data, EnemyScale scale = EnemyScale::none(), int starting_health = -1);
    Enemy(const Enemy&) = delete;
    Enemy& operator=(const Enemy&) = delete;

    [[nodiscard]] const EnemyData& data() const { return *_data; }
    [[nodiscard]] const EnemyScale& scale() const { return _scale; }
    [[nodiscard]] const std::vector<IntentData>& intents() const { return _intents; }
    // The shown intent, or null before any was chosen.
    [[nodiscard]] const IntentData* intent() const { return _shown ? &*_shown : nullptr; }
    [[nodiscard]] int chosen_index() const { return _chosen; }
    [[nodiscard]] int next_index() const { return _next_index; }
    [[nodiscard]] int heat() const { return _heat; }
    [[nodiscard]] int health() const { return _health; }
    [[nodiscard]] int max_health() const { return _max_health; }
    [[nodiscard]] int block() const { return _block; }
    [[nodiscard]] StatusSet& statuses() { return _statuses; }
    [[nodiscard]] const StatusSet& statuses() const { return _statuses; }
    [[nodiscard]] bool summoned() const { return _summoned; }
    void set_summoned(bool summoned) { _summoned = summoned; }
    [[nodiscard]] bool untargetable() const { return _data->untargetable; }
    [[nodiscard]] bool is_dead() const { return _health <= 0; }
    [[nodiscard]] bool is_weighted() const { return _data->intent_order == EnemyData::IntentOrder::WEIGHTED; }

    // Each returns what really changed.
    int take_damage(int base);
    int heal(int amount);
    void gain_block(int amount);
    void clear_block();
    void apply_status(const std::string& status, int stacks);
    // Picks the next intent (one draw for a weighted enemy, none for a sequence) and returns the shown one;
    // null for an enemy without intents, and for a dead one, which chooses nothing.
    const IntentData* choose_intent(Rng& rng);
    void heat_up();
    // What the enemy shows of its plan, heat worked into each entry.
    [[nodiscard]] std::vector<IntentData> revealed_pattern() const;
    // A twin over the same record and scale in the same state, connected to nothing.
    [[nodiscard]] std::unique_ptr<Enemy> copy() const;

    // {"id", "health", "block", "statuses", "intent", "next_index", "scale", "heat", "summoned"}
    [[nodiscard]] Json to_save() const;
    // Onto an enemy built from the same record and scale; no signal, no draw. False after an error line when
    // the fragment is malformed, leaving the enemy as it was.
    bool restore(const Json& saved);

    Signal<int, int> health_changed;
    Signal<int, int> block_changed;
    Signal<const std::string&, int, int> status_changed;
    Signal<> died;
    Signal<const IntentData&> intent_chosen;
    Signal<int, int> heat_changed;

private:
    [[nodiscard]] bool refuse_negative(int amount) const;
    [[nodiscard]] IntentData heated(const IntentData& intent) const;
    void update_shown();
    void set_heat(int heat);

    const EnemyData* _data;
    EnemyScale _scale;
    std::vector<IntentData> _intents;
    int _chosen = -1;
    std::optional<IntentData> _shown;
    int _heat = 0;
    int _next_index = 0;
    int _max_health = 0;
    int _health = 0;
    int _block = 0;
    StatusSet _statuses;
    bool _summoned = false;
};

using EnemyRef = std::shared_ptr<Enemy>;

}  // namespace quennor
