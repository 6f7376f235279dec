/*
 * Checks where the game's version and build numbers come from and how they are written out. The
 * file tests put a temporary folder in place of the packaged root, so data/version.json is
 * whatever the case wrote there; when it can't be used, the configured values apply. The base
 * build can also come from metadata stored at start-up, which outlives a single call and has to be
 * removed around the test.
 */
#include "core/version/game_version.h"

#include <gtest/gtest.h>

#include "core/update/update_store.h"
#include "platform/metadata.h"
#include "tests/support/packaged_root.h"
#include "tests/support/temp_dir.h"

namespace quennor {
namespace {

TEST(GameVersionTest, VersionFileGivesBothValuesOrNeither) {
    struct Case {
        const char* file;  // nullptr: no version file at all
        const char* display;
        const char* tag;
    };
    const std::string fallback = GameVersion::display_of(GameVersion::configured_version(), GameVersion::configured_build());
    // A build of 57.0 is whole and counts as 57, while 57.5 does not. When either value is missing
    // or of the wrong type, both fall back, so a good version text is never paired with the
    // configured build.
    const Case cases[] = {
        {R"({"version": "1.4.0", "build": 57})", "1.4.0 (build 57)", "1.4.0+57"},
        {R"({"version": "1.4.0", "build": 57.0, "extra": true})", "1.4.0 (build 57)", "1.4.0+57"},
        {R"({"version": "1.4.0", "build": 57.5})", nullptr, nullptr},
        {R"({"version": 1.4, "build": 57})", nullptr, nullptr},
        {R"({"version": "1.4.0"})", nullptr, nullptr},
        {R"({"version": "1.4.0", "build": 57)", nullptr, nullptr},
        {R"([1, 2])", nullptr, nullptr},
        {nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        // Each case gets its own folder, so the row without a file can't find the one written
        // before it.
        testing::TempDir root;
        if (c.file) {
            root.write("data/version.json", c.file);
        }
        testing::PackagedRoot packaged(root.path());
        if (c.display) {
            EXPECT_EQ(GameVersion::display(), c.display) << c.file;
            EXPECT_EQ(GameVersion::tag(), c.tag) << c.file;
        } else {
            EXPECT_EQ(GameVersion::display(), fallback) << (c.file ? c.file : "no file");
            EXPECT_EQ(GameVersion::semver(), GameVersion::configured_version());
            EXPECT_EQ(GameVersion::build(), GameVersion::configured_build());
        }
    }
}

TEST(GameVersionTest, BaseBuildComesFromStartUpWhenStored) {
    testing::TempDir root;
    root.write("data/version.json", R"({"version": "2.0.0", "build": 90})");
    testing::PackagedRoot packaged(root.path());
    // Clears a value an earlier test may have stored, as it would hide the file's 90.
    metadata::remove(UpdateStore::BASE_BUILD_META);
    EXPECT_EQ(GameVersion::base_build(), 90);
    metadata::set(UpdateStore::BASE_BUILD_META, std::int64_t{77});
    EXPECT_EQ(GameVersion::base_build(), 77);
    // The stored value changes the base build only; the running build is still read from the file.
    EXPECT_EQ(GameVersion::build(), 90);
    metadata::remove(UpdateStore::BASE_BUILD_META);
    EXPECT_EQ(UpdateStore::read_base_build("pkg://data/version.json"), 90);
    EXPECT_EQ(UpdateStore::read_base_build("pkg://data/missing.json"), GameVersion::configured_build());
}

// A true third argument gives a playtest whatever the other two are here. Without it the first
// argument gives development, even when the second is true as well, and release needs the second
// alone.
TEST(GameVersionTest, BuildTypeRules) {
    using BuildType = GameVersion::BuildType;
    EXPECT_EQ(GameVersion::build_type_for(true, false, true), BuildType::PLAYTEST);
    EXPECT_EQ(GameVersion::build_type_for(false, true, true), BuildType::PLAYTEST);
    EXPECT_EQ(GameVersion::build_type_for(true, true, false), BuildType::DEVELOPMENT);
    EXPECT_EQ(GameVersion::build_type_for(false, false, false), BuildType::DEVELOPMENT);
    EXPECT_EQ(GameVersion::build_type_for(false, true, false), BuildType::RELEASE);
    EXPECT_EQ(GameVersion::build_type_name(BuildType::PLAYTEST), "playtest");
}

TEST(GameVersionTest, PackagingForms) {
    // The whole text is compared, so key order, indent and the final line end are fixed too.
    EXPECT_EQ(GameVersion::file_text_of("1.4.0", 57), "{\n  \"version\": \"1.4.0\",\n  \"build\": 57\n}\n");
    EXPECT_EQ(GameVersion::windows_version_of("1.4.0", 57), "1.4.0.57");
}

}  // namespace
}  // namespace quennor
