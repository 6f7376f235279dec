/*
 * Builds a region and its nested parts from JSON. RegionData::from_dict reads the plain fields
 * itself and passes each array to records_of, which calls the from_dict of the element type, so a
 * leg in turn builds its own features and ground. Nothing is validated or reported here: a kind
 * outside the KINDS lists is stored as it is.
 */
#include "core/data/region_data.h"

#include <nlohmann/json.hpp>

#include "core/data/record_fields.h"

namespace quennor {

using record_fields::records_of;
using record_fields::truncated;

RegionFeatureData RegionFeatureData::from_dict(const Json& data) {
    RegionFeatureData feature;
    feature.kind = json::string_or(data, "kind", BROOK);
    feature.label = json::string_or(data, "label");
    return feature;
}

RegionGround RegionGround::from_dict(const Json& data) {
    RegionGround ground;
    ground.kind = json::string_or(data, "kind", HEATH);
    ground.label = json::string_or(data, "label");
    return ground;
}

RegionLeg RegionLeg::from_dict(const Json& data) {
    RegionLeg leg;
    leg.id = json::string_or(data, "id");
    leg.name = json::string_or(data, "name");
    leg.place = json::string_or(data, "place");
    leg.map_title = json::string_or(data, "map_title");
    leg.locations = document_strings(document_field(data, "locations"));
    leg.boss = json::string_or(data, "boss");
    // Only an object sets the optional, so a leg without a ground record stays distinct from one
    // whose ground merely has the default kind, heath.
    if (const Json& ground = document_field(data, "boss_ground"); ground.is_object()) {
        leg.boss_ground = RegionGround::from_dict(ground);
    }
    leg.features = records_of<RegionFeatureData>(document_field(data, "features"));
    return leg;
}

RegionData RegionData::from_dict(const Json& data, const std::string& story_id) {
    RegionData region;
    region.id = json::string_or(data, "id");
    region.name = json::string_or(data, "name");
    region.map_title = json::string_or(data, "map_title");
    region.story_id = story_id;
    // A plain string here, unlike the leg's boss_ground, which is a record with a kind and a
    // label.
    region.boss_ground = json::string_or(data, "boss_ground");
    region.features = records_of<RegionFeatureData>(document_field(data, "features"));
    region.bosses = records_of<ExpeditionBoss>(document_field(data, "bosses"));
    // records_of keeps the array's order, which matters because a leg's position decides the act
    // it serves.
    region.legs = records_of<RegionLeg>(document_field(data, "legs"));
    return region;
}

// Searches from the front, so the first of several bosses with one id is returned. The pointer
// leads into this region's own vector: it ends with the region or with a change to bosses, and a
// copy of the region has bosses at other addresses.
const ExpeditionBoss* RegionData::boss_by_id(const std::string& boss_id) const {
    for (const auto& boss : bosses) {
        if (boss.id == boss_id) {
            return &boss;
        }
    }
    return nullptr;
}

}  // namespace quennor
