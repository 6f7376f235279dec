/*
 * Runs a fight as a small state machine: not started, player's turn, enemies' turn, over. Starting
 * deals the first hand; ending a turn resolves held cards, lets the enemies act, counts statuses
 * down and begins the next turn. Deaths and the end of the run arrive as signals, but while a card
 * is being played they are held back and judged once the play is complete. The win or loss is then
 * settled in one place, which sets the phase before it tells listeners. Saving writes the fight's
 * own state by key and position, and restoring checks that data before it builds a fight from it.
 */
#include "core/combat/combat.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/data/card_database.h"
#include "core/data/enemy_database.h"
#include "core/data/game_data.h"
#include "core/data/location_card_data.h"
#include "core/investigation/pocket_use_resolver.h"
#include "core/run_state.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor {

namespace {
constexpr const char* COMBAT_OWNER = "Combat";
constexpr const char* BAD_SAVED_FIGHT_FIELD = "saved fight has no valid \"%s\"";
constexpr const char* UNKNOWN_ENEMY = "saved fight names an unknown enemy \"%s\"";

// The position found is cast straight to the enum by the caller, so each key table must keep its
// enum's order: "survive" is at 1 in WIN_KEYS, which is WinCondition::SURVIVE. Empty when the
// field is missing, is not a string or matches no key.
template <std::size_t N>
std::optional<int> key_index(const Json& saved, const char* field, const char* const (&keys)[N]) {
    auto it = saved.find(field);
    if (it == saved.end() || !it->is_string()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (it->get<std::string>() == keys[i]) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}
}  // namespace

Combat::Combat(RunState& run, const CardDatabase& db, const BalanceData& balance,
               const std::vector<const EnemyData*>& enemy_data, WinCondition win, int survive_turns,
               const std::vector<EnemyScale>& scales, int key_enemy)
    : _run(&run),
      _db(&db),
      _balance(balance),
      _intents(IntentResolver::create_default()),
      _pocket_uses(PocketUseResolver::create_default()),
      _win(win),
      _survive_turns(survive_turns) {
    std::vector<EnemyRef> enemies;
    // Scales are matched by position in the records, so a skipped null record does not shift the
    // scales of those after it.
    for (std::size_t i = 0; i < enemy_data.size(); ++i) {
        if (!enemy_data[i]) {
            log::error(COMBAT_OWNER, "cannot fight a null enemy record");
            continue;
        }
        enemies.push_back(std::make_shared<Enemy>(*enemy_data[i], i < scales.size() ? scales[i] : EnemyScale::none()));
    }
    // The first enemies are watched here because enemy_added fires only for those that join later;
    // the handler below watches those.
    for (const auto& enemy : enemies) {
        watch(enemy);
    }
    _context = std::make_unique<CombatContext>(run, &db, enemies);
    _context->enemy_added.connect(*this, [this](const EnemyRef& enemy) {
        watch(enemy);
        enemy_added.emit(enemy);
    });
    _card_play = std::make_unique<CardPlay>(*_context);
    _card_play->card_played.connect(
        *this, [this](const CardRef& card, const EnemyRef& target) { card_played.emit(card, target); });
    // Kept in a member so that end() and dispose() can cut it; the run is not owned by the fight.
    _run_ended = run.run_ended.connect(*this, [this](RunState::Outcome) { on_run_ended(); });

    if (_win == WinCondition::DEFEAT_KEY) {
        _key_index = key_enemy;
        const auto& list = _context->enemies();
        if (key_enemy >= 0 && key_enemy < static_cast<int>(list.size())) {
            _key = list[static_cast<std::size_t>(key_enemy)];
        }
    }
    // A bad setup doesn't throw: it is logged and marks the fight invalid, and start() then
    // refuses it.
    if (_win == WinCondition::DEFEAT_ALL && _context->targetable_enemies().empty()) {
        log::error(COMBAT_OWNER, NO_TARGETABLE_ENEMY);
        _valid = false;
    } else if (_win == WinCondition::SURVIVE && survive_turns < 1) {
        log::error(COMBAT_OWNER, format(SURVIVE_TOO_SHORT, survive_turns));
        _valid = false;
    } else if (_win == WinCondition::DEFEAT_KEY && (!_key || _key->untargetable() || _key->is_dead())) {
        log::error(COMBAT_OWNER, format(BAD_KEY_ENEMY, key_enemy));
        _valid = false;
    }
}

void Combat::watch(const EnemyRef& enemy) {
    enemy->died.connect(*this, [this] { on_enemy_died(); });
}

// Looked up by position, which is also what the save holds, so whatever removes enemies must
// update the index. Null when the index is outside the list, as with the default -1.
EnemyRef Combat::key_enemy() const {
    const auto& list = _context->enemies();
    if (_key_index >= 0 && _key_index < static_cast<int>(list.size())) {
        return list[static_cast<std::size_t>(_key_index)];
    }
    return nullptr;
}

// Only stores the request, and only before the fight starts; start() applies the status. Fewer
// than 1 turn is refused.
bool Combat::prepare(int exposed_turns) {
    if (_phase != Phase::NOT_STARTED || exposed_turns < 1) {
        return false;
    }
    _prepared = true;
    _exposed_turns = exposed_turns;
    return true;
}

bool Combat::start() {
    // A run that is already over counts as a lost fight and is announced even though no turn
    // began. This is tested before validity, so it holds for an invalid fight too.
    if (_phase == Phase::NOT_STARTED && _run->is_over()) {
        end(Outcome::LOST);
        return false;
    }
    if (!_valid || _phase != Phase::NOT_STARTED) {
        return false;
    }
    if (_prepared) {
        for (const auto& enemy : _context->targetable_enemies()) {
            enemy->apply_status(EXPOSED, _exposed_turns);
        }
    }
    DeckState& deck = _run->deck();
    deck.gather_into_draw();
    int innate = 0;
    // Innate cards are drawn first and count towards the opening hand: with 5 cards per turn and 2
    // innate ones, 3 more are drawn. With more innate cards than that, all of them are kept and
    // the ordinary draw is 0.
    for (const auto& card : deck.get_pile(DeckState::Pile::DRAW)) {
        if (card->has_tag(CardTag::INNATE, *_db) && deck.draw_card(card)) {
            ++innate;
        }
    }
    begin_turn(std::max(_balance.cards_per_turn - innate, 0));
    return true;
}

// Block and resolve are cleared here and not at the end of the player's turn, so they still
// protect during the enemies' actions. Energy is set, not added, so leftovers don't carry over.
// The signal goes last, when hand, energy and intents are ready to be read.
void Combat::begin_turn(int draw_count) {
    ++_turn;
    _phase = Phase::PLAYER;
    _context->clear_block_and_resolve();
    _context->set_energy(std::max(_balance.energy_per_turn, 0));
    _run->deck().draw(draw_count);
    for (const auto& enemy : _context->living_enemies()) {
        enemy->choose_intent(_run->rng());
    }
    turn_started.emit(_turn);
}

std::optional<PlayResult> Combat::phase_refusal() const {
    if (_phase == Phase::OVER) {
        return PlayResult::refused(PlayResult::Refusal::COMBAT_OVER, PlayResult::COMBAT_OVER_MESSAGE);
    }
    // Also covers a fight that has not started.
    if (_phase != Phase::PLAYER) {
        return PlayResult::refused(PlayResult::Refusal::NOT_YOUR_TURN, PlayResult::NOT_YOUR_TURN_MESSAGE);
    }
    return std::nullopt;
}

PlayResult Combat::can_play(const CardRef& card, const EnemyRef& target) const {
    if (auto refusal = phase_refusal()) {
        return *refusal;
    }
    return _card_play->can_play(card, target);
}

PlayResult Combat::play_card(const CardRef& card, const EnemyRef& target) {
    PlayResult check = can_play(card, target);
    if (!check.played()) {
        return check;
    }
    // While this is set, deaths and the end of the run don't end the fight, so the card's effects
    // finish and it leaves play first.
    _playing = true;
    PlayResult result = _card_play->play_card(card, target);
    _playing = false;
    // Loss is tested before victory: a card that kills the last enemy but also ends the run loses
    // the fight.
    if (_run->is_over()) {
        end(Outcome::LOST);
    } else if (win_met_by_kills()) {
        end(Outcome::WON);
    }
    return result;
}

PlayResult Combat::use_pocket(const CardRef& target) {
    if (auto refusal = phase_refusal()) {
        return *refusal;
    }
    // A separate reference to the item, so the signal can still pass it on after the Pocket is
    // emptied.
    const auto item = _run->pocket();
    if (!item) {
        return PlayResult::refused(PlayResult::Refusal::POCKET_EMPTY, PlayResult::POCKET_EMPTY_MESSAGE);
    }
    PlayResult result = _pocket_uses->handler_for(*item).use_in_combat(*this, *item, target);
    // A refused use returns before the item is taken, so the player keeps it.
    if (!result.played()) {
        return result;
    }
    _run->take_pocket();
    pocket_used.emit(item);
    return result;
}

std::vector<CardRef> Combat::pocket_targets() const {
    if (_phase != Phase::PLAYER || !_run->pocket()) {
        return {};
    }
    return _pocket_uses->handler_for(*_run->pocket()).targets_in_combat(*this);
}

bool Combat::end_turn() {
    if (_phase != Phase::PLAYER) {
        return false;
    }
    for (const auto& card : _run->deck().get_pile(DeckState::Pile::HAND)) {
        // Read before the effects resolve, because card_held reports the values from before the
        // card's effect.
        const int health = _run->health();
        const int sanity = _run->sanity();
        if (_card_play->resolve_held(card)) {
            card_held.emit(card, health, sanity);
        }
        // Held effects resolve in the player's phase, where a deciding death or the end of the run
        // ends the fight at once. The remaining cards and the enemies' actions must then not
        // follow.
        if (_phase == Phase::OVER) {
            return true;
        }
    }
    _run->deck().discard_hand();
    _phase = Phase::ENEMY;
    // Enemies summoned during this loop wait for the next turn.
    const std::vector<EnemyRef> acting = _context->enemies();
    for (const auto& enemy : acting) {
        // An enemy can have died since the list was copied, and one without an intent has nothing
        // to do.
        if (enemy->is_dead() || !enemy->intent()) {
            continue;
        }
        // Copied so that the signal reports the intent that was carried out, even if acting
        // changes the enemy's own.
        const IntentData intent = *enemy->intent();
        // Cleared just before the enemy acts, so its block lasts through the player's turn and
        // block gained now stays for the next one.
        enemy->clear_block();
        const IntentOutcome outcome = _intents->act(intent, *enemy, *_context);
        enemy_acted.emit(enemy, intent, outcome);
        // on_run_ended() stays silent in this phase; the loss is declared here, after listeners
        // have heard of the action that caused it.
        if (_run->is_over()) {
            end(Outcome::LOST);
            return true;
        }
        enemy->heat_up();
    }
    // Counted down only after the enemies have acted, so a status on its last turn still affects
    // their actions.
    _context->statuses().count_down();
    for (const auto& enemy : _context->living_enemies()) {
        enemy->statuses().count_down();
    }
    // The last turn is played in full, enemies included: with 3 turns to survive, the win comes at
    // the end of turn 3.
    if (_win == WinCondition::SURVIVE && _turn >= _survive_turns) {
        end(Outcome::WON);
        return true;
    }
    begin_turn(_balance.cards_per_turn);
    return true;
}

int Combat::preview_damage(const CardRef& card, const EnemyRef& enemy) const {
    if (!card || !enemy || !_context->has_enemy(enemy) || enemy->is_dead()) {
        return 0;
    }
    auto data = _card_play->data_of(card);
    if (!data) {
        return 0;
    }
    // An unaimed card is checked without a target, yet its damage is still previewed for the enemy
    // asked about.
    const bool aimed = data->target() == CardData::Target::ENEMY;
    if (!can_play(card, aimed ? enemy : nullptr).played()) {
        return 0;
    }
    return _card_play->preview_damage(card, enemy);
}

PlayerPreview Combat::preview_player(const CardRef& card, const EnemyRef& target) const {
    auto data = _card_play->data_of(card);
    if (!data) {
        return {};
    }
    EnemyRef check_target = target;
    // Without a target the first targetable enemy serves for the playability check alone; the
    // preview below still gets the caller's null target.
    if (data->target() == CardData::Target::ENEMY && !check_target) {
        auto targetable = _context->targetable_enemies();
        if (targetable.empty()) {
            return {};
        }
        check_target = targetable.front();
    }
    if (!can_play(card, check_target).played()) {
        return {};
    }
    return _card_play->preview_player(card, target);
}

// The three conditions count differently. Defeat-all ignores living enemies that can't be
// targeted, Survive is won early only when nobody at all is left alive, and Defeat-key looks at
// the key alone and takes a missing key as beaten.
bool Combat::win_met_by_kills() const {
    switch (_win) {
        case WinCondition::DEFEAT_ALL:
            return _context->targetable_enemies().empty();
        case WinCondition::SURVIVE:
            return _context->living_enemies().empty();
        case WinCondition::DEFEAT_KEY: {
            auto key = key_enemy();
            return !key || key->is_dead();
        }
    }
    return false;
}

void Combat::on_enemy_died() {
    if (!_playing && (_phase == Phase::PLAYER || _phase == Phase::ENEMY) && win_met_by_kills()) {
        end(Outcome::WON);
    }
}

void Combat::on_run_ended() {
    // play_card() and end_turn() test the run themselves in these cases, once the current action
    // is complete.
    if (_playing || _phase == Phase::ENEMY) {
        return;
    }
    end(Outcome::LOST);
}

void Combat::end(Outcome outcome) {
    // Several paths can reach this for one fight; only the first sets the outcome and sends
    // combat_ended.
    if (_phase == Phase::OVER) {
        return;
    }
    _phase = Phase::OVER;
    _outcome = outcome;
    _run_ended.disconnect();
    // Beating the key clears the enemies still alive, which moves the dead key in the list. With a
    // living enemy at 0 and the key at 1, the key ends up at 0, so its index is found again before
    // listeners are told.
    if (outcome == Outcome::WON && _win == WinCondition::DEFEAT_KEY) {
        EnemyRef key = key_enemy();
        _context->remove_enemies(_context->living_enemies());
        const auto& list = _context->enemies();
        auto it = std::find(list.begin(), list.end(), key);
        _key_index = it == list.end() ? -1 : static_cast<int>(it - list.begin());
        enemies_cleared.emit();
    }
    combat_ended.emit(outcome);
}

// The outcome stays as it was, and end() does nothing from here on.
void Combat::dispose() {
    _run_ended.disconnect();
    _phase = Phase::OVER;
}

// Enums are stored as their keys and enemies in list order, the order key_enemy refers to. Health,
// sanity and the card piles belong to the run and are not written here.
Json Combat::to_save() const {
    Json saved = Json::object();
    saved["turn"] = _turn;
    saved["phase"] = PHASE_KEYS[static_cast<std::size_t>(_phase)];
    saved["outcome"] = OUTCOME_KEYS[static_cast<std::size_t>(_outcome)];
    saved["win"] = WIN_KEYS[static_cast<std::size_t>(_win)];
    saved["survive_turns"] = _survive_turns;
    saved["key_enemy"] = _key_index;
    saved["prepared"] = _prepared;
    saved["energy"] = _context->energy();
    saved["block"] = _context->block();
    saved["resolve"] = _context->resolve();
    saved["statuses"] = _context->statuses().to_save();
    Json enemies = Json::array();
    for (const auto& enemy : _context->enemies()) {
        enemies.push_back(enemy->to_save());
    }
    saved["enemies"] = std::move(enemies);
    return saved;
}

std::unique_ptr<Combat> Combat::restored(const Json& saved, RunState& run, const GameData& data) {
    auto bad = [](const char* field) {
        log::error(COMBAT_OWNER, format(BAD_SAVED_FIGHT_FIELD, field));
        return nullptr;
    };
    if (!saved.is_object()) {
        return bad("combat");
    }
    if (!data.cards || !data.balance || !data.enemies) {
        log::error(COMBAT_OWNER, "cannot restore a fight without cards, balance and enemies");
        return nullptr;
    }
    // Empty for a missing field, and for a value that isn't a whole number from min up to the
    // largest int.
    auto number = [&saved](const char* key, std::int64_t min) -> std::optional<int> {
        auto it = saved.find(key);
        if (it == saved.end()) {
            return std::nullopt;
        }
        auto value = json::whole_number(*it, min, std::numeric_limits<int>::max());
        return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
    };
    const auto win = key_index(saved, "win", WIN_KEYS);
    const auto phase = key_index(saved, "phase", PHASE_KEYS);
    const auto outcome = key_index(saved, "outcome", OUTCOME_KEYS);
    const auto turn = number("turn", 0);
    const auto survive = number("survive_turns", std::numeric_limits<int>::min());
    // Negative values are accepted, since -1 is what a fight without a key saves.
    const auto key = number("key_enemy", std::numeric_limits<int>::min());
    const auto energy = number("energy", 0);
    const auto block = number("block", 0);
    const auto resolve = number("resolve", 0);
    const std::pair<bool, const char*> checks[] = {
        {win.has_value(), "win"},       {phase.has_value(), "phase"},           {outcome.has_value(), "outcome"},
        {turn.has_value(), "turn"},     {survive.has_value(), "survive_turns"}, {key.has_value(), "key_enemy"},
        {energy.has_value(), "energy"}, {block.has_value(), "block"},           {resolve.has_value(), "resolve"}};
    // The table's order decides which field is named in the log when several are bad.
    for (const auto& [ok, field] : checks) {
        if (!ok) {
            return bad(field);
        }
    }
    auto prepared = saved.find("prepared");
    auto statuses = saved.find("statuses");
    auto entries = saved.find("enemies");
    if (prepared == saved.end() || !prepared->is_boolean()) {
        return bad("prepared");
    }
    if (statuses == saved.end() || !statuses->is_array()) {
        return bad("statuses");
    }
    if (entries == saved.end() || !entries->is_array()) {
        return bad("enemies");
    }
    std::vector<const EnemyData*> records;
    std::vector<EnemyScale> scales;
    for (const auto& entry : *entries) {
        auto id = entry.is_object() ? entry.find("id") : entry.end();
        if (!entry.is_object() || id == entry.end() || !id->is_string()) {
            return bad("enemies");
        }
        const EnemyData* record = data.enemies->get_enemy(id->get<std::string>());
        if (!record) {
            log::error(COMBAT_OWNER, format(UNKNOWN_ENEMY, id->get<std::string>()));
            return nullptr;
        }
        auto scale_it = entry.find("scale");
        auto scale = scale_it == entry.end() ? std::nullopt : EnemyScale::restored(*scale_it);
        if (!scale) {
            return bad("enemies");
        }
        records.push_back(record);
        scales.push_back(*scale);
    }
    // The constructor sets up enemies, signals and win condition as for a new fight; the saved
    // progress is then written over it. start() is not called, so no cards are dealt.
    auto combat = std::make_unique<Combat>(run, *data.cards, *data.balance, records, static_cast<WinCondition>(*win),
                                           *survive, scales, *key);
    combat->_turn = *turn;
    combat->_phase = static_cast<Phase>(*phase);
    combat->_outcome = static_cast<Outcome>(*outcome);
    combat->_prepared = prepared->get<bool>();
    combat->_context->restore(*energy, *block, *resolve, *statuses);
    const auto& enemies = combat->_context->enemies();
    // Every record was checked for null above, so the constructor skipped none and enemy i belongs
    // to entry i.
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        if (!enemies[i]->restore((*entries)[i])) {
            return bad("enemies");
        }
    }
    if (combat->_phase == Phase::OVER) {
        combat->_run_ended.disconnect();
    }
    return combat;
}

}  // namespace quennor
