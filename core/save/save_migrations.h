#pragma once
// The steps that bring a run save of any earlier document version up to the current one, one version at a
// time, on a copy in memory. Each step is its own function from version N to N + 1; a step that sets a member
// inside "run", "scene", "combat" or "expedition" sets it only when that member is an object, and the
// version moves on either way. The steps repair nothing they were not written for: what they cannot fix is
// left for the save schema to refuse.

#include <array>
#include <string_view>
#include <utility>

#include "platform/json.h"

namespace quennor {

class SaveMigrations {
public:
    using Rename = std::pair<std::string_view, std::string_view>;
    using Step = void (*)(Json& document);

    // The location item cards renamed at the step from 7 to 8, old id to new id.
    static constexpr std::array<Rename, 7> V8_ITEM_RENAMES{{
        {"lcard_ammi_egg_money", "lcard_ammi_lantern"},
        {"lcard_farmhouse_flour_bin", "lcard_farmhouse_laudanum"},
        {"lcard_orchard_cider_tin", "lcard_orchard_brandy"},
        {"lcard_brook_lost_chain", "lcard_brook_salt"},
        {"lcard_farms_lamp_oil", "lcard_farms_lantern"},
        {"lcard_university_fee", "lcard_university_laudanum"},
        {"lcard_barn_feed_bin", "lcard_barn_salt"},
    }};

    // The document brought to `to` (a copy; the argument is unchanged). A document whose version is not a
    // whole number, is below 1 or is `to` or above takes no step.
    [[nodiscard]] static Json migrate(const Json& document, int to);

    // The step from version `from` to `from` + 1 (1 to 14), without setting the version; null otherwise.
    [[nodiscard]] static Step step_from(int from);

    static void v1_story_position(Json& document);
    static void v2_no_fight(Json& document);
    static void v3_story_events(Json& document);
    static void v4_no_rest(Json& document);
    static void v5_rest_greyed(Json& document);
    static void v6_clues_lost(Json& document);
    static void v7_scene_madness_and_item_renames(Json& document);
    static void v8_fight_prepared(Json& document);
    static void v9_struck_on_leave(Json& document);
    static void v10_build(Json& document);
    static void v11_achievements(Json& document);
    static void v12_no_expedition(Json& document);
    static void v13_scales_and_bosses(Json& document);
    static void v14_retire_expedition(Json& document);

    // Old ids of the Pocket and of the scene's deck and row replaced in place; nothing else changes.
    template <std::size_t N>
    static void rename_location_cards(Json& document, const std::array<Rename, N>& renames) {
        rename_location_cards(document, renames.data(), N);
    }
    static void rename_location_cards(Json& document, const Rename* renames, std::size_t count);
};

}  // namespace quennor
