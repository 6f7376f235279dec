// The Expedition half of the story runner: acts of generated maps, the stations on them, the shop, the boss
// and its reward, the recovery between acts and the screens' queries about all of these.

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/data/balance_data.h"
#include "core/data/card_database.h"
#include "core/data/enemy_database.h"
#include "core/data/expedition_boss.h"
#include "core/data/game_data.h"
#include "core/data/investigator_database.h"
#include "core/data/location_card_data.h"
#include "core/data/location_database.h"
#include "core/data/region_data.h"
#include "core/expedition/expedition_content.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_database.h"
#include "core/expedition/expedition_map_rules.h"
#include "core/expedition/map_generator.h"
#include "core/expedition/placeholder_text.h"
#include "core/story/story_runner.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor {

namespace {
constexpr const char* STORY_RUNNER_EXPEDITION_OWNER = "StoryRunner";
using KindRule = ExpeditionKindRule;

// Bounds are put in order first, so a range written as {30, 10} draws between 10 and 30. Each call
// takes one draw from the given generator.
std::int64_t drawn(Rng& rng, WholePair range) {
    return rng.draw(std::min(range.x, range.y), std::max(range.x, range.y));
}

// Saturates instead of wrapping: a shop index of 4294967296 becomes INT32_MAX, where a plain cast
// would turn it into 0 and name the first offer.
int clamped_int(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// The first recovery with the id wins. The result points into the Expedition data, so it must not
// outlive it; null means no data or no such id.
const ExpeditionRecovery* recovery_named(const ExpeditionData* expedition, const std::string& id) {
    if (!expedition) {
        return nullptr;
    }
    for (const auto& recovery : expedition->between_acts.recoveries) {
        if (recovery.id == id) {
            return &recovery;
        }
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<StoryRunner> StoryRunner::new_expedition(const ExpeditionData& expedition, const GameData& data,
                                                         std::int64_t seed, const std::vector<std::string>& unlocked,
                                                         const std::vector<std::string>& card_pool,
                                                         const std::vector<const RegionData*>& regions) {
    if (!has_run_content(data)) {
        return nullptr;
    }
    // The map has its own generator, seeded from the run seed and act 0, so building it uses none
    // of the run's draws. act_map derives the later acts' maps in the same way.
    Rng map_rng(ExpeditionContent::act_seed(seed, 0));
    auto map = MapGenerator::generate_with(expedition.map, map_rng);
    if (!map) {
        log::error(STORY_RUNNER_EXPEDITION_OWNER, format(NO_MAP, expedition.id, seed));
        return nullptr;
    }
    const InvestigatorData* investigator = data.investigators->get_investigator(expedition.investigator);
    if (!investigator) {
        log::error(STORY_RUNNER_EXPEDITION_OWNER, format(NO_INVESTIGATOR, expedition.investigator));
        return nullptr;
    }
    auto run = RunState::for_investigator(*investigator, *data.balance, *data.cards, seed);
    std::unique_ptr<StoryRunner> runner(new StoryRunner(nullptr, std::move(run), &data));
    runner->achievement_progress.from_start = true;
    auto state = ExpeditionState::begun(expedition, std::move(*map), unlocked, card_pool, nullptr);
    // Regions passed by the caller take precedence; an empty list falls back to those found at the
    // Expedition's locations. With no region at all, the state keeps its defaults and
    // act_locations uses the whole location list.
    const RegionData* region = ExpeditionContent::region_for(
        regions.empty() ? ExpeditionContent::regions_at(data, state.locations) : regions, seed);
    if (region) {
        state.region = region->id;
        state.region_data = region;
    }
    const RegionLeg* leg = state.leg();
    state.boss = leg ? leg->boss : "";
    runner->_expedition = std::make_unique<ExpeditionState>(std::move(state));
    // Connected once the run is built, so nothing done while making the starting deck reaches the
    // counter.
    runner->count_cards_gained();
    runner->_run->gain_gold(expedition.starting_gold);
    return runner;
}

std::unique_ptr<StoryRunner> StoryRunner::restored_expedition(ExpeditionState state, std::unique_ptr<RunState> run,
                                                              std::unique_ptr<InvestigationSceneState> scene,
                                                              const GameData* data) {
    // Nothing can be rebuilt without the run, the game data and the Expedition data, so a missing
    // one gives null. The scene is optional.
    if (!run || !data || !state.expedition) {
        log::error(STORY_RUNNER_EXPEDITION_OWNER, NO_RESTORE);
        return nullptr;
    }
    std::unique_ptr<StoryRunner> runner(new StoryRunner(nullptr, std::move(run), data));
    // Copied before the state is moved into the runner on the next line; the runner's own flag and
    // the saved one have to agree.
    runner->_finished = state.finished;
    runner->_expedition = std::make_unique<ExpeditionState>(std::move(state));
    runner->count_cards_gained();
    if (scene) {
        // The scene resumes where it was: it is attached and followed, but unlike in
        // open_station_scene it is not started again and location_started is not emitted.
        runner->attach(std::move(scene));
        runner->follow_station_scene();
    }
    return runner;
}

std::optional<LeaveRulesData> StoryRunner::node_leave_rules(const ExpeditionData* expedition) {
    return expedition ? std::optional<LeaveRulesData>(expedition->leave_rules) : std::nullopt;
}

int StoryRunner::node_avoid_percent(const ExpeditionData& expedition, int row) {
    // A row without a rule of its own gets the default percentage.
    const ExpeditionRowRule* rule = ExpeditionContent::row_rule(expedition, row);
    return rule ? rule->avoid_percent : ExpeditionRowRule::DEFAULT_AVOID_PERCENT;
}

// --- queries

int StoryRunner::steady_amount() const {
    // Zero means there is nothing to steady for: the amount exists only while an untaken reward
    // with at least one choice is open.
    if (!_expedition || !_expedition->expedition || !_reward || _reward->taken() || _reward->choices().empty()) {
        return 0;
    }
    const ExpeditionSteady& rules = _expedition->expedition->steady;
    const ExpeditionNode* node = _expedition->current();
    // The higher rate needs a fight that began without a scene, so a fight met inside an
    // investigation pays the normal rate.
    const bool hard = !_scene && node && (node->kind == KindRule::ELITE || node->kind == KindRule::BOSS);
    return hard ? rules.elite : rules.fight;
}

bool StoryRunner::is_shopping() const {
    // The stock outlives leave_shop, which only sets node_done, so testing the shop pointer alone
    // would keep a left shop open.
    return _expedition && _expedition->shop && !_expedition->node_done && !_run->is_over();
}

// An empty result means the purchase is allowed; buy_card, buy_pocket and remove_card all test for
// that. Removal has no offer to point at and passes -1 as the index.
std::string StoryRunner::shop_refusal(const std::string& kind, int index) const {
    if (!is_shopping()) {
        return shop_words(ShopState::CLOSED);
    }
    return shop_words(_expedition->shop->refusal(kind, index, _run->gold(), _run->pocket() != nullptr));
}

std::string StoryRunner::shop_words(const std::string& reason) const {
    if (_expedition && _expedition->expedition) {
        return _expedition->expedition->shop.refusal_words(reason);
    }
    // Outside an Expedition (a shop action in a story run) the words are those of the packaged shops, the
    // first Expedition that has words for the reason; the bare code only when none has.
    if (_data && _data->expeditions) {
        for (const auto& expedition : _data->expeditions->get_all()) {
            if (expedition && expedition->shop.refusals.contains(reason)) {
                return expedition->shop.refusal_words(reason);
            }
        }
    }
    return reason;
}

const ExpeditionBoss* StoryRunner::expedition_boss() const {
    if (!_expedition || !_data) {
        return nullptr;
    }
    // Looked up on each call from the stored region and boss ids, so it follows the boss that
    // enter_act sets. start_boss handles a null result.
    return ExpeditionContent::find_boss(*_data, _expedition->region, _expedition->boss);
}

std::vector<ExpeditionRecovery> StoryRunner::recoveries() const {
    if (!_expedition || !_expedition->expedition) {
        return {};
    }
    return _expedition->expedition->between_acts.recoveries;
}

// As in the shop, an empty string means allowed. Only removing a madness depends on the state of
// the run; the other kinds are refused only when the id is unknown.
std::string StoryRunner::recovery_refusal(const std::string& id) const {
    const ExpeditionRecovery* recovery = recovery_named(_expedition ? _expedition->expedition : nullptr, id);
    if (!recovery) {
        return format(NO_RECOVERY, id);
    }
    if (recovery->kind == ExpeditionRecovery::REMOVE_MADNESS && madness_cards().empty()) {
        // A recovery was found above, which already proves that the Expedition and its data exist.
        return _expedition->expedition->between_acts.no_madness;
    }
    return "";
}

std::vector<CardRef> StoryRunner::madness_cards() const {
    const CardDatabase* cards = card_database();
    return cards ? SeasonRest::removable(*_run, *cards) : std::vector<CardRef>{};
}

Json StoryRunner::act_numbers() const {
    if (!_expedition) {
        return Json::object();
    }
    // A counter that was never raised has no entry and reads as 0; find is used because this const
    // query must not insert one.
    auto count = [this](const char* key) {
        auto found = _expedition->act_counts.find(key);
        return found == _expedition->act_counts.end() ? 0 : found->second;
    };
    // Stations and the three counters cover the current act, since enter_act resets them. Health,
    // sanity, madness and gold are the run's values at this moment.
    return Json{{"health", _run->health()},
                {"max_health", _run->max_health()},
                {"sanity", _run->sanity()},
                {"max_sanity", _run->max_sanity()},
                {"stations", _expedition->visited.size()},
                {"madness", madness_cards().size()},
                {ExpeditionState::FIGHTS_WON, count(ExpeditionState::FIGHTS_WON)},
                {ExpeditionState::HORRORS_WON, count(ExpeditionState::HORRORS_WON)},
                {ExpeditionState::AVOIDS, count(ExpeditionState::AVOIDS)},
                {"gold", _run->gold()}};
}

std::string StoryRunner::curious_line(int gold) const {
    if (!_expedition || !_expedition->expedition || !_expedition->expedition->curious) {
        return "";
    }
    return placeholder_text::filled(_expedition->expedition->curious->line, "{gold}", std::to_string(gold));
}

// --- operations

bool StoryRunner::choose_node(std::int64_t index) {
    if (!_expedition || _run->is_over()) {
        return false;
    }
    // Membership in the offered choices is the only test of the index, and it comes before the
    // narrowing cast below, so negative or huge values are turned away here.
    const auto choices = _expedition->choices();
    if (std::find(choices.begin(), choices.end(), index) == choices.end()) {
        return false;
    }
    // The old station's scene and shop go before the position changes. node_done is cleared before
    // start_station, which may set it again at once for a station with nothing to play.
    leave_station();
    _expedition->at = static_cast<int>(index);
    _expedition->visited.push_back(_expedition->at);
    _expedition->node_done = false;
    _expedition->at_map = false;
    // A copy, so listeners to node_started and the station start both work on the same node even
    // if a listener changes the state.
    const ExpeditionNode node = *_expedition->current();
    node_started.emit(node);
    start_station(node);
    return true;
}

bool StoryRunner::buy_card(std::int64_t index) {
    // The refusal is asked with the clamped index while the offer is fetched with the full one;
    // clamping keeps an oversized index from being checked as a small one.
    if (index < 0 || !shop_refusal(ShopState::CARD, clamped_int(index)).empty()) {
        return false;
    }
    ShopState::Offer& offer = _expedition->shop->cards[static_cast<std::size_t>(index)];
    // The card goes in before the gold is spent, so a failed insert costs nothing and leaves the
    // offer unsold. The SHOP reason is what makes count_cards_gained count it.
    if (!_run->transformer().insert(offer.card_id, DeckState::Pile::DISCARD, CardTransformer::Reason::SHOP)) {
        return false;
    }
    _run->spend_gold(offer.price);
    offer.sold = true;
    return true;
}

bool StoryRunner::buy_pocket(std::int64_t index) {
    if (index < 0 || !shop_refusal(ShopState::POCKET, clamped_int(index)).empty() || !_data->locations) {
        return false;
    }
    ShopState::Offer& offer = _expedition->shop->pocket[static_cast<std::size_t>(index)];
    // The cast gives null when the id is unknown or names a location card that is not an item; the
    // purchase then fails before any gold is spent.
    auto item = std::dynamic_pointer_cast<const LocationItemData>(_data->locations->get_card(offer.card_id));
    if (!item || !_run->pocket_card(item)) {
        return false;
    }
    _run->spend_gold(offer.price);
    offer.sold = true;
    return true;
}

bool StoryRunner::remove_card(const CardRef& card) {
    // Besides the shop's own refusal, the card must currently lie in one of the deck's piles.
    if (!card || !shop_refusal(ShopState::REMOVE, -1).empty() || !_run->deck().pile_of(card)) {
        return false;
    }
    if (!_run->transformer().remove(card, CardTransformer::Reason::SHOP)) {
        return false;
    }
    // Paid only after the removal succeeded; the used flag is then kept in the shop's stock.
    _run->spend_gold(_expedition->shop->removal_price);
    _expedition->shop->removal_used = true;
    return true;
}

bool StoryRunner::leave_shop() {
    if (!is_shopping()) {
        return false;
    }
    // Finishing the node is what lets expedition_step offer the map. The stock itself stays until
    // the next station or act begins.
    _expedition->node_done = true;
    return true;
}

bool StoryRunner::next_act(const std::string& recovery_id, const CardRef& card) {
    // Moves from a beaten act to the next one. All checks and the map come first, the recovery is
    // applied next, and the act changes last, so a false return leaves the act as it was and the
    // player can choose again.
    if (!_expedition || !_expedition->between_acts || _finished || _run->is_over() || !_data || !_data->cards ||
        !_data->balance) {
        return false;
    }
    const ExpeditionRecovery* recovery = recovery_named(_expedition->expedition, recovery_id);
    if (!recovery || !recovery_refusal(recovery_id).empty()) {
        return false;
    }
    // An amount the recovery does not set stays at -1. A sanity recovery of 3, for example, passes
    // health_percent -1 and sanity 3 to SeasonRest::apply.
    SeasonRest::Choice choice = SeasonRest::Choice::HEALTH;
    int health_percent = -1;
    int sanity = -1;
    CardRef chosen = card;
    if (recovery->kind == ExpeditionRecovery::HEALTH_PERCENT) {
        health_percent = recovery->amount;
    } else if (recovery->kind == ExpeditionRecovery::SANITY) {
        choice = SeasonRest::Choice::SANITY;
        sanity = recovery->amount;
    } else if (recovery->kind == ExpeditionRecovery::REMOVE_MADNESS) {
        choice = SeasonRest::Choice::REMOVE_MADNESS;
        // Without a named card the choice is made only when it is unambiguous: one madness is
        // taken, two make the call fail until the caller names one. None at all was already
        // refused above.
        if (!chosen) {
            const auto madness = madness_cards();
            if (madness.size() != 1) {
                return false;
            }
            chosen = madness.front();
        }
    } else {
        return false;
    }
    // A card sent with a health or sanity recovery is a contradictory request and is rejected
    // rather than ignored.
    if (card && choice != SeasonRest::Choice::REMOVE_MADNESS) {
        return false;
    }
    // Generated before SeasonRest::apply, because generation can fail and the recovery would by
    // then have changed the run. After the last act there is no map, so the call ends here.
    auto map = act_map(_expedition->act + 1);
    if (!map) {
        return false;
    }
    if (!SeasonRest::apply(*_run, *_data->cards, *_data->balance, choice, chosen, health_percent, sanity)) {
        return false;
    }
    enter_act(_expedition->act + 1, std::move(*map));
    return true;
}

// --- stations

StoryRunner::Step StoryRunner::expedition_step() const {
    // Needs an Expedition. This is tested first because a beaten boss has also set node_done, and
    // the map would otherwise be offered in place of the recovery.
    if (_expedition->between_acts && !_finished && !_run->is_over()) {
        return Step::BETWEEN_ACTS;
    }
    // at_map holds the step back once the map is already showing, as after enter_act; choose_node
    // clears it.
    if (_finished || _resting || _run->is_over() || !_expedition->node_done || _expedition->at_map) {
        return Step::NONE;
    }
    return Step::MAP;
}

void StoryRunner::count_cards_gained() {
    _run->transformer().card_inserted.connect(
        *this, [this](const CardRef&, DeckState::Pile, CardTransformer::Reason reason) {
            // Only rewards and purchases count as gained; cards inserted for any other reason are
            // ignored.
            if (_expedition && (reason == CardTransformer::Reason::REWARD || reason == CardTransformer::Reason::SHOP)) {
                ++_expedition->cards_gained;
            }
        });
}

void StoryRunner::follow_station_scene() {
    // Any outcome of the scene completes the station, a bad one included. Both callers attach the
    // scene before calling this, as the connections need it.
    _scene->ended.connect(*this, [this](InvestigationSceneState::Outcome, int) { _expedition->node_done = true; });
    _scene->avoided.connect(*this, [this](const auto&, int) { ++_expedition->act_counts[ExpeditionState::AVOIDS]; });
    _scene->whisper_chosen.connect(
        *this, [this](const LocationWhisperData&, const WhisperChoiceData& choice) { on_whisper_chosen(choice); });
}

std::vector<std::string> StoryRunner::act_locations() const {
    // The narrowest source wins: the leg's locations, then the region's, then all of the
    // Expedition's.
    if (const RegionLeg* leg = _expedition->leg()) {
        return ExpeditionContent::leg_locations(_expedition->locations, *_data, leg);
    }
    if (_expedition->region_data) {
        return ExpeditionContent::region_locations(_expedition->locations, *_data, _expedition->region_data);
    }
    return _expedition->locations;
}

bool StoryRunner::at_elite() const {
    const ExpeditionNode* node = _expedition ? _expedition->current() : nullptr;
    return node && node->kind == KindRule::ELITE;
}

int StoryRunner::station_row() const {
    const ExpeditionNode* node = _expedition ? _expedition->current() : nullptr;
    // Row 0 also stands in when no station has been entered, so row rules can still be asked for.
    return node ? node->row : 0;
}

EnemyScale StoryRunner::station_scale() const {
    // Used for ordinary and elite fights; start_boss takes its scale from the boss data instead.
    return ExpeditionContent::node_scale(*_expedition->expedition, _expedition->act, station_row(), at_elite());
}

void StoryRunner::leave_station() {
    // Clears what belongs to one station: the scene, the record of its deck and the shop. The
    // position and node_done are left to choose_node and enter_act, which both call this.
    _scene.reset();
    _expedition->node_deck = Json::object();
    _expedition->shop.reset();
}

void StoryRunner::start_station(const ExpeditionNode& node) {
    // Each kind either opens something that completes the node later or completes it at once.
    // Decks and enemies are picked with the run's generator, so the order of these calls affects
    // what later draws give.
    const ExpeditionData& expedition = *_expedition->expedition;
    if (node.kind == KindRule::INVESTIGATION) {
        open_station_scene(ExpeditionContent::short_deck(act_locations(), *_data, expedition, _run->rng(), node.row));
    } else if (node.kind == KindRule::WHISPER) {
        open_station_scene(ExpeditionContent::whisper_deck(act_locations(), *_data, _run->rng()));
    } else if (node.kind == KindRule::FIGHT || node.kind == KindRule::ELITE) {
        start_fight_station();
    } else if (node.kind == KindRule::REST) {
        // Set before the signal so listeners already see the rest as pending. While it holds,
        // expedition_step offers nothing and act_map refuses to build.
        _resting = true;
        rest_offered.emit();
    } else if (node.kind == KindRule::BOSS) {
        start_boss();
    } else if (node.kind == KindRule::SHOP) {
        _expedition->shop = ShopState::stock(expedition, _expedition->card_pool, _expedition->locations, *_data, *_run);
    } else {
        // An unknown kind counts as done, so the player can move on instead of being stuck on it.
        _expedition->node_done = true;
    }
}

void StoryRunner::open_station_scene(const std::shared_ptr<const LocationDeckData>& deck) {
    // No deck could be made, so the station is passed over.
    if (!deck) {
        _expedition->node_done = true;
        return;
    }
    Json cards = Json::array();
    for (const auto& card : deck->cards) {
        cards.push_back(card->id);
    }
    // Records the deck id and the card ids in deck order, so the drawn deck can be named later
    // without drawing again; leave_station empties it.
    _expedition->node_deck = Json{{"location", deck->id}, {"cards", std::move(cards)}};
    const ExpeditionData* expedition = _expedition->expedition;
    attach(std::make_unique<InvestigationSceneState>(deck, *_run, nullptr, true, _data->madness.get(),
                                                     _data->balance->horror_study, node_leave_rules(expedition),
                                                     node_avoid_percent(*expedition, station_row())));
    // Connected before start, so that an event raised while the scene starts is not missed.
    follow_station_scene();
    location_started.emit(*deck);
    _scene->start();
}

void StoryRunner::start_fight_station() {
    const ExpeditionData& expedition = *_expedition->expedition;
    const int row = station_row();
    const std::string id = ExpeditionContent::fight_enemy(act_locations(), *_data, expedition, _run->rng(), row);
    // An empty id means no enemy was found and passes quietly; an id the database does not know is
    // logged. Both complete the station without a fight.
    const EnemyData* enemy = id.empty() || !_data->enemies ? nullptr : _data->enemies->get_enemy(id);
    if (!enemy) {
        if (!id.empty()) {
            log::error(STORY_RUNNER_EXPEDITION_OWNER, format(NO_FIGHT_ENEMY, id));
        }
        _expedition->node_done = true;
        return;
    }
    const EnemyScale scale = station_scale();
    auto combat = std::make_unique<Combat>(*_run, *_data->cards, *_data->balance, std::vector<const EnemyData*>{enemy},
                                           Combat::WinCondition::DEFEAT_ALL, 0, std::vector<EnemyScale>{scale});
    if (!start_unscened_fight(std::move(combat), id)) {
        _expedition->node_done = true;
    }
}

void StoryRunner::start_boss() {
    const ExpeditionBoss* boss = expedition_boss();
    std::vector<const EnemyData*> enemies;
    if (boss) {
        // Announced before the enemies are looked up, so the intro is emitted even when the fight
        // then cannot be built.
        boss_reached.emit(boss->intro);
        for (const auto& id : boss->enemies) {
            const EnemyData* enemy = _data->enemies ? _data->enemies->get_enemy(id) : nullptr;
            if (!enemy) {
                log::error(STORY_RUNNER_EXPEDITION_OWNER, format(NO_BOSS_ENEMY, id, boss->id));
                // One unknown enemy cancels the whole fight: with two ids of which the second is
                // missing, the first is dropped too, rather than fighting half a boss.
                enemies.clear();
                break;
            }
            enemies.push_back(enemy);
        }
    } else {
        log::error(STORY_RUNNER_EXPEDITION_OWNER,
                   format(NO_BOSS, _expedition->boss, _expedition->region, _expedition->expedition->id));
    }
    if (!enemies.empty()) {
        Combat::WinCondition win = Combat::WinCondition::DEFEAT_ALL;
        if (boss->win == ExpeditionBoss::WIN_SURVIVE) {
            win = Combat::WinCondition::SURVIVE;
        } else if (boss->win == ExpeditionBoss::WIN_DEFEAT_KEY) {
            win = Combat::WinCondition::DEFEAT_KEY;
        }
        // Every enemy of the boss gets the same scale, one entry per enemy.
        const std::vector<EnemyScale> scales(enemies.size(),
                                             EnemyScale(boss->health_percent, boss->attack_bonus, boss->horror_bonus));
        // The turn count matters only for survival and the key only for DEFEAT_KEY; otherwise 0
        // and -1 are passed, whatever the boss data holds.
        auto combat = std::make_unique<Combat>(*_run, *_data->cards, *_data->balance, enemies, win,
                                               win == Combat::WinCondition::SURVIVE ? boss->turns : 0, scales,
                                               win == Combat::WinCondition::DEFEAT_KEY ? boss->key : -1);
        if (start_unscened_fight(std::move(combat), joined(boss->enemies))) {
            return;
        }
    }
    // Reached when no boss fight could start. The Expedition ends here in whichever act it is, and
    // story_finished is emitted without act_finished or a boss reward.
    _expedition->node_done = true;
    finish_expedition();
    story_finished.emit();
}

bool StoryRunner::start_unscened_fight(std::unique_ptr<Combat> combat, const std::string& label) {
    _combat = std::move(combat);
    // Followed before start, so the runner hears what happens during the opening itself.
    follow(*_combat);
    // A fight already lost while starting still counts as started and is announced. Only a failed
    // start without a loss is thrown away, and the callers then complete the station themselves.
    if (!_combat->start() && _combat->outcome() != Combat::Outcome::LOST) {
        log::error(STORY_RUNNER_EXPEDITION_OWNER, format(FIGHT_DID_NOT_START, label));
        _combat->dispose();
        _combat.reset();
        return false;
    }
    fight_started.emit(*_combat);
    return true;
}

void StoryRunner::finish_expedition() {
    // Both flags are needed: the one in the state is read back by restored_expedition, the
    // runner's own is what its steps and next_act test.
    _expedition->finished = true;
    _finished = true;
}

void StoryRunner::win_boss_fight() {
    const ExpeditionAct* act = _expedition->act_data();
    // The last act leads nowhere further, so it gives an empty reward, as does an act without boss
    // reward data.
    if (!act || _expedition->is_last_act() || !act->boss_reward) {
        _reward = CardReward::none(*_run);
        return;
    }
    const ExpeditionBossReward& reward = *act->boss_reward;
    // Gold is drawn before the cards are offered, both using the run; swapping them would change
    // what a given seed yields.
    _run->gain_gold(clamped_int(drawn(_run->rng(), reward.gold)));
    _reward = CardReward::offer(*_run, *_data->cards, *_data->balance, archetype(), _expedition->card_pool,
                                reward.rarity_weights);
}

void StoryRunner::win_station_fight() {
    const ExpeditionData& expedition = *_expedition->expedition;
    const bool elite = at_elite();
    ++_expedition->act_counts[ExpeditionState::FIGHTS_WON];
    // Only an elite fought without a scene counts as a horror won.
    if (!_scene && elite) {
        ++_expedition->act_counts[ExpeditionState::HORRORS_WON];
    }
    WholePair gold = ExpeditionContent::node_gold(expedition, _expedition->act, station_row());
    if (elite) {
        const WholePair bonus = ExpeditionContent::act_gold(expedition, _expedition->act, expedition.elite.gold);
        // The bonus widens the range before a single draw: {10, 15} plus {5, 10} draws from 15 to
        // 25.
        gold = {gold.x + bonus.x, gold.y + bonus.y};
    }
    _run->gain_gold(clamped_int(drawn(_run->rng(), gold)));
    // The item is given only to an empty pocket, so a carried one is not replaced. The list is
    // checked before drawing, since an empty one would give an upper bound of -1.
    if (elite && expedition.elite.pocket_item && !_run->pocket()) {
        const auto items = ExpeditionContent::consumables(_expedition->locations, *_data);
        if (!items.empty()) {
            const auto pick = _run->rng().draw(std::int64_t{0}, static_cast<std::int64_t>(items.size()) - 1);
            _run->pocket_card(items[static_cast<std::size_t>(pick)]);
        }
    }
    CardReward::Weights weights = elite ? expedition.elite.rarity_weights : CardReward::Weights{};
    // Keen replaces the weights rather than adding to them, even those of an elite, and each won
    // fight uses up one charge.
    if (_expedition->keen > 0 && expedition.curious) {
        weights = expedition.curious->rarity_weights;
        --_expedition->keen;
    }
    _reward = CardReward::offer(*_run, *_data->cards, *_data->balance, archetype(), _expedition->card_pool, weights);
}

void StoryRunner::on_whisper_chosen(const WhisperChoiceData& choice) {
    // Reset on every choice, so an ordinary whisper does not leave the previous amount to be shown
    // again.
    last_curious_gold = 0;
    const ExpeditionData& expedition = *_expedition->expedition;
    if (!choice.curious || !expedition.curious || _run->is_over()) {
        return;
    }
    const ExpeditionRowRule* rule = ExpeditionContent::row_rule(expedition, station_row());
    const WholePair gold =
        ExpeditionContent::act_gold(expedition, _expedition->act, rule ? rule->curious_gold : WholePair{});
    // A range without a positive upper bound pays nothing and takes no draw; the keen charge below
    // is still gained.
    if (gold.y > 0) {
        last_curious_gold = clamped_int(drawn(_run->rng(), gold));
        _run->gain_gold(last_curious_gold);
    }
    // With max_keen 2, a third curious choice in a row leaves the count at 2. win_station_fight
    // spends the charges.
    _expedition->keen = std::min(_expedition->keen + 1, expedition.curious->max_keen);
}

bool StoryRunner::finish_station_fight() {
    // Returns true only when the fight ended the act. The state is settled before act_finished is
    // emitted, so its listeners already see either the finished run or the pause between acts.
    const bool beat_boss = _expedition->at_boss();
    _expedition->node_done = true;
    if (!beat_boss) {
        return false;
    }
    if (_expedition->is_last_act()) {
        finish_expedition();
    } else {
        _expedition->between_acts = true;
    }
    act_finished.emit(_expedition->act);
    return true;
}

std::optional<ExpeditionMap> StoryRunner::act_map(int act) const {
    // Acts count from 0: with three acts, a request for act 3 is refused without a log entry, as
    // that is the normal end.
    if (act < 0 || act >= _expedition->act_total()) {
        return std::nullopt;
    }
    // An open fight, reward or rest belongs to the old act and has to be settled first.
    if (_combat || _reward || _resting) {
        log::error(STORY_RUNNER_EXPEDITION_OWNER, format(ACT_PENDING, act));
        return std::nullopt;
    }
    // Seeded from the run's seed and the act number, not from its current position, so the same
    // act gives the same map however many draws were made before.
    Rng rng(ExpeditionContent::act_seed(_run->rng().seed(), act));
    auto map = MapGenerator::generate_with(_expedition->expedition->map, rng);
    if (!map) {
        log::error(STORY_RUNNER_EXPEDITION_OWNER, format(NO_ACT_MAP, act, _expedition->expedition->id));
    }
    return map;
}

void StoryRunner::enter_act(int act, ExpeditionMap map) {
    // The old act's scene and shop are dropped before its map and position are replaced.
    leave_station();
    _expedition->act = act;
    _expedition->map = std::move(map);
    // -1 means no station has been entered yet; with at_map set, the player starts from the map.
    _expedition->at = -1;
    _expedition->visited.clear();
    _expedition->node_done = false;
    _expedition->at_map = true;
    // These counters start afresh for the act, while keen charges and cards_gained carry over.
    _expedition->act_counts = ExpeditionState::new_act_counts();
    _expedition->between_acts = false;
    // Asked after the new act is stored. Without a leg the previous boss stays.
    if (const RegionLeg* leg = _expedition->leg()) {
        _expedition->boss = leg->boss;
    }
    act_begun.emit(act);
}

}  // namespace quennor
