#pragma once
// The journal's lore page: the lore entries the profile has found, by story, each with its title and
// text. Entries not found are not shown at all. Rebuilt whole by setup.

#include "engine/box_container.h"

namespace quennor {

class GameData;
class PlayerProfile;

class LorePage : public engine::BoxContainer {
public:
    LorePage();

    void setup(const GameData* data, const PlayerProfile* profile);
    [[nodiscard]] int found_count() const { return _found; }

private:
    int _found = 0;
};

}  // namespace quennor
