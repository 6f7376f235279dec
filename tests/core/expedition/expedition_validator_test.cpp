/*
 * Checks ExpeditionValidator by comparing its complete, ordered list of described issues with the
 * expected lines. A test takes the fixture's survey document, which passes when validated alone,
 * breaks it in memory and hands it to validate_documents under a made-up file path. Rules inside
 * one document run from a table of small changes, while separate tests cover ids shared between
 * documents, the region check and the investigator lookup. Those last two depend on optional
 * databases: a null pointer leaves the matching check out, so a test passes just the databases it
 * is about.
 */
#include "core/expedition/expedition_validator.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "core/data/investigator_database.h"
#include "core/data/investigator_validator.h"
#include "tests/support/expedition_fixture.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

class ExpeditionValidatorTest : public ::testing::Test {
protected:
    // Documents are named by position (e0.json, e1.json and so on), which is where the paths in
    // the expected lines come from. The investigators argument stays null here: the survey names
    // "doctor", which the packaged investigators lack, and that lookup has its own test at the
    // end.
    std::vector<std::string> lines(const std::vector<Json>& documents, bool with_regions = false) {
        DataFiles::Documents read;
        for (std::size_t i = 0; i < documents.size(); ++i) {
            read.emplace_back(files::packaged("data/expeditions/e" + std::to_string(i) + ".json"), documents[i]);
        }
        ExpeditionValidator validator;
        const auto* stories = with_regions ? _tree.data.stories.get() : nullptr;
        const auto* locations = with_regions ? _tree.data.locations.get() : nullptr;
        return testing::described(validator.validate_documents(read, stories, nullptr, locations));
    }

    // Supplies the stories and locations for the region check. GoogleTest builds a new fixture
    // object for each test, so nothing done to it in one test reaches another.
    testing::ExpeditionFixture _tree;
};

TEST_F(ExpeditionValidatorTest, TheFixtureTreeLoadsCleanly) {
    // The message after << is evaluated only when the expectation fails, so [0] is never taken
    // from an empty list.
    EXPECT_TRUE(_tree.load_issues.empty()) << testing::described(_tree.load_issues)[0];
}

TEST_F(ExpeditionValidatorTest, RulesOfOneDocument) {
    // One change to a fresh survey and the exact issues it must cause, in order. An empty expected
    // list means the change must pass, which pins the allowed side of a limit.
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        std::vector<std::string> expected;
    };
    // Errors start with E and warnings with W, followed by the path and then the document's id.
    const std::string at = "E data/expeditions/e0.json: survey: ";
    const std::string warn = "W data/expeditions/e0.json: survey: ";
    // One character over the limit of 80, so each measured text set to it gives exactly one
    // warning.
    const std::string long_text(81, 'x');
    // The limits below follow from the survey's map. Its shortest form has 4 rows, so the boss
    // stands on row 3 counting from 0, and 2 is the latest not_before_row that passes. Its 8 to 12
    // nodes leave 7 to 11 once the boss is taken off. Its longest form has 5 rows, so difficulty
    // needs 4 entries.
    const Case cases[] = {
        {"base passes", [](Json&) {}, {}},
        {"a kind that is not placeable is looked at no further",
         [](Json& e) {
             // The values are wrong in two further ways, min over max and a row past the boss, yet
             // just the unknown kind may be reported.
             e["map"]["kinds"]["camp"] = {{"min", 9}, {"max", 1}, {"not_before_row", 9}};
         },
         {at + "map.kinds.camp: \"camp\" is not a node kind (investigation, fight, elite, whisper, shop, rest)"}},
        {"min over max",
         [](Json& e) { e["map"]["kinds"]["fight"]["min"] = 4; },
         {at + "map.kinds.fight: min 4 is over max 3"}},
        {"not_before_row two before the shortest map's end passes",
         [](Json& e) { e["map"]["kinds"]["elite"]["not_before_row"] = 2; },
         {}},
        {"not_before_row on the shortest map's boss row",
         [](Json& e) { e["map"]["kinds"]["elite"]["not_before_row"] = 3; },
         {at + "map.kinds.elite.not_before_row: 3 is at or past the boss row (row 3 on the shortest map)"}},
        {"maximums that add up to the most non-boss stations pass",
         [](Json& e) {
             e["map"]["kinds"]["whisper"]["max"] = 1;
             e["map"]["kinds"]["rest"]["max"] = 1;
         },
         {}},
        {"maximums one short",
         [](Json& e) {
             e["map"]["kinds"]["whisper"]["max"] = 1;
             e["map"]["kinds"]["rest"]["max"] = 1;
             // Takes one off the total of 11 that passes in the case above, giving 10 against the
             // 11 non-boss nodes of the largest map.
             e["map"]["kinds"]["investigation"]["max"] = 3;
         },
         {at + "map.kinds: the maximums add up to 10, under the most non-boss nodes (11)"}},
        {"minimums over the fewest non-boss stations",
         [](Json& e) {
             e["map"]["kinds"]["investigation"]["min"] = 4;
             // 4 and 3 already fill the 7 nodes, and the minimums of the other kinds add 1, giving
             // 8. Neither value passes its own kind's maximum, so no "min over max" line joins the
             // total.
             e["map"]["kinds"]["fight"]["min"] = 3;
         },
         {at + "map.kinds: the minimums add up to 8, over the fewest non-boss nodes (7)"}},
        {"rests before the boss without rest stations",
         [](Json& e) {
             e["map"]["kinds"]["rest"] = {{"min", 0}, {"max", 0}, {"not_before_row", 0}};
         },
         {at + "map.rest_before_boss: needs rest nodes, but rest max is 0"}},
        {"reversed map pairs",
         [](Json& e) {
             e["map"]["nodes"] = {12, 8};
             e["map"]["row_width"] = {3, 2};
         },
         {at + "map.nodes: the fewest (12) is over the most (8)",
          at + "map.row_width: the fewest (3) is over the most (2)"}},
        {"pairs whose ends are equal pass",
         [](Json& e) {
             e["map"]["row_width"] = {2, 2};
             e["difficulty"][0]["gold"] = {5, 5};
         },
         {}},
        {"a schema issue in the shop keeps the id and map checks but drops the content check",
         [](Json& e) {
             e["shop"]["cards"] = "three";
             e["map"]["kinds"]["fight"]["min"] = 4;
             // Without {amount} this rule would be an error of its own, as the last case shows.
             // Its absence from the expected list proves that the content check was skipped.
             e["steady"]["rule"] = "No amount.";
         },
         {at + "shop.cards: expected number, got \"three\"", at + "map.kinds.fight: min 4 is over max 3"}},
        {"a schema issue under the map drops the map rules",
         [](Json& e) {
             e["map"]["max_out"] = 0;
             // Would be reported as "min 4 is over max 3" if the map rules still ran after the
             // schema issue in max_out.
             e["map"]["kinds"]["fight"]["min"] = 4;
         },
         {at + "map.max_out: 0 is below the minimum of 1"}},
        {"difficulty shorter than the rows besides the boss's",
         [](Json& e) { e["difficulty"].erase(3); },
         {at + "difficulty: 3 rows, but the map can have 4 rows besides the boss's"}},
        {"reversed row pairs name what they hold",
         [](Json& e) {
             e["difficulty"][1]["seasons"] = {2, 1};
             e["difficulty"][1]["gold"] = {9, 5};
             e["difficulty"][1]["curious_gold"] = {4, 2};
             e["elite"]["gold"] = {5, 3};
         },
         {at + "difficulty[1].seasons: the fewest seasons (2) is over the most (1)",
          at + "difficulty[1].gold: the fewest gold (9) is over the most (5)",
          at + "difficulty[1].curious_gold: the fewest gold (4) is over the most (2)",
          at + "elite.gold: the fewest gold (5) is over the most (3)"}},
        {"weights tables name only rarities",
         [](Json& e) {
             e["elite"]["rarity_weights"]["epic"] = 1;
             // Prices are keyed by rarity too, so this table is held to the same three names as
             // the weights.
             e["shop"]["card_prices"]["starter"] = 5;
             e["curious"] = {{"line", "{gold}"}, {"max_keen", 1}, {"rarity_weights", {{"mythic", 2}}}};
             e["acts"][0]["boss_reward"]["rarity_weights"]["special"] = 1;
         },
         {at + "elite.rarity_weights: \"epic\" is not a rarity (common, uncommon, rare)",
          at + "shop.card_prices: \"starter\" is not a rarity (common, uncommon, rare)",
          at + "curious.rarity_weights: \"mythic\" is not a rarity (common, uncommon, rare)",
          at + "acts[0].boss_reward.rarity_weights: \"special\" is not a rarity (common, uncommon, rare)"}},
        {"boss rewards stand exactly on the acts before the last",
         [](Json& e) {
             e["acts"][1].erase("boss_reward");
             // The survey has three acts, so index 2 is the last. Its reward is refused, but its
             // contents are still checked, hence the extra line about gold 9 over 5.
             e["acts"][2]["boss_reward"] = {{"gold", {9, 5}}, {"rarity_weights", Json::object()}};
         },
         {at + "acts[1].boss_reward: an act before the last needs its boss's reward",
          at + "acts[2].boss_reward: the last act's boss ends the Expedition, so it has no reward",
          at + "acts[2].boss_reward.gold: the fewest gold (9) is over the most (5)"}},
        {"between-acts rules",
         [](Json& e) {
             e["between_acts"]["burn_rule"] = "It burns.";
             // This was the one recovery that is not remove_madness, so changing it leaves none
             // that is always available.
             e["between_acts"]["recoveries"][0]["kind"] = "remove_madness";
             e["between_acts"]["recoveries"][1]["id"] = "heal";
         },
         {at + "between_acts.burn_rule: needs {card}, the card that burns",
          at + "between_acts.recoveries: needs one recovery that is always available (not only remove_madness)",
          at + "between_acts.recoveries[1].id: duplicate recovery id \"heal\""}},
        {"one sanity recovery beside Madness removals passes",
         [](Json& e) { e["between_acts"]["recoveries"][0]["kind"] = "sanity"; },
         {}},
        {"a numbers line of 80 characters once filled passes",
         [](Json& e) { e["between_acts"]["numbers_line"] = "{fights}{horrors}{avoids}{gold}" + std::string(68, 'x'); },
         {}},
        {"a numbers line of 81 characters once filled warns",
         [](Json& e) { e["between_acts"]["numbers_line"] = "{fights}{horrors}{avoids}{gold}" + std::string(69, 'x'); },
         {warn + "between_acts.numbers_line: 81 characters, over 80"}},
        {"length warnings in their order, placeholders measured filled or as written",
         [&](Json& e) {
             e["between_acts"]["go_on"] = long_text;
             e["between_acts"]["caption"] = long_text;
             // Measured with {card} filled in: 6 + 73 is only 79 as written, but the warning says
             // 81, so the filled name counts as 8 characters. The choose text below is measured as
             // written, 7 + 74 = 81.
             e["between_acts"]["burn_rule"] = "{card}" + std::string(73, 'x');
             e["between_acts"]["choose"] = "{place}" + std::string(74, 'x');
             // No warning is expected for this text, so it is not held to 80 characters.
             e["between_acts"]["retired"] = long_text;
             e["between_acts"]["recoveries"][1]["rule"] = long_text;
         },
         {warn + "between_acts.caption: 81 characters, over 80", warn + "between_acts.choose: 81 characters, over 80",
          warn + "between_acts.go_on: 81 characters, over 80", warn + "between_acts.burn_rule: 81 characters, over 80",
          warn + "between_acts.recoveries[1].rule: 81 characters, over 80"}},
        {"steady texts of 80 characters with 99 pass",
         [](Json& e) {
             // {amount} is measured as 99, two characters: 2 + 78 = 80 just fits. The caption in
             // the next case has a plus sign more and comes to 81.
             e["steady"]["rule"] = "{amount}" + std::string(78, 'x');
             e["steady"]["caption"] = std::string(78, 'x') + "{amount}";
         },
         {}},
        {"steady texts need their amount and fit with 99",
         [](Json& e) {
             e["steady"]["rule"] = "Restore Sanity.";
             e["steady"]["caption"] = "+{amount}" + std::string(78, 'x');
             std::string title;
             // Makes 160 bytes but 80 characters. No title warning is expected, so a check that
             // counted bytes would fail here.
             for (int i = 0; i < 80; ++i) {
                 title += "\u00e9";  // two bytes, one character
             }
             e["steady"]["title"] = title;
         },
         {at + "steady.rule: needs {amount}, the Sanity restored", warn + "steady.caption: 81 characters, over 80"}},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so one case's changes cannot leak into the next.
        Json expedition = testing::ExpeditionFixture::survey();
        c.change(expedition);
        EXPECT_EQ(lines({expedition}), c.expected) << c.name;
    }
}

TEST_F(ExpeditionValidatorTest, IdsAcrossDocuments) {
    Json first = testing::ExpeditionFixture::survey();
    Json second = first;
    Json nameless = first;
    nameless["id"] = 7;
    // Shows that a document with an unusable id still gets its map checks. Its issues carry no id
    // after the path, and it takes no part in the duplicate check.
    nameless["map"]["kinds"]["fight"]["min"] = 4;
    EXPECT_EQ(lines({first, second, nameless}),
              (std::vector<std::string>{
                  "E data/expeditions/e1.json: survey: id: duplicate id, first defined in data/expeditions/e0.json",
                  "E data/expeditions/e2.json: id: expected string, got 7",
                  "E data/expeditions/e2.json: map.kinds.fight: min 4 is over max 3"}));
}

TEST_F(ExpeditionValidatorTest, RegionsGiveEachLegWhatItsStationsDeal) {
    Json expedition = testing::ExpeditionFixture::survey();
    // Makes four acts against the region's three legs. The copy goes in front because it brings a
    // boss reward along: at the end it would be the last act, which must not have one.
    expedition["acts"].insert(expedition["acts"].begin(), expedition["acts"][0]);
    const std::string at = "E data/expeditions/e0.json: survey: ";
    EXPECT_EQ(
        lines({expedition}, true),
        (std::vector<std::string>{
            at + "acts: mere's region has 3 legs, fewer than the 4 acts",
            at + "region: mere's leg leg_flood: weir has no Whisper card to deal",
            at + "region: mere's leg leg_flood: weir has no Clue card to deal",
            at + "region: mere's leg leg_flood's spring locations have no Horror to fight (one without survive_turns)",
            at + "region: mere's leg leg_flood's spring locations have no Whisper card",
            at + "region: mere's leg leg_low: weir has no Whisper card to deal",
            at + "region: mere's leg leg_low: weir has no Clue card to deal",
            at + "region: mere's leg leg_low has no spring location (the story's first season)"}));
    // Regions are looked at only with both the stories and the locations.
    DataFiles::Documents read = {{files::packaged("data/expeditions/e0.json"), expedition}};
    const ExpeditionValidator validator;
    // The document still has four acts for three legs, so an empty result shows that the region
    // check did not run with just one of the two databases.
    EXPECT_TRUE(validator.validate_documents(read, _tree.data.stories.get(), nullptr, nullptr).empty());
    EXPECT_TRUE(validator.validate_documents(read, nullptr, nullptr, _tree.data.locations.get()).empty());
    // A schema issue under "acts" leaves the act count out of the region check.
    expedition["acts"][0]["act"] = 3;
    auto flagged = lines({expedition}, true);
    // Stops the test here if nothing was reported, since the next line reads the first element.
    ASSERT_FALSE(flagged.empty());
    EXPECT_EQ(flagged[0], at + "acts[0].act: expected string, got 3");
    // Looks just for the act count message, because other region issues may still be listed.
    EXPECT_EQ(std::count_if(flagged.begin(), flagged.end(),
                            [](const std::string& line) { return line.find("legs, fewer") != std::string::npos; }),
              0);
}

TEST_F(ExpeditionValidatorTest, TheInvestigatorMustExist) {
    Json expedition = testing::ExpeditionFixture::survey();
    testing::PackagedRoot real(testing::source_root());
    InvestigatorDatabase investigators;
    // Loading must succeed first, or the "does not match" result below could come from an empty
    // database instead of the unknown id.
    ASSERT_TRUE(
        investigators.load_directory(files::packaged("data/investigators"), nullptr, InvestigatorValidator()).empty());
    DataFiles::Documents read = {{files::packaged("data/expeditions/e0.json"), expedition}};
    EXPECT_EQ(testing::described(ExpeditionValidator().validate_documents(read, nullptr, &investigators, nullptr)),
              std::vector<std::string>{
                  "E data/expeditions/e0.json: survey: investigator: \"doctor\" does not match any investigator"});
    // Changes the document held in read, the one the validator is given, so the same input passes
    // once its investigator exists.
    read[0].second["investigator"] = "tobias_wren";
    EXPECT_TRUE(ExpeditionValidator().validate_documents(read, nullptr, &investigators, nullptr).empty());
}

}  // namespace
}  // namespace quennor
