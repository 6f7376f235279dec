/*
 * Builds a small card database for tests by writing JSON to a temporary directory and loading it
 * with CardValidator. The load happens on the first call to kit_cards, and kit_card then looks
 * cards up in that one shared database.
 */
#include "tests/scenes/common/card_fixture.h"

#include <gtest/gtest.h>

#include "core/data/card_validator.h"
#include "tests/support/run_content.h"
#include "tests/support/temp_dir.h"

namespace quennor::testing {

// The database is never deleted, so references to it stay valid until the process ends. Validation
// errors are reported as failures of whichever test calls this first, since the lambda runs once.
const CardDatabase& kit_cards() {
    static const CardDatabase* db = [] {
        static TempDir dir;
        Json cards = Json::array({
            card_json("strike", R"({"name": "Strike", "type": "attack", "target": "enemy", "text": "Deal 6 damage.",
                "effects": [{"op": "damage", "amount": 6, "target": "enemy"}]})"),
            card_json("guard", R"({"name": "Guard", "text": "Gain 5 Block.",
                "effects": [{"op": "block", "amount": 5}],
                "upgrade": {"text": "Gain 8 Block.", "effects": [{"op": "block", "amount": 8}]}})"),
            card_json("pure", R"({"corrupted_variant": "tainted"})"),
            card_json("tainted", R"({"name": "Tainted"})"),
            card_json("fading", R"({"corrupted_variant": "ashen"})"),
            card_json("ashen", R"({"name": "Ashen", "tags": ["grey"]})"),
            card_json("m_one", R"({"name": "Dread", "class": "madness", "type": "madness", "rarity": "special",
                "cost": 0, "tags": ["unplayable"], "unlock_source": "madness"})"),
        });
        std::string path = dir.write("cards.json", Json{{"cards", cards}}.dump());
        auto* loaded = new CardDatabase();
        Issues issues = loaded->load_files({path}, CardValidator());
        for (const auto& issue : ValidationIssue::errors_in(issues)) {
            ADD_FAILURE() << issue.describe();
        }
        return loaded;
    }();
    return *db;
}

// Searches by id; an unknown one fails the test but still returns a blank card, so callers need no
// null check.
std::shared_ptr<const CardData> kit_card(const std::string& id) {
    for (const auto& data : kit_cards().get_all()) {
        if (data->id() == id) {
            return data;
        }
    }
    ADD_FAILURE() << "no card " << id;
    return loose_card("{}");
}

// Goes straight from JSON to CardData, with no file or CardValidator involved.
std::shared_ptr<const CardData> loose_card(const std::string& fields) {
    return CardData::from_dict(card_json("c", fields));
}

}  // namespace quennor::testing
