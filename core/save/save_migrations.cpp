/*
 * Upgrades a parsed save one version at a time: migrate copies the document, takes the step for
 * each version from step_from and raises the version after it. The steps share nothing but the
 * document they edit, and each may count on the members that earlier steps added. Writes inside a
 * nested object go through object_member, so a missing or null parent is never created.
 */
#include "core/save/save_migrations.h"

#include <nlohmann/json.hpp>

namespace quennor {
namespace {

// The member `key` of the document when it is an object; null otherwise.
Json* object_member(Json& document, const char* key) {
    auto found = document.find(key);
    return found != document.end() && found->is_object() ? &*found : nullptr;
}

// Overwrites the member if the parent already holds one; otherwise adds it.
void set_inside(Json& document, const char* key, const char* member, Json value) {
    if (Json* object = object_member(document, key)) {
        (*object)[member] = std::move(value);
    }
}

// The result points into the rename table, not into `id`, so it outlives the string the caller is
// about to overwrite. It is read as a C string, so each new id in a table must be null-terminated,
// as a literal is.
const char* renamed(std::string_view id, const SaveMigrations::Rename* renames, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (renames[i].first == id) {
            return renames[i].second.data();
        }
    }
    return nullptr;
}

void rename_in_place(Json& value, const SaveMigrations::Rename* renames, std::size_t count) {
    if (value.is_string()) {
        if (const char* new_id = renamed(value.get_ref<const std::string&>(), renames, count)) {
            value = new_id;
        }
    }
}

}  // namespace

void SaveMigrations::v1_story_position(Json& document) {
    document["story"] = Json{{"id", ""}, {"season", 0}, {"location", 0}};
}

// With "combat" null from here on, the later steps that fill in a fight pass over a save that
// began at version 1 or 2.
void SaveMigrations::v2_no_fight(Json& document) {
    document["combat"] = nullptr;
    document["reward"] = nullptr;
    set_inside(document, "scene", "fighting", -1);
}

void SaveMigrations::v3_story_events(Json& document) {
    set_inside(document, "run", "story_events", Json::array());
}

void SaveMigrations::v4_no_rest(Json& document) {
    document["rest"] = nullptr;
}

// A null rest stays null, as v4_no_rest leaves it; any other value is replaced whole, and what it
// held is dropped.
void SaveMigrations::v5_rest_greyed(Json& document) {
    auto rest = document.find("rest");
    if (rest != document.end() && !rest->is_null()) {
        *rest = Json{{"greyed", Json::array()}};
    }
}

void SaveMigrations::v6_clues_lost(Json& document) {
    set_inside(document, "scene", "clues_lost", 0);
}

void SaveMigrations::v7_scene_madness_and_item_renames(Json& document) {
    set_inside(document, "scene", "madness",
               Json{{"acting", Json::array()},
                    {"silenced", Json::array()},
                    {"unresolved", Json::array()},
                    {"misreads_left", 0}});
    rename_location_cards(document, V8_ITEM_RENAMES);
}

void SaveMigrations::v8_fight_prepared(Json& document) {
    set_inside(document, "combat", "prepared", false);
}

void SaveMigrations::v9_struck_on_leave(Json& document) {
    set_inside(document, "scene", "struck_on_leave", Json::array());
}

void SaveMigrations::v10_build(Json& document) {
    document["build"] = 0;
}

void SaveMigrations::v11_achievements(Json& document) {
    document["achievements"] = Json{{"from_start", false}, {"progress", Json::object()}};
}

void SaveMigrations::v12_no_expedition(Json& document) {
    document["expedition"] = nullptr;
}

// A save that came through v12_no_expedition has a null "expedition", so only its fight can change
// here. Entries of "enemies" that aren't objects are passed over.
void SaveMigrations::v13_scales_and_bosses(Json& document) {
    if (Json* combat = object_member(document, "combat")) {
        (*combat)["key_enemy"] = -1;
        auto enemies = combat->find("enemies");
        if (enemies != combat->end() && enemies->is_array()) {
            for (Json& enemy : *enemies) {
                if (enemy.is_object()) {
                    enemy["scale"] = Json{{"health_percent", 100}, {"attack_bonus", 0}, {"horror_bonus", 0}};
                    enemy["heat"] = 0;
                    enemy["summoned"] = false;
                }
            }
        }
    }
    if (Json* expedition = object_member(document, "expedition")) {
        (*expedition)["boss"] = "";
        (*expedition)["shop"] = nullptr;
        (*expedition)["cards_gained"] = 0;
        (*expedition)["keen"] = 0;
    }
}

// Adds a mark and leaves the Expedition's own data in place. A null "expedition" gets no mark.
void SaveMigrations::v14_retire_expedition(Json& document) {
    if (object_member(document, "expedition")) {
        document["retired"] = true;
    }
}

// Each id is looked up once: "lcard_brook_lost_chain" in the row becomes "lcard_brook_salt". No
// new id in V8_ITEM_RENAMES is also an old one, so a second pass would change nothing.
void SaveMigrations::rename_location_cards(Json& document, const Rename* renames, std::size_t count) {
    if (Json* run = object_member(document, "run")) {
        auto pocket = run->find("pocket");
        if (pocket != run->end()) {
            rename_in_place(*pocket, renames, count);
        }
    }
    if (Json* scene = object_member(document, "scene")) {
        for (const char* key : {"deck", "row"}) {
            auto cards = scene->find(key);
            if (cards != scene->end() && cards->is_array()) {
                for (Json& card : *cards) {
                    rename_in_place(card, renames, count);
                }
            }
        }
    }
}

// The order of the table is the version order: the step from 1 sits at index 0, the step from 14
// at index 13. A new step goes at the end, with the array size raised.
SaveMigrations::Step SaveMigrations::step_from(int from) {
    static constexpr std::array<Step, 14> STEPS{
        v1_story_position, v2_no_fight,    v3_story_events,   v4_no_rest,
        v5_rest_greyed,    v6_clues_lost,  v7_scene_madness_and_item_renames,
        v8_fight_prepared, v9_struck_on_leave, v10_build,     v11_achievements,
        v12_no_expedition, v13_scales_and_bosses, v14_retire_expedition,
    };
    return from >= 1 && from <= static_cast<int>(STEPS.size()) ? STEPS[static_cast<std::size_t>(from - 1)] : nullptr;
}

Json SaveMigrations::migrate(const Json& document, int to) {
    Json migrated = document;
    if (!migrated.is_object()) {
        return migrated;
    }
    auto version = migrated.find("version");
    auto whole = version != migrated.end() ? json::whole_int(*version) : std::nullopt;
    if (!whole || *whole < 1) {
        return migrated;
    }
    // From 12 to 15 this runs the steps from 12, 13 and 14 and ends with version 15. Past the end
    // of the table the version still rises, without a step.
    for (int from = *whole; from < to; ++from) {
        if (Step step = step_from(from)) {
            step(migrated);
        }
        migrated["version"] = from + 1;
    }
    return migrated;
}

}  // namespace quennor
