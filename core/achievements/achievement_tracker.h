#pragma once
// Turns what happens in one run into earned achievements. After every successful action of its own runner
// (heard on the action hub) it finds the lore a study names, judges the condition of every achievement that
// applies to the run through its kind's handler, keeps each one's progress on the runner, earns those whose
// condition holds into the profile, announces them and their lore, and saves the profile once. Main makes
// one per followed runner and detaches it when it follows another.

#include <string>

#include "core/achievements/achievement_condition_resolver.h"
#include "platform/json.h"
#include "platform/signal.h"

namespace quennor {

class AchievementData;
class GameData;
class PlayerProfile;
class RunActionResult;
class StoryRunner;

class AchievementTracker : public ConnectionOwner {
public:
    static constexpr const char* ACHIEVEMENT = "achievement";
    static constexpr const char* LORE = "lore";
    static constexpr const char* NEWER_PROFILE_LINE =
        "achievements: the profile is from a newer version; unlocks are kept for this session";

    // Watches `runner`, earns into `profile` and saves it to `profile_path` ("" writes nothing). All three and
    // `data` must outlive the tracker.
    AchievementTracker(StoryRunner& runner, const GameData& data, PlayerProfile& profile, std::string profile_path);

    [[nodiscard]] StoryRunner& runner() const { return _runner; }
    // Connects to the hub and judges the run's present state once; does nothing when already connected.
    void attach();
    // Disconnects from the hub; the progress stays on the runner.
    void detach();
    [[nodiscard]] bool attached() const { return _connection.connected(); }

    // (ACHIEVEMENT, achievement id) or (LORE, lore entry id), emitted inside the action's apply.
    Signal<const std::string&, const std::string&> unlocked;

private:
    void on_applied(StoryRunner* runner, const Json& action, const RunActionResult& result);
    void update(const Json& action, const RunActionResult* result, bool attach_pass);
    [[nodiscard]] bool applies(const AchievementData& achievement) const;
    // The lore entry the study found, "" when none.
    std::string find_lore(const Json& action, const RunActionResult* result);
    void save_profile();

    StoryRunner& _runner;
    const GameData& _data;
    PlayerProfile& _profile;
    std::string _profile_path;
    AchievementConditionResolver _resolver;
    Connection _connection;
    bool _newer_profile_said = false;
};

}  // namespace quennor
