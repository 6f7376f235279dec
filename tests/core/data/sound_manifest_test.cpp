/*
 * Builds a SoundManifest over small packaged trees and checks two things: the issues it reports
 * while loading, and the answers it gives afterwards. A PackagedRoot is set up before the manifest
 * is constructed, because both the manifest and the sound files are looked up under that root.
 * Load issues arrive through the optional Issues pointer, and testing::issue_lines turns them into
 * text that can be compared whole. An entry that breaks a rule is dropped at load, so later
 * lookups and check() treat its id as unknown. ArtManifest reads the same JSON file, so one test
 * runs both over it.
 */
#include "core/data/sound_manifest.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/data/art_manifest.h"
#include "tests/support/issue_lines.h"
#include "tests/support/packaged_root.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

// The expected lines live beside the fixture in expected.txt, so a change to the fixture's
// manifest usually needs a change there too.
TEST(SoundManifestTest, EachEntryRuleReportsItsLineAndDropsTheEntry) {
    testing::PackagedRoot root(testing::fixture("sounds"));
    Issues issues;
    SoundManifest sounds(files::packaged(SoundManifest::PATH), &issues);
    EXPECT_EQ(testing::issue_lines(issues), testing::expected_lines(testing::fixture("sounds/expected.txt")));
    EXPECT_TRUE(sounds.has_sound("amb_wind"));
    EXPECT_TRUE(sounds.has_sound("sting_takes"));
    // A dropped entry is gone completely: it is not kept with defaults in place of its bad field.
    for (const char* dropped : {"Wind", "sfx_both", "sfx_noloop", "sfx_bus", "sfx_placeholder", "sfx_takes_bad"}) {
        EXPECT_FALSE(sounds.has_sound(dropped)) << dropped;
    }
    EXPECT_EQ(sounds.bus("amb_wind"), "ambience");
    EXPECT_TRUE(sounds.is_loop("amb_wind"));
    EXPECT_EQ(sounds.file_paths("amb_wind"), std::vector<std::string>{"pkg://assets/audio_local/ship/amb_wind.ogg"});
    // A dropped id gives an empty list, the same as an id with no files.
    EXPECT_TRUE(sounds.file_paths("Wind").empty());
}

TEST(SoundManifestTest, CheckGivesNothingAnErrorOrAWarningNamingEveryMissingTake) {
    testing::PackagedRoot root(testing::fixture("sounds"));
    // Built without arguments, the manifest still reads the packaged file, as the lookups below
    // show.
    SoundManifest sounds;
    // Turns the optional issue into text, with an empty string standing for "nothing to report".
    auto line = [&](const Json& id) {
        auto issue = sounds.check(id, files::packaged("data/audio.json"), "", "combat");
        return issue ? testing::issue_lines({*issue})[0] : std::string();
    };
    // A number or a null is passed over without an issue, so a value of the wrong type is left for
    // other checks to report.
    EXPECT_EQ(line(Json(4)), "");
    EXPECT_EQ(line(Json()), "");
    EXPECT_EQ(line("amb_wind"), "");
    // An id the manifest does not hold is an error, while a known id whose files are absent is
    // just a warning.
    EXPECT_EQ(line("sfx_both"), "error: data/audio.json: combat: \"sfx_both\" is not a sound in assets/manifest.json");
    // Both absent takes are joined into one issue, in place of one issue per file.
    EXPECT_EQ(line("sting_takes"),
              "warning: data/audio.json: combat: \"sting_takes\": missing assets/audio_local/ship/sting_a.ogg, "
              "assets/audio_local/ship/sting_b.ogg");
}

TEST(SoundManifestTest, TheManifestsShapeDecidesWhatIsRead) {
    struct Case {
        const char* text;
        std::vector<std::string> sound_lines;
        std::vector<std::string> art_lines;
        bool knows_card_a;
    };
    // A missing "sounds" is accepted, but one that is not an object is an error. The "assets"
    // object is required, and its absence is reported by ArtManifest alone, even when the root is
    // an array, so one broken file does not give the same error twice.
    const Case cases[] = {
        {R"({"assets": {"card_a": {"path": "a.png"}}})", {}, {}, true},
        {R"({"assets": {}, "sounds": []})", {"error: assets/manifest.json: sounds: expected an object"}, {}, false},
        {R"({"sounds": {}})", {}, {"error: assets/manifest.json: expected an object with an \"assets\" object"}, false},
        {R"([1])", {}, {"error: assets/manifest.json: expected an object with an \"assets\" object"}, false},
    };
    for (const auto& c : cases) {
        testing::TempDir dir;
        dir.write("assets/manifest.json", c.text);
        testing::PackagedRoot root(dir.path());
        Issues sound_issues;
        Issues art_issues;
        SoundManifest sounds(files::packaged(SoundManifest::PATH), &sound_issues);
        ArtManifest art(files::packaged(ArtManifest::PATH), &art_issues);
        EXPECT_EQ(testing::issue_lines(sound_issues), c.sound_lines) << c.text;
        EXPECT_EQ(testing::issue_lines(art_issues), c.art_lines) << c.text;
        // check() returns an issue for an unknown id, so an empty result means the id is known.
        // The directory holds no a.png, so a known id passes here without its image.
        EXPECT_EQ(!art.check(Json("card_a"), "f", "", "art_id").has_value(), c.knows_card_a) << c.text;
        EXPECT_EQ(art.image_path("card_a"), c.knows_card_a ? "a.png" : "") << c.text;
    }
}

// Loading does not throw on an absent file: it leaves one error and an object that can still be
// queried.
TEST(SoundManifestTest, AMissingManifestGivesItsErrorAndNoSounds) {
    testing::TempDir dir;
    testing::PackagedRoot root(dir.path());
    Issues issues;
    SoundManifest sounds(files::packaged(SoundManifest::PATH), &issues);
    EXPECT_EQ(testing::issue_lines(issues), std::vector<std::string>{"error: assets/manifest.json: file not found"});
    EXPECT_FALSE(sounds.has_sound("sfx_a"));
}

TEST(SoundManifestTest, ASoundDirectoryNamedByTheManifestHoldsTheSoundFiles) {
    struct Case {
        const char* directory;  // the "sound_directory" value as JSON
        const char* folder;     // where the sound file is, and so where file_paths points
    };
    const Case cases[] = {
        {R"("assets/sfx/")", "assets/sfx/"},
        {"5", "assets/audio_local/ship/"},  // not a string: the default folder stays
    };
    for (const auto& c : cases) {
        testing::TempDir dir;
        // The directory value is spliced in as raw JSON, so 5 arrives as a number and the first
        // row brings its own quotes.
        dir.write("assets/manifest.json", std::string(R"({"assets": {}, "sound_directory": )") + c.directory + R"(,
            "sounds": {"sfx_a": {"file": "sfx_a.ogg", "bus": "effects", "loop": false}}})");
        // Placing the file in the expected folder lets check() below confirm that it looks where
        // file_paths points.
        dir.write(std::string(c.folder) + "sfx_a.ogg", "ogg");
        testing::PackagedRoot root(dir.path());
        SoundManifest sounds;
        EXPECT_EQ(sounds.file_paths("sfx_a"), std::vector<std::string>{"pkg://" + std::string(c.folder) + "sfx_a.ogg"})
            << c.directory;
        EXPECT_FALSE(sounds.check(Json("sfx_a"), "f", "", "p").has_value()) << c.directory;
    }
}

TEST(SoundManifestTest, ASoundDirectoryNamedByTheManifestStaysInsideThePackagedTree) {
    testing::TempDir dir;
    dir.write("assets/manifest.json", R"({"assets": {}, "sound_directory": "../outside",
        "sounds": {"sfx_a": {"file": "sfx_a.ogg", "bus": "effects", "loop": false}}})");
    dir.write("outside/sfx_a.ogg", "");
    // The root is the assets folder itself, so the manifest is opened as plain manifest.json and
    // the outside folder lies beside the root, not in it.
    testing::PackagedRoot root(dir.path() / "assets");
    SoundManifest sounds(files::packaged("manifest.json"));
    auto issue = sounds.check(Json("sfx_a"), "f", "", "p");
    // The id is known, so the issue is the missing-file warning and not the unknown-id error.
    ASSERT_TRUE(issue);
    EXPECT_FALSE(issue->is_error());
}

}  // namespace
}  // namespace quennor
