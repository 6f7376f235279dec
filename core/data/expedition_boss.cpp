/*
 * Copies one boss object into a flat record, with the nested station object spread over two
 * fields. The win text is stored as read, without a check against the WIN_ names.
 */
#include "core/data/expedition_boss.h"

#include <nlohmann/json.hpp>

#include "core/data/record_fields.h"

namespace quennor {

using record_fields::records_of;
using record_fields::truncated;

ExpeditionBoss ExpeditionBoss::from_dict(const Json& data) {
    ExpeditionBoss boss;
    boss.id = json::string_or(data, "id");
    // Elements that aren't strings are dropped, so later enemies move up a place.
    boss.enemies = document_strings(document_field(data, "enemies"));
    boss.win = json::string_or(data, "win");
    boss.turns = truncated(data, "turns", 0);
    boss.key = truncated(data, "key", 0);
    boss.health_percent = truncated(data, "health_percent", 0);
    boss.attack_bonus = truncated(data, "attack_bonus", 0);
    boss.horror_bonus = truncated(data, "horror_bonus", 0);
    boss.intro = json::string_or(data, "intro");
    boss.won = json::string_or(data, "won");
    boss.lost = json::string_or(data, "lost");
    // Without a station this is a null value, not an error.
    const Json& station = document_field(data, "station");
    boss.station_place = json::string_or(station, "place");
    boss.station_icon = json::string_or(station, "icon");
    return boss;
}

}  // namespace quennor
