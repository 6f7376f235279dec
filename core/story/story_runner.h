#pragma once
// The game in progress: one object per run. It owns the run, the current investigation scene, the fight in
// progress (or the won fight whose reward is still open) and its card reward, and walks a story through its
// seasons and locations: it starts the fights that scenes ask for, offers the rewards, runs the season's decay
// and rest, and finishes the story. It acts only when the action protocol calls one of its operations and
// tells the screens what happened through signals emitted inside those operations.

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
#include "core/investigation/investigation_scene_state.h"
#include "core/rewards/card_reward.h"
#include "core/run_state.h"
#include "core/story/season_rest.h"
#include "platform/json.h"
#include "platform/signal.h"

namespace quennor {

class BalanceData;
class CardDatabase;
class ExpeditionNode;
class GameData;
class InvestigatorData;
class LocationDeckData;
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

    // A new story run of the story's protagonist, its first location already open. Null after an error line
    // when the content lacks what the story names. `data` (and the story) must outlive the runner.
    [[nodiscard]] static std::unique_ptr<StoryRunner> new_story(const StoryData& story, const GameData& data,
                                                                std::int64_t seed);
    // One location without a story: the balance's horror study, no leave rules; its scene already started.
    [[nodiscard]] static std::unique_ptr<StoryRunner> standalone(std::shared_ptr<const LocationDeckData> location,
                                                                 const InvestigatorData& investigator,
                                                                 const GameData& data, std::int64_t seed);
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
    [[nodiscard]] int steady_amount() const { return 0; }
    [[nodiscard]] bool can_steady() const { return steady_amount() > 0; }
    [[nodiscard]] bool is_shopping() const { return false; }

    // {"id", "season", "location"}: the story position.
    [[nodiscard]] Json to_save() const;

    // Each answers true when it acted; a refusal changes nothing. Called through the action protocol.
    bool advance();
    bool take_rest(SeasonRest::Choice choice, const CardRef& card = nullptr);
    bool take_reward(std::int64_t index);
    bool skip_reward();
    bool steady();
    // Ends the open scene as left, at no cost, only in a dead end; an empty lister means the default one.
    bool escape_dead_end(const LegalLister& legal = {});

    AchievementProgress achievement_progress;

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

    void open_location();
    void open_scene(const std::shared_ptr<const LocationDeckData>& location);
    void attach(std::unique_ptr<InvestigationSceneState> scene);
    void on_fight_requested(int index, const std::vector<std::string>& enemy_ids, int exposed_turns);
    void follow(Combat& combat);
    void on_combat_ended(Combat& combat, Combat::Outcome outcome);
    void finish_fight();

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
};

}  // namespace quennor
