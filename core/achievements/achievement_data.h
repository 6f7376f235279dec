#pragma once
// One achievement: its name and hint, the mode whose runs earn it (one story, or the Expedition), the
// condition that earns it and what it unlocks. Built once from a validated entry by the achievement
// database and shared read-only with the tracker, the profile, the journal and the unlock notice.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/json.h"

namespace quennor {

class AchievementData {
public:
    static constexpr const char* MODE_STORY = "story";
    static constexpr const char* MODE_EXPEDITION = "expedition";
    // Condition kinds withheld from play: an achievement of such a kind is neither tracked nor listed.
    static constexpr std::array<const char*, 0> UNAVAILABLE_KINDS{};

    std::string id;
    std::string name;
    std::string hint;
    bool secret = false;
    std::string mode;
    std::string story_id;  // empty for an Expedition achievement
    std::vector<std::string> unlock_lore;
    std::vector<std::string> unlock_cards;

    [[nodiscard]] static AchievementData from_dict(const Json& data);

    // The "condition" object as the file gave it (a null value when there was none).
    [[nodiscard]] const Json& condition() const;
    // The condition's "kind", "" when absent.
    [[nodiscard]] std::string kind() const;
    [[nodiscard]] bool is_available() const;
    [[nodiscard]] bool is_story() const { return mode == MODE_STORY; }

private:
    std::shared_ptr<const Json> _condition;
};

}  // namespace quennor
