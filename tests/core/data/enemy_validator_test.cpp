/*
 * Runs EnemyValidator over small sets of enemy files and compares its complete list of issues.
 * Each case names its files and the expected lines; the single test body writes the files, reads
 * them and validates them together, because duplicate ids and summons can only be judged across
 * files. The card fixtures are loaded for each case, as added cards are looked up there.
 */
#include "core/data/enemy_validator.h"

#include <gtest/gtest.h>

#include "core/data/card_database.h"
#include "core/data/card_validator.h"
#include "tests/support/content_root.h"

namespace quennor {
namespace {

using testing::ContentRoot;

// The extra text goes in after the intents, so it must bring its own leading comma. A key repeated
// there, such as art_id, replaces the earlier value, since reading keeps the last one.
std::string enemy(const std::string& id, const std::string& order, const std::string& intents,
                  const std::string& extra = "") {
    return R"({"id": ")" + id + R"(", "name": "N", "max_health": 5, "art_id": "enemy_art", "intent_order": ")" + order +
           R"(", "intents": [)" + intents + "]" + extra + "}";
}

// The name becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores. Files are passed on in the order written, which decides which of two equal ids
// counts as the first.
struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // file name in data/enemies, text
    std::vector<std::string> expected;
};

class EnemyValidatorTest : public ::testing::TestWithParam<Case> {};

// The comparison is exact, so a case also proves that no further issue appears. An empty expected
// list means the files must pass without even a warning.
TEST_P(EnemyValidatorTest, GivesExactlyTheIssues) {
    ContentRoot root({"enemy_art"}, {});
    root.copy_fixture("content_cards", "data/cards");
    CardDatabase cards;
    (void)cards.load_directory(files::packaged("data/cards"), CardValidator());
    std::vector<std::string> paths;
    for (const auto& [name, text] : GetParam().files) {
        paths.push_back(root.write("data/enemies/" + name, text));
    }
    // Issues from reading are collected apart and not compared. Cases that override art_id repeat
    // a key, and the warning for that lands here instead of in the expected list.
    Issues read;
    auto documents = DataFiles::read_documents(paths, read);
    EXPECT_EQ(testing::described(EnemyValidator().validate_documents(documents, &cards)), GetParam().expected);
}

// It has no weight, so it is right for a "sequence" enemy and an error in a "weighted" one.
const std::string ATTACK = R"({"type": "attack", "amount": 3})";
// The last letter takes two bytes in UTF-8. Counting bytes would give 81 and a warning, so the
// clean case shows that characters are counted; adding "b" makes 81 characters and does warn.
const std::string TEXT_80 = std::string(79, 'a') + "\u00e9";  // 80 characters, 81 bytes

// Weights are totalled only when all are present: 0 and 0 is an error and 0 and 2 passes, but 0
// and a missing weight reports just the missing one. A weight of -1 gets its schema issue and not
// the rule about sequences as well. In the summons case b summons c, so a may not summon b, while
// b may summon c because c summons nothing.
INSTANTIATE_TEST_SUITE_P(
    Rules, EnemyValidatorTest,
    ::testing::Values(
        Case{"clean", {{"a.json", enemy("a", "sequence", ATTACK, R"(, "text": ")" + TEXT_80 + "\"")}}, {}},
        Case{"text81",
             {{"a.json", enemy("a", "sequence", ATTACK, R"(, "text": ")" + TEXT_80 + "b\"")}},
             {"W data/enemies/a.json: a: text: text is 81 characters; keep it under 80 for phone readability"}},
        Case{"duplicate",
             {{"a.json", enemy("x", "sequence", ATTACK)}, {"b.json", enemy("x", "sequence", ATTACK)}},
             {"E data/enemies/b.json: x: id: duplicate id, first defined in data/enemies/a.json"}},
        Case{"root_schema_issue_stops_rules",
             {{"a.json", enemy("a", "sequence", R"({"type": "attack", "weight": 2, "status": "nope"})",
                               R"(, "colour": "red", "art_id": "missing", "text": ")" + std::string(90, 'a') + "\"")}},
             {"E data/enemies/a.json: a: unknown field \"colour\""}},
        Case{"weights",
             {{"a.json", enemy("a", "sequence", R"({"type": "attack", "weight": 2})")},
              {"b.json", enemy("b", "weighted", ATTACK + R"(, {"type": "block", "amount": 1, "weight": 1})")}},
             {"E data/enemies/a.json: a: intents[0].weight: only weighted intents have a weight",
              "E data/enemies/b.json: b: intents[0].weight: weighted intents need a weight"}},
        Case{"flagged_weight_gets_only_its_schema_issue",
             {{"a.json", enemy("a", "sequence", R"({"type": "attack", "weight": -1})")}},
             {"E data/enemies/a.json: a: intents[0].weight: -1 is below the minimum of 0"}},
        Case{"missing_weight_leaves_the_total_unjudged",
             {{"a.json", enemy("a", "weighted", R"({"type": "attack", "weight": 0}, {"type": "block", "amount": 1})")}},
             {"E data/enemies/a.json: a: intents[1].weight: weighted intents need a weight"}},
        Case{"zero_weight_beside_positive_passes",
             {{"a.json", enemy("a", "weighted", R"({"type": "attack", "weight": 0}, {"type": "block", "weight": 2})")}},
             {}},
        Case{"no_move_possible",
             {{"a.json", enemy("a", "weighted", R"({"type": "attack", "weight": 0}, {"type": "block", "weight": 0})")},
              {"b.json", enemy("b", "sequence", "")}},
             {"E data/enemies/a.json: a: intents: weighted intents need a total weight above 0",
              "E data/enemies/b.json: b: intents: an enemy needs at least one intent"}},
        Case{"references",
             {{"a.json", enemy("a", "sequence",
                               R"({"type": "apply_status", "status": "dazed", "amount": 1},
                                  {"type": "add_card", "card_id": "c_nothing"},
                                  {"type": "add_card", "card_id": "m_dread"})",
                               R"(, "art_id": "enemy_unknown")")}},
             {"E data/enemies/a.json: a: intents[0].status: \"dazed\" is not a known status",
              "E data/enemies/a.json: a: intents[1].card_id: \"c_nothing\" does not match any card",
              "W data/enemies/a.json: a: art_id: \"enemy_unknown\" is not in assets/manifest.json"}},
        Case{"summons",
             {{"a.json", enemy("a", "sequence", R"({"type": "summon", "enemy_id": "b"}, {"type": "summon", "enemy_id": "ghost"})")},
              {"b.json", enemy("b", "sequence", R"({"type": "summon", "enemy_id": "c"})")},
              {"c.json", enemy("c", "sequence", ATTACK)}},
             {"E data/enemies/a.json: a: intents[0].enemy_id: b summons, so it can't be summoned",
              "E data/enemies/a.json: a: intents[1].enemy_id: \"ghost\" does not match any enemy"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quennor
