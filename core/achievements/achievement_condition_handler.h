#pragma once
// The base of every achievement condition kind. One instance per kind serves every achievement of that kind
// and keeps no state: each achievement's state is its progress value in the context. The base gives the
// neutral answers.

#include <cstdint>
#include <string>

#include "core/achievements/achievement_condition_context.h"
#include "platform/json.h"

namespace quennor {

class GameData;
class PlayerProfile;

class AchievementConditionHandler {
public:
    virtual ~AchievementConditionHandler() = default;

    std::string kind;  // set by the resolver at registration

    // Updates ctx.value from the action and the run.
    virtual void observe(AchievementConditionContext& ctx) const { (void)ctx; }
    // The condition is met now.
    [[nodiscard]] virtual bool holds(const AchievementConditionContext& ctx) const {
        (void)ctx;
        return false;
    }
    // The kind counts only in a run followed from its start.
    [[nodiscard]] virtual bool needs_whole_run() const { return false; }
    // False for a kind withheld from play.
    [[nodiscard]] virtual bool available() const;
    // Already deserved from the profile alone; asked only when the tracker is attached.
    [[nodiscard]] virtual bool backfill(const PlayerProfile& profile, const GameData& data) const {
        (void)profile;
        (void)data;
        return false;
    }

    // An integer unchanged, a real truncated toward zero, anything else (null, texts, booleans, containers,
    // and numbers beyond 64 bits) the fallback.
    [[nodiscard]] static std::int64_t whole(const Json& value, std::int64_t fallback = 0);
    // The nested condition holds through its own kind's handler; a kind without one never holds.
    [[nodiscard]] static bool nested_holds(const AchievementConditionContext& ctx, const Json& condition);
};

}  // namespace quennor
