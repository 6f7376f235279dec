/*
 * Moves a run from location to location by a step worked out from the current state, never stored.
 * A scene asks for a fight through a signal, the fight reports its end through another, a win
 * opens a reward, and taking, skipping or steadying that reward closes the fight and hands control
 * back to the scene. Between two seasons the decay and the rest come first, and the position moves
 * on only once the rest is taken. An Expedition shares the fight, reward and rest paths but takes
 * its next step from its own state.
 */
#include "core/story/story_runner.h"

#include <nlohmann/json.hpp>

#include "core/data/balance_data.h"
#include "core/data/card_database.h"
#include "core/data/enemy_database.h"
#include "core/data/game_data.h"
#include "core/data/investigator_database.h"
#include "core/data/location_card_data.h"
#include "core/data/location_database.h"
#include "core/data/story_data.h"
#include "core/expedition/expedition_data.h"
#include "core/story/dead_end.h"
#include "core/story/legal_actions.h"
#include "core/story/season_decay.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor {

namespace {
constexpr const char* STORY_RUNNER_OWNER = "StoryRunner";
}  // namespace

std::string StoryRunner::joined(const std::vector<std::string>& ids) {
    std::string text;
    for (const auto& id : ids) {
        text += (text.empty() ? "" : ", ") + id;
    }
    return text;
}

// Enemies are not among the required parts; on_fight_requested checks for them when a fight is
// asked for.
bool StoryRunner::has_run_content(const GameData& data) {
    for (auto [present, name] : {std::pair{data.cards != nullptr, "cards"},
                                 {data.balance != nullptr, "balance"},
                                 {data.investigators != nullptr, "investigators"},
                                 {data.locations != nullptr, "locations"}}) {
        if (!present) {
            log::error(STORY_RUNNER_OWNER, format(NO_CONTENT, name));
            return false;
        }
    }
    return true;
}

StoryRunner::StoryRunner(const StoryData* story, std::unique_ptr<RunState> run, const GameData* data)
    : _story(story), _run(std::move(run)), _data(data) {}

StoryRunner::~StoryRunner() {
    // The fight and scene go before the run they act on; their connections to this runner end with them.
    _reward.reset();
    _combat.reset();
    _scene.reset();
}

std::unique_ptr<StoryRunner> StoryRunner::new_story(const StoryData& story, const GameData& data, std::int64_t seed) {
    if (!has_run_content(data)) {
        return nullptr;
    }
    const InvestigatorData* investigator = data.investigators->get_investigator(story.protagonist);
    if (!investigator) {
        log::error(STORY_RUNNER_OWNER, format(NO_INVESTIGATOR, story.protagonist));
        return nullptr;
    }
    auto run = RunState::for_investigator(*investigator, *data.balance, *data.cards, seed);
    // Plain new, because make_unique can't reach the private constructor.
    std::unique_ptr<StoryRunner> runner(new StoryRunner(&story, std::move(run), &data));
    runner->achievement_progress.from_start = true;
    runner->open_location();
    return runner;
}

std::unique_ptr<StoryRunner> StoryRunner::standalone(std::shared_ptr<const LocationDeckData> location,
                                                     const InvestigatorData& investigator, const GameData& data,
                                                     std::int64_t seed) {
    if (!location) {
        log::error(STORY_RUNNER_OWNER, format(NO_LOCATION, "(none)"));
        return nullptr;
    }
    if (!has_run_content(data)) {
        return nullptr;
    }
    auto run = RunState::for_investigator(investigator, *data.balance, *data.cards, seed);
    std::unique_ptr<StoryRunner> runner(new StoryRunner(nullptr, std::move(run), &data));
    runner->achievement_progress.from_start = true;
    runner->open_scene(location);
    return runner;
}

// The indexes are stored as given; current_season does the range check and answers null for a
// season the story doesn't have.
std::unique_ptr<StoryRunner> StoryRunner::restored(const StoryData* story, int season, int location,
                                                   std::unique_ptr<RunState> run,
                                                   std::unique_ptr<InvestigationSceneState> scene,
                                                   const GameData* data) {
    if (!run) {
        log::error(STORY_RUNNER_OWNER, "cannot restore a runner without its run");
        return nullptr;
    }
    std::unique_ptr<StoryRunner> runner(new StoryRunner(story, std::move(run), data));
    runner->_season_index = season;
    runner->_location_index = location;
    if (scene) {
        runner->attach(std::move(scene));
    }
    return runner;
}

void StoryRunner::restore_fight(std::unique_ptr<Combat> combat, std::optional<CardReward> reward) {
    _combat = std::move(combat);
    _reward = std::move(reward);
    // A fight already decided has no end left to report, so only one in progress is connected; its
    // reward, if still open, comes in beside it.
    if (_combat && _combat->outcome() == Combat::Outcome::IN_PROGRESS) {
        follow(*_combat);
    }
}

void StoryRunner::restore_rest(bool waiting, const std::vector<std::string>& greyed) {
    _resting = waiting;
    _rest_greyed = waiting ? greyed : std::vector<std::string>{};
}

std::optional<HorrorStudyData> StoryRunner::horror_study_for(const StoryData* story, int season,
                                                             const BalanceData& balance) {
    // A missing story, a season out of range and a season without its own study all fall through
    // to the balance's.
    if (story && season >= 0 && season < static_cast<int>(story->seasons.size())) {
        const auto& own = story->seasons[static_cast<std::size_t>(season)].horror_study;
        if (own) {
            return own;
        }
    }
    return balance.horror_study;
}

std::optional<LeaveRulesData> StoryRunner::leave_rules_for(const StoryData* story) {
    return story ? std::optional<LeaveRulesData>(story->leave_rules) : std::nullopt;
}

const StorySeasonData* StoryRunner::current_season() const {
    if (!_story || _season_index < 0 || _season_index >= static_cast<int>(_story->seasons.size())) {
        return nullptr;
    }
    return &_story->seasons[static_cast<std::size_t>(_season_index)];
}

// The step follows from the position: with seasons of 3 and 2 locations, season 0 at location 2
// gives NEXT_SEASON and season 1 at location 1 gives END.
StoryRunner::Step StoryRunner::next_step() const {
    if (_expedition) {
        return expedition_step();
    }
    // An open rest must block the step: the indexes haven't moved yet, so a second advance would
    // decay the deck again for the same season.
    if (_finished || _resting || _run->is_over() || !_scene || !_scene->is_ended()) {
        return Step::NONE;
    }
    const StorySeasonData* season = current_season();
    // A standalone location has no story and so ends after its one scene.
    if (!_story || !season) {
        return Step::END;
    }
    if (_location_index + 1 < static_cast<int>(season->locations.size())) {
        return Step::NEXT_LOCATION;
    }
    if (_season_index + 1 < static_cast<int>(_story->seasons.size())) {
        return Step::NEXT_SEASON;
    }
    return Step::END;
}

std::shared_ptr<const LocationDeckData> StoryRunner::next_location() const {
    if (!_data || !_data->locations) {
        return nullptr;
    }
    // The story half of next_step answers these two steps only after its own range checks, so the
    // indexes need no second test here. During a rest the step is NONE and the answer is null.
    switch (next_step()) {
        case Step::NEXT_LOCATION:
            return _data->locations->get_deck(
                current_season()->locations[static_cast<std::size_t>(_location_index + 1)]);
        case Step::NEXT_SEASON: {
            const auto& next = _story->seasons[static_cast<std::size_t>(_season_index + 1)];
            return next.locations.empty() ? nullptr : _data->locations->get_deck(next.locations.front());
        }
        default:
            return nullptr;
    }
}

const StoryEndingData* StoryRunner::ending() const {
    if (!_finished || !_story || _run->is_over()) {
        return nullptr;
    }
    // Chosen from the run on each call, not kept from the moment the story finished.
    return _story->ending_for(*_run);
}

const CardDatabase* StoryRunner::card_database() const {
    return _data ? _data->cards.get() : nullptr;
}

Json StoryRunner::to_save() const {
    return Json{{"id", _story ? _story->id : std::string()}, {"season", _season_index}, {"location", _location_index}};
}

bool StoryRunner::advance() {
    switch (next_step()) {
        case Step::NEXT_LOCATION:
            ++_location_index;
            open_location();
            return true;
        case Step::NEXT_SEASON: {
            // Cleared before the decay, so the list holds this season's cards alone, and none when
            // there is no card database.
            _rest_greyed.clear();
            const StorySeasonData& season = *current_season();
            if (const CardDatabase* cards = card_database()) {
                for (const CardRef& card : SeasonDecay::apply(*_run, *cards, season.decay_cards)) {
                    _rest_greyed.push_back(card->card_id());
                }
            }
            // Listeners see the deck already decayed but the rest not yet open; rest_offered
            // follows once it is. The season index stays where it is until take_rest moves it.
            season_ended.emit(season);
            _resting = true;
            rest_offered.emit();
            return true;
        }
        case Step::MAP:
            // The station is closed and the map flag set before the signal, so listeners find the
            // map already in place.
            leave_station();
            _expedition->at_map = true;
            map_shown.emit();
            return true;
        case Step::END:
            // The last season ends without decay or rest, and a standalone location has no season
            // to announce.
            if (const StorySeasonData* season = current_season()) {
                season_ended.emit(*season);
            }
            // Set before the signal, because ending() answers null until the flag is up.
            _finished = true;
            story_finished.emit();
            return true;
        // BETWEEN_ACTS is refused here just like NONE; next_act is the operation for it.
        default:
            return false;
    }
}

bool StoryRunner::take_rest(SeasonRest::Choice choice, const CardRef& card) {
    if (!_resting || !_data || !_data->cards || !_data->balance) {
        return false;
    }
    // Outside an Expedition both amounts stay -1, which leaves them to the balance.
    const ExpeditionData* expedition = _expedition ? _expedition->expedition : nullptr;
    if (!SeasonRest::apply(*_run, *_data->cards, *_data->balance, choice, card,
                           expedition ? expedition->rest_health_percent : -1,
                           expedition ? expedition->rest_sanity : -1)) {
        // A refused choice leaves the rest open, so another can still be made.
        return false;
    }
    _resting = false;
    _rest_greyed.clear();
    // At an Expedition station the rest only completes the node; the season and location indexes
    // play no part.
    if (_expedition) {
        _expedition->node_done = true;
        return true;
    }
    // The position moves only now: from season 0, location 2 to season 1, location 0.
    ++_season_index;
    _location_index = 0;
    open_location();
    return true;
}

bool StoryRunner::take_reward(std::int64_t index) {
    // The range is checked on the 64-bit index before it is narrowed; otherwise 4294967296 could
    // turn into 0 and take the first card.
    if (!_reward || _reward->taken() || index < 0 || index >= static_cast<std::int64_t>(_reward->choices().size())) {
        return false;
    }
    if (!_reward->take(static_cast<int>(index))) {
        return false;
    }
    finish_fight();
    return true;
}

// Also the way to close a reward without choices, for which take_reward finds no index in range.
bool StoryRunner::skip_reward() {
    if (!_reward || _reward->taken()) {
        return false;
    }
    _reward->skip();
    finish_fight();
    return true;
}

bool StoryRunner::steady() {
    // Read before the skip, since the amount depends on the reward still being open. A positive
    // amount also means there is a reward to skip below.
    const int amount = steady_amount();
    if (amount <= 0) {
        return false;
    }
    _reward->skip();
    _run->gain_sanity(amount);
    finish_fight();
    return true;
}

bool StoryRunner::escape_dead_end(const LegalLister& legal) {
    // The dead end is judged afresh on each call, and the lister isn't consulted when there is no
    // scene.
    if (!_scene || !DeadEnd::is_dead_end(this, legal)) {
        return false;
    }
    return _scene->escape();
}

void StoryRunner::open_location() {
    const StorySeasonData* season = current_season();
    if (!season || _location_index < 0 || _location_index >= static_cast<int>(season->locations.size())) {
        // With no id to name, the line gives the position instead, such as "no location 1/4" for
        // season 1, location 4.
        log::error(STORY_RUNNER_OWNER,
                   format(NO_LOCATION, std::to_string(_season_index) + "/" + std::to_string(_location_index)));
        return;
    }
    const std::string& id = season->locations[static_cast<std::size_t>(_location_index)];
    auto location = _data->locations->get_deck(id);
    if (!location) {
        log::error(STORY_RUNNER_OWNER, format(NO_LOCATION, id));
        return;
    }
    open_scene(location);
}

void StoryRunner::open_scene(const std::shared_ptr<const LocationDeckData>& location) {
    // The scene is connected and the location announced before the start, so whatever the start
    // sets off finds the runner listening and the screens on the right location.
    attach(std::make_unique<InvestigationSceneState>(location, *_run, nullptr, true, _data->madness.get(),
                                                     horror_study_for(_story, _season_index, *_data->balance),
                                                     leave_rules_for(_story)));
    location_started.emit(*location);
    _scene->start();
}

// Expects a scene, not null. It replaces the previous one, and since the signal belongs to the
// scene, each new scene has to be connected again.
void StoryRunner::attach(std::unique_ptr<InvestigationSceneState> scene) {
    _scene = std::move(scene);
    _scene->fight_requested.connect(*this,
                                    [this](int index, const std::vector<std::string>& enemy_ids, int exposed_turns) {
                                        on_fight_requested(index, enemy_ids, exposed_turns);
                                    });
}

void StoryRunner::on_fight_requested(int index, const std::vector<std::string>& enemy_ids, int exposed_turns) {
    if (!_data || !_data->enemies || !_data->cards || !_data->balance) {
        log::error(STORY_RUNNER_OWNER, NO_DATA_FOR_FIGHT);
        // Left waiting for a fight that never comes, the scene would refuse every action from now on.
        _scene->cancel_fight();
        return;
    }
    std::vector<const EnemyData*> enemies;
    // Unknown ids are left out here; the shorter list is what stops the fight from starting
    // further down.
    for (const auto& id : enemy_ids) {
        if (const EnemyData* enemy = _data->enemies->get_enemy(id)) {
            enemies.push_back(enemy);
        }
    }
    // A horror met at an Expedition station is as hard as the station's own fights.
    std::vector<EnemyScale> scales;
    // One scale for each enemy found; outside an Expedition station the list stays empty.
    if (_expedition && _expedition->current()) {
        scales.assign(enemies.size(), station_scale());
    }
    Combat::WinCondition win = Combat::WinCondition::DEFEAT_ALL;
    int survive_turns = 0;
    const auto row = _scene->row();
    // The index names the row card that asked for the fight. Only a horror with a positive turn
    // count changes the goal: 3 makes it a fight to survive for 3 turns. An index outside the row,
    // or another kind of card, keeps DEFEAT_ALL.
    if (index >= 0 && index < static_cast<int>(row.size())) {
        auto horror = std::dynamic_pointer_cast<const LocationHorrorData>(row[static_cast<std::size_t>(index)]);
        if (horror && horror->survive_turns > 0) {
            win = Combat::WinCondition::SURVIVE;
            survive_turns = horror->survive_turns;
        }
    }
    _combat = std::make_unique<Combat>(*_run, *_data->cards, *_data->balance, enemies, win, survive_turns, scales);
    if (exposed_turns > 0) {
        _combat->prepare(exposed_turns);
    }
    // Connected before the start, so a fight decided while starting still reports its end.
    follow(*_combat);
    // A fight that names an enemy the content lacks does not start either.
    const bool started = enemies.size() == enemy_ids.size() && _combat->start();
    // With three ids and two enemies found, start is never called and the fight is dropped. A
    // start that answers false because the fight is already lost is a real result, so that fight
    // is kept and announced. When it is dropped, the scene must be released too, or it would go on
    // waiting.
    if (!started && _combat->outcome() != Combat::Outcome::LOST) {
        log::error(STORY_RUNNER_OWNER, format(FIGHT_DID_NOT_START, joined(enemy_ids)));
        _combat->dispose();
        _combat.reset();
        _scene->cancel_fight();
        return;
    }
    fight_started.emit(*_combat);
}

void StoryRunner::follow(Combat& combat) {
    // The pointer is to the fight whose own signal holds the lambda, so it is not called after
    // that fight is gone.
    Combat* fight = &combat;
    combat.combat_ended.connect(*this, [this, fight](Combat::Outcome outcome) { on_combat_ended(*fight, outcome); });
}

void StoryRunner::on_combat_ended(Combat& combat, Combat::Outcome outcome) {
    // Without a win no reward opens, and the fight stays in place.
    if (outcome != Combat::Outcome::WON) {
        return;
    }
    // The order matters: a boss win is settled first whatever its goal, and a survived fight gives
    // no cards even at an Expedition station.
    if (_expedition && _expedition->at_boss()) {
        win_boss_fight();
    } else if (combat.win() == Combat::WinCondition::SURVIVE) {
        _reward = CardReward::none(*_run);
    } else if (_expedition) {
        win_station_fight();
    } else {
        _reward = CardReward::offer(*_run, *_data->cards, *_data->balance, archetype());
    }
    // Reads the optional without a test, so the branch taken, the two Expedition helpers included,
    // must have filled the reward.
    reward_offered.emit(*_reward);
}

std::string StoryRunner::archetype() const {
    // Looked up by the run's investigator, not the story's protagonist, so it also works without a
    // story.
    const InvestigatorData* investigator =
        _data->investigators ? _data->investigators->get_investigator(_run->investigator_id()) : nullptr;
    return investigator ? investigator->archetype : "";
}

void StoryRunner::finish_fight() {
    // Pointers got from reward() and combat() end here, before the scene resumes and before any
    // listener hears of it.
    _reward.reset();
    _combat.reset();
    bool expedition_won = false;
    if (_scene) {
        _scene->finish_fight();
    } else if (_expedition) {
        // The call stands on the left so that the station is closed every time, and the finished
        // flag is read only after it.
        expedition_won = finish_station_fight() && _finished;
    }
    fight_finished.emit();
    // Held back until after fight_finished, so listeners hear of the fight's end before the end of
    // the whole run.
    if (expedition_won) {
        story_finished.emit();
    }
}

}  // namespace quennor
