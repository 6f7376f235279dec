/*
 * Checks that expedition records read their fields from JSON and that the database loads a folder
 * of them as a unit. Each load replaces what the table held: clean documents and those with mere
 * warnings fill it, while an error or a folder without files leaves it empty. The loading test
 * calls one database again and again, so its steps depend on their order.
 */
#include "core/expedition/expedition_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/expedition_fixture.h"

namespace quennor {
namespace {

class ExpeditionDatabaseTest : public ::testing::Test {
protected:
    // Writes the documents into a folder of the packaged tree and returns its packaged path.
    static std::string folder_of(const std::string& name, const std::vector<std::pair<std::string, Json>>& documents) {
        const auto dir = files::packaged_root() / "data" / name;
        std::filesystem::create_directories(dir);
        for (const auto& [file, document] : documents) {
            // The stream is a temporary that closes at the end of the statement, so the file is
            // fully written before a load reads it.
            std::ofstream(dir / file) << document.dump();
        }
        return files::packaged("data/" + name);
    }

    testing::ExpeditionFixture _tree;
};

TEST_F(ExpeditionDatabaseTest, RecordsReadTheirDefaultsAndWeights) {
    const ExpeditionData survey = ExpeditionData::from_dict(testing::ExpeditionFixture::survey());
    EXPECT_EQ(survey.difficulty[0].avoid_percent, 100);
    EXPECT_EQ(survey.difficulty[0].curious_gold, (WholePair{0, 0}));
    EXPECT_EQ(survey.difficulty[1].avoid_percent, 80);
    EXPECT_EQ(survey.difficulty[1].curious_gold, (WholePair{2, 4}));
    EXPECT_EQ(survey.map.rows, (WholePair{4, 5}));
    ASSERT_EQ(survey.map.kinds.size(), 6u);
    EXPECT_EQ(survey.map.kinds[2].first, ExpeditionKindRule::ELITE);
    EXPECT_EQ(survey.map.rule_for(ExpeditionKindRule::ELITE).not_before_row, 1);
    // A kind without a rule of its own gets one with a maximum of 0, so it may not be placed at
    // all.
    EXPECT_EQ(survey.map.rule_for("inn").max, 0);
    EXPECT_EQ(survey.elite.rarity_weights, (RarityTable{{"uncommon", 2}, {"rare", 1}}));
    // Each key is kept even when its value is no use: text and null read as 0, and -3.7 is cut
    // toward zero to -3, not rounded to -4. Something other than an object gives an empty table.
    EXPECT_EQ(ExpeditionShopRules::ints_by_key(Json::parse(R"({"common": "many", "rare": -3.7, "uncommon": null})")),
              (RarityTable{{"common", 0}, {"rare", -3}, {"uncommon", 0}}));
    EXPECT_TRUE(ExpeditionShopRules::ints_by_key(Json::array()).empty());
    EXPECT_FALSE(survey.curious);
    EXPECT_TRUE(survey.acts[0].boss_reward);
    EXPECT_FALSE(survey.acts[2].boss_reward);
    // The number is put into the text at more than one place.
    EXPECT_EQ(survey.steady.rule_for(7), "Restore 7 Sanity (7).");
    // The plus belongs to the caption's text and the minus to the number, so -2 reads "+-2".
    EXPECT_EQ(survey.steady.caption_for(-2), "+-2");
    EXPECT_EQ(survey.between_acts.recoveries[1].kind, ExpeditionRecovery::REMOVE_MADNESS);
    EXPECT_EQ(survey.shop.refusals.at("sold"), "Gone.");
}

TEST_F(ExpeditionDatabaseTest, LoadsInPathOrderAndAnyErrorLeavesItEmpty) {
    Json first = testing::ExpeditionFixture::survey();
    first["id"] = "first";
    Json second = testing::ExpeditionFixture::survey();
    second["id"] = "second";
    ExpeditionDatabase db;
    // The document with id "second" lies in a.json, so it comes first: the path decides the order,
    // not the id or the order of writing.
    ASSERT_TRUE(db.load_directory(folder_of("two", {{"b.json", first}, {"a.json", second}})).empty());
    ASSERT_EQ(db.size(), 2u);
    EXPECT_EQ(db.get_all().front()->id, "second");
    EXPECT_EQ(db.get_expedition("first")->id, "first");
    EXPECT_EQ(db.get_expedition("third"), nullptr);

    // An error in one document empties the whole table, even after an earlier load.
    Json broken = second;
    broken["shop"].erase("cards");
    // The valid document in a.json sorts before the broken one, yet it is dropped too. No
    // half-loaded table is left, and "first" can no longer be found although the earlier load had
    // it.
    EXPECT_TRUE(
        ValidationIssue::has_errors(db.load_directory(folder_of("broken", {{"a.json", first}, {"b.json", broken}}))));
    EXPECT_EQ(db.size(), 0u);
    EXPECT_EQ(db.get_expedition("first"), nullptr);

    // Warnings alone do not stop loading.
    Json long_title = first;
    // One character over the limit of 80, which makes a warning and not an error. The load also
    // shows that the database can be filled again after a failed one.
    long_title["steady"]["title"] = std::string(81, 'x');
    const Issues warned = db.load_directory(folder_of("warned", {{"a.json", long_title}}));
    EXPECT_EQ(testing::described(warned),
              std::vector<std::string>{"W data/warned/a.json: first: steady.title: 81 characters, over 80"});
    EXPECT_EQ(db.size(), 1u);

    // No such folder was made. The single issue says so, and the record from the load before is
    // gone.
    const Issues none = db.load_directory(files::packaged("data/nowhere"));
    ASSERT_EQ(none.size(), 1u);
    EXPECT_NE(testing::described(none).front().find("no JSON files found"), std::string::npos);
    EXPECT_EQ(db.size(), 0u);
}

}  // namespace
}  // namespace quennor
