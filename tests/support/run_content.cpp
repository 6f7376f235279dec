/*
 * Provides a small set of cards, enemies, locations and balance values for run tests, read through
 * the real loaders. The constructor writes the standard and extra entries as JSON under _root,
 * loads them back through the packaged paths and stores the databases in _data. Cards are loaded
 * before enemies because the enemy loader is handed the card database. Load errors become test
 * failures but do not stop the constructor.
 */
#include "tests/support/run_content.h"

#include <gtest/gtest.h>

#include "core/data/card_validator.h"
#include "core/data/enemy_validator.h"

namespace quennor::testing {

// `fields` is the text of a JSON object whose keys replace the defaults whole, without merging:
// {"tags": ["retain"]} takes the place of the empty array, and "cost" stays 1 unless it is named.
// Text that does not parse throws.
Json card_json(const std::string& id, const std::string& fields) {
    Json card = {{"id", id},        {"name", id},       {"class", "neutral"},    {"type", "skill"},
                 {"rarity", "common"}, {"cost", 1},     {"sanity_cost", 0},      {"target", "none"},
                 {"tags", Json::array()}, {"effects", Json::array()}, {"text", "T"}, {"unlock_source", "start"},
                 {"art_id", "art"}};
    card.update(Json::parse(fields));
    return card;
}

namespace {
// Several cards name others: mystery reveals as guard or keep, bright has bright_grey as its grey
// variant, and m_two reveals as m_one. The madness pool in balance() and the hexer enemy use these
// ids too, so a renamed card must be changed in all of those places.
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
// Intent lists in the form of the enemy files.
std::vector<Json> standard_enemies() {
    // `intents` is a JSON array text and `extra` an object text whose keys are added last, so it
    // can also replace one of the fields set here.
    auto enemy = [](const std::string& id, int health, const std::string& order, const std::string& intents,
                    const std::string& extra = "{}") {
        Json e = {{"id", id}, {"name", id}, {"max_health", health}, {"art_id", "art"}, {"intent_order", order},
                  {"intents", Json::parse(intents)}};
        e.update(Json::parse(extra));
        return e;
    };
    // The caller summons imp by its id and the hexer adds the card m_one, so both ids must exist
    // in the loaded content.
    return {
        enemy("brute", 20, "sequence",
              R"([{"type": "attack", "amount": 8}, {"type": "block", "amount": 5}, {"type": "horror", "amount": 5}])"),
        enemy("cultist", 15, "weighted",
              R"([{"type": "attack", "amount": 6, "weight": 1}, {"type": "horror", "amount": 4, "weight": 3}])"),
        enemy("shade", 10, "sequence", R"([{"type": "horror", "amount": 2}])", R"({"untargetable": true})"),
        enemy("caller", 30, "sequence",
              R"([{"type": "summon", "enemy_id": "imp", "max_alive": 2}, {"type": "attack", "amount": 3}])"),
        enemy("imp", 5, "sequence", R"([{"type": "attack", "amount": 2}])"),
        enemy("hexer", 12, "sequence",
              R"([{"type": "apply_status", "status": "exposed", "amount": 2},
                  {"type": "add_card", "card_id": "m_one", "pile": "hand"}])"),
        enemy("hot", 30, "sequence", R"([{"type": "attack", "amount": 6}, {"type": "block", "amount": 4}])",
              R"({"heat": {"start": 3, "per_hit": 2, "per_turn": 1}})"),
    };
}
}  // namespace

// _root is set up before the body runs, since the body writes files through it and reads them back
// with files::packaged. The "art" id given here is the one that the standard cards and enemies
// carry.
RunContent::RunContent(const std::vector<Json>& extra_cards, const std::vector<Json>& extra_enemies)
    : _root({"art", "loc_art"}, {"amb_water"}) {
    // Extra cards join the standard ones in a single file, so one load checks them together and an
    // extra card can refer to a standard one.
    Json file = {{"cards", standard_cards()}};
    for (const auto& card : extra_cards) {
        file["cards"].push_back(card);
    }
    _root.write("data/cards/cards.json", file.dump());
    auto cards = std::make_shared<CardDatabase>();
    auto issues = cards->load_directory(files::packaged("data/cards"), CardValidator());
    // Only errors count here, not warnings, and only the first described issue is shown.
    // ADD_FAILURE lets the constructor run on, whereas the ASSERT_ macros cannot be used in one
    // because they return.
    if (ValidationIssue::has_errors(issues)) {
        ADD_FAILURE() << "test cards do not load: " << described(issues).front();
    }
    _root.copy_fixture("locations/valid", "data/locations");
    auto locations = std::make_shared<LocationDatabase>();
    auto location_issues = locations->load_directory(files::packaged("data/locations"));
    if (ValidationIssue::has_errors(location_issues)) {
        ADD_FAILURE() << "test locations do not load: " << described(location_issues).front();
    }
    auto enemies = standard_enemies();
    enemies.insert(enemies.end(), extra_enemies.begin(), extra_enemies.end());
    // Each enemy gets a file named after its id, so an entry without a string "id" throws here,
    // and an extra enemy with a standard id has the same path as the standard one.
    for (const auto& enemy : enemies) {
        _root.write("data/enemies/" + enemy["id"].get<std::string>() + ".json", enemy.dump());
    }
    auto enemy_db = std::make_shared<EnemyDatabase>();
    // Passes the cards loaded above, which is why a new card for an extra enemy belongs in
    // extra_cards.
    auto enemy_issues = enemy_db->load_directory(files::packaged("data/enemies"), cards.get(), EnemyValidator());
    if (ValidationIssue::has_errors(enemy_issues)) {
        ADD_FAILURE() << "test enemies do not load: " << described(enemy_issues).front();
    }
    // _data shares ownership of the databases, so they live on after the local pointers are gone.
    _data.cards = cards;
    _data.locations = locations;
    _data.enemies = enemy_db;
    _data.balance = std::make_shared<const BalanceData>(balance());
}

// An unknown id records a failure and still returns null; the test goes on, so a caller that
// dereferences the result must be sure of the id.
const EnemyData* RunContent::enemy(const std::string& id) const {
    const EnemyData* found = _data.enemies->get_enemy(id);
    if (!found) {
        ADD_FAILURE() << "no test enemy " << id;
    }
    return found;
}

// The values are tied to the cards above: madness_pool names both madness cards, and the
// "achievement:" prefix matches the unlock_source of relic.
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
