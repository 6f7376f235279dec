#pragma once
// The region a story lends to the Expedition: its bosses, its legs (leg i serves act i) and what the survey
// map draws where no leg applies.

#include <optional>
#include <string>
#include <vector>

#include "core/data/expedition_boss.h"
#include "platform/json.h"

namespace quennor {

class RegionFeatureData {
public:
    static constexpr const char* BROOK = "brook";
    static constexpr const char* WALL = "wall";
    static constexpr const char* ORCHARD = "orchard";
    static constexpr const char* HOUSE = "house";
    static constexpr const char* KINDS[] = {BROOK, WALL, ORCHARD, HOUSE};

    std::string kind = BROOK;
    std::string label;

    [[nodiscard]] static RegionFeatureData from_dict(const Json& data);
};

class RegionGround {
public:
    static constexpr const char* HEATH = "heath";
    static constexpr const char* CRATER = "crater";
    static constexpr const char* DOORYARD = "dooryard";
    static constexpr const char* KINDS[] = {HEATH, CRATER, DOORYARD};

    std::string kind = HEATH;
    std::string label;

    [[nodiscard]] static RegionGround from_dict(const Json& data);
};

class RegionLeg {
public:
    std::string id;
    std::string name;
    std::string place;
    std::string map_title;
    std::vector<std::string> locations;
    std::string boss;
    // None on a leg made in code; a loaded leg has the ground its record names.
    std::optional<RegionGround> boss_ground;
    std::vector<RegionFeatureData> features;

    [[nodiscard]] static RegionLeg from_dict(const Json& data);
};

class RegionData {
public:
    std::string id;
    std::string name;
    std::string map_title;
    std::string story_id;
    std::string boss_ground;  // drawn as heath
    std::vector<RegionFeatureData> features;
    std::vector<ExpeditionBoss> bosses;
    std::vector<RegionLeg> legs;

    [[nodiscard]] static RegionData from_dict(const Json& data, const std::string& story_id);
    // The boss of that id, or null.
    [[nodiscard]] const ExpeditionBoss* boss_by_id(const std::string& boss_id) const;
};

}  // namespace quennor
