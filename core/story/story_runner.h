#pragma once
// The game in progress: one object per run. It owns the run, the current investigation scene, the fight in
// progress (or the won fight whose reward is still open) and its card reward, and walks a story through its
// seasons and locations: it starts the fights that scenes ask for, offers the rewards, runs the season's decay
// and rest, and finishes the story. In an Expedition it walks the acts instead, station by station over each
// act's map (story_runner_expedition.cpp). It acts only when the action protocol calls one of its operations
// and tells the screens what happened through signals emitted inside those operations.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/achievements/achievement_progress.h"
#include "core/cards/card_instance.h"
#include "core/combat/combat.h"
#include "core/data/horror_study_data.h"
#include "core/data/leave_rules_data.h"
#include "core/expedition/expedition_between_acts.h"
#include "core/expedition/expedition_state.h"
#include "core/investigation/investigation_scene_state.h"
#include "core/rewards/card_reward.h"
#include "core/run_state.h"
#include "core/story/season_rest.h"
#include "platform/json.h"
#include "platform/signal.h"

namespace quennor {

class BalanceData;
class CardDatabase;
class ExpeditionBoss;
class ExpeditionData;
class ExpeditionNode;
class GameData;
class InvestigatorData;
class LocationDeckData;
class RegionData;
class StoryData;
class StorySeasonData;
class StoryEndingData;

class StoryRunner : public ConnectionOwner {
public:
    // What `advance` would do next.
    enum class Step { NONE, NEXT_LOCATION, NEXT_SEASON, END, MAP, BETWEEN_ACTS };

    // Lists every action the game would accept now; `escape_dead_end` asks it whether the run is stuck.
    using LegalLister = std::function<std::vector<Json>(const StoryRunner&)>;

    static constexpr const char* NO_DATA_FOR_FIGHT = "no game data to start a fight with";
    static constexpr const char* FIGHT_DID_NOT_START = "the fight against %s could not start";
    static constexpr const char* NO_INVESTIGATOR = "no investigator %s";
    static constexpr const char* NO_LOCATION = "no location %s";
    static constexpr const char* NO_CONTENT = "the content has no %s";
    static constexpr const char* NO_MAP = "no map for the Expedition %s (seed %d)";
    static constexpr const char* NO_ACT_MAP = "no map for act %d of the Expedition %s";
    static constexpr const char* ACT_PENDING = "act %d can't begin while a fight, reward or rest is pending";
    static constexpr const char* NO_FIGHT_ENEMY = "no enemy %s for the fight node";
    static constexpr const char* NO_BOSS_ENEMY = "no enemy %s for the boss %s";
    static constexpr const char* NO_BOSS = "no boss \"%s\" in the region \"%s\" of the Expedition %s";
    static constexpr const char* NO_RECOVERY = "no recovery \"%s\"";
    static constexpr const char* NO_RESTORE = "cannot restore an Expedition without its run, content and record";

    // A new story run of the story's protagonist, its first location already open. Null after an error line
    // when the content lacks what the story names. `data` (and the story) must outlive the runner.
    [[nodiscard]] static std::unique_ptr<StoryRunner> new_story(const StoryData& story, const GameData& data,
                                                                std::int64_t seed);
    // One location without a story: the balance's horror study, no leave rules; its scene already started.
    [[nodiscard]] static std::unique_ptr<StoryRunner> standalone(std::shared_ptr<const LocationDeckData> location,
                                                                 const InvestigatorData& investigator,
                                                                 const GameData& data, std::int64_t seed);
    // A new Expedition run at the map of its first act, its starting gold gained; no station entered, no
    // signal. Null after an error line when the first map cannot be made or the content lacks what it names.
    // `unlocked` are the locations the player may meet, `card_pool` the unlocked cards, `regions` the regions
    // to pick from (when empty, those of the kept locations).
    [[nodiscard]] static std::unique_ptr<StoryRunner> new_expedition(const ExpeditionData& expedition,
                                                                     const GameData& data, std::int64_t seed,
                                                                     const std::vector<std::string>& unlocked,
                                                                     const std::vector<std::string>& card_pool,
                                                                     const std::vector<const RegionData*>& regions);
    // A saved Expedition around its run and, at a scene station, its scene (attached and followed, not
    // started). Draws and emits nothing; the finished flag is the state's.
    [[nodiscard]] static std::unique_ptr<StoryRunner> restored_expedition(
        ExpeditionState state, std::unique_ptr<RunState> run, std::unique_ptr<InvestigationSceneState> scene,
        const GameData* data);
    // A saved story position around its run and scene (attached, not started). Draws and emits nothing.
    [[nodiscard]] static std::unique_ptr<StoryRunner> restored(const StoryData* story, int season, int location,
                                                               std::unique_ptr<RunState> run,
                                                               std::unique_ptr<InvestigationSceneState> scene,
                                                               const GameData* data);

    StoryRunner(const StoryRunner&) = delete;
    StoryRunner& operator=(const StoryRunner&) = delete;
    ~StoryRunner() override;

    // Restore steps of a saved run; none draws or emits. A fight still in progress is followed again.
    void restore_fight(std::unique_ptr<Combat> combat, std::optional<CardReward> reward);
    void restore_rest(bool waiting, const std::vector<std::string>& greyed);

    // How the runner builds a scene, for the save reader to build it the same way.
    [[nodiscard]] static std::optional<HorrorStudyData> horror_study_for(const StoryData* story, int season,
                                                                         const BalanceData& balance);
    [[nodiscard]] static std::optional<LeaveRulesData> leave_rules_for(const StoryData* story);
    [[nodiscard]] static std::optional<LeaveRulesData> node_leave_rules(const ExpeditionData* expedition);
    // The row rule's avoid percent; 100 without a rule.
    [[nodiscard]] static int node_avoid_percent(const ExpeditionData& expedition, int row);

    [[nodiscard]] const StoryData* story() const { return _story; }
    [[nodiscard]] RunState& run() { return *_run; }
    [[nodiscard]] const RunState& run() const { return *_run; }
    [[nodiscard]] InvestigationSceneState* scene() { return _scene.get(); }
    [[nodiscard]] const InvestigationSceneState* scene() const { return _scene.get(); }
    [[nodiscard]] Combat* combat() { return _combat.get(); }
    [[nodiscard]] const Combat* combat() const { return _combat.get(); }
    [[nodiscard]] CardReward* reward() { return _reward ? &*_reward : nullptr; }
    [[nodiscard]] const CardReward* reward() const { return _reward ? &*_reward : nullptr; }
    [[nodiscard]] int season_index() const { return _season_index; }
    [[nodiscard]] int location_index() const { return _location_index; }
    [[nodiscard]] bool rest() const { return _resting; }

    [[nodiscard]] const StorySeasonData* current_season() const;
    [[nodiscard]] Step next_step() const;
    [[nodiscard]] std::shared_ptr<const LocationDeckData> next_location() const;
    [[nodiscard]] bool is_finished() const { return _finished; }
    // The story's ending once it is finished with the run still alive; null otherwise.
    [[nodiscard]] const StoryEndingData* ending() const;
    [[nodiscard]] const CardDatabase* card_database() const;
    [[nodiscard]] const GameData* game_data() const { return _data; }
    [[nodiscard]] std::vector<std::string> rest_greyed() const { return _rest_greyed; }

    // The Expedition's parts of this runner; a story answers as a run without an Expedition.
    [[nodiscard]] bool has_expedition() const { return _expedition != nullptr; }
    [[nodiscard]] ExpeditionState* expedition() { return _expedition.get(); }
    [[nodiscard]] const ExpeditionState* expedition() const { return _expedition.get(); }
    [[nodiscard]] const ShopState* shop() const {
        return _expedition && _expedition->shop ? &*_expedition->shop : nullptr;
    }
    // The Sanity a steady would give now; 0 without steady rules or an open reward with choices.
    [[nodiscard]] int steady_amount() const;
    [[nodiscard]] bool can_steady() const { return steady_amount() > 0; }
    [[nodiscard]] bool is_shopping() const;
    // The player's words for why that purchase (kind of ShopState, offer index; -1 for the removal) is refused
    // now; "" when it is allowed.
    [[nodiscard]] std::string shop_refusal(const std::string& kind, int index) const;
    // The Expedition shop's words for a refusal code; in a story run those of the first packaged shop with
    // words for it; else the code itself.
    [[nodiscard]] std::string shop_words(const std::string& reason) const;
    [[nodiscard]] const ExpeditionBoss* expedition_boss() const;
    [[nodiscard]] std::vector<ExpeditionRecovery> recoveries() const;
    // "" when the recovery may be taken now.
    [[nodiscard]] std::string recovery_refusal(const std::string& id) const;
    [[nodiscard]] std::vector<CardRef> madness_cards() const;
    // The act's numbers for the page between acts; empty without an Expedition.
    [[nodiscard]] Json act_numbers() const;
    [[nodiscard]] std::string curious_line(int gold) const;

    // {"id", "season", "location"}: the story position.
    [[nodiscard]] Json to_save() const;

    // Each answers true when it acted; a refusal changes nothing. Called through the action protocol.
    bool advance();
    bool take_rest(SeasonRest::Choice choice, const CardRef& card = nullptr);
    bool take_reward(std::int64_t index);
    bool skip_reward();
    bool steady();
    bool choose_node(std::int64_t index);
    bool buy_card(std::int64_t index);
    bool buy_pocket(std::int64_t index);
    bool remove_card(const CardRef& card);
    bool leave_shop();
    // Recovers by the recovery and enters the next act; `card` is the Madness card to remove, or null.
    bool next_act(const std::string& recovery_id, const CardRef& card = nullptr);
    // Ends the open scene as left, at no cost, only in a dead end; an empty lister means the default one.
    bool escape_dead_end(const LegalLister& legal = {});

    AchievementProgress achievement_progress;
    int last_curious_gold = 0;  // the gold of the last whisper choice in an Expedition; not saved

    Signal<const LocationDeckData&> location_started;
    Signal<const StorySeasonData&> season_ended;
    Signal<> rest_offered;
    Signal<> story_finished;
    Signal<Combat&> fight_started;
    Signal<CardReward&> reward_offered;
    Signal<> fight_finished;
    Signal<const ExpeditionNode&> node_started;
    Signal<> map_shown;
    Signal<const std::string&> boss_reached;
    Signal<int> act_begun;
    Signal<int> act_finished;

private:
    StoryRunner(const StoryData* story, std::unique_ptr<RunState> run, const GameData* data);

    [[nodiscard]] static std::string joined(const std::vector<std::string>& ids);
    // The content parts every run needs; an error line names the first one missing.
    [[nodiscard]] static bool has_run_content(const GameData& data);

    void open_location();
    void open_scene(const std::shared_ptr<const LocationDeckData>& location);
    void attach(std::unique_ptr<InvestigationSceneState> scene);
    void on_fight_requested(int index, const std::vector<std::string>& enemy_ids, int exposed_turns);
    void follow(Combat& combat);
    void on_combat_ended(Combat& combat, Combat::Outcome outcome);
    void finish_fight();
    // The run's investigator's archetype; "" when the content lacks the investigator.
    [[nodiscard]] std::string archetype() const;

    // The Expedition half.
    [[nodiscard]] Step expedition_step() const;
    void count_cards_gained();
    void follow_station_scene();
    [[nodiscard]] std::vector<std::string> act_locations() const;
    [[nodiscard]] bool at_elite() const;
    [[nodiscard]] int station_row() const;
    [[nodiscard]] EnemyScale station_scale() const;
    void leave_station();
    void start_station(const ExpeditionNode& node);
    void open_station_scene(const std::shared_ptr<const LocationDeckData>& deck);
    void start_fight_station();
    void start_boss();
    bool start_unscened_fight(std::unique_ptr<Combat> combat, const std::string& label);
    void finish_expedition();
    void win_station_fight();
    void win_boss_fight();
    // Closes the station of a fight fought without a scene; true when it was the boss's.
    bool finish_station_fight();
    void on_whisper_chosen(const WhisperChoiceData& choice);
    [[nodiscard]] std::optional<ExpeditionMap> act_map(int act) const;
    void enter_act(int act, ExpeditionMap map);

    const StoryData* _story = nullptr;
    std::unique_ptr<RunState> _run;
    const GameData* _data = nullptr;
    std::unique_ptr<InvestigationSceneState> _scene;
    std::unique_ptr<Combat> _combat;
    std::optional<CardReward> _reward;
    int _season_index = 0;
    int _location_index = 0;
    bool _resting = false;
    std::vector<std::string> _rest_greyed;
    bool _finished = false;
    std::unique_ptr<ExpeditionState> _expedition;
};

}  // namespace quennor
