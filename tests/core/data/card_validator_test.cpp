/*
 * Runs CardValidator over fixture trees and small in-memory documents and compares the issues,
 * line by line and in order, with the expected ones. The schema is handed to the validator by
 * path, while the manifest is found through the PackagedRoot in force, so each test sets up its
 * root before validating. The last test sets the shipped schema against a stricter variant to show
 * that a field flagged by the schema draws no further line from the rules.
 */
#include "core/data/card_validator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/data/card_database.h"
#include "platform/files.h"
#include "tests/support/issue_lines.h"
#include "tests/support/packaged_root.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

// The shipped card schema, so the fixtures are checked against what the game really uses.
std::string card_schema() {
    return testing::fixture("../../data/schemas/card.schema.json");
}

// Follows the steps of a real load: list the files, read them, validate the documents. Issues of
// all three steps go into one list in that order, so a file that cannot be read is reported ahead
// of any rule issue.
Issues validate_fixture(const std::string& tree) {
    // Has to stay alive for the whole function, since the packaged paths below are resolved
    // against it.
    testing::PackagedRoot root(testing::fixture(tree));
    CardValidator validator(card_schema());
    Issues issues;
    auto paths = DataFiles::list_json_files(files::packaged(CardValidator::DEFAULT_CARD_DIRECTORY), issues);
    auto documents = DataFiles::read_documents(paths, issues);
    auto checked = validator.validate_documents(documents);
    issues.insert(issues.end(), checked.begin(), checked.end());
    return issues;
}

// The comparison includes the order, so moving a check within the validator breaks this test even
// if the same issues are found. expected.txt must then be changed with it.
TEST(CardValidatorTest, EveryRuleReferenceAndVariantCheckReportsItsLineInOrder) {
    EXPECT_EQ(testing::issue_lines(validate_fixture("cards/rules")),
              testing::expected_lines(testing::fixture("cards/rules/expected.txt")));
}

TEST(CardValidatorTest, AMissingSchemaStopsBeforeAnyDocumentIsLookedAt) {
    testing::PackagedRoot root(testing::fixture("cards/rules"));
    CardValidator validator(files::packaged("data/schemas/none.schema.json"));
    // The only card is the number 1, which would be reported if documents were looked at. The
    // missing schema being the sole line proves that they were not.
    DataFiles::Documents documents{{"pkg://data/cards/x.json", Json{{"cards", Json::array({1})}}}};
    EXPECT_EQ(testing::issue_lines(validator.validate_documents(documents)),
              std::vector<std::string>{"error: data/schemas/none.schema.json: file not found"});
}

TEST(CardValidatorTest, AnUnreadableManifestIsReportedAndEveryArtIdWarns) {
    testing::TempDir dir;
    // Valid JSON, but without the "assets" object.
    dir.write("assets/manifest.json", R"({"art": {}})");
    testing::PackagedRoot root(dir.path());
    CardValidator validator(card_schema());
    Json card = Json::parse(R"({"id": "a", "name": "A", "class": "neutral", "type": "skill", "rarity": "common",
        "cost": 0, "sanity_cost": 0, "target": "none", "tags": [], "effects": [], "text": "",
        "unlock_source": "starter", "art_id": "card_a"})");
    DataFiles::Documents documents{{"pkg://data/cards/a.json", Json{{"cards", Json::array({card})}}}};
    // Unlike a missing schema, a bad manifest does not stop the run. No art id is known then, so
    // the card still gets its warning after the error.
    EXPECT_EQ(testing::issue_lines(validator.validate_documents(documents)),
              (std::vector<std::string>{
                  "error: assets/manifest.json: expected an object with an \"assets\" object",
                  "warning: data/cards/a.json: a: art_id: \"card_a\" is not in assets/manifest.json",
              }));
}

TEST(CardValidatorTest, NoRuleReportsOnAFieldTheSchemaAlreadyFlagged) {
    testing::PackagedRoot root(testing::fixture("cards/rules"));
    // The shipped schema, and one that also bounds the texts and leaves "reveal" out of the ops, so that a text
    // or a "reveal" op can be flagged too.
    testing::TempDir dir;
    Json strict = Json::parse(*files::read_text(card_schema()));
    strict["$defs"]["card"]["properties"]["text"]["maxLength"] = 100;
    strict["$defs"]["upgrade"]["properties"]["text"]["maxLength"] = 100;
    // A reference into strict, so the erase below changes the document that is dumped for the
    // bounded validator.
    Json& ops = strict["$defs"]["effect"]["properties"]["op"]["enum"];
    ops.erase(std::find(ops.begin(), ops.end(), "reveal"));
    const CardValidator shipped(card_schema());
    const CardValidator bounded(dir.write("card.schema.json", strict.dump()));
    // One character over the limit of 100 set above, so the text fails on its length.
    const std::string long_text(101, 'x');
    const std::string at = "error: data/cards/a.json: a: ";
    struct Case {
        const char* name;
        // Points at one of the two validators above, which therefore have to outlive the table.
        const CardValidator* validator;
        std::function<void(Json&)> change;
        std::vector<std::string> expected;
    };
    // Each row breaks the schema in one field and gives a related rule a chance to add a line of
    // its own. With sanity_cost at 1000 the cost is flagged, so the missing forbidden_knowledge
    // tag must go unmentioned; with duplicate tags the cost is a valid 2, but the tags are already
    // flagged. The upgrade rows repeat this for the overriding fields.
    const std::vector<Case> cases = {
        {"sanity cost above the maximum, no forbidden_knowledge tag",
         &shipped,
         [](Json& c) { c["sanity_cost"] = 1000; },
         {at + "sanity_cost: 1000 is above the maximum of 999"}},
        {"duplicate tags beside a sanity cost",
         &shipped,
         [](Json& c) {
             c["sanity_cost"] = 2;
             c["tags"] = {"exhaust", "exhaust"};
         },
         {at + "tags: duplicate item \"exhaust\""}},
        {"upgrade's sanity cost above the maximum",
         &shipped,
         [](Json& c) {
             // The JSON library reads a braced list made up only of key and value pairs as an
             // object, so this is {"sanity_cost": 1000}.
             c["upgrade"] = {{"sanity_cost", 1000}};
         },
         {at + "upgrade.sanity_cost: 1000 is above the maximum of 999"}},
        {"upgrade's duplicate tags beside its sanity cost",
         &shipped,
         [](Json& c) {
             c["upgrade"] = {{"sanity_cost", 1}, {"tags", {"retain", "retain"}}};
         },
         {at + "upgrade.tags: duplicate item \"retain\""}},
        {"too long a text",
         &bounded,
         [&](Json& c) { c["text"] = long_text; },
         {at + "text: length 101 is above the maximum of 100"}},
        {"too long an upgrade text",
         &bounded,
         [&](Json& c) {
             c["upgrade"] = {{"text", long_text}};
         },
         {at + "upgrade.text: length 101 is above the maximum of 100"}},
        {"a reveal op the schema refuses",
         &bounded,
         [](Json& c) {
             // One more pair of braces than for an object makes this an array of one object, which
             // is why the issue is placed at effects[0].
             c["effects"] = {{{"op", "reveal"}}};
         },
         {at + "effects[0].op: \"reveal\" is not one of: damage, block, resolve, heal, draw, gain_energy, "
               "gain_sanity, lose_sanity, gain_clues, apply_status, add_card, transform"}},
        {"a reveal op beside duplicate tags",
         &shipped,
         [](Json& c) {
             c["tags"] = {"exhaust", "exhaust"};
             c["effects"] = {{{"op", "reveal"}}};
         },
         {at + "tags: duplicate item \"exhaust\""}},
    };
    for (const auto& c : cases) {
        // A new card for each row, so changes do not add up. As no row expects an art_id warning,
        // art_ok has to stay in the manifest of the cards/rules fixture.
        Json card = Json::parse(R"({"id": "a", "name": "A", "class": "neutral", "type": "skill", "rarity": "common",
            "cost": 0, "sanity_cost": 0, "target": "none", "tags": [], "effects": [], "text": "",
            "unlock_source": "starter", "art_id": "art_ok"})");
        // Must run before documents is built, because that stores a copy of the card.
        c.change(card);
        DataFiles::Documents documents{{"pkg://data/cards/a.json", Json{{"cards", Json::array({card})}}}};
        EXPECT_EQ(testing::issue_lines(c.validator->validate_documents(documents)), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace quennor
