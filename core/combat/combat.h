#pragma once
// One turn-based fight between the player and one or more enemies. The story runner builds it and listens
// to its end; the action protocol is the only caller of its state-changing operations; the combat screen
// reads it, connects its signals and asks for previews. Owns the player's side (with the enemy list), the
// card play and the intent registry. Every call runs to its end; every change is announced on the spot.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/cards/card_instance.h"
#include "core/combat/card_play.h"
#include "core/combat/combat_context.h"
#include "core/combat/enemy.h"
#include "core/combat/enemy_scale.h"
#include "core/combat/intent_outcome.h"
#include "core/combat/intent_resolver.h"
#include "core/combat/play_result.h"
#include "core/combat/player_preview.h"
#include "core/data/balance_data.h"
#include "platform/json.h"
#include "platform/signal.h"

namespace quennor {

class CardDatabase;
class EnemyData;
class GameData;
class LocationItemData;
class PocketUseResolver;
class RunState;

class Combat : public ConnectionOwner {
public:
    enum class Phase { NOT_STARTED, PLAYER, ENEMY, OVER };
    enum class Outcome { IN_PROGRESS, WON, LOST };
    enum class WinCondition { DEFEAT_ALL, SURVIVE, DEFEAT_KEY };

    static constexpr const char* PHASE_KEYS[] = {"not_started", "player", "enemy", "over"};
    static constexpr const char* OUTCOME_KEYS[] = {"in_progress", "won", "lost"};
    static constexpr const char* WIN_KEYS[] = {"defeat_all", "survive", "defeat_key"};
    static constexpr const char* EXPOSED = "exposed";

    static constexpr const char* NO_TARGETABLE_ENEMY = "a Defeat-all fight needs a targetable enemy";
    static constexpr const char* SURVIVE_TOO_SHORT = "a Survive fight lasts at least 1 turn (got %d)";
    static constexpr const char* BAD_KEY_ENEMY =
        "a Defeat-key fight's key must be one of its targetable enemies (got %d)";

    // The records must outlive the fight. A missing scale is the neutral one.
    Combat(RunState& run, const CardDatabase& db, const BalanceData& balance,
           const std::vector<const EnemyData*>& enemy_data, WinCondition win = WinCondition::DEFEAT_ALL,
           int survive_turns = 0, const std::vector<EnemyScale>& scales = {}, int key_enemy = -1);
    Combat(const Combat&) = delete;
    Combat& operator=(const Combat&) = delete;

    bool prepare(int exposed_turns);
    bool start();
    [[nodiscard]] PlayResult can_play(const CardRef& card, const EnemyRef& target = nullptr) const;
    PlayResult play_card(const CardRef& card, const EnemyRef& target = nullptr);
    bool end_turn();
    // Uses the Pocket item; `target` is a hand card, or null for a use without a target.
    PlayResult use_pocket(const CardRef& target = nullptr);
    // Empty outside the player's turn or with an empty Pocket; a null entry stands for no target.
    [[nodiscard]] std::vector<CardRef> pocket_targets() const;
    [[nodiscard]] int preview_damage(const CardRef& card, const EnemyRef& enemy) const;
    [[nodiscard]] PlayerPreview preview_player(const CardRef& card, const EnemyRef& target = nullptr) const;
    // Ends the fight without a signal: for a fight that could not start.
    void dispose();

    [[nodiscard]] CombatContext& context() { return *_context; }
    [[nodiscard]] const CombatContext& context() const { return *_context; }
    [[nodiscard]] const std::vector<EnemyRef>& enemies() const { return _context->enemies(); }
    [[nodiscard]] int turn() const { return _turn; }
    [[nodiscard]] Phase phase() const { return _phase; }
    [[nodiscard]] Outcome outcome() const { return _outcome; }
    [[nodiscard]] WinCondition win() const { return _win; }
    [[nodiscard]] EnemyRef key_enemy() const;
    [[nodiscard]] bool prepared() const { return _prepared; }
    [[nodiscard]] int exposed_turns() const { return _exposed_turns; }
    [[nodiscard]] int survive_turns() const { return _win == WinCondition::SURVIVE ? _survive_turns : 0; }
    [[nodiscard]] bool valid() const { return _valid; }

    [[nodiscard]] Json to_save() const;
    // Draws nothing. Null after an error line when the fragment is malformed or names an unknown enemy.
    [[nodiscard]] static std::unique_ptr<Combat> restored(const Json& saved, RunState& run, const GameData& data);

    Signal<int> turn_started;
    Signal<const EnemyRef&, const IntentData&, const IntentOutcome&> enemy_acted;
    Signal<const CardRef&, const EnemyRef&> card_played;
    Signal<const CardRef&, int, int> card_held;  // card, health before, sanity before
    Signal<const EnemyRef&> enemy_added;
    Signal<> enemies_cleared;
    Signal<Outcome> combat_ended;
    Signal<const std::shared_ptr<const LocationItemData>&> pocket_used;  // once the Pocket is empty

private:
    void watch(const EnemyRef& enemy);
    void begin_turn(int draw_count);
    [[nodiscard]] bool win_met_by_kills() const;
    void on_enemy_died();
    void on_run_ended();
    void end(Outcome outcome);
    [[nodiscard]] std::optional<PlayResult> phase_refusal() const;

    RunState* _run;
    const CardDatabase* _db;
    BalanceData _balance;
    std::unique_ptr<CombatContext> _context;
    std::unique_ptr<CardPlay> _card_play;
    std::shared_ptr<IntentResolver> _intents;
    std::shared_ptr<const PocketUseResolver> _pocket_uses;
    WinCondition _win;
    int _survive_turns;
    int _key_index = -1;
    EnemyRef _key;
    bool _prepared = false;
    int _exposed_turns = 0;
    int _turn = 0;
    Phase _phase = Phase::NOT_STARTED;
    Outcome _outcome = Outcome::IN_PROGRESS;
    bool _valid = true;
    bool _playing = false;
    Connection _run_ended;
};

}  // namespace quennor
