#include "core/data/card_validator.h"

#include <gtest/gtest.h>

#include "core/data/card_database.h"
#include "tests/support/issue_lines.h"
#include "tests/support/packaged_root.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

// The shipped card schema, so the fixtures are checked against what the game really uses.
std::string card_schema() {
    return testing::fixture("../../data/schemas/card.schema.json");
}

Issues validate_fixture(const std::string& tree) {
    testing::PackagedRoot root(testing::fixture(tree));
    CardValidator validator(card_schema());
    Issues issues;
    auto paths = DataFiles::list_json_files(files::packaged(CardValidator::DEFAULT_CARD_DIRECTORY), issues);
    auto documents = DataFiles::read_documents(paths, issues);
    auto checked = validator.validate_documents(documents);
    issues.insert(issues.end(), checked.begin(), checked.end());
    return issues;
}

TEST(CardValidatorTest, EveryRuleReferenceAndVariantCheckReportsItsLineInOrder) {
    EXPECT_EQ(testing::issue_lines(validate_fixture("cards/rules")),
              testing::expected_lines(testing::fixture("cards/rules/expected.txt")));
}

TEST(CardValidatorTest, AMissingSchemaStopsBeforeAnyDocumentIsLookedAt) {
    testing::PackagedRoot root(testing::fixture("cards/rules"));
    CardValidator validator(files::packaged("data/schemas/none.schema.json"));
    DataFiles::Documents documents{{"pkg://data/cards/x.json", Json{{"cards", Json::array({1})}}}};
    EXPECT_EQ(testing::issue_lines(validator.validate_documents(documents)),
              std::vector<std::string>{"error: data/schemas/none.schema.json: file not found"});
}

TEST(CardValidatorTest, AnUnreadableManifestIsReportedAndEveryArtIdWarns) {
    testing::TempDir dir;
    dir.write("assets/manifest.json", R"({"art": {}})");
    testing::PackagedRoot root(dir.path());
    CardValidator validator(card_schema());
    Json card = Json::parse(R"({"id": "a", "name": "A", "class": "neutral", "type": "skill", "rarity": "common",
        "cost": 0, "sanity_cost": 0, "target": "none", "tags": [], "effects": [], "text": "",
        "unlock_source": "starter", "art_id": "card_a"})");
    DataFiles::Documents documents{{"pkg://data/cards/a.json", Json{{"cards", Json::array({card})}}}};
    EXPECT_EQ(testing::issue_lines(validator.validate_documents(documents)),
              (std::vector<std::string>{
                  "error: assets/manifest.json: expected an object with an \"assets\" object",
                  "warning: data/cards/a.json: a: art_id: \"card_a\" is not in assets/manifest.json",
              }));
}

}  // namespace
}  // namespace quennor
