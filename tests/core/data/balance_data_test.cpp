/*
 * Feeds balance documents to BalanceValidator and BalanceData and checks the numbers read and the
 * issues reported. balance() composes the JSON text, and the fixture writes it to a content root
 * where it is read like a data file. The fixture also loads a card database, against which the ids
 * in madness_pool are checked.
 */
#include "core/data/balance_data.h"

#include <gtest/gtest.h>

#include "core/data/balance_validator.h"
#include "core/data/card_database.h"
#include "core/data/card_validator.h"
#include "tests/support/content_root.h"

namespace quennor {
namespace {

using testing::ContentRoot;

// The arguments are pasted in as raw JSON, so each must be a complete value, brackets included.
std::string balance(const std::string& thresholds, const std::string& pool, const std::string& weights = R"({"common": 3})") {
    return R"({"max_health": 60, "max_sanity": 40, "starting_clues": 1, "starting_gold": 2, "energy_per_turn": 3,
      "cards_per_turn": 5, "card_rewards": {"choices": 3, "rarity_weights": )" + weights +
           R"(, "locked_unlock_prefixes": ["achievement:"]}, "madness_threshold_percents": )" + thresholds +
           R"(, "low_percent": 30, "madness_pool": )" + pool +
           R"(, "madness_in_investigation": {"max_per_scene": 2}, "rest": {"health_percent": 35, "sanity": 15},
      "horror_study": {"clues": 2, "exposed_turns": 1}})";
}

class BalanceTest : public ::testing::Test {
protected:
    // The cards must be copied before the load, which reads them back through the packaged path.
    // Issues from that load are dropped, since these tests look only at the balance file.
    BalanceTest() : _root({}, {}) {
        _root.copy_fixture("content_cards", "data/cards");
        (void)_cards.load_directory(files::packaged("data/cards"), CardValidator());
    }
    std::vector<std::string> issues(const std::string& text, bool with_cards = true) {
        auto path = _root.write("data/balance.json", text);
        // Without a database the pool ids are not looked up, so an unknown card raises no issue.
        return testing::described(BalanceValidator().validate_file(path, with_cards ? &_cards : nullptr));
    }

    ContentRoot _root;
    CardDatabase _cards;
};

TEST_F(BalanceTest, ReadsEveryNumber) {
    // The two equal 50s are accepted: descending order here allows repeats and refuses only a
    // rise.
    Issues found;
    auto record = BalanceData::load_from_file(_root.write("data/balance.json", balance("[75, 50, 50, 25]", R"(["m_dread"])")),
                                              &_cards, found);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(record->max_sanity, 40);
    EXPECT_EQ(record->starting_gold, 2);
    EXPECT_EQ(record->card_reward_choices, 3);
    EXPECT_EQ(record->card_reward_weights, (std::map<std::string, int>{{"common", 3}}));
    // A rarity without a weight stays absent from the map instead of being stored as 0.
    EXPECT_EQ(record->card_reward_weights.count("special"), 0u);
    EXPECT_EQ(record->locked_unlock_prefixes, std::vector<std::string>{"achievement:"});
    EXPECT_EQ(record->madness_threshold_percents, (std::vector<int>{75, 50, 50, 25}));
    EXPECT_EQ(record->madness_max_per_scene, 2);
    EXPECT_EQ(record->rest_health_percent, 35);
    EXPECT_EQ(record->rest_sanity, 15);
    EXPECT_EQ(record->horror_study, (HorrorStudyData{2, 1}));
}

TEST_F(BalanceTest, RuleIssues) {
    // The list rises twice, from 50 to 75 and from 25 to 60, yet the rule reports once for the
    // whole list.
    EXPECT_EQ(issues(balance("[50, 75, 25, 60]", R"(["m_dread"])")),
              std::vector<std::string>{"E data/balance.json: madness_threshold_percents: must be in descending order"});
    EXPECT_EQ(issues(balance("[75]", "[]")), std::vector<std::string>{"E data/balance.json: madness_pool: must not be empty"});
    // An id that exists but is no Madness card and an id that matches nothing get different
    // messages, each with its index. m_dread passes and adds none.
    EXPECT_EQ(issues(balance("[75]", R"(["c_brace", "c_gone", "m_dread"])")),
              (std::vector<std::string>{"E data/balance.json: madness_pool[0]: \"c_brace\" is not a Madness card",
                                        "E data/balance.json: madness_pool[1]: \"c_gone\" does not match any card"}));
    EXPECT_TRUE(issues(balance("[75]", R"(["c_gone"])"), false).empty());
}

TEST_F(BalanceTest, ReadErrorAloneAndNoRecord) {
    // The text breaks off on its second line. Only the read error is reported, with no complaints
    // about the fields that never arrived.
    EXPECT_EQ(issues("{\n  \"max_health\": "), std::vector<std::string>{
        "E data/balance.json: invalid JSON at line 2: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"});
    Issues found;
    // Two broken rules, the rising thresholds and the empty pool, are both collected, and any such
    // error means no record at all.
    EXPECT_EQ(BalanceData::load_from_file(_root.write("data/balance.json", balance("[50, 75]", "[]")), &_cards, found),
              nullptr);
    EXPECT_EQ(found.size(), 2u);
}

}  // namespace
}  // namespace quennor
