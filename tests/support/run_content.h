#pragma once
// The content a run test plays with: a small card set of its own (loaded through the real card validator),
// the test locations, and a balance made in code. Extra cards are card objects whose fields override the
// defaults of card_json.

#include <string>
#include <vector>

#include "core/data/balance_data.h"
#include "core/data/card_database.h"
#include "core/data/enemy_database.h"
#include "core/data/game_data.h"
#include "core/data/location_database.h"
#include "platform/json.h"
#include "tests/support/content_root.h"

namespace quennor::testing {

// A valid card object: a common neutral skill costing 1 with no effects, unless `fields` (a JSON object
// text) says otherwise.
[[nodiscard]] Json card_json(const std::string& id, const std::string& fields = "{}");

class RunContent {
public:
    // The standard cards and enemies (see the source) and the given extra ones.
    explicit RunContent(const std::vector<Json>& extra_cards = {}, const std::vector<Json>& extra_enemies = {});

    [[nodiscard]] const CardDatabase& cards() const { return *_data.cards; }
    [[nodiscard]] const LocationDatabase& locations() const { return *_data.locations; }
    [[nodiscard]] const EnemyDatabase& enemies() const { return *_data.enemies; }
    // Null when absent (a test failure already says so).
    [[nodiscard]] const EnemyData* enemy(const std::string& id) const;
    // The cards, locations, enemies and the balance below.
    [[nodiscard]] const GameData& data() const { return _data; }
    // 50 health, 40 sanity, 2 clues, 10 gold, Madness at 75, 50 and 25 percent from m_one and m_two, rewards of
    // 3 choices weighted common 60, uncommon 30, rare 10, "achievement:" locked, low at 30 percent.
    [[nodiscard]] static BalanceData balance();

private:
    ContentRoot _root;
    GameData _data;
};

}  // namespace quennor::testing
