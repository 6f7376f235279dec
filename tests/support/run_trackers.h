#pragma once
// Both progression trackers on one runner, over a fresh empty profile that is saved nowhere, with every
// announcement written down in order: "achievement <id>", "lore <id>", and "note <id> <subject>". The
// trackers are detached when this goes, so none hears a later test's actions.

#include <memory>
#include <string>
#include <vector>

#include "core/achievements/achievement_tracker.h"
#include "core/profile/player_profile.h"
#include "core/tips/tip_tracker.h"

namespace quennor::testing {

class RunTrackers {
public:
    explicit RunTrackers(const GameData& data) : _data(data) {}
    ~RunTrackers() { detach(); }
    RunTrackers(const RunTrackers&) = delete;
    RunTrackers& operator=(const RunTrackers&) = delete;

    // Makes, connects and attaches both trackers (the attach passes run now).
    void attach(StoryRunner& runner);
    void detach();

    [[nodiscard]] const std::vector<std::string>& announced() const { return _announced; }
    [[nodiscard]] const PlayerProfile& profile() const { return _profile; }

private:
    const GameData& _data;
    PlayerProfile _profile;
    std::unique_ptr<AchievementTracker> _achievements;
    std::unique_ptr<TipTracker> _tips;
    std::vector<std::string> _announced;
};

}  // namespace quennor::testing
