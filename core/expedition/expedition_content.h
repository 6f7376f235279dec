#pragma once
// The stateless rules that turn the Expedition records, the story and location content and the player's
// unlocked locations into what one station of the map holds: the seed of each act's map, the region and
// its bosses, the locations an act and a row draw from, the short deck of an investigation station, the
// single card of a whisper station, the enemy of a fight station, the consumable items of the shop and
// the elite's gift, and a row's gold. Random draws come from the random source the caller passes in;
// the region draw alone uses a source of its own, seeded from the run seed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/combat/enemy_scale.h"
#include "core/expedition/expedition_row_rule.h"
#include "platform/json.h"

namespace quennor {

class ExpeditionAct;
class ExpeditionBoss;
class ExpeditionData;
class GameData;
class LocationDatabase;
class LocationDeckData;
class LocationItemData;
class RegionData;
class RegionLeg;
class Rng;

class ExpeditionContent {
public:
    static constexpr const char* REGION_SEED = "%d:region";

    using Ids = std::vector<std::string>;
    using Deck = std::shared_ptr<const LocationDeckData>;

    // Act 0 uses the run seed itself; act k >= 1 the k-th SplitMix64 output from it, read as signed.
    [[nodiscard]] static std::int64_t act_seed(std::int64_t seed, int act);
    [[nodiscard]] static const ExpeditionAct* act_of(const ExpeditionData& expedition, int act);
    // The difficulty entry at the row, clamped into the list; null for an empty list.
    [[nodiscard]] static const ExpeditionRowRule* row_rule(const ExpeditionData& expedition, int row);

    // The scale of a station fight: the row's, times the act's, times the elite's for an elite station. The
    // boss fight uses its boss's own scale instead.
    [[nodiscard]] static EnemyScale node_scale(const ExpeditionData& expedition, int act, int row, bool elite);
    // The gold range of a fight won on that row, scaled by the act.
    [[nodiscard]] static WholePair node_gold(const ExpeditionData& expedition, int act, int row);
    // The range scaled by the act's gold percent, each end rounded half away from zero.
    [[nodiscard]] static WholePair act_gold(const ExpeditionData& expedition, int act, WholePair gold);

    // The regions of those stories, in the story database's order.
    [[nodiscard]] static std::vector<const RegionData*> regions_of(const GameData& data, const Ids& story_ids);
    // The regions of the stories that the known decks of the locations belong to.
    [[nodiscard]] static std::vector<const RegionData*> regions_at(const GameData& data, const Ids& locations);
    // None for no regions, the only one without a draw, else one drawn from a source seeded by the stable
    // hash of "<seed>:region"; the run's own random source is never touched.
    [[nodiscard]] static const RegionData* region_for(const std::vector<const RegionData*>& regions, std::int64_t seed);
    [[nodiscard]] static const RegionData* region_named(const GameData& data, const std::string& id);
    // The first boss of that id, searched region by region (only in `region_id` when it is not empty).
    [[nodiscard]] static const ExpeditionBoss* find_boss(const GameData& data, const std::string& region_id,
                                                         const std::string& boss_id);

    // Lists of location ids, each in the order of `locations`.
    [[nodiscard]] static Ids leg_locations(const Ids& locations, const GameData& data, const RegionLeg* leg);
    [[nodiscard]] static Ids region_locations(const Ids& locations, const GameData& data, const RegionData* region);
    [[nodiscard]] static Ids row_locations(const Ids& locations, const GameData& data, const ExpeditionRowRule* rule);

    // The short deck of an investigation station, or null when no deck can be made.
    [[nodiscard]] static Deck short_deck(const Ids& locations, const GameData& data, const ExpeditionData& expedition,
                                         Rng& rng, int row);
    // The one-card deck of a whisper station, or null.
    [[nodiscard]] static Deck whisper_deck(const Ids& locations, const GameData& data, Rng& rng);
    // The enemy of a fight or elite station, or "" when there is none.
    [[nodiscard]] static std::string fight_enemy(const Ids& locations, const GameData& data,
                                                 const ExpeditionData& expedition, Rng& rng, int row);
    // The consumable items of the locations' decks, each item once, in location and card order.
    [[nodiscard]] static std::vector<std::shared_ptr<const LocationItemData>> consumables(const Ids& locations,
                                                                                          const GameData& data);
    // A saved station deck {"location", "cards"} rebuilt, or null when anything in it is wrong. Draws nothing.
    [[nodiscard]] static Deck saved_deck(const Json& saved, const LocationDatabase& locations);

    // The index of the first season of the deck's story that lists the location; -1 when there is none.
    [[nodiscard]] static int season_of(const GameData& data, const std::string& location);
};

}  // namespace quennor
