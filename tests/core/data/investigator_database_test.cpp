/*
 * Tests loading investigator JSON into an InvestigatorDatabase, including the checks of its deck
 * entries against a card database. Each test writes files under a content root, calls load() once
 * and then looks at the issues or at the stored records. The fixture loads the cards first,
 * because starting_deck entries name cards by id.
 */
#include "core/data/investigator_database.h"

#include <gtest/gtest.h>

#include "core/data/balance_data.h"
#include "core/data/card_database.h"
#include "core/data/card_validator.h"
#include "core/data/investigator_validator.h"
#include "tests/support/content_root.h"

namespace quennor {
namespace {

using testing::ContentRoot;

// extra is pasted straight after the starting_deck array, so it must bring its own leading comma,
// as in , "max_sanity": 7.
std::string investigator(const std::string& id, const std::string& extra = "") {
    return R"({"id": ")" + id + R"(", "name": "N", "archetype": "surveyor", "art_id": "inv_art",
               "starting_deck": [{"card_id": "c_strike", "copies": 2}, {"card_id": "c_brace", "copies": 1}])" +
           extra + "}";
}

class InvestigatorDatabaseTest : public ::testing::Test {
protected:
    // inv_art is registered because investigator() uses it as art_id; an id left out gives the
    // manifest warning that the second test expects.
    InvestigatorDatabaseTest() : _root({"inv_art"}, {}) {
        _root.copy_fixture("content_cards", "data/cards");
        (void)_cards.load_directory(files::packaged("data/cards"), CardValidator());
    }
    Issues load() {
        return _investigators.load_directory(files::packaged("data/investigators"), &_cards, InvestigatorValidator());
    }

    ContentRoot _root;
    CardDatabase _cards;
    InvestigatorDatabase _investigators;
};

TEST_F(InvestigatorDatabaseTest, StartingDeckAndMaxima) {
    _root.write("data/investigators/b.json", investigator("wren", R"(, "max_sanity": 7)"));
    // Written second, yet marlowe must come first in get_all(): the order of writing does not
    // count.
    _root.write("data/investigators/a.json", investigator("marlowe"));
    ASSERT_TRUE(load().empty());
    ASSERT_EQ(_investigators.size(), 2u);
    EXPECT_EQ(_investigators.get_all()[0]->id, "marlowe");
    const InvestigatorData* marlowe = _investigators.get_investigator("marlowe");
    EXPECT_EQ(marlowe->starting_card_ids(), (std::vector<std::string>{"c_strike", "c_strike", "c_brace"}));
    BalanceData balance;
    balance.max_health = 50;
    balance.max_sanity = 40;
    // marlowe sets no maximum, so the balance value 40 applies; wren's own 7 wins over it.
    EXPECT_EQ(marlowe->max_sanity_with(balance), 40);
    EXPECT_EQ(marlowe->max_health_with(balance), 50);
    EXPECT_EQ(_investigators.get_investigator("wren")->max_sanity_with(balance), 7);
}

TEST_F(InvestigatorDatabaseTest, RulesRunBesideARootSchemaIssue) {
    _root.write("data/investigators/a.json", investigator("marlowe"));
    _root.write("data/investigators/b.json",
                R"({"id": "marlowe", "name": "N", "archetype": "surveyor", "art_id": "missing", "hat": 1,
                    "starting_deck": [{"card_id": "c_gone", "copies": 1}]})");
    EXPECT_EQ(testing::described(load()),
              (std::vector<std::string>{
                  "E data/investigators/b.json: marlowe: unknown field \"hat\"",
                  "E data/investigators/b.json: marlowe: id: duplicate id, first defined in data/investigators/a.json",
                  "E data/investigators/b.json: marlowe: starting_deck[0].card_id: \"c_gone\" does not match any card",
                  "W data/investigators/b.json: marlowe: art_id: \"missing\" is not in assets/manifest.json"}));
    // a.json has no issue of its own, yet the errors in b.json keep both out.
    EXPECT_EQ(_investigators.size(), 0u);
}

}  // namespace
}  // namespace quennor
