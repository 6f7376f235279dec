#pragma once
// The player's lasting lists. For now only the cards unlocked so far, in the order first unlocked.

#include <algorithm>
#include <string>
#include <vector>

namespace quennor {

class PlayerProfile {
public:
    // A copy, each id once, in first-unlocked order.
    [[nodiscard]] std::vector<std::string> unlocks() const { return _unlocks; }

    // Whether the id was new.
    bool unlock(const std::string& id) {
        if (id.empty() || std::find(_unlocks.begin(), _unlocks.end(), id) != _unlocks.end()) {
            return false;
        }
        _unlocks.push_back(id);
        return true;
    }

private:
    std::vector<std::string> _unlocks;
};

}  // namespace quennor
