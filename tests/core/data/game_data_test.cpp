/*
 * Loads the whole game content through GameData::load_all, first as packaged and then from content
 * trees with one or more files changed. The databases depend on each other, so an error in an
 * early step closes the lookups of later ones; the tests look for the error itself and for the
 * absence of the false reports that would follow from it. A tree is edited first, then a
 * PackagedRoot points loading at it for as long as that object lives. Other tests cover the issue
 * lines, the summary and the count of files.
 */
#include "core/data/game_data.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/achievements/achievement_database.h"
#include "core/data/card_database.h"
#include "core/data/data_files.h"
#include "core/data/enemy_database.h"
#include "core/data/location_database.h"
#include "core/data/lore_database.h"
#include "core/data/madness_investigation_database.h"
#include "core/data/sound_manifest.h"
#include "core/data/story_database.h"
#include "core/tips/tip_database.h"
#include "platform/files.h"
#include "tests/support/content_tree.h"
#include "tests/support/packaged_root.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

// Used as the message of failed expectations, so that a failure shows all the issues and not just
// a false condition.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line + "\n";
    }
    return text;
}

bool has_line(const GameData& data, const std::string& line) {
    // The lines are held in a local so that begin and end belong to the same vector.
    auto lines = data.issue_lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// For issues whose ending is not pinned, such as syntax errors, where the file and the start of
// the message are enough.
bool has_line_starting(const GameData& data, const std::string& start) {
    for (const auto& line : data.issue_lines()) {
        if (line.starts_with(start)) {
            return true;
        }
    }
    return false;
}

TEST(GameDataTest, PackagedContentLoadsWithoutAnyIssue) {
    auto data = GameData::load_all();
    EXPECT_TRUE(data->issues.empty()) << joined(data->issue_lines());
    EXPECT_EQ(data->summary(), "Data: 0 error(s), 0 warning(s) in " + std::to_string(data->file_count) + " file(s).");
    // Most of these are lower bounds, so content can be added without touching the test. The story
    // count is exact and changes with a second story.
    EXPECT_GT(data->cards->size(), 40u);
    EXPECT_GE(data->enemies->size(), 12u);
    EXPECT_EQ(data->stories->size(), 1u);
    EXPECT_GT(data->achievements->size(), 14);
    EXPECT_GE(data->tips->size(), 13);
    ASSERT_TRUE(data->balance && data->archive && data->audio && data->licences && data->content_warning);
    ASSERT_TRUE(data->feedback && data->recording && data->update_config);
    // Illusions are defined in the madness file but must be found among the location cards too.
    for (const auto& illusion : data->madness->illusions()) {
        EXPECT_TRUE(data->locations->get_card(illusion->id)) << illusion->id;
    }
}

// The work limit blames the schema, once, not each file it checks.
TEST(GameDataTest, APackagedSchemaThatRepeatsItsWorkPerLevelIsBlamedOnce) {
    testing::ContentTree tree;
    // Twenty-two levels, each naming the next definition twice: four million checks for every value.
    Json defs = Json::object();
    // The loop defines d0 to d21, and d21 points to the plain string type added after it. Each
    // level doubles the work, so one value costs 2 to the power of 22, or 4,194,304, checks at the
    // bottom level.
    for (int i = 0; i < 22; ++i) {
        std::string next = "#/$defs/d" + std::to_string(i + 1);
        defs["d" + std::to_string(i)] = {{"allOf", {{{"$ref", next}}, {{"$ref", next}}}}};
    }
    defs["d22"] = {{"type", "string"}};
    tree.write("data/schemas/lore.schema.json",
               Json({{"$id", "lore.schema.json"}, {"$defs", defs}, {"$ref", "#/$defs/d0"}}).dump(2));
    // This must follow the write and stay alive through load_all, because loading reads from the
    // tree only while it exists.
    testing::PackagedRoot packaged(tree.root());
    auto data = GameData::load_all();
    std::vector<std::string> stopped;
    for (const auto& line : data->issue_lines()) {
        if (line.find("validation stopped after ") != std::string::npos) {
            stopped.push_back(line);
        }
    }
    // Exactly one line is expected, filed under the schema, however many lore files would have
    // been checked against it.
    ASSERT_EQ(stopped.size(), 1u) << joined(data->issue_lines());
    EXPECT_TRUE(stopped[0].starts_with("ERROR   data/schemas/lore.schema.json: ")) << stopped[0];
    EXPECT_NE(stopped[0].find(" at #/$defs/d"), std::string::npos) << stopped[0];
    EXPECT_TRUE(data->has_errors());
    // Lore that could not be checked is not offered.
    EXPECT_EQ(data->lore->size(), 0u);
}

TEST(GameDataTest, ALoadParsesEachFileOnce) {
    // The validators each build their own manifests and schemas; they share one parse of every file.
    DataFiles::ReadCache cache;
    auto data = GameData::load_all();
    ASSERT_FALSE(data->has_errors());
    auto paths = cache.paths();
    // Without this, a cache that was never used would pass the next check with 0 parses and 0
    // paths. The sound manifest is a file that loading is known to need.
    EXPECT_NE(std::find(paths.begin(), paths.end(), files::packaged(SoundManifest::PATH)), paths.end());
    // Paths are listed once each, so a file parsed a second time would push the parse count above
    // their number.
    EXPECT_EQ(cache.parses(), paths.size());
}

TEST(GameDataTest, IssueLinesListErrorsFirstAndTheSummaryCountsThem) {
    GameData data;
    data.issues = {ValidationIssue::make_warning("pkg://data/a.json", "", "", "first warning"),
                   ValidationIssue::make_error("pkg://data/b.json", "card", "cost", "an error"),
                   ValidationIssue::make_warning("", "", "", "second warning")};
    // The count is a plain field and is not worked out from the issues, which name only two files.
    data.file_count = 7;
    EXPECT_EQ(data.issue_lines(), (std::vector<std::string>{"ERROR   data/b.json: card: cost: an error",
                                                            "WARNING data/a.json: first warning",
                                                            "WARNING second warning"}));
    EXPECT_EQ(data.summary(), "Data: 1 error(s), 2 warning(s) in 7 file(s).");
    EXPECT_TRUE(data.has_errors());
    GameData clean;
    EXPECT_TRUE(clean.issue_lines().empty());
    EXPECT_EQ(clean.summary(), "Data: 0 error(s), 0 warning(s) in 0 file(s).");
    // A GameData that has loaded nothing still holds empty databases, so callers can ask them
    // without a null check.
    EXPECT_TRUE(clean.cards && clean.stories && clean.achievements && clean.tips && clean.expeditions);
}

TEST(GameDataTest, ACardErrorEmptiesTheCardsAndClosesEveryLaterGate) {
    testing::ContentTree tree;
    Json cards = Json::parse(tree.read("data/cards/neutral.json"));
    // One unknown field in one card is enough to empty the whole card database, the other files'
    // cards included.
    cards["cards"][0]["not_a_field"] = 1;
    tree.write("data/cards/neutral.json", cards.dump(2));
    // This is valid JSON that breaks the schema, so it tests that schema checks still run after
    // the card error.
    tree.write("data/enemies/zz_broken.json", R"({"id": 5})");
    testing::PackagedRoot packaged(tree.root());
    auto data = GameData::load_all();
    EXPECT_EQ(data->cards->size(), 0u);
    EXPECT_TRUE(has_line_starting(*data, "ERROR   data/cards/neutral.json: "));
    // Later files are still read and schema-checked; their own schema problems still show.
    EXPECT_TRUE(has_line_starting(*data, "ERROR   data/enemies/zz_broken.json: "));
    // The balance and the stories do not go down with the cards.
    EXPECT_TRUE(data->balance);
    EXPECT_GT(data->stories->size(), 0u);
    // Without card databases nothing reports an unknown card anywhere.
    for (const auto& line : data->issue_lines()) {
        // With the cards emptied, a lookup would fail for each card named in the content and bury
        // the real error under false ones.
        EXPECT_EQ(line.find("does not match any card"), std::string::npos) << line;
    }
}

TEST(GameDataTest, MadnessIllusionsJoinTheLocationIndexOnlyFromACleanFile) {
    testing::ContentTree tree;
    Json madness = Json::parse(tree.read("data/madness/madness_investigation.json"));
    // The id is read from the content, so renaming the illusion does not break the test.
    std::string illusion = madness["effects"][0]["illusion"]["id"].get<std::string>();
    {
        // The unchanged tree is loaded first to prove that the illusion is normally found. The
        // inner block ends this PackagedRoot before the file is edited and a new one is made.
        testing::PackagedRoot packaged(tree.root());
        EXPECT_TRUE(GameData::load_all()->locations->get_card(illusion));
    }
    madness["effects"][0]["unexpected"] = true;
    tree.write("data/madness/madness_investigation.json", madness.dump(2));
    testing::PackagedRoot packaged(tree.root());
    auto data = GameData::load_all();
    EXPECT_TRUE(data->has_errors());
    EXPECT_FALSE(data->locations->get_card(illusion));
    // The location cards themselves stay; only the illusions are held back.
    EXPECT_GT(data->locations->get_all().size(), 0u);
}

TEST(GameDataTest, ACleanMadnessFileAddsItsIllusionsEvenAfterAnEarlierError) {
    testing::ContentTree tree;
    tree.write("data/enemies/zz_broken.json", R"({"id": 5})");
    testing::PackagedRoot packaged(tree.root());
    auto data = GameData::load_all();
    EXPECT_TRUE(has_line_starting(*data, "ERROR   data/enemies/zz_broken.json: "));
    EXPECT_FALSE(has_line_starting(*data, "ERROR   data/madness/")) << joined(data->issue_lines());
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(data->madness->illusions().empty());
    for (const auto& illusion : data->madness->illusions()) {
        // The index must hold the same object as the madness database, not just a card with the
        // same id.
        EXPECT_EQ(data->locations->get_card(illusion->id), illusion) << illusion->id;
    }
}

TEST(GameDataTest, AnErrorInTheCutscenesWithholdsTheStoryDatabasesButNotTheLore) {
    testing::ContentTree tree;
    tree.write("data/cutscenes/zz_broken.json", "[");
    testing::PackagedRoot packaged(tree.root());
    auto data = GameData::load_all();
    EXPECT_TRUE(has_line_starting(*data, "ERROR   data/cutscenes/zz_broken.json: invalid JSON at line 1: "));
    // Lore does not wait for the cutscenes, so it is filled although a cutscene file is broken.
    EXPECT_GT(data->lore->size(), 0u);
    // With no cutscene database the story's triggers are not looked up, so the cutscenes that the broken
    // folder no longer provides are not reported either.
    for (const auto& line : data->issue_lines()) {
        EXPECT_EQ(line.find("does not match any cutscene"), std::string::npos) << line;
    }
}

TEST(GameDataTest, LoreNamedOnlyByAnAchievementIsGiven) {
    testing::ContentTree tree;
    Json lore = Json::parse(tree.read("data/lore/quennor_mere.json"));
    // A copy of a good entry under a new id is valid in itself, so what is reported against it
    // comes from nothing giving it.
    Json entry = lore["entries"][0];
    entry["id"] = "ledger_of_the_keeper";
    lore["entries"].push_back(entry);
    tree.write("data/lore/quennor_mere.json", lore.dump(2));
    {
        // The first load shows that the error is there without the achievement, which gives the
        // later absence its meaning.
        testing::PackagedRoot packaged(tree.root());
        auto data = GameData::load_all();
        EXPECT_TRUE(has_line_starting(*data, "ERROR   data/lore/quennor_mere.json: ledger_of_the_keeper: "))
            << joined(data->issue_lines());
    }
    // The new file adds an achievement whose unlocks name the entry, and that alone counts as a
    // way to get it.
    tree.write("data/achievements/keeper.json", R"({"achievements": [{"id": "keeper", "unlocks": {"lore": ["ledger_of_the_keeper"]}}]})");
    testing::PackagedRoot packaged(tree.root());
    auto data = GameData::load_all();
    EXPECT_FALSE(has_line_starting(*data, "ERROR   data/lore/quennor_mere.json: ledger_of_the_keeper: "))
        << joined(data->issue_lines());
}

TEST(GameDataTest, EmptyFoldersMissingFilesAndTheFileCount) {
    testing::ContentTree tree;
    // The folder is put back empty, so the test covers a folder that exists without files.
    std::filesystem::remove_all(tree.root() / "data/enemies");
    std::filesystem::create_directories(tree.root() / "data/enemies");
    tree.remove("data/audio.json");
    tree.write("data/licences.json", "{ not json");
    int before = 0;
    int enemy_files = 0;
    // The enemy files are counted in the source folder, because the tree's own copy has just been
    // emptied.
    for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(testing::source_root()) / "data/enemies")) {
        enemy_files += file.path().extension() == ".json" ? 1 : 0;
    }
    {
        testing::ContentTree clean;
        testing::PackagedRoot packaged(clean.root());
        before = GameData::load_all()->file_count;
    }
    testing::PackagedRoot packaged(tree.root());
    auto data = GameData::load_all();
    EXPECT_TRUE(has_line(*data, "ERROR   data/enemies: no JSON files found")) << joined(data->issue_lines());
    EXPECT_TRUE(has_line(*data, "ERROR   data/audio.json: file not found"));
    EXPECT_TRUE(has_line_starting(*data, "ERROR   data/licences.json: invalid JSON at line 1: "));
    EXPECT_FALSE(data->audio);
    EXPECT_FALSE(data->licences);
    // The enemy files and audio.json are gone; the broken licences file still counts.
    EXPECT_EQ(data->file_count, before - enemy_files - 1);
}

TEST(GameDataTest, FinalChecksFindUnknownStoriesAndAchievementCardsOutsideTheExpedition) {
    testing::ContentTree tree;
    testing::PackagedRoot packaged(tree.root());
    auto clean = GameData::load_all();
    ASSERT_FALSE(clean->has_errors()) << joined(clean->issue_lines());

    // The copy gets its own stories pointer, so replacing it leaves the clean data whole for the
    // last check.
    auto changed = std::make_shared<GameData>(*clean);
    auto stories = std::make_shared<StoryDatabase>();
    changed->stories = stories;  // no stories at all: every deck's story id is unknown
    auto found = GameData::check_story_ids(*changed->locations, *changed->stories);
    // There is one issue for each location, in the order of get_all, which is why the first issue
    // can be compared with the first location.
    ASSERT_EQ(found.size(), changed->locations->get_all().size());
    EXPECT_EQ(found[0].path, "story_id");
    EXPECT_EQ(found[0].card, changed->locations->get_all()[0]->id);
    EXPECT_EQ(found[0].message, "\"" + changed->locations->get_all()[0]->story_id + "\" does not match any story");
    EXPECT_TRUE(GameData::check_achievement_cards(*clean).empty());
}

TEST(GameDataTest, AnAchievementCardInAStartingDeckIsRefused) {
    // The packaged achievement card, unlocked by its achievement and so clean until a starting deck names it.
    testing::ContentTree tree;
    std::string investigator_file;
    // The order of a directory iterator is not specified, so this may be any investigator. The
    // expected line therefore takes the id from the file that was picked.
    for (const auto& file : std::filesystem::directory_iterator(tree.root() / "data/investigators")) {
        investigator_file = "data/investigators/" + file.path().filename().string();
        break;
    }
    Json investigator = Json::parse(tree.read(investigator_file));
    investigator["starting_deck"].push_back({{"card_id", "n_keepers_lamp"}, {"copies", 1}});
    tree.write(investigator_file, investigator.dump(2));
    testing::PackagedRoot packaged(tree.root());
    auto data = GameData::load_all();
    // The whole list is compared: the card itself is known, so there is no lookup error beside
    // this one. The line starts with the investigator's id, as this final check names no file.
    EXPECT_EQ(data->issue_lines(),
              std::vector<std::string>{"ERROR   " + investigator["id"].get<std::string>() +
                                       ": starting_deck: \"n_keepers_lamp\" is an achievement card, for Expedition only"});
}

TEST(GameDataTest, AnEarlierErrorClosesTheLaterGatesAndTheFinalChecks) {
    struct Case {
        const char* name;
        const char* broken;  // written as a syntax error
        const char* absent;  // what a step would report if it ran despite the error
    };
    for (const Case& c : {
             Case{"a broken enemy file keeps the locations from looking their enemies up",
                  "data/enemies/eel_mother.json", "\"eel_mother\" does not match any enemy"},
             Case{"a broken location file keeps the lore from looking for the Clue cards that give it",
                  "data/locations/eel_weir.json", "nothing gives it"},
             Case{"a broken story file keeps the final checks from looking the decks' stories up",
                  "data/stories/quennor_mere.json", "does not match any story"},
         }) {
        // Each case gets a fresh tree, so the file broken for one does not carry over into the
        // next.
        testing::ContentTree tree;
        tree.write(c.broken, "[");
        testing::PackagedRoot packaged(tree.root());
        auto data = GameData::load_all();
        // The expected error has to be present, or the missing follow-up lines below could simply
        // mean that the file was never read.
        EXPECT_TRUE(has_line_starting(*data, std::string("ERROR   ") + c.broken + ": invalid JSON at line 1: "))
            << c.name;
        for (const auto& line : data->issue_lines()) {
            EXPECT_EQ(line.find(c.absent), std::string::npos) << c.name << ": " << line;
        }
    }
}

TEST(GameDataTest, ACleanMadnessFileGivesItsIllusionsWhateverWentWrongBefore) {
    testing::ContentTree tree;
    Json madness = Json::parse(tree.read("data/madness/madness_investigation.json"));
    std::string illusion = madness["effects"][0]["illusion"]["id"].get<std::string>();
    tree.write("data/enemies/zz_broken.json", R"({"id": 5})");
    testing::PackagedRoot packaged(tree.root());
    auto data = GameData::load_all();
    EXPECT_TRUE(has_line_starting(*data, "ERROR   data/enemies/zz_broken.json: "));
    // The lookup uses the id taken from the file, so it does not rely on the madness database
    // having been filled.
    EXPECT_TRUE(data->locations->get_card(illusion));
}

TEST(GameDataTest, TheFileCountTakesInEveryContentFolder) {
    // The list is kept by hand, so a new content folder is covered only once it is added here.
    const char* folders[] = {"data/cards",   "data/locations",  "data/investigators", "data/stories",
                             "data/enemies", "data/cutscenes",  "data/lore",          "data/achievements",
                             "data/tips",    "data/expeditions"};
    int before = 0;
    {
        testing::ContentTree clean;
        testing::PackagedRoot packaged(clean.root());
        before = GameData::load_all()->file_count;
    }
    // One more file in each folder, even one that does not read, is one more file counted.
    for (const char* folder : folders) {
        testing::ContentTree tree;
        // The lone bracket is a syntax error, and the load then reports an error, but the file is
        // still counted.
        tree.write(std::string(folder) + "/zz_extra.json", "[");
        testing::PackagedRoot packaged(tree.root());
        // The tree is new in each round, so the extra files do not add up and the difference stays
        // at one.
        EXPECT_EQ(GameData::load_all()->file_count, before + 1) << folder;
    }
}

}  // namespace
}  // namespace quennor
