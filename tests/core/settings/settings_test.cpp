/*
 * Checks how settings are loaded from and saved to a JSON file, mostly by writing a chosen text,
 * loading it and comparing fields, saved bytes and the names left in the user directory. A load
 * yields usable settings even when the file is missing, garbled or unreadable, with defaults for
 * what it can't take. The loaded object also remembers whether its file may be replaced, so a
 * later save can refuse. Failures of the disk are played by overriding single file operations for
 * a limited scope.
 */
#include "core/settings/settings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>

#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/user_file.h"
#include "tests/support/file_operations_override.h"
#include "tests/support/user_root.h"

namespace quennor {
namespace {

constexpr const char* PATH = "user://settings.json";

class SettingsTest : public ::testing::Test {
protected:
    // Settings read from a file holding `text`.
    Settings read(const std::string& text) {
        // EXPECT is needed here because the ASSERT macros return without a value and don't compile
        // in a function that returns one.
        EXPECT_TRUE(files::write_atomic(PATH, text));
        return Settings::load_from(PATH);
    }

    // GoogleTest builds a new fixture for each test, so the lists of names below count on starting
    // from a user directory of the test's own.
    testing::UserRoot _root;
};

// These values stand for both a fresh Settings and a load that took nothing from its file. A
// changed default has to be changed here too.
void expect_defaults(const Settings& settings) {
    EXPECT_FALSE(settings.content_warning_seen);
    EXPECT_DOUBLE_EQ(settings.volume_music, 0.8);
    EXPECT_DOUBLE_EQ(settings.volume_ambience, 0.8);
    EXPECT_DOUBLE_EQ(settings.volume_effects, 1.0);
    EXPECT_DOUBLE_EQ(settings.volume_interface, 0.7);
    EXPECT_FALSE(settings.reduced_motion);
    EXPECT_TRUE(settings.check_updates);
    EXPECT_TRUE(settings.show_tips);
    EXPECT_EQ(settings.recording_consent, "unasked");
    EXPECT_EQ(settings.install_id, "");
    EXPECT_FALSE(settings.local_recording);
}

TEST_F(SettingsTest, NoFileGivesTheDefaultsAndAnUnusableOneIsSetAsideFirst) {
    expect_defaults(Settings());
    expect_defaults(Settings::load_from(PATH));
    // Loading alone creates no file.
    EXPECT_TRUE(_root.names().empty());
    // A file that isn't settings at all (cut short, garbled) is kept under the first free name before the
    // defaults take its place, and one line says where.
    const std::vector<std::string> texts{"[1, 2]", "{\"version\": 1, \"volume_mu", "\"text\"", ""};
    std::vector<std::string> names{"settings.json"};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        // A new capture in each round keeps the expected output at exactly one line, the one for
        // this file.
        log::Capture capture;
        Settings settings = read(texts[i]);
        expect_defaults(settings);
        // The first name has no number and the second file gets 2: i = 1 gives
        // "settings.corrupt.2.json", i = 3 gives "settings.corrupt.4.json".
        const std::string aside =
            i == 0 ? "settings.corrupt.json" : "settings.corrupt." + std::to_string(i + 1) + ".json";
        EXPECT_EQ(files::read_text("user://" + aside), texts[i]);
        EXPECT_EQ(capture.err(), std::vector<std::string>{format(Settings::SET_ASIDE_LINE, "user://" + aside)});
        // The load moved the unusable file away, so this save is free to write and puts
        // "settings.json" back among the names.
        EXPECT_EQ(settings.save(PATH), WriteError::OK);
        names.push_back(aside);
        // The names are compared as a sorted list, and new ones don't arrive in that order:
        // "settings.corrupt.2.json" sorts before "settings.corrupt.json".
        std::sort(names.begin(), names.end());
        EXPECT_EQ(_root.names(), names);
    }
}

TEST_F(SettingsTest, AFileThatCannotBeReadOrMovedAsideIsNeverWrittenOver) {
    ASSERT_TRUE(files::write_atomic(PATH, R"({"version": 1, "volume_music": 0.1})"));
    log::Capture capture;
    Settings unread;
    {
        // The override ends with this block, so the save below meets a working disk. Its refusal
        // therefore comes from what the object remembers of its load.
        testing::FileOperationsOverride failing({.read_file = [](const FileOperations::Path&) {
            return ReadResult{std::nullopt, ReadFailure::CANT_READ, "Input/output error"};
        }});
        unread = Settings::load_from(PATH);
    }
    expect_defaults(unread);
    EXPECT_EQ(unread.save(PATH), WriteError::CANT_READ);
    EXPECT_EQ(capture.err(), std::vector<std::string>{format(Settings::UNREADABLE_LINE, PATH, "Input/output error")});
    EXPECT_DOUBLE_EQ(Settings::load_from(PATH).volume_music, 0.1);

    ASSERT_TRUE(files::write_atomic(PATH, "{\"volume_"));
    Settings kept;
    {
        // Setting a file aside needs the rename. The garbled file has to be written before this
        // override starts, since an atomic write renames as well.
        testing::FileOperationsOverride failing({.rename = [](const FileOperations::Path&, const FileOperations::Path&) {
            return false;
        }});
        kept = Settings::load_from(PATH);
    }
    EXPECT_EQ(kept.save(PATH), WriteError::CANT_SET_ASIDE);
    EXPECT_EQ(files::read_text(PATH), "{\"volume_");
}

TEST_F(SettingsTest, VolumesAreNumbersClampedToZeroToOne) {
    struct Case {
        const char* value;
        double expected;
    };
    // Numbers out of range are clamped, other types give the default of 0.8. 1e400 is too large
    // for a double and also ends at 0.8, not at 1.0, while the long negative integer, beyond 64
    // bits, still counts as a number and is clamped to 0.0.
    for (auto [value, expected] : {Case{"1.5", 1.0}, Case{"-0.2", 0.0}, Case{"1", 1.0}, Case{"0.25", 0.25},
                                   Case{"1e400", 0.8}, Case{"\"0.5\"", 0.8}, Case{"null", 0.8}, Case{"true", 0.8},
                                   Case{"-12345678901234567890", 0.0}}) {
        SCOPED_TRACE(value);
        Settings settings = read(std::string(R"({"version": 1, "volume_music": )") + value + "}");
        EXPECT_DOUBLE_EQ(settings.volume_music, expected);
    }
    Settings all = read(R"({"volume_music": 0.1, "volume_ambience": 0.2, "volume_effects": 0.3, "volume_interface": 9})");
    EXPECT_DOUBLE_EQ(all.volume_ambience, 0.2);
    EXPECT_DOUBLE_EQ(all.volume_effects, 0.3);
    EXPECT_DOUBLE_EQ(all.volume_interface, 1.0);
}

TEST_F(SettingsTest, EachFieldKeepsItsDefaultUnlessTheFileGivesItsOwnForm) {
    std::string valid_id(32, 'a');
    valid_id.replace(0, 10, "0123456789");
    // Each value differs from its default, so a field that isn't read shows up. The unknown
    // "extra" does no harm.
    Settings taken = read(R"({"version": 1, "content_warning_seen": true, "reduced_motion": true,
        "check_updates": false, "show_tips": false, "recording_consent": "agreed",
        "install_id": ")" + valid_id + R"(", "local_recording": true, "extra": 1})");
    EXPECT_TRUE(taken.content_warning_seen);
    EXPECT_TRUE(taken.reduced_motion);
    EXPECT_FALSE(taken.check_updates);
    EXPECT_FALSE(taken.show_tips);
    EXPECT_EQ(taken.recording_consent, "agreed");
    EXPECT_EQ(taken.install_id, valid_id);
    EXPECT_TRUE(taken.local_recording);

    // Wrong types, answers outside the three, and install ids of the wrong length or case.
    expect_defaults(read(R"({"content_warning_seen": 1, "reduced_motion": 1, "check_updates": "false",
        "show_tips": null, "recording_consent": "maybe", "install_id": ")" + std::string(31, 'a') + R"(",
        "local_recording": [true]})"));
    // The consent must match in case, and so must the id: 32 characters is the right length, but
    // capitals are not taken.
    expect_defaults(read(R"({"recording_consent": "AGREED", "install_id": ")" + std::string(32, 'A') + "\"}"));
    expect_defaults(read(R"({"recording_consent": 1, "install_id": ")" + std::string(33, 'a') + "\"}"));
    // 31 letters and a "g" make the right length of 32, so it is the "g" that gets this id turned
    // down.
    expect_defaults(read(R"({"install_id": ")" + std::string(31, 'a') + "g\"}"));
}

TEST_F(SettingsTest, SaveWritesTheWholeDocumentAndLoadReadsItBack) {
    Settings settings = read("[]");
    settings.volume_music = 0.5;
    settings.volume_effects = 1.25;  // written as held: the save does not clamp
    settings.content_warning_seen = true;
    ASSERT_EQ(settings.save(PATH), WriteError::OK);
    EXPECT_EQ(files::read_text(PATH), UserFile::document_text(settings.to_document()));
    // The literal pins the order of the keys as well as their values, so a new or moved field
    // changes this text.
    EXPECT_EQ(settings.to_document().dump(),
              R"({"version":1,"content_warning_seen":true,"volume_music":0.5,"volume_ambience":0.8,)"
              R"("volume_effects":1.25,"volume_interface":0.7,"reduced_motion":false,"check_updates":true,)"
              R"("show_tips":true,"recording_consent":"unasked","install_id":"","local_recording":false})");
    Settings again = Settings::load_from(PATH);
    EXPECT_TRUE(again.content_warning_seen);
    EXPECT_DOUBLE_EQ(again.volume_music, 0.5);
    // The 1.25 in the file is clamped on the way in, so loading and saving again would write 1.0.
    EXPECT_DOUBLE_EQ(again.volume_effects, 1.0);
    EXPECT_EQ(again.save(PATH), WriteError::OK);
    // The unusable file it started from was kept aside.
    EXPECT_EQ(_root.names(), (std::vector<std::string>{"settings.corrupt.json", "settings.json"}));
}

TEST_F(SettingsTest, ANewerFileIsReadButNeverWrittenOver) {
    // Anything above 1 counts as newer, fractions included. The fields are still read, but the
    // save is refused and the file keeps its exact text.
    for (const char* version : {"2", "1.5", "1e300"}) {
        SCOPED_TRACE(version);
        std::string text = std::string(R"({"version": )") + version + R"(, "show_tips": false})";
        Settings settings = read(text);
        EXPECT_FALSE(settings.show_tips);
        settings.show_tips = true;
        EXPECT_EQ(settings.save(PATH), WriteError::UNAVAILABLE);
        EXPECT_EQ(files::read_text(PATH), text);
    }
    // A version that is no number, or is 1 or less, doesn't count as newer, so saving stays
    // allowed.
    for (const char* version : {"\"2\"", "1", "0", "-3", "null"}) {
        SCOPED_TRACE(version);
        EXPECT_EQ(read(std::string(R"({"version": )") + version + "}").save(PATH), WriteError::OK);
    }
}

TEST_F(SettingsTest, AFailedWriteIsAnsweredWithItsStepAndKeepsTheFile) {
    Settings settings = read(R"({"version": 1, "show_tips": false})");
    // Made after read(), whose own write needs the rename, and in force to the end of the test.
    testing::FileOperationsOverride failing(
        {.rename = [](const FileOperations::Path&, const FileOperations::Path&) { return false; }});
    settings.show_tips = true;
    EXPECT_EQ(settings.save(PATH), WriteError::CANT_RENAME);
    EXPECT_FALSE(Settings::load_from(PATH).show_tips);
    // The failed save leaves no temporary file behind.
    EXPECT_EQ(_root.names(), std::vector<std::string>{"settings.json"});
}

}  // namespace
}  // namespace quennor
