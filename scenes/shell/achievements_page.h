#pragma once
// The journal's achievements page: every available achievement with its seal, grouped by story, then the
// Expedition, then those of stories not loaded, two to a row. A secret one not yet earned shows "???" and
// no hint. Rebuilt whole by setup; the journal reads the counts for its count line.

#include <string>

#include "engine/box_container.h"

namespace quennor {

class GameData;
class PlayerProfile;

class AchievementsPage : public engine::BoxContainer {
public:
    static constexpr const char* SECRET_NAME = "???";
    static constexpr const char* EXPEDITION_GROUP = "Expedition";

    AchievementsPage();

    void setup(const GameData* data, const PlayerProfile* profile);
    [[nodiscard]] int earned_count() const { return _earned; }
    [[nodiscard]] int total() const { return _total; }

private:
    int _earned = 0;
    int _total = 0;
};

}  // namespace quennor
