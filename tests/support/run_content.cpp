#include "tests/support/run_content.h"

#include <gtest/gtest.h>

#include "core/data/card_validator.h"

namespace quennor::testing {

Json card_json(const std::string& id, const std::string& fields) {
    Json card = {{"id", id},        {"name", id},       {"class", "neutral"},    {"type", "skill"},
                 {"rarity", "common"}, {"cost", 1},     {"sanity_cost", 0},      {"target", "none"},
                 {"tags", Json::array()}, {"effects", Json::array()}, {"text", "T"}, {"unlock_source", "start"},
                 {"art_id", "art"}};
    card.update(Json::parse(fields));
    return card;
}

namespace {
std::vector<Json> standard_cards() {
    return {
        card_json("strike", R"({"type": "attack", "target": "enemy",
            "effects": [{"op": "damage", "amount": 6, "target": "enemy"}]})"),
        card_json("guard", R"({"effects": [{"op": "block", "amount": 5}],
            "upgrade": {"tags": ["retain"], "effects": [{"op": "block", "amount": 8}]}})"),
        card_json("keep", R"({"tags": ["retain"]})"),
        card_json("burn", R"({"rarity": "uncommon", "tags": ["exhaust"]})"),
        card_json("mystery", R"({"tags": ["unknowable"], "reveals_as": ["guard", "keep"],
            "effects": [{"op": "reveal"}]})"),
        card_json("vision", R"({"class": "surveyor", "type": "power", "rarity": "rare"})"),
        card_json("relic", R"({"class": "surveyor", "type": "attack", "rarity": "rare",
            "unlock_source": "achievement:first_case"})"),
        card_json("scalpel", R"({"class": "doctor", "type": "attack"})"),
        card_json("bright", R"({"grey_variant": "bright_grey"})"),
        card_json("bright_grey", R"({"tags": ["grey"]})"),
        card_json("m_one", R"({"class": "madness", "type": "madness", "rarity": "special", "cost": 0,
            "tags": ["unplayable"], "unlock_source": "madness"})"),
        card_json("m_two", R"({"class": "madness", "type": "madness", "rarity": "special", "cost": 0,
            "tags": ["unplayable", "unknowable"], "reveals_as": ["m_one"], "unlock_source": "madness"})"),
    };
}
}  // namespace

RunContent::RunContent(const std::vector<Json>& extra_cards) : _root({"art", "loc_art"}, {"amb_water"}) {
    Json file = {{"cards", standard_cards()}};
    for (const auto& card : extra_cards) {
        file["cards"].push_back(card);
    }
    _root.write("data/cards/cards.json", file.dump());
    auto issues = _cards.load_directory(files::packaged("data/cards"), CardValidator());
    if (ValidationIssue::has_errors(issues)) {
        ADD_FAILURE() << "test cards do not load: " << described(issues).front();
    }
    _root.copy_fixture("locations/valid", "data/locations");
    auto location_issues = _locations.load_directory(files::packaged("data/locations"));
    if (ValidationIssue::has_errors(location_issues)) {
        ADD_FAILURE() << "test locations do not load: " << described(location_issues).front();
    }
}

BalanceData RunContent::balance() {
    return BalanceData::from_dict(Json::parse(R"({
        "max_health": 50, "max_sanity": 40, "starting_clues": 2, "starting_gold": 10,
        "energy_per_turn": 3, "cards_per_turn": 5,
        "card_rewards": {"choices": 3, "rarity_weights": {"common": 60, "uncommon": 30, "rare": 10},
                         "locked_unlock_prefixes": ["achievement:"]},
        "madness_threshold_percents": [75, 50, 25], "low_percent": 30, "madness_pool": ["m_one", "m_two"],
        "madness_in_investigation": {"max_per_scene": 2}, "rest": {"health_percent": 35, "sanity": 15}})"));
}

}  // namespace quennor::testing
