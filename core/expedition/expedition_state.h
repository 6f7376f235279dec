#pragma once
// The Expedition part of a run: which Expedition, the current act and its map, where the player stands, what
// the current station holds, the open shop, the act's tallies and the counters that live across acts. The
// story runner owns one per Expedition run and is the only one that changes it; the legal-action list, the
// Expedition screens and the save checks read it.

#include <map>
#include <nlohmann/json.hpp>  // node_deck holds a document by value
#include <optional>
#include <string>
#include <vector>

#include "core/expedition/expedition_map.h"
#include "core/expedition/shop_state.h"
#include "platform/json.h"

namespace quennor {

class ExpeditionAct;
class ExpeditionData;
class GameData;
class RegionData;
class RegionLeg;

class ExpeditionState {
public:
    static constexpr int MAX_LOCATIONS = 300;
    static constexpr int MAX_CARD_POOL = 500;
    static constexpr const char* FIGHTS_WON = "fights_won";
    static constexpr const char* HORRORS_WON = "horrors_won";
    static constexpr const char* AVOIDS = "avoids";
    static constexpr const char* ACT_COUNT_KEYS[] = {FIGHTS_WON, HORRORS_WON, AVOIDS};

    const ExpeditionData* expedition = nullptr;
    ExpeditionMap map;
    int act = 0;
    std::map<std::string, int> act_counts = new_act_counts();
    bool between_acts = false;
    std::vector<std::string> locations;  // the unlocked locations when the Expedition started
    std::vector<std::string> card_pool;  // the unlocked cards of rewards and the shop
    int at = -1;                         // the current station; -1 before the act's first choice
    std::vector<int> visited;            // the stations entered in this act, in order
    bool node_done = false;
    bool at_map = true;
    bool finished = false;
    std::string boss;                         // the boss id of the current act
    std::string region;                       // empty when there is none
    const RegionData* region_data = nullptr;  // looked up by `region`; not saved
    Json node_deck = Json::object();          // {} or {"location": id, "cards": [ids]} of the station's scene
    std::optional<ShopState> shop;
    int cards_gained = 0;
    int keen = 0;

    // A new Expedition at act 0 on its first map: the unlocked lists cut to their limits and the boss of the
    // region's first leg.
    [[nodiscard]] static ExpeditionState begun(const ExpeditionData& expedition, ExpeditionMap map,
                                               const std::vector<std::string>& locations,
                                               const std::vector<std::string>& card_pool, const RegionData* region);

    // {"fights_won": 0, "horrors_won": 0, "avoids": 0}
    [[nodiscard]] static std::map<std::string, int> new_act_counts();

    // The current act's record, or null.
    [[nodiscard]] const ExpeditionAct* act_data() const;
    // The region's leg for the current act; null without region data or when the region has fewer legs.
    [[nodiscard]] const RegionLeg* leg() const;
    // The number of acts, at least 1 (1 without an Expedition).
    [[nodiscard]] int act_total() const;
    [[nodiscard]] bool is_last_act() const { return act >= act_total() - 1; }

    // The station indices the player may travel to now.
    [[nodiscard]] std::vector<int> choices() const;
    // The station at `at`, or null when `at` is outside the map.
    [[nodiscard]] const ExpeditionNode* current() const;
    [[nodiscard]] bool at_boss() const;

    // The "expedition" fragment of a run save.
    [[nodiscard]] Json to_save() const;
    // Every key read as saved, lists kept whole; "keen" 0 and "region" "" when absent (older saves). Draws
    // nothing. A key of the wrong kind gives an error line and its neutral value.
    [[nodiscard]] static ExpeditionState restored(const Json& saved, const GameData& data);
};

}  // namespace quennor
