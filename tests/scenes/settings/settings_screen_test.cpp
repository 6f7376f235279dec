/*
 * Drives the settings screen through its controls, signals, keys and pointer, and checks the
 * result in four places: the widgets, the settings file, the audio server and the calls logged by
 * the fake recording store. Most tests follow one path: write a file, open the page, change the
 * file behind its back, then use a control and read the file again. That shows which values a save
 * takes from the page and which from the file. Opening must come before the outside change, or the
 * page would simply load it. The last test compares rendered screens with stored goldens.
 */
#include "scenes/settings/settings_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/playtest/recording_config.h"
#include "core/playtest/recording_store.h"
#include "core/profile/player_profile.h"
#include "core/tips/tip_database.h"
#include "engine/audio_bus_layout.h"
#include "engine/audio_server.h"
#include "engine/key.h"
#include "engine/label.h"
#include "engine/scroll_container.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/regex.h"
#include "scenes/audio/audio_player.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/survey_slider.h"
#include "scenes/common/toggle.h"
#include "tests/scenes/settings/settings_fixture.h"
#include "tests/scenes/shell/shell_golden.h"
#include "tests/support/fake_audio_backend.h"

namespace quennor {

using BuildType = GameVersion::BuildType;
using testing::KNOWN_INSTALL_ID;
using testing::SettingsPage;
namespace keys = engine::keys;

namespace {

// The game's four buses under a master, on a backend that plays nothing, with the sound node in the tree.
struct FakeSound {
    // Declare this after the SettingsPage: the player node goes into the page's tree, while this
    // struct keeps the server.
    explicit FakeSound(SettingsPage& page) {
        engine::AudioBusLayout layout;
        layout.add("Master");
        for (const char* bus : {"Music", "Ambience", "Effects", "Interface"}) {
            layout.add(bus, "Master");
        }
        server =
            std::make_unique<engine::AudioServer>(std::move(layout), std::make_unique<testing::FakeAudioBackend>());
        page.viewport.root().add(std::make_unique<AudioPlayer>());
    }
    std::unique_ptr<engine::AudioServer> server;
};

// In the order of volume_sliders: music, ambience, effects, interface.
std::vector<double> slider_values(const SettingsScreen& page) {
    std::vector<double> values;
    for (SurveySlider* slider : page.volume_sliders) {
        values.push_back(slider->value());
    }
    return values;
}

// Keeps the game-wide switch as the test found it.
struct ReducedMotionGuard {
    // The switch is static and so shared by all tests in the program. A destructor puts it back to
    // off even when a failed ASSERT leaves the test early.
    ~ReducedMotionGuard() { AccentMaterial::set_reduced_motion(false); }
};

}  // namespace

TEST(SettingsScreenTest, OpeningWithoutAFileShowsTheDefaultsFocusedOnMusicAtTheTop) {
    // Created before the page, so errors logged while the fixture is being built count too.
    log::Capture capture;
    SettingsPage s;
    EXPECT_FALSE(s.page->is_visible());
    s.page->open();
    s.viewport.step(2);
    EXPECT_TRUE(s.page->is_visible());
    // With no file to read, these are the defaults for music, ambience, effects and interface.
    const std::vector<double> defaults{0.8, 0.8, 1.0, 0.7};
    for (std::size_t i = 0; i < defaults.size(); ++i) {
        EXPECT_NEAR(slider_values(*s.page)[i], defaults[i], 1e-9) << i;
    }
    EXPECT_FALSE(s.page->reduced_motion_toggle->is_on());
    EXPECT_TRUE(s.page->check_updates_toggle->is_on());
    EXPECT_TRUE(s.page->show_tips_toggle->is_on());
    EXPECT_TRUE(s.page->music_slider->has_focus());
    EXPECT_EQ(s.page->body()->scroll_vertical(), 0.0f);
    // Opening writes nothing.
    EXPECT_FALSE(files::exists(s.path));

    // Scrolled down and reopened, the body is back at its top.
    s.page->close();
    // Done while the page is closed, so it is the reopening that has to bring the scroll back to
    // 0.
    s.page->body()->set_scroll_vertical(s.page->body()->vertical_scroll_max());
    s.page->open();
    s.viewport.step(2);
    EXPECT_EQ(s.page->body()->scroll_vertical(), 0.0f);
    EXPECT_TRUE(capture.err().empty());
}

TEST(SettingsScreenTest, TheEffectsSliderAtZeroMutesItsBusAndWritesTheVolumesShown) {
    SettingsPage s;
    FakeSound sound(s);
    s.write({{"version", 1}, {"volume_music", 0.5}});
    s.page->open();
    s.viewport.step();
    // Another writer changes the music volume after the page opened: the page writes what it shows.
    s.change_file({{"volume_music", 0.25}});
    EXPECT_FALSE(sound.server->is_bus_mute("Effects"));

    s.page->effects_slider->set_value(0.0);
    // Zero has no finite level in decibels, log10(0) being minus infinity, so silence is checked
    // through the mute flag and not through bus_volume_db.
    EXPECT_TRUE(sound.server->is_bus_mute("Effects"));
    EXPECT_FALSE(sound.server->is_bus_mute("Music"));
    // The slider value is a linear gain: 0.5 comes out as about -6.02 dB on the bus.
    EXPECT_NEAR(sound.server->bus_volume_db("Music"), 20.0 * std::log10(0.5), 1e-3);
    Json file = s.file();
    EXPECT_EQ(file["volume_effects"], 0.0);
    // Music is saved as the 0.5 read at opening, over the 0.25 now in the file. Ambience and
    // interface were never in the file and get the shown defaults, so moving one slider writes all
    // four volumes.
    EXPECT_EQ(file["volume_music"], 0.5);
    EXPECT_EQ(file["volume_ambience"], 0.8);
    EXPECT_EQ(file["volume_interface"], 0.7);
}

TEST(SettingsScreenTest, EveryChangeKeepsWhatAnotherWriterPutInTheFile) {
    ReducedMotionGuard guard;
    SettingsPage s({.build = BuildType::PLAYTEST});
    s.page->open();
    s.viewport.step();
    // These keys arrive after the page has read its settings, so whatever the page remembers of
    // them is out of date. They survive only if each save starts from the file as it is now.
    s.change_file({{"content_warning_seen", true},
                   {"recording_consent", "agreed"},
                   {"install_id", KNOWN_INSTALL_ID},
                   {"local_recording", true}});

    // One row per control: the action that works it, and the key and value the file must hold
    // afterwards. Another saved control can be covered by adding a row.
    struct Change {
        const char* name;
        std::function<void()> make;
        const char* key;
        Json value;
    };
    const Change changes[] = {
        {"music", [&] { s.page->music_slider->set_value(0.35); }, "volume_music", 0.35},
        {"reduced motion", [&] { s.page->reduced_motion_toggle->set_pressed(true); }, "reduced_motion", true},
        {"updates", [&] { s.page->check_updates_toggle->set_pressed(false); }, "check_updates", false},
        {"tips", [&] { s.page->show_tips_toggle->set_pressed(false); }, "show_tips", false},
    };
    // All rows run on one page and one file, so later saves could also undo earlier ones; the
    // checks after the loop look for that.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.make();
        Json file = s.file();
        EXPECT_EQ(file[change.key], change.value);
        EXPECT_EQ(file["content_warning_seen"], true);
        EXPECT_EQ(file["recording_consent"], "agreed");
        EXPECT_EQ(file["install_id"], KNOWN_INSTALL_ID);
        EXPECT_EQ(file["local_recording"], true);
    }
    // Each change also kept the ones before it.
    Json file = s.file();
    EXPECT_EQ(file["volume_music"], 0.35);
    EXPECT_EQ(file["reduced_motion"], true);
    EXPECT_EQ(file["check_updates"], false);
    // None of these controls concerns recording, so the store hears nothing, even though the
    // file's consent became "agreed" in the meantime.
    EXPECT_TRUE(s.store.calls.empty());
}

TEST(SettingsScreenTest, ChangesTakeEffectAtOnce) {
    ReducedMotionGuard guard;
    SettingsPage s;
    std::vector<bool> heard;
    // The handler runs inside set_pressed, so reading the file here tests the order itself: a page
    // that announced first would still show the old value.
    s.page->show_tips_changed.connect(*s.page, [&](bool on) {
        // Saved before it is announced.
        EXPECT_EQ(s.file()["show_tips"], on);
        heard.push_back(on);
    });
    s.page->open();
    s.page->reduced_motion_toggle->set_pressed(true);
    // The flag is read straight after the press, with no frame stepped in between.
    EXPECT_TRUE(AccentMaterial::reduced_motion);
    s.page->reduced_motion_toggle->set_pressed(false);
    EXPECT_FALSE(AccentMaterial::reduced_motion);
    s.page->show_tips_toggle->set_pressed(false);
    s.page->show_tips_toggle->set_pressed(true);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    // Opening again shows the file without announcing anything.
    s.change_file({{"show_tips", false}, {"reduced_motion", true}});
    s.page->open();
    EXPECT_FALSE(s.page->show_tips_toggle->is_on());
    EXPECT_TRUE(s.page->reduced_motion_toggle->is_on());
    // Still the two entries from the presses: setting the switch from the file must not go through
    // the path that emits show_tips_changed.
    EXPECT_EQ(heard.size(), 2u);
    // Opening only displays the stored value. The switch reads on while the game-wide flag keeps
    // the false from the last press.
    EXPECT_FALSE(AccentMaterial::reduced_motion);
}

TEST(SettingsScreenTest, TheRecordingSectionGoesByBuildType) {
    // The anchors make the whole line match: the label, then exactly 32 lower-case hex digits.
    auto id_pattern = Regex::compile("^Install id: [0-9a-f]{32}$");
    ASSERT_TRUE(id_pattern);

    {
        SCOPED_TRACE("release");
        SettingsPage s({.build = BuildType::RELEASE});
        // The file already holds an agreement and an id, so the section is hidden because of the
        // build type and not for lack of an answer.
        s.change_file({{"recording_consent", "agreed"}, {"install_id", KNOWN_INSTALL_ID}});
        s.page->open();
        EXPECT_FALSE(s.page->recording_shown());
        // Asks about the whole chain of parents, since a switch can be hidden by its section
        // without being hidden itself.
        EXPECT_FALSE(s.page->record_toggle->is_visible_in_tree());
        // Even reached, the hidden switch changes nothing in a release build.
        const std::string before = s.file_text();
        s.page->record_toggle->set_pressed(false);
        EXPECT_EQ(s.file_text(), before);
        EXPECT_TRUE(s.store.calls.empty());
    }
    {
        SCOPED_TRACE("playtest");
        SettingsPage s({.build = BuildType::PLAYTEST});
        s.page->open();
        EXPECT_TRUE(s.page->recording_shown());
        EXPECT_EQ(s.page->recording_heading()->text(), s.config->text("settings_section"));
        EXPECT_EQ(s.page->record_toggle->text(), s.config->text("toggle_label"));
        EXPECT_FALSE(s.page->record_toggle->is_on());
        EXPECT_FALSE(s.page->install_id_line()->is_visible());
        EXPECT_FALSE(s.page->local_hint()->is_visible());

        s.page->record_toggle->set_pressed(true);
        EXPECT_EQ(s.file()["recording_consent"], "agreed");
        // There was no file before, so this id was made by the press. The file, the line on the
        // page and the settings given to the store must all carry the same one.
        std::string id = s.file()["install_id"];
        EXPECT_TRUE(s.page->install_id_line()->is_visible());
        EXPECT_TRUE(id_pattern->search(s.page->install_id_line()->text())) << s.page->install_id_line()->text();
        EXPECT_EQ(s.page->install_id_line()->text(), s.config->text("install_id_label") + ": " + id);
        EXPECT_TRUE(s.page->install_id_hint()->is_visible());
        EXPECT_EQ(s.page->install_id_hint()->text(), s.config->text("install_id_hint"));
        // Release comes first because a held answer overrides the settings, as with_held shows.
        // Once the new answer is saved, nothing held may cover it, and then the store gets the
        // settings.
        EXPECT_EQ(s.store.calls, (std::vector<std::string>{"release", "use_settings"}));
        ASSERT_TRUE(s.store.used);
        EXPECT_EQ(s.store.used->install_id, id);
    }
    {
        SCOPED_TRACE("development");
        SettingsPage s({.build = BuildType::DEVELOPMENT});
        s.page->open();
        EXPECT_TRUE(s.page->recording_shown());
        EXPECT_EQ(s.page->record_toggle->text(), s.config->text("local_toggle_label"));
        // The hint has to name a full path even if the test folder is given as a relative one, so
        // the expected text is made absolute and normalized in the same form.
        const std::string folder =
            (std::filesystem::absolute(s.user.dir().path()) / "recordings" / "local").lexically_normal().string();
        EXPECT_TRUE(std::filesystem::path(folder).is_absolute());
        EXPECT_TRUE(s.page->local_hint()->is_visible());
        EXPECT_EQ(s.page->local_hint()->text(), s.config->text("local_hint") + " " + folder);

        s.page->record_toggle->set_pressed(true);
        Json file = s.file();
        // In this build the same switch stands for local_recording. The consent stays "unasked",
        // because turning on local recording is not an answer to the playtest question.
        EXPECT_EQ(file["local_recording"], true);
        EXPECT_EQ(file["recording_consent"], "unasked");
        // An id is made here as well, but its line and hint stay hidden, unlike in a playtest
        // build.
        EXPECT_EQ(std::string(file["install_id"]).size(), 32u);
        EXPECT_FALSE(s.page->install_id_line()->is_visible());
        EXPECT_FALSE(s.page->install_id_hint()->is_visible());
        // No release, since no consent was given or withdrawn; the store only learns the new
        // settings.
        EXPECT_EQ(s.store.calls, (std::vector<std::string>{"use_settings"}));

        // Nothing is forgotten when local recording goes off, and the id stays.
        s.page->record_toggle->set_pressed(false);
        EXPECT_EQ(s.file()["local_recording"], false);
        EXPECT_EQ(s.file()["install_id"], file["install_id"]);
        // The second press adds one more use_settings and no forget_all, which is what sets local
        // recording apart from a declined playtest.
        EXPECT_EQ(s.store.calls, (std::vector<std::string>{"use_settings", "use_settings"}));
    }
}

TEST(SettingsScreenTest, RecordingOffDeclinesKeepsTheIdAndForgetsEveryRecording) {
    SettingsPage s({.build = BuildType::PLAYTEST});
    // Written before opening, so the switch starts on and the press below is a real change from
    // agreed to declined.
    s.write({{"version", 1}, {"recording_consent", "agreed"}, {"install_id", KNOWN_INSTALL_ID}});
    s.page->open();
    EXPECT_TRUE(s.page->record_toggle->is_on());
    EXPECT_TRUE(s.page->install_id_line()->is_visible());

    s.page->record_toggle->set_pressed(false);
    Json file = s.file();
    EXPECT_EQ(file["recording_consent"], "declined");
    EXPECT_EQ(file["install_id"], KNOWN_INSTALL_ID);
    // The order counts: the store already has the declined settings when it is asked to forget.
    // Swapping the last two would have it forget while it still works from the agreement.
    EXPECT_EQ(s.store.calls, (std::vector<std::string>{"release", "use_settings", "forget_all"}));
    // An ASSERT, because the next line reads through the optional.
    ASSERT_TRUE(s.store.used);
    EXPECT_EQ(s.store.used->recording_consent, "declined");
    // The id is still shown: declining keeps it.
    EXPECT_TRUE(s.page->install_id_line()->is_visible());
}

TEST(SettingsScreenTest, ANewerFileIsNeverWrittenButTheChangesHoldForThisRun) {
    log::Capture capture;
    SettingsPage s({.build = BuildType::PLAYTEST});
    FakeSound sound(s);
    // Version 2 is above the version 1 used elsewhere in these tests, and future_field stands for
    // data this build does not know and would lose by rewriting the file.
    s.write({{"version", 2}, {"volume_music", 0.5}, {"future_field", "kept"}});
    const std::string before = s.file_text();
    s.page->open();

    s.page->music_slider->set_value(0.25);
    // The change is heard although it is not saved: 0.25 gives about -12.04 dB.
    EXPECT_NEAR(sound.server->bus_volume_db("Music"), 20.0 * std::log10(0.25), 1e-3);
    EXPECT_EQ(s.file_text(), before);
    // An unsaved volume is passed over in silence; only the recording answer below prints the
    // notice.
    EXPECT_TRUE(capture.out().empty());

    s.page->record_toggle->set_pressed(true);
    EXPECT_EQ(s.file_text(), before);
    EXPECT_EQ(capture.out(), (std::vector<std::string>{RecordingStore::UNSAVED_LINE}));
    // Hold takes the place of release here. The answer cannot go into the file, so the store has
    // to keep it, and it does so before it is given the settings to use.
    EXPECT_EQ(s.store.calls, (std::vector<std::string>{"hold", "use_settings"}));
    ASSERT_TRUE(s.store.held);
    EXPECT_EQ(s.store.held->recording_consent, "agreed");
    // The store records by the held answer, over what the file says.
    ASSERT_TRUE(s.store.used);
    EXPECT_EQ(s.store.used->recording_consent, "agreed");
    // The id exists only in memory, so the held and used settings must share it; two separately
    // made ids would differ.
    EXPECT_EQ(s.store.used->install_id, s.store.held->install_id);

    s.page->close();
    s.page->open();
    // The file still has neither consent nor id, so what the reopened page shows can only come
    // from the answer held for this run.
    EXPECT_TRUE(s.page->record_toggle->is_on());
    EXPECT_TRUE(s.page->install_id_line()->is_visible());
    EXPECT_EQ(s.page->install_id_line()->text(), s.config->text("install_id_label") + ": " + s.store.held->install_id);
}

TEST(SettingsScreenTest, OnIosTheUpdatesSectionIsHiddenAndTheFileKeepsItsValue) {
    for (bool ios : {false, true}) {
        SCOPED_TRACE(ios ? "ios" : "desktop");
        SettingsPage s({.ios = ios});
        // Already decided when the page is built, before it is opened.
        EXPECT_EQ(s.page->updates_shown(), !ios);
        s.page->open();
        s.viewport.step();
        EXPECT_EQ(s.page->check_updates_toggle->is_visible_in_tree(), !ios);
        // Another writer turns update checks off; a change on the page writes them as shown, or, with the
        // section hidden, as the file has them.
        s.change_file({{"check_updates", false}});
        s.page->ambience_slider->set_value(0.5);
        // Both runs open without a file, so the switch starts at its default, on. On desktop the
        // save writes that shown true over the outside false; on iOS the switch is hidden and the
        // file's false stays. The expected value is therefore true and false, the same as !ios.
        EXPECT_EQ(s.file()["check_updates"], !ios);
    }
    // The rule takes the tag lookup as an argument, so it can be tried for any platform. Android
    // keeps the section: it is iOS that hides it, not mobile platforms in general.
    EXPECT_FALSE(SettingsScreen::shows_updates([](std::string_view tag) { return tag == "ios"; }));
    EXPECT_TRUE(SettingsScreen::shows_updates([](std::string_view tag) { return tag == "android"; }));
}

TEST(SettingsScreenTest, TheNotesSectionComesFromTheTipWordsAndNotesAgainForgetsSeenTips) {
    SettingsPage s;
    EXPECT_TRUE(s.page->notes_shown());
    EXPECT_EQ(s.page->notes_heading()->text(), s.tips->words("settings_section"));
    EXPECT_EQ(s.page->show_tips_toggle->text(), s.tips->words("settings_toggle"));
    EXPECT_EQ(s.page->notes_again_button->text(), s.tips->words("settings_again"));
    EXPECT_EQ(s.page->how_to_play_button->text(), s.tips->words("settings_open"));
    EXPECT_TRUE(s.page->how_to_play_button->is_visible());

    PlayerProfile profile;
    // Seen and met are separate lists. The tip goes into both, so the checks below can show that
    // asking for the notes again empties the first and leaves the second.
    profile.see_tip("tip_a");
    profile.meet_tip("tip_a");
    // Saved to the page's profile path, because at this point the page has no profile object and
    // must load this one.
    ASSERT_EQ(profile.save(s.page->profile_path), WriteError::OK);
    s.page->open();
    EXPECT_EQ(s.page->notes_hint()->text(), s.tips->words("settings_again_hint"));

    // Without the main scene's profile the page works on the file.
    s.page->notes_again_button->pressed.emit();
    PlayerProfile saved = PlayerProfile::load_from(s.page->profile_path);
    EXPECT_TRUE(saved.tips_seen().empty());
    EXPECT_EQ(saved.tips_met(), (std::vector<std::string>{"tip_a"}));
    EXPECT_EQ(s.page->notes_hint()->text(), SettingsScreen::NOTES_DONE);
    s.page->close();
    s.page->open();
    // The done message lasts only until the page is opened again; then the usual hint is back.
    EXPECT_EQ(s.page->notes_hint()->text(), s.tips->words("settings_again_hint"));

    // With it, the page changes that one and saves it.
    PlayerProfile shared;
    shared.see_tip("tip_b");
    // The page borrows the pointer. From here the press must clear the caller's object, since a
    // profile changed only on disk would be overwritten by the caller's next save.
    s.page->profile = &shared;
    s.page->notes_again_button->pressed.emit();
    EXPECT_TRUE(shared.tips_seen().empty());
    EXPECT_TRUE(PlayerProfile::load_from(s.page->profile_path).tips_seen().empty());
}

TEST(SettingsScreenTest, WithoutTipWordsTheNotesSectionAndHowToPlayStayHidden) {
    SettingsPage s({.notes = false});
    // Off at opening and switched on in the file below: the two values differ, so the final check
    // can tell whether the save used the hidden switch or the file.
    s.write({{"version", 1}, {"show_tips", false}});
    s.page->open();
    EXPECT_FALSE(s.page->notes_shown());
    EXPECT_FALSE(s.page->show_tips_toggle->is_visible_in_tree());
    EXPECT_FALSE(s.page->how_to_play_button->is_visible_in_tree());
    // The hidden switch is not copied in: the file's value stays.
    s.change_file({{"show_tips", true}});
    s.page->music_slider->set_value(0.1);
    EXPECT_EQ(s.file()["show_tips"], true);
}

TEST(SettingsScreenTest, ButtonsGoUpAsSignalsAndCancelCloses) {
    SettingsPage s;
    int warnings = 0;
    int how_to = 0;
    int closed = 0;
    s.page->content_warning_requested.connect(*s.page, [&] { ++warnings; });
    s.page->how_to_play_requested.connect(*s.page, [&] { ++how_to; });
    s.page->closed.connect(*s.page, [&] { ++closed; });
    s.page->open();
    s.viewport.step();
    // Emitting the signal directly skips pointer and focus handling, so this covers only the
    // wiring from button to page signal.
    s.page->content_warning_button->pressed.emit();
    s.page->how_to_play_button->pressed.emit();
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(how_to, 1);

    // Cancel with a control of the page focused.
    ASSERT_TRUE(s.page->music_slider->has_focus());
    s.viewport.tap_key(keys::ESCAPE);
    s.viewport.step();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(s.page->is_visible());
    // Hidden, it takes no cancel.
    s.viewport.tap_key(keys::ESCAPE);
    s.viewport.step();
    EXPECT_EQ(closed, 1);

    // Cancel as an unhandled key, no control focused.
    s.page->open();
    s.viewport.step();
    // Without a focus owner the key takes another route to the page, and that route has to close
    // it as well.
    s.page->music_slider->release_focus();
    s.viewport.tap_key(keys::ESCAPE);
    s.viewport.step();
    EXPECT_EQ(closed, 2);

    s.page->open();
    s.viewport.step();
    s.page->close_button->pressed.emit();
    // Three ways of closing, each announced exactly once: a key with focus, a key without focus
    // and the button.
    EXPECT_EQ(closed, 3);
}

TEST(SettingsScreenTest, PointerPressesWorkTheSwitchesAndTheWheelScrollsOverThem) {
    ReducedMotionGuard guard;
    SettingsPage s({.build = BuildType::PLAYTEST});
    s.page->open();
    s.viewport.step(2);
    // The frames stepped before this let the layout place the switch; the click goes to the centre
    // of the rectangle it has now.
    s.viewport.click(s.page->reduced_motion_toggle->global_rect().center());
    s.viewport.step();
    EXPECT_TRUE(s.page->reduced_motion_toggle->is_on());
    EXPECT_EQ(s.file()["reduced_motion"], true);

    // With nothing to scroll, the wheel check below could not pass, so the test stops here with a
    // clearer message.
    ASSERT_GT(s.page->body()->vertical_scroll_max(), 0.0f);
    // The pointer is over a switch on purpose: the switch takes clicks but has to leave the wheel
    // to the body around it.
    s.viewport.wheel(s.page->reduced_motion_toggle->global_rect().center(), engine::MouseButton::WHEEL_DOWN);
    s.viewport.step();
    EXPECT_GT(s.page->body()->scroll_vertical(), 0.0f);
}

// The body scrolls only to bring the focused control into view, with its section's heading when both fit:
// Tab going round from the last switch back to Music shows the "Sound" heading again. A press on a slider
// that lies partly out of view moves nothing.
TEST(SettingsScreenTest, TheBodyScrollsOnlyToShowTheFocusedControl) {
    SettingsPage s({.build = BuildType::PLAYTEST});
    s.page->open();
    s.viewport.step(2);
    engine::ScrollContainer& body = *s.page->body();
    ASSERT_GT(body.vertical_scroll_max(), 0.0f);
    auto press = [&](engine::KeyCode key) {
        s.viewport.tap_key(key);
        s.viewport.step();
    };
    // The top edge of a control in the body's own coordinates, so 0 is the upper edge of the
    // visible area and a negative value means the control is cut off above it.
    auto top_in_body = [&](const engine::Control& control) {
        return body.global_transform_inverse().xform(control.global_rect().position).y;
    };
    // Fully visible, not just partly: in a body 400 high, a control 40 high with its top at 380
    // ends at 420 and does not count.
    auto in_view = [&](const engine::Control& control) {
        float top = top_in_body(control);
        return top >= 0.0f && top + control.size().y <= body.size().y;
    };
    // The limit of 12 keeps a broken focus chain from looping for ever; the ASSERT after the loop
    // then reports it.
    for (int tries = 0; tries < 12 && !s.page->record_toggle->has_focus(); ++tries) {
        press(keys::TAB);
        // Tab may also stop at controls outside the scrolling body, and those have no place in its
        // view to check.
        if (engine::Control* focused = dynamic_cast<engine::Control*>(s.viewport.tree().focus_owner());
            focused != nullptr && body.content()->is_ancestor_of(focused)) {
            EXPECT_TRUE(in_view(*focused)) << focused->name();
        }
    }
    ASSERT_TRUE(s.page->record_toggle->has_focus());
    for (int tries = 0; tries < 12 && !s.page->music_slider->has_focus(); ++tries) {
        press(keys::TAB);
    }
    ASSERT_TRUE(s.page->music_slider->has_focus());
    EXPECT_TRUE(in_view(*s.page->music_slider));
    // Being in view is not enough: a small scroll could show Music and still hide its heading.
    // Only 0 shows both.
    EXPECT_FLOAT_EQ(body.scroll_vertical(), 0.0f) << "the Sound heading above Music shows";

    // Music cut by the body's top edge: a press on its visible part focuses it and moves nothing.
    s.page->reduced_motion_toggle->grab_focus();
    s.viewport.step();
    // From a scroll of 0, a slider whose top is at 50 gives 56, which leaves its upper 6 units cut
    // off.
    body.set_scroll_vertical(top_in_body(*s.page->music_slider) + 6.0f);
    s.viewport.step();
    const float before = body.scroll_vertical();
    ASSERT_GT(before, 0.0f);
    engine::Rect2 slider = s.page->music_slider->global_rect();
    // Near the lower edge, 3 units up, because the upper part of the slider lies outside the body
    // and a press there would miss it.
    s.viewport.click({slider.center().x, slider.end().y - 3.0f});
    s.viewport.step(2);
    EXPECT_TRUE(s.page->music_slider->has_focus());
    EXPECT_FLOAT_EQ(body.scroll_vertical(), before);
}

TEST(SettingsScreenTest, TheKeyboardAloneChangesAndSavesEveryValue) {
    ReducedMotionGuard guard;
    SettingsPage s({.build = BuildType::PLAYTEST});
    int closed = 0;
    s.page->closed.connect(*s.page, [&] { ++closed; });
    s.page->open();
    s.viewport.step(2);
    // Taken from the slider, so the expected values follow if the step is changed.
    const double step = s.page->music_slider->step();
    ASSERT_GT(step, 0.0);

    auto press = [&](engine::KeyCode key) {
        s.viewport.tap_key(key);
        s.viewport.step();
    };
    // Down the sliders, each one step left.
    const char* volume_keys[] = {"volume_music", "volume_ambience", "volume_effects", "volume_interface"};
    const double defaults[] = {0.8, 0.8, 1.0, 0.7};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(volume_keys[i]);
        // The first slider has the focus from opening the page, the others from the Down press at
        // the end of the round before.
        ASSERT_TRUE(s.page->volume_sliders[i]->has_focus());
        press(keys::LEFT);
        EXPECT_NEAR(s.file()[volume_keys[i]].get<double>(), defaults[i] - step, 1e-9);
        // No Down after the last slider: the focus stays on Interface, and the Tab presses below
        // go on from there.
        if (i < 3) {
            press(keys::DOWN);
        }
    }
    // On through the switches in turn, each flipped with the accept key.
    struct Switch {
        Toggle* toggle;
        const char* key;
        Json value;
    };
    // Each value is the opposite of the default, so a press that did nothing would be noticed. In
    // a playtest build the record switch saves a consent, which is why its row expects a word and
    // not a boolean.
    const Switch switches[] = {{s.page->show_tips_toggle, "show_tips", false},
                               {s.page->reduced_motion_toggle, "reduced_motion", true},
                               {s.page->check_updates_toggle, "check_updates", false},
                               {s.page->record_toggle, "recording_consent", "agreed"}};
    for (const Switch& item : switches) {
        SCOPED_TRACE(item.key);
        // Other controls may lie between two switches, so this tabs until the right one has the
        // focus, 8 times at most.
        for (int tries = 0; tries < 8 && !item.toggle->has_focus(); ++tries) {
            press(keys::TAB);
        }
        ASSERT_TRUE(item.toggle->has_focus());
        press(keys::ENTER);
        EXPECT_EQ(s.file()[item.key], item.value);
    }
    EXPECT_TRUE(AccentMaterial::reduced_motion);
    press(keys::ESCAPE);
    EXPECT_EQ(closed, 1);
}

TEST(SettingsScreenTest, MatchesItsGoldensInDevelopmentAndPlaytestBuilds) {
    std::unique_ptr<SettingsPage> s;
    auto open_in = [&](BuildType build) {
        // build is captured by value because this function has returned by the time the golden
        // check runs the result; s is declared outside and can be captured by reference.
        return [&s, build](testing::HeadlessViewport& viewport) {
            // The old fixture has to go before the new one is made. Assignment alone would build
            // the new one first, and for a moment two user folders would be in use.
            s.reset();
            s = std::make_unique<SettingsPage>(SettingsPage::Options{.build = build}, &viewport);
            // The local folder as a player's machine names it, the same on every test machine.
            files::set_user_root("/home/player/.local/share/quennor");
            // Run a second time because the constructor ran it under the test folder, and the
            // local hint has to name the folder set just above. The page's settings path was fixed
            // earlier, so the file still goes into the test folder.
            s->page->setup_playtest(s->config, build);
            // Opening shows the stored reduced_motion without setting the game-wide flag, so this
            // test has no ReducedMotionGuard.
            s->write({{"version", 1},
                      {"recording_consent", "agreed"},
                      {"install_id", KNOWN_INSTALL_ID},
                      {"volume_music", 0.6},
                      {"reduced_motion", true}});
            s->page->open();
        };
    };
    // Runs on the page just opened and moves it to the bottom, for the parts that the first golden
    // does not reach.
    auto to_the_end = [&s](testing::HeadlessViewport&) {
        engine::ScrollContainer* body = s->page->body();
        EXPECT_GT(body->vertical_scroll_max(), 0.0f);
        body->set_scroll_vertical(body->vertical_scroll_max());
    };
    testing::check_screen_goldens("settings_development", open_in(BuildType::DEVELOPMENT));
    testing::check_screen_goldens("settings_development_end", open_in(BuildType::DEVELOPMENT), to_the_end);
    testing::check_screen_goldens("settings_playtest_end", open_in(BuildType::PLAYTEST), to_the_end);
    s.reset();
}

}  // namespace quennor
