/*
 * Tests loaders that turn one JSON file into one record: archive, content warning, update,
 * feedback, recording, audio and licences. The tests on the fixture write a document into a
 * temporary packaged tree, call load_from_file and look at both results: the record, which is null
 * when refused, and the issues added to the caller's list. A table covers what the loaders have in
 * common, and later tests take rules of single records, such as sounds, fonts and licence texts.
 * The last two suites check the addresses built from configs and the licences page of the
 * repository itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/data/archive_data.h"
#include "core/data/audio_data.h"
#include "core/data/content_warning_data.h"
#include "core/data/licences_data.h"
#include "core/data/sound_manifest.h"
#include "core/feedback/feedback_config.h"
#include "core/playtest/recording_config.h"
#include "core/update/update_config.h"
#include "tests/support/issue_lines.h"
#include "tests/support/packaged_root.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

namespace fs = std::filesystem;

// A packaged tree in pkg/ of a temporary folder, holding the shipped schemas; the folder above it stands for
// everything outside the packaged tree.
class SingleFileTest : public ::testing::Test {
protected:
    SingleFileTest() : _root(_dir.path() / "pkg") {
        fs::create_directories(_dir.path() / "pkg/data");
        // The schemas are copied so that a test can remove or replace one without touching the
        // shipped files; two tests below do so.
        fs::copy(testing::fixture("../../data/schemas"), _dir.path() / "pkg/data/schemas", fs::copy_options::recursive);
    }

    // _dir.write() takes a path from the temporary folder, so pkg/ is put in front, while the
    // loaders get the packaged form of the same path. To place a file outside the package, a test
    // calls _dir.write() itself.
    std::string write(const std::string& relative, const std::string& text) {
        _dir.write("pkg/" + relative, text);
        return files::packaged(relative);
    }

    // _dir must stay above _root: members are initialised in the order they are declared, and
    // _root is built from the path of _dir. They are destroyed in reverse, so the folder outlasts
    // the packaged root.
    testing::TempDir _dir;
    testing::PackagedRoot _root;
};

// A document that loads without issues; tests change one field to get a refusal. A list of pairs
// that start with a string becomes an object, so kinds has the keys bug and feedback.
Json feedback_document() {
    Json document = {{"relay_url", "https://relay.example/"},
                     {"kinds", {{"bug", "Bug"}, {"feedback", "Idea"}}},
                     {"max_description", 1500}};
    // Each text gets a value made from its own key, such as t_lost_text, so a text returned for
    // the wrong key would show. Going through TEXT_KEYS also means that a key added there is
    // filled in here.
    for (const char* key : FeedbackConfig::TEXT_KEYS) {
        document[key] = std::string("t_") + key;
    }
    return document;
}

Json recording_document() {
    // body holds two plain strings, not pairs, so it becomes an array, while the outer list of
    // pairs becomes an object.
    Json document = {{"body", {"One.", "Two."}}, {"endpoint", "/recording"}, {"max_events", 10}, {"max_locations", 3}};
    for (const char* key : RecordingConfig::TEXT_KEYS) {
        document[key] = std::string("t_") + key;
    }
    return document;
}

TEST_F(SingleFileTest, EachLoaderGivesItsRecordOrItsIssueLines) {
    struct Case {
        // The loop below compares this name with "missing file" and "bad JSON" to treat those rows
        // differently, so renaming either one changes what is tested.
        std::string name;
        std::string file;
        std::string text;
        std::function<bool(const std::string&, Issues&)> load;  // whether a record came back
        std::vector<std::string> lines;
        bool loads;
    };
    // The loaders return different record types; these wrappers reduce each to whether there is a
    // record, so that one table can hold them all.
    auto archive = [](const std::string& p, Issues& i) { return ArchiveData::load_from_file(p, i) != nullptr; };
    auto warning = [](const std::string& p, Issues& i) { return ContentWarningData::load_from_file(p, i) != nullptr; };
    auto update = [](const std::string& p, Issues& i) { return UpdateConfig::load_from_file(p, i) != nullptr; };
    auto feedback = [](const std::string& p, Issues& i) { return FeedbackConfig::load_from_file(p, i) != nullptr; };
    auto recording = [](const std::string& p, Issues& i) { return RecordingConfig::load_from_file(p, i) != nullptr; };
    auto audio = [](const std::string& p, Issues& i) { return AudioData::load_from_file(p, i) != nullptr; };
    Json no_kind = feedback_document();
    no_kind.erase("lost_text");
    Json bad_endpoint = recording_document();
    bad_endpoint["endpoint"] = "recording";
    const Case cases[] = {
        {"archive", "data/archive.json", R"({"accounts": 3})", archive, {}, true},
        {"warning", "data/content_warning.json", R"({"title": "T", "body": "B", "button": "OK"})", warning, {}, true},
        {"array document", "data/content_warning.json", "[]", warning,
         {"error: data/content_warning.json: expected object, got []"}, false},
        {"missing file", "data/elsewhere.json", "", archive, {"error: data/archive.json: file not found"}, false},
        {"bad JSON", "data/archive.json", "{", archive, {}, false},
        {"update", "data/update/update_config.json", R"({"base_url": ""})", update, {}, true},
        {"plain http", "data/update/update_config.json", R"({"base_url": "http://x"})", update,
         {"error: data/update/update_config.json: base_url: \"http://x\" does not match pattern ^(https://.+)?$"},
         false},
        {"feedback", "data/feedback/feedback.json", feedback_document().dump(), feedback, {}, true},
        {"feedback without a text", "data/feedback/feedback.json", no_kind.dump(), feedback,
         {"error: data/feedback/feedback.json: missing required field \"lost_text\""}, false},
        {"recording", "data/playtest/recording.json", recording_document().dump(), recording, {}, true},
        {"audio without a screen", "data/audio.json",
         R"({"start_screen": "amb_a", "journal": "amb_a", "combat": "amb_a"})", audio, {"error: data/audio.json: missing required field \"rest\""}, false},
        {"endpoint without slash", "data/playtest/recording.json", bad_endpoint.dump(), recording,
         {"error: data/playtest/recording.json: endpoint: \"recording\" does not match pattern ^(/.*)?$"}, false},
    };
    for (const auto& c : cases) {
        std::string path = files::packaged(c.name == "missing file" ? "data/archive.json" : c.file);
        if (c.name != "missing file") {
            write(c.file, c.text);
        } else {
            // The first row has already written this file, so it must be removed for the loader to
            // find nothing. This row's own file and text aren't used.
            std::filesystem::remove(_dir.path() / "pkg/data/archive.json");
        }
        // The list starts with an issue from earlier. A loader must add to it and judge only its
        // own file: one that took any issue in the list as a failure would give no record for the
        // clean rows. The earlier issue is taken out again before the lines are compared.
        Issues issues{ValidationIssue::make_warning("", "", "", "earlier")};
        EXPECT_EQ(c.load(path, issues), c.loads) << c.name;
        issues.erase(issues.begin());
        // The rest of this message isn't compared, only its start and that it is the single issue;
        // the empty lines of the row play no part.
        if (c.name == "bad JSON") {
            ASSERT_EQ(issues.size(), 1u);
            EXPECT_TRUE(issues[0].message.starts_with("invalid JSON at line 1"));
        } else {
            EXPECT_EQ(testing::issue_lines(issues), c.lines) << c.name;
        }
    }
}

TEST_F(SingleFileTest, AMissingSchemaLeavesTheFileUnvalidatedAndGivesNoRecord) {
    fs::remove(_dir.path() / "pkg/data/schemas/archive.schema.json");
    // The value has the wrong type on purpose. Only the absent schema is reported and nothing is
    // said about accounts, which shows that the document wasn't checked by other means.
    std::string path = write("data/archive.json", R"({"accounts": "many"})");
    Issues issues;
    EXPECT_EQ(ArchiveData::load_from_file(path, issues), nullptr);
    EXPECT_EQ(testing::issue_lines(issues),
              std::vector<std::string>{"error: data/schemas/archive.schema.json: file not found"});
}

TEST_F(SingleFileTest, ANonObjectThatTheSchemaAcceptsGivesNoRecordAndNoIssue) {
    // With the shipped schema an array is refused with an issue, as a row of the table shows. This
    // schema lets it through, so the loader itself has to turn down a document that isn't an
    // object, and it does that without a word.
    write("data/schemas/content_warning.schema.json", R"({"type": "array"})");
    std::string path = write("data/content_warning.json", "[]");
    Issues issues;
    EXPECT_EQ(ContentWarningData::load_from_file(path, issues), nullptr);
    EXPECT_TRUE(issues.empty());
}

TEST_F(SingleFileTest, ArchiveAccountsMustCoverTheStories) {
    Issues issues;
    // The record is loaded from data/other.json, yet the issue below names data/archive.json:
    // check_stories() reports under the usual path, not the one that was loaded. As many accounts
    // as stories is enough, so 3 passes and 4 doesn't.
    auto archive = ArchiveData::load_from_file(write("data/other.json", R"({"accounts": 3})"), issues);
    ASSERT_TRUE(archive);
    EXPECT_TRUE(archive->check_stories(3).empty());
    EXPECT_EQ(testing::issue_lines(archive->check_stories(4)),
              std::vector<std::string>{
                  "error: data/archive.json: archive: accounts: 3 accounts is fewer accounts than the game has stories (4)"});
}

TEST_F(SingleFileTest, AudioChecksItsSoundsOnlyWhenGivenAManifest) {
    write("assets/manifest.json", R"({"assets": {}, "sounds": {
        "amb_start": {"file": "amb_start.ogg", "bus": "ambience", "loop": true},
        "amb_fight": {"file": "amb_fight.ogg", "bus": "ambience", "loop": true}}})");
    // Of the two sounds in the manifest only amb_start gets a file, an empty one, so amb_fight is
    // known but its file is missing.
    write("assets/audio_local/ship/amb_start.ogg", "");
    SoundManifest sounds;
    const std::string missing_file =
        R"({"start_screen": "amb_start", "journal": "amb_start", "combat": "amb_fight", "rest": "amb_start"})";
    const std::string unknown =
        R"({"start_screen": "amb_start", "journal": "amb_start", "combat": "amb_start", "rest": "amb_nowhere"})";

    Issues issues;
    // A known sound without its file is only a warning, and the record is still returned with the
    // sound's id in it.
    auto audio = AudioData::load_from_file(write("data/audio.json", missing_file), issues, &sounds, true);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->combat(), "amb_fight");
    EXPECT_EQ(audio->rest(), "amb_start");
    EXPECT_EQ(testing::issue_lines(issues),
              std::vector<std::string>{
                  "warning: data/audio.json: combat: \"amb_fight\": missing assets/audio_local/ship/amb_fight.ogg"});

    issues.clear();
    // An id that isn't in the manifest is an error, and there is no record.
    EXPECT_EQ(AudioData::load_from_file(write("data/audio.json", unknown), issues, &sounds), nullptr);
    EXPECT_EQ(testing::issue_lines(issues),
              std::vector<std::string>{
                  "error: data/audio.json: rest: \"amb_nowhere\" is not a sound in assets/manifest.json"});

    issues.clear();
    // Reads the file just written, still with amb_nowhere in it. Without a manifest the ids aren't
    // looked up, so the same text now gives a record and no issue.
    EXPECT_TRUE(AudioData::load_from_file(files::packaged("data/audio.json"), issues));
    EXPECT_TRUE(issues.empty());
}

TEST_F(SingleFileTest, TheFontCheckListsEveryUnlicensedAndUnlistedFamilyWithoutLeavingThePackage) {
    fs::create_directories(_dir.path() / "pkg/assets");
    fs::copy(testing::fixture("single_files/fonts/assets"), _dir.path() / "pkg/assets", fs::copy_options::recursive);
    // Lies beside pkg/, where the folder ../secret of the Climber entry leads. The file does
    // exist, so an empty licence text for that entry further down means that the path was refused,
    // not that nothing was there.
    _dir.write("secret/OFL.txt", "outside");
    Json document = Json::parse(R"({"title": "Licences", "intro": "", "engine": {"name": "E", "licence": "L"},
        "credits": [], "components": [], "licence_texts": {"MIT": "data/licences/mit.txt"}, "fonts": [
        {"name": "Good", "licence": "OFL-1.1", "folder": "assets/fonts/good"},
        {"name": "No licence", "licence": "OFL-1.1", "folder": "assets/fonts/nolicence"},
        {"name": "Trailing", "licence": "OFL-1.1", "folder": "assets/fonts/trailing/"},
        {"name": "Climber", "licence": "OFL-1.1", "folder": "../secret"},
        {"name": "Odd file", "licence": "OFL-1.1", "folder": "assets/fonts/good", "licence_file": "..."}]})");
    Issues issues;
    EXPECT_EQ(LicencesData::load_from_file(write("data/licences.json", document.dump()), issues), nullptr);
    EXPECT_EQ(testing::issue_lines(issues),
              testing::expected_lines(testing::fixture("single_files/fonts/expected.txt")));

    // The licence text is read from the entry alone, so it can be asked for even though the load
    // above gave no record. Index 0 is Good and index 3 is Climber.
    LicenceEntryData good = LicenceEntryData::from_dict(document["fonts"][0]);
    EXPECT_EQ(LicencesData::font_licence_text(good), "Copyright Good\nSIL Open Font License");
    EXPECT_EQ(LicencesData::font_licence_text(LicenceEntryData::from_dict(document["fonts"][3])), "");

    // With the whole folder gone, both directions of the check have something to report: the
    // listed font has no licence file, and the folder can't be opened to look for fonts that
    // aren't listed. The first issue doesn't stop the second.
    fs::remove_all(_dir.path() / "pkg/assets/fonts");
    issues.clear();
    document["fonts"] = Json::parse(R"([{"name": "Gone", "licence": "OFL-1.1", "folder": "assets/fonts/good"}])");
    EXPECT_EQ(LicencesData::load_from_file(write("data/licences.json", document.dump()), issues), nullptr);
    EXPECT_EQ(testing::issue_lines(issues),
              (std::vector<std::string>{"error: data/licences.json: fonts[0].folder: assets/fonts/good has no OFL.txt",
                                        "error: data/licences.json: fonts: cannot open pkg://assets/fonts"}));
}

TEST_F(SingleFileTest, TheComponentTextListsHoldersThenEachNamedLicenceOnce) {
    write("assets/fonts/good/OFL.txt", "OFL");
    write("assets/fonts/good/g.ttf", "");
    // The blank line and spaces around this text are there to be trimmed: the page below shows MIT
    // text directly under its heading.
    write("data/licences/mit.txt", "\n  MIT text\n");
    write("data/licences/zlib.txt", "Zlib text");
    // The raw string needs the ~ delimiter because the licence expression ends in a bracket
    // followed by a quote, which would close a plain raw string in the middle of the document.
    Json document = Json::parse(R"~({"title": "Licences", "intro": "", "engine": {"name": "E", "licence": "L"},
        "credits": [], "fonts": [{"name": "Good", "licence": "OFL-1.1", "folder": "assets/fonts/good"}],
        "components": [{"name": "Lib", "parts": [
            {"holders": ["A", "B"], "licence": "MIT or (Apache-2.0 and Zlib)"},
            {"holders": [], "licence": "MIT"}]}],
        "licence_texts": {"Zlib": "data/licences/zlib.txt", "MIT": "data/licences/mit.txt",
                          "Apache-2.0": "data/licences/missing.txt"}})~");
    Issues issues;
    auto licences = LicencesData::load_from_file(write("data/licences.json", document.dump()), issues);
    ASSERT_TRUE(licences) << testing::issue_lines(issues).size();
    EXPECT_EQ(LicencesData::licence_names("MIT or (Apache-2.0 and Zlib)"),
              (std::vector<std::string>{"MIT", "Apache-2.0", "Zlib"}));
    // Both parts of Lib name MIT, but its text comes once. The second part has no holders and adds
    // only its licence line. Apache-2.0 is named too, but the file given for it doesn't exist, so
    // it is left out of the texts while the record still loads.
    EXPECT_EQ(licences->engine_third_party_text(),
              "Lib\n  © A\n  © B\n  MIT or (Apache-2.0 and Zlib)\n  MIT\n\nMIT\nMIT text\n\nZlib\nZlib text");
    // The engine's licence L has no entry in licence_texts, which gives an empty text.
    EXPECT_EQ(licences->engine_licence_text(), "");
    // The entry names no licence_file, so this is the default.
    EXPECT_EQ(licences->fonts().at(0).licence_file(), "OFL.txt");
}

TEST(ConfigAddressTest, AddressesDropOneTrailingSlashAndStayEmptyWithoutABase) {
    testing::TempDir dir;
    fs::create_directories(dir.path() / "data");
    fs::copy(testing::fixture("../../data/schemas"), dir.path() / "data/schemas", fs::copy_options::recursive);
    testing::PackagedRoot root(dir.path());
    // Writes the same file again for each base and returns the record, which the checks below use
    // without a test for null. That holds for the bases given here: the schema accepts an empty
    // base as well as a secure address.
    auto update_with = [&](const std::string& base) {
        dir.write("data/u.json", Json{{"base_url", base}}.dump());
        Issues issues;
        return UpdateConfig::load_from_file(files::packaged("data/u.json"), issues);
    };
    // With the trailing slash dropped, the path is joined by a single slash. An empty channel or
    // an empty base gives an empty address instead of half of one.
    EXPECT_EQ(update_with("https://up.example/")->manifest_url("playtest"),
              "https://up.example/update/playtest/manifest.json");
    EXPECT_EQ(update_with("https://up.example")->manifest_url(""), "");
    EXPECT_EQ(update_with("")->manifest_url("release"), "");

    Json document = feedback_document();
    dir.write("data/f.json", document.dump());
    Issues issues;
    auto feedback = FeedbackConfig::load_from_file(files::packaged("data/f.json"), issues);
    ASSERT_TRUE(feedback);
    EXPECT_EQ(feedback->report_url(), "https://relay.example/report");
    EXPECT_EQ(feedback->text("lost_text"), "t_lost_text");
    EXPECT_EQ(feedback->max_description(), 1500);
    EXPECT_EQ(feedback->kinds().size(), 2u);
}

}  // namespace
}  // namespace quennor

namespace quennor {
namespace {

// The shipped licences page must load cleanly and carry the full text of every licence its libraries name.
TEST(ShippedLicencesTest, LoadCleanlyWithATextForEveryNamedLicence) {
    // The package here is the repository itself, so the page, the licence texts and the fonts are
    // the real ones. A library or font added without its text makes this test fail.
    testing::PackagedRoot root(testing::fixture("../.."));
    Issues issues;
    auto licences = LicencesData::load_from_file(files::packaged(LicencesData::PATH), issues);
    ASSERT_TRUE(licences);
    // The message is built only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(issues.empty()) << testing::issue_lines(issues).front();
    const std::string text = licences->engine_third_party_text();
    for (const auto& component : licences->components()) {
        for (const auto& part : component.parts) {
            for (const auto& name : LicencesData::licence_names(part.licence)) {
                // The name must stand alone on a line after an empty one, which is how a licence
                // text is headed. Its mention in a component's own licence line is indented and
                // doesn't count, so a licence that is named but has no text is caught.
                EXPECT_NE(text.find("\n\n" + name + "\n"), std::string::npos) << name;
            }
        }
    }
    for (const auto& font : licences->fonts()) {
        EXPECT_FALSE(LicencesData::font_licence_text(font).empty()) << font.name();
    }
}

}  // namespace
}  // namespace quennor
