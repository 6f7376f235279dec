/*
 * Shows the start screen in a headless viewport, drives it with clicks, keys and emitted signals,
 * and checks what it shows, signals, logs and leaves on disk. A test first makes a UserRoot, then
 * writes any saves it needs, and then calls show_title, so the screen meets the files as a
 * starting game would. The largest test runs a table of save situations through one shared body;
 * an expectation left out of a row is still checked, as empty or zero. The others cover the story
 * caption, the build stamp, pages and focus, the update notice, the drawn goldens and keyboard
 * use.
 */
#include "scenes/start/start_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/data/data_files.h"
#include "core/data/game_data.h"
#include "core/data/story_data.h"
#include "core/data/story_database.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_database.h"
#include "core/profile/player_profile.h"
#include "core/save/save_load_result.h"
#include "core/save/save_manager.h"
#include "core/story/story_runner.h"
#include "engine/label.h"
#include "engine/scene_tree.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/palette.h"
#include "scenes/expedition/expedition_words.h"
#include "scenes/settings/settings_screen.h"
#include "scenes/shell/how_to_play_screen.h"
#include "scenes/shell/licences_screen.h"
#include "scenes/start/start_pieces.h"
#include "tests/scenes/shell/shell_golden.h"
#include "tests/support/file_operations_override.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/save_states.h"
#include "tests/support/temp_dir.h"
#include "tests/support/user_root.h"

namespace quennor {

namespace {

// The table below repeats these file names as bare strings, in files_after, in the expected log
// lines and in the failing read step, so a change to either path has to be carried over there.
constexpr const char* STORY_PATH = "user://save/run.json";
constexpr const char* EXPEDITION_PATH = "user://save/expedition.json";

// The shared_ptr shares ownership with an empty pointer: it points at the packaged data but owns
// nothing and never deletes it. The packaged data must therefore outlive every screen that is
// given this pointer.
std::shared_ptr<const GameData> packaged() {
    return {std::shared_ptr<const GameData>{}, &testing::packaged_data()};
}

// One ending cutscene is enough to count the story as completed, so the search stops at the first
// ENDING trigger.
std::shared_ptr<PlayerProfile> completed_profile() {
    auto profile = std::make_shared<PlayerProfile>();
    for (const StoryCutsceneData& trigger : testing::first_story().cutscenes) {
        if (trigger.on == StoryCutsceneData::Trigger::ENDING) {
            profile->add_cutscene(trigger.cutscene, {});
            break;
        }
    }
    // A story without an ENDING trigger would leave the profile empty. This reports it here,
    // instead of as a puzzling dimmed button or missing request later.
    EXPECT_FALSE(profile->completed_stories(testing::packaged_data()).empty());
    return profile;
}

// A story save of the packaged story in the middle of its first location.
const std::string& story_save() {
    // Built on the first call and kept, since several table rows and tests use the same text. The
    // result is an empty string when no document has a "scene" member, so the table test asserts
    // that it isn't empty before it uses it.
    static const std::string text = [] {
        std::optional<Json> document = testing::first_document([](const Json& d) { return d.contains("scene"); });
        return document ? json::print_compact(*document) : std::string();
    }();
    return text;
}

// Built once, like the story save, so that the load which works out the expected caption and the
// rows that expect that caption use the same text.
const std::string& expedition_save() {
    static const std::string text = json::print_compact(testing::expedition_document(1));
    return text;
}

// A save whose checks fail, written by a later build: a newer save, though its version is this one's.
std::string from_later_build(const std::string& text) {
    // Both edits are needed: the high build marks the save as later, and the missing "run" makes
    // its checks fail. Erasing a key that isn't there does nothing, so if the save format renamed
    // "run" this would quietly return a complete document.
    Json document = Json::parse(text);
    document["build"] = 999999;
    document.erase("run");
    return json::print_compact(document);
}

// Changes the version and nothing else. The rows use 14 for a save to be retired and 99 for a
// newer one, so they hold as long as this build's save version lies between the two.
std::string with_version(const std::string& text, int version) {
    Json document = Json::parse(text);
    document["version"] = version;
    return json::print_compact(document);
}

// Lays out the screen as main does: paths first, then setup.
StartScreen* show_title(testing::HeadlessViewport& viewport, std::shared_ptr<PlayerProfile> profile = nullptr,
                        GameVersion::BuildType build = GameVersion::BuildType::DEVELOPMENT,
                        std::shared_ptr<const GameData> data = packaged()) {
    // The root takes over the unique_ptr and the plain pointer returned here is just a view of it,
    // so callers may use the screen only while the viewport lives. A null profile stands for a
    // player who has completed nothing.
    auto* screen = viewport.root().add(std::make_unique<StartScreen>(build));
    screen->save_path = STORY_PATH;
    screen->expedition_save_path = EXPEDITION_PATH;
    screen->set_settings_path("user://settings.json");
    screen->setup(std::move(data), std::move(profile));
    // Callers click at button centres and compare positions straight after this returns, so the
    // frames for the first layout are run here.
    viewport.step(2);
    return screen;
}

// Which of the four choices show, as letters: Story, Expedition, Archive, New expedition.
std::string shown_choices(const StartScreen& screen) {
    // Visibility is asked through the tree, so a button inside a hidden row doesn't count. The
    // letters come in a fixed order, which lets whole strings be compared: an Expedition save
    // alone gives "EAN". While the replace question is up, its start over button adds '?' and the
    // row of A and N is gone, leaving "?".
    std::string letters;
    if (screen.story_button()->is_visible_in_tree()) letters += 'S';
    if (screen.expedition_button()->is_visible_in_tree()) letters += 'E';
    if (screen.archive_button()->is_visible_in_tree()) letters += 'A';
    if (screen.new_expedition_button()->is_visible_in_tree()) letters += 'N';
    if (screen.start_over_button()->is_visible_in_tree()) letters += '?';
    return letters;
}

// A value names a whole course of clicks. NEW_CANCEL and NEW_START_OVER both press the new
// Expedition button first, check that the question came up, and then press one of its answers.
enum class Press { NOTHING, STORY, EXPEDITION, NEW, NEW_CANCEL, NEW_START_OVER };

// The defaults let a row name just what differs from an empty folder and a new player. They are
// expectations as well: a row without a message demands an empty message, and one without
// files_after demands an empty save folder.
struct TitleCase {
    const char* name = "";
    std::map<std::string, std::string> files = {};
    bool completed = false;
    // A rename step that fails, so that nothing can be moved aside or retired.
    bool renames_fail = false;
    // A read step that fails for the save files, as a disk error would.
    bool save_reads_fail = false;
    // Compared before the press, even when the button is hidden. It stays empty for a missing
    // save, a newer one and one of the wrong kind.
    std::string expedition_caption = {};
    Press press = Press::NOTHING;
    std::string shown = {};  // after the press
    std::string message = {};
    // Empty means that the question label must be hidden at the end, which is why the cancelled
    // row leaves it out although the question was up in between.
    std::string question = {};
    int expedition_requests = 0;
    // Counts continued stories and continued Expeditions together; the two handlers check which
    // kind of runner arrived.
    int continues = 0;
    // Bare names, compared in order as well as in content. They are written alphabetically, so
    // "run.corrupt.2.json" comes before "run.corrupt.json", because '2' sorts before 'j'.
    std::vector<std::string> files_after = {};
    // The first entry is compared with the first captured line. The issue lines that follow it are
    // checked for their form alone, so they aren't listed here.
    std::vector<std::string> error_lines = {};
};

}  // namespace

TEST(StartScreenTest, TheChoicesFollowTheSaveFiles) {
    // with_version and from_later_build parse this text while the table is being built, and
    // parsing an empty string throws. Stopping here gives a plain failure instead.
    ASSERT_FALSE(story_save().empty());
    const std::string retired_text = testing::packaged_data().expeditions->get_all().front()->between_acts.retired;
    const std::string expedition_name = testing::packaged_data().expeditions->get_all().front()->name;
    const std::string story_name = testing::first_story().name;
    const std::string not_json = "{not a save";
    // The loaded Expedition's caption, as the map shows it.
    std::string under_way;
    {
        // The save is really loaded, so the expected act, row and row count come from its own
        // state and not from numbers written into the test. The inner scope ends this UserRoot
        // before the first row makes its own.
        testing::UserRoot user;
        ASSERT_EQ(files::write_whole(EXPEDITION_PATH, expedition_save()), WriteError::OK);
        SaveLoadResult loaded = SaveManager::load_save(EXPEDITION_PATH, testing::packaged_data());
        ASSERT_EQ(loaded.status, SaveLoadResult::Status::LOADED) << loaded.summary();
        const ExpeditionState& state = *loaded.runner->expedition();
        under_way = format(StartScreen::CAPTION, MapScreen::act_of_total(state), MapScreen::row_of(state),
                           state.map.row_count());
    }
    std::string story_failed;
    {
        testing::UserRoot user;
        // Loading the broken text once yields the summary that the screen is expected to quote in
        // its message.
        ASSERT_EQ(files::write_whole(STORY_PATH, not_json), WriteError::OK);
        story_failed = SaveManager::load_save(STORY_PATH, testing::packaged_data()).summary();
    }
    const std::string story_failed_text = format(StartScreen::STORY_FAILED_TEXT, story_failed);
    // The summary came from the story path but is expected for the Expedition too, so a load
    // summary must not name the file it came from.
    const std::string expedition_failed_text = format(StartScreen::EXPEDITION_FAILED_TEXT, story_failed);
    // The quoted reason has to match the one that the failing read step below returns, letter for
    // letter.
    const std::string cant_read = format(DataFiles::CANT_READ, "Input/output error");

    // Designated initialisers must follow the order in which TitleCase declares its members. As an
    // example of a row, take the one for the next free retired name: expedition.json has version
    // 14 and expedition.retired.json already holds "old". Before the press the button carries the
    // retired caption. Pressing it moves the save to expedition.retired.2.json, leaves the older
    // file alone, takes the E away so that "AN" remains, and shows the Expedition's own retired
    // text.
    const std::vector<TitleCase> cases = {
        {.name = "nothing saved, nothing completed: the reason, no request",
         .press = Press::NEW, .shown = "AN", .question = StartScreen::NEW_EXPEDITION_REASON},
        {.name = "a completed story without an Expedition: requested at once",
         .completed = true, .press = Press::NEW, .shown = "AN", .expedition_requests = 1},
        {.name = "an Expedition under way: asked, then cancelled",
         .files = {{EXPEDITION_PATH, expedition_save()}}, .completed = true, .expedition_caption = under_way,
         .press = Press::NEW_CANCEL, .shown = "EAN", .files_after = {"expedition.json"}},
        {.name = "an Expedition under way: asked, then started over",
         .files = {{EXPEDITION_PATH, expedition_save()}}, .completed = true, .expedition_caption = under_way,
         .press = Press::NEW_START_OVER, .shown = "?", .question = StartScreen::EXPEDITION_REPLACE_TEXT,
         .expedition_requests = 1, .files_after = {"expedition.json"}},
        {.name = "an Expedition under way continues",
         .files = {{EXPEDITION_PATH, expedition_save()}}, .expedition_caption = under_way,
         .press = Press::EXPEDITION, .shown = "EAN", .continues = 1, .files_after = {"expedition.json"}},
        {.name = "an earlier build's Expedition is retired when pressed",
         .files = {{EXPEDITION_PATH, with_version(expedition_save(), 14)}},
         .expedition_caption = StartScreen::RETIRED_CAPTION, .press = Press::EXPEDITION, .shown = "AN",
         .message = retired_text, .files_after = {"expedition.retired.json"}},
        {.name = "an earlier build's Expedition takes the next free retired name",
         .files = {{EXPEDITION_PATH, with_version(expedition_save(), 14)}, {"user://save/expedition.retired.json", "old"}},
         .expedition_caption = StartScreen::RETIRED_CAPTION, .press = Press::EXPEDITION, .shown = "AN",
         .message = retired_text, .files_after = {"expedition.retired.2.json", "expedition.retired.json"}},
        {.name = "an earlier build's Expedition that can't be retired stays offered",
         .files = {{EXPEDITION_PATH, with_version(expedition_save(), 14)}}, .renames_fail = true,
         .expedition_caption = StartScreen::RETIRED_CAPTION, .press = Press::EXPEDITION, .shown = "EAN",
         .message = StartScreen::RETIRE_FAILED_TEXT, .files_after = {"expedition.json"}},
        {.name = "starting over an earlier build's Expedition that can't be retired requests nothing",
         .files = {{EXPEDITION_PATH, with_version(expedition_save(), 14)}}, .completed = true, .renames_fail = true,
         .expedition_caption = StartScreen::RETIRED_CAPTION, .press = Press::NEW_START_OVER, .shown = "EAN",
         .message = StartScreen::RETIRE_FAILED_TEXT, .files_after = {"expedition.json"}},
        {.name = "newer story and Expedition saves: both lines, no choice",
         .files = {{STORY_PATH, with_version(story_save(), 99)}, {EXPEDITION_PATH, with_version(expedition_save(), 99)}},
         .press = Press::NOTHING, .shown = "AN",
         .message = std::string(StartScreen::NEWER_SAVE_TEXT) + "\n" + StartScreen::NEWER_EXPEDITION_TEXT,
         .files_after = {"expedition.json", "run.json"}},
        {.name = "a newer story save alone: its line only, and the Expedition still offered",
         .files = {{STORY_PATH, with_version(story_save(), 99)}, {EXPEDITION_PATH, expedition_save()}},
         .expedition_caption = under_way, .press = Press::NOTHING, .shown = "EAN",
         .message = StartScreen::NEWER_SAVE_TEXT, .files_after = {"expedition.json", "run.json"}},
        {.name = "an Expedition from a later build that fails its checks counts as newer",
         .files = {{EXPEDITION_PATH, from_later_build(expedition_save())}}, .press = Press::NOTHING, .shown = "AN",
         .message = StartScreen::NEWER_EXPEDITION_TEXT, .files_after = {"expedition.json"}},
        {.name = "a story from a later build that fails its checks is kept and no longer offered",
         .files = {{STORY_PATH, from_later_build(story_save())}}, .press = Press::STORY, .shown = "AN",
         .message = StartScreen::NEWER_SAVE_TEXT, .files_after = {"run.json"}},
        {.name = "a story save continues",
         .files = {{STORY_PATH, story_save()}}, .press = Press::STORY, .shown = "SAN", .continues = 1,
         .files_after = {"run.json"}},
        {.name = "a story save that is not JSON is set aside",
         .files = {{STORY_PATH, not_json}}, .press = Press::STORY, .shown = "AN", .message = story_failed_text,
         .files_after = {"run.corrupt.json"},
         .error_lines = {"Save couldn't be loaded; kept as user://save/run.corrupt.json:"}},
        {.name = "a story save set aside takes the next free name",
         .files = {{STORY_PATH, not_json}, {"user://save/run.corrupt.json", "old"}}, .press = Press::STORY,
         .shown = "AN", .message = story_failed_text, .files_after = {"run.corrupt.2.json", "run.corrupt.json"},
         .error_lines = {"Save couldn't be loaded; kept as user://save/run.corrupt.2.json:"}},
        {.name = "a story save that can't be moved aside stays, and so does its choice",
         .files = {{STORY_PATH, not_json}}, .renames_fail = true, .press = Press::STORY, .shown = "SAN",
         .message = story_failed_text, .files_after = {"run.json"},
         .error_lines = {"Save couldn't be loaded and couldn't be moved aside; it stays at user://save/run.json:"}},
        {.name = "an unreadable Expedition is offered under the Expedition's name and set aside when pressed",
         .files = {{EXPEDITION_PATH, not_json}}, .expedition_caption = expedition_name, .press = Press::EXPEDITION,
         .shown = "AN", .message = expedition_failed_text, .files_after = {"expedition.corrupt.json"},
         .error_lines = {"Save couldn't be loaded; kept as user://save/expedition.corrupt.json:"}},
        {.name = "an unreadable Expedition that can't be moved aside stays offered",
         .files = {{EXPEDITION_PATH, not_json}}, .renames_fail = true, .expedition_caption = expedition_name,
         .press = Press::EXPEDITION, .shown = "EAN", .message = expedition_failed_text,
         .files_after = {"expedition.json"},
         .error_lines = {"Save couldn't be loaded and couldn't be moved aside; it stays at "
                         "user://save/expedition.json:"}},
        {.name = "a story save that can't be read stays where it is, and says so",
         .files = {{STORY_PATH, story_save()}}, .save_reads_fail = true, .press = Press::STORY, .shown = "SAN",
         .message = format(StartScreen::STORY_UNREADABLE_TEXT, cant_read), .files_after = {"run.json"},
         .error_lines = {format(SaveManager::UNREADABLE_LINE, STORY_PATH)}},
        {.name = "an Expedition save that can't be read stays where it is, and says so",
         .files = {{EXPEDITION_PATH, expedition_save()}}, .save_reads_fail = true,
         .expedition_caption = expedition_name, .press = Press::EXPEDITION, .shown = "EAN",
         .message = format(StartScreen::EXPEDITION_UNREADABLE_TEXT, cant_read), .files_after = {"expedition.json"},
         .error_lines = {format(SaveManager::UNREADABLE_LINE, EXPEDITION_PATH)}},
        {.name = "an Expedition save at the story path is left alone",
         .files = {{STORY_PATH, expedition_save()}}, .press = Press::STORY, .shown = "AN",
         .message = StartScreen::OTHER_KIND_TEXT, .files_after = {"run.json"}},
        {.name = "a story save at the Expedition path is left alone",
         .files = {{EXPEDITION_PATH, story_save()}}, .press = Press::NOTHING, .shown = "AN",
         .message = StartScreen::OTHER_KIND_TEXT, .files_after = {"expedition.json"}},
    };

    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared first in the loop body, so it is destroyed last, after the screen, the log
        // capture and any failing file operation have gone.
        testing::UserRoot user;
        for (const auto& [path, text] : c.files) {
            // The saves are written before a failing operation is put in place, so the setup can't
            // run into the failure meant for the screen.
            ASSERT_EQ(files::write_whole(path, text), WriteError::OK);
        }
        // Holds the override until the end of this round. There is one slot, and a second emplace
        // would replace the first override, so a row sets at most one of the two failure flags.
        std::optional<testing::FileOperationsOverride> failing;
        if (c.renames_fail) {
            // Refuses every move and touches no file, which is how the rows that expect a save to
            // stay under its old name come about.
            failing.emplace(FileOperations{.rename = [](const FileOperations::Path&, const FileOperations::Path&) {
                return false;
            }});
        }
        if (c.save_reads_fail) {
            // Matches on the file name alone and hands other reads to the standard operation, so
            // whatever else the screen reads still arrives. The saves exist on disk here; it is
            // the read that fails, so they must be neither set aside nor retired.
            failing.emplace(FileOperations{.read_file = [](const FileOperations::Path& path) {
                const std::string name = path.filename().string();
                return name == "run.json" || name == "expedition.json"
                           ? ReadResult{std::nullopt, ReadFailure::CANT_READ, "Input/output error"}
                           : FileOperations::standard().read_file(path);
            }});
        }
        // Begins before the screen exists, so an error logged during its setup counts against the
        // row too.
        log::Capture capture;
        testing::HeadlessViewport viewport(false);
        StartScreen* screen = show_title(viewport, c.completed ? completed_profile() : nullptr);
        EXPECT_EQ(viewport.tree().focus_owner(), nullptr);
        // The story's name is on its button even when there is no story save and the button is
        // hidden.
        EXPECT_EQ(screen->story_button()->caption(), story_name);
        EXPECT_EQ(screen->expedition_button()->caption(), c.expedition_caption);
        // A player without a completed story sees the new Expedition button dimmed but can still
        // press it; the first row does so and gets the reason instead of a request.
        EXPECT_FLOAT_EQ(screen->new_expedition_button()->modulate().a, c.completed ? 1.0f : Palette::DIMMED_ALPHA);

        int requests = 0;
        int continues = 0;
        // Counts continue_pressed. It has to fire exactly once for a press on either resume
        // button, also when the save then fails to load, so it says nothing about success.
        int pressed = 0;
        screen->expedition_requested.connect(*screen, [&] { ++requests; });
        // The signal carries a plain pointer while the screen still holds the runner, and
        // take_runner hands that same object over. The smart pointer it returns is a temporary
        // that ends with its statement, so the runner is examined before it is taken and not
        // afterwards.
        screen->continue_requested.connect(*screen, [&](StoryRunner* runner) {
            EXPECT_TRUE(runner && !runner->has_expedition());
            EXPECT_EQ(screen->take_runner().get(), runner);
            ++continues;
        });
        // The Expedition's counterpart: here the runner must have an Expedition, so a runner sent
        // through the wrong one of the two signals fails in either handler.
        screen->expedition_continue_requested.connect(*screen, [&](StoryRunner* runner) {
            EXPECT_TRUE(runner && runner->has_expedition());
            EXPECT_EQ(screen->take_runner().get(), runner);
            ++continues;
        });
        screen->continue_pressed.connect(*screen, [&] {
            // First thing, before the save is read.
            EXPECT_EQ(continues, 0);
            ++pressed;
        });
        // When the button is hidden, ASSERT_TRUE returns from this lambda alone: the click is
        // skipped and the rest of the row's checks still run.
        auto press = [&](engine::Control* button) {
            ASSERT_TRUE(button->is_visible_in_tree());
            viewport.click(button->global_rect().center());
            viewport.step();
        };
        switch (c.press) {
            case Press::NOTHING:
                break;
            case Press::STORY:
                press(screen->story_button());
                EXPECT_EQ(pressed, 1);
                break;
            case Press::EXPEDITION:
                press(screen->expedition_button());
                EXPECT_EQ(pressed, 1);
                break;
            case Press::NEW:
                press(screen->new_expedition_button());
                break;
            case Press::NEW_CANCEL:
                press(screen->new_expedition_button());
                // The first press may only ask. If the screen requested a new Expedition at once,
                // the choices would not have given way to the question.
                EXPECT_EQ(shown_choices(*screen), "?");
                EXPECT_EQ(screen->question()->text(), StartScreen::EXPEDITION_REPLACE_TEXT);
                press(screen->cancel_button());
                break;
            case Press::NEW_START_OVER:
                press(screen->new_expedition_button());
                EXPECT_EQ(shown_choices(*screen), "?");
                // Starting over requests an Expedition unless the old save has to be retired first
                // and can't be. In that row the question closes, the save stays offered and no
                // request is sent.
                press(screen->start_over_button());
                break;
        }
        viewport.step();
        EXPECT_EQ(shown_choices(*screen), c.shown);
        // The resume row shows exactly when it has a button to hold: "EAN" contains an E, so it is
        // visible, while "AN" and "?" contain neither letter, so it is hidden.
        EXPECT_EQ(screen->resume_row()->is_visible(), c.shown.find_first_of("SE") != std::string::npos);
        EXPECT_EQ(screen->message()->text(), c.message);
        EXPECT_EQ(screen->question()->is_visible(), !c.question.empty());
        if (!c.question.empty()) {
            EXPECT_EQ(screen->question()->text(), c.question);
            // Its bottom edge lies one gap above the first row shown.
            const engine::Control* row = screen->begin_row()->is_visible() ? screen->begin_row() : screen->confirm_row();
            // The reason leaves begin_row in place, whereas the replace question puts confirm_row
            // there instead, so the gap is measured from whichever of them is visible. Half a
            // pixel is allowed for rounding.
            EXPECT_NEAR(screen->question()->global_rect().end().y,
                        row->global_rect().position.y - kit::measure("start_screen/actions_gap"), 0.5f);
        }
        EXPECT_EQ(requests, c.expedition_requests);
        EXPECT_EQ(continues, c.continues);
        // Looks for side effects as well: a row with nothing saved expects an empty list, so
        // showing the title and pressing a button may not create a file in this folder.
        std::vector<std::string> saved = files::list_files("user://save");
        EXPECT_EQ(saved, c.files_after);
        std::vector<std::string> errors = capture.err();
        if (c.error_lines.empty()) {
            EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
        } else {
            // A failed load logs a heading and at least one issue. Stopping here also keeps
            // front() from being called on an empty list.
            ASSERT_GE(errors.size(), 2u);
            EXPECT_EQ(errors.front(), c.error_lines.front());
            // Then each issue, indented by two spaces.
            for (std::size_t i = 1; i < errors.size(); ++i) {
                EXPECT_TRUE(errors[i].starts_with("  ") && errors[i].size() > 2) << errors[i];
            }
        }
    }
}

// The smallest id is written second of the three, so a caption taken from the first or the last
// story written would be the wrong one.
TEST(StartScreenTest, TheStoryCaptionNamesTheStoryWithTheSmallestIdAndWithoutExpeditionsThereIsNoNewOne) {
    testing::UserRoot user;
    Json story = Json::parse(*files::read_text(files::packaged("data/stories/quennor_mere.json")));
    // The same document is edited in every round, so the suffixes pile up: a region id "x" becomes
    // "x_zz_last", then "x_zz_last_aa_first", and so on. The ids are collected afresh each time,
    // so the references keep matching.
    for (const char* id : {"zz_last", "aa_first", "mm_middle"}) {
        story["id"] = id;
        story["name"] = std::string("Story ") + id;
        // Each copy's region keeps ids of its own, and its references follow them.
        std::set<std::string> region_ids;
        // Walks objects and arrays to any depth. The node is const, and reading a missing key from
        // a const object is undefined, so contains is asked before "id" is read.
        std::function<void(const Json&)> collect = [&](const Json& node) {
            if (node.is_object() && node.contains("id") && node["id"].is_string()) {
                region_ids.insert(node["id"].get<std::string>());
            }
            if (node.is_structured()) {
                for (const Json& child : node) {
                    collect(child);
                }
            }
        };
        // Replaces a string value when the whole of it equals a collected id; object keys are not
        // touched.
        std::function<void(Json&)> rename = [&](Json& node) {
            if (node.is_string() && region_ids.contains(node.get<std::string>())) {
                node = node.get<std::string>() + "_" + id;
            } else if (node.is_structured()) {
                for (Json& child : node) {
                    rename(child);
                }
            }
        };
        // Collecting has to finish before renaming starts, because a reference may stand earlier
        // in the document than the object whose id it names.
        collect(story["region"]);
        rename(story["region"]);
        ASSERT_EQ(files::write_whole("user://stories/" + std::string(id) + ".json", json::print_compact(story)),
                  WriteError::OK);
    }
    auto stories = std::make_shared<StoryDatabase>();
    Issues issues = stories->load_directory("user://stories");
    // A copy that was refused would leave fewer stories to choose from and make the caption check
    // prove less, so all three must have loaded. The first issue is printed to say why one did
    // not.
    ASSERT_EQ(stories->size(), 3u) << (issues.empty() ? "" : issues.front().describe());
    // A copy, so that swapping in other stories and an empty set of Expeditions leaves the
    // packaged data as the other tests expect it.
    auto data = std::make_shared<GameData>(testing::packaged_data());
    data->stories = stories;
    data->expeditions = std::make_shared<ExpeditionDatabase>();
    ASSERT_EQ(files::write_whole(STORY_PATH, story_save()), WriteError::OK);
    testing::HeadlessViewport viewport(false);
    StartScreen* screen = show_title(viewport, nullptr, GameVersion::BuildType::DEVELOPMENT, data);
    // The save was made from the packaged story, yet the caption names one of the copies: it comes
    // from the story database and not from the save.
    EXPECT_EQ(screen->story_button()->caption(), "Story aa_first");
    // The accessible name puts "Continue story" before the story's name, and the names here begin
    // with "Story" themselves, hence the doubled word.
    EXPECT_EQ(screen->story_button()->accessible_name(), "Continue story Story aa_first");
    // An empty set of Expeditions takes the N away altogether, unlike a player without a completed
    // story, who still sees the button dimmed.
    EXPECT_EQ(shown_choices(*screen), "SA");
}

TEST(StartScreenTest, TheBuildStampNamesDevelopmentAndPlaytestBuildsOnly) {
    EXPECT_EQ(StartScreen::build_type_text(GameVersion::BuildType::DEVELOPMENT), "Development build");
    EXPECT_EQ(StartScreen::build_type_text(GameVersion::BuildType::PLAYTEST), "Playtest build");
    EXPECT_EQ(StartScreen::build_type_text(GameVersion::BuildType::RELEASE), "");
    testing::UserRoot user;
    testing::HeadlessViewport viewport(false);
    StartScreen* release = show_title(viewport, nullptr, GameVersion::BuildType::RELEASE);
    EXPECT_FALSE(release->build_stamp()->is_visible());
    // Closing a page brings the title's parts back. This checks that the stamp is not simply
    // switched on again in a release build, where it has no text.
    release->open_settings();
    release->settings_screen->close();
    viewport.step();
    EXPECT_FALSE(release->build_stamp()->is_visible()) << "closing a page shows no empty stamp";
    // A second screen joins the first under the same root. The checks go through its own pointer,
    // so the release screen beneath doesn't matter.
    StartScreen* playtest = show_title(viewport, nullptr, GameVersion::BuildType::PLAYTEST);
    EXPECT_TRUE(playtest->build_stamp()->is_visible());
    // The label shows the build type text in capitals, although build_type_text returns it as
    // "Playtest build".
    EXPECT_EQ(playtest->build_stamp()->label().shown_text(), "PLAYTEST BUILD");
    EXPECT_EQ(playtest->version_label()->text(),
              format(StartScreen::VERSION_LINE, GameVersion::semver(), GameVersion::build()));
}

TEST(StartScreenTest, PagesHideTheTitleAndHandTheFocusBackToTheirOpener) {
    testing::UserRoot user;
    testing::HeadlessViewport viewport(false);
    StartScreen* screen = show_title(viewport);
    EXPECT_EQ(screen->how_to_play_button()->caption(), "HOW TO PLAY") << "the tips file's own word";
    EXPECT_EQ(screen->report_detail(), "");
    // Escape stands for cancel. The frames after it let the page close and the focus move before
    // anything is checked.
    auto cancel = [&] {
        viewport.tap_key(engine::keys::ESCAPE);
        viewport.step(2);
    };
    auto focused = [&] { return viewport.tree().focus_owner(); };

    struct PageCase {
        const char* name;
        engine::Control* opener;
        engine::Control* page;
        const char* detail;
    };
    // The pointers are read from the finished screen, so this table can't be built before
    // show_title has run.
    const PageCase pages[] = {
        {"settings", screen->settings_button(), screen->settings_screen, "settings"},
        {"licences", screen->licences_link(), screen->licences_screen, "licences"},
        {"how to play", screen->how_to_play_button(), screen->how_to_play_screen, "how_to_play"},
    };
    for (const PageCase& p : pages) {
        SCOPED_TRACE(p.name);
        viewport.click(p.opener->global_rect().center());
        viewport.step(3);
        EXPECT_TRUE(p.page->is_visible());
        // The licences link, the version and the stamp are checked one by one, as hiding the
        // column need not hide them.
        EXPECT_FALSE(screen->column()->is_visible());
        EXPECT_FALSE(screen->licences_link()->is_visible());
        EXPECT_FALSE(screen->version_label()->is_visible());
        EXPECT_FALSE(screen->build_stamp()->is_visible());
        EXPECT_EQ(screen->report_detail(), p.detail);
        cancel();
        EXPECT_FALSE(p.page->is_visible());
        EXPECT_TRUE(screen->column()->is_visible());
        EXPECT_TRUE(screen->build_stamp()->is_visible());
        // The page was opened with the mouse, and the focus still has to land on its opener, so a
        // player can carry on with the keyboard from there.
        EXPECT_EQ(focused(), p.opener);
        EXPECT_EQ(screen->report_detail(), "");
    }

    // How to play over the settings page goes back to the settings page's own button.
    screen->open_settings();
    viewport.step(2);
    viewport.click(screen->settings_screen->how_to_play_button->global_rect().center());
    viewport.step(3);
    EXPECT_TRUE(screen->how_to_play_screen->is_visible());
    EXPECT_FALSE(screen->settings_screen->is_visible());
    EXPECT_EQ(screen->report_detail(), "how_to_play");
    screen->open_how_to_play();  // already open: nothing
    // The repeated open must not disturb the way back: this one Escape still has to return to the
    // settings page and its button.
    cancel();
    EXPECT_TRUE(screen->settings_screen->is_visible());
    EXPECT_FALSE(screen->column()->is_visible()) << "the title stays hidden until the settings page closes";
    EXPECT_EQ(focused(), screen->settings_screen->how_to_play_button);
    EXPECT_EQ(screen->report_detail(), "settings");
    cancel();
    EXPECT_TRUE(screen->column()->is_visible());
    EXPECT_EQ(focused(), screen->settings_button());

    // The settings page sends this request on its own signal, and the start screen has to pass it
    // on once through a signal of the same name.
    int warnings = 0;
    screen->content_warning_requested.connect(*screen, [&] { ++warnings; });
    screen->settings_screen->content_warning_requested.emit();
    EXPECT_EQ(warnings, 1);
}

TEST(StartScreenTest, AnUpdateNoticeOfferingItsPageLiftsTheTitleAndHidesWhileAPageIsOpen) {
    testing::UserRoot user;
    testing::HeadlessViewport viewport(false);
    StartScreen* screen = show_title(viewport);
    const float title_top = kit::measure("start_screen/title_top");
    EXPECT_FALSE(screen->update_row()->is_visible());
    // The position without a notice is the base that the later positions are measured against.
    EXPECT_FLOAT_EQ(screen->column()->global_rect().position.y, title_top);

    UpdateNotice ready;
    ready.state = UpdateNotice::State::READY;
    screen->show_update_notice(&ready);
    viewport.step(2);
    EXPECT_TRUE(screen->update_row()->is_visible());
    EXPECT_EQ(screen->notice_label()->text(), UpdateNotice::READY_TEXT);
    EXPECT_FALSE(screen->download_button()->is_visible());
    EXPECT_FLOAT_EQ(screen->update_row()->global_rect().position.y, kit::spacing("space-5"));
    // A notice that offers no button leaves the title where it was.
    EXPECT_FLOAT_EQ(screen->column()->global_rect().position.y, title_top);

    std::vector<std::string> opened;
    // Stands in for opening a page, so the click can be checked by the address that was passed on.
    screen->open_url = [&](const std::string& page) { opened.push_back(page); };
    UpdateNotice full;
    full.state = UpdateNotice::State::FULL_BUILD_NEEDED;
    full.page = "https://example.org/quennor";
    screen->show_update_notice(&full);
    viewport.step(2);
    EXPECT_EQ(screen->notice_label()->text(), UpdateNotice::FULL_BUILD_TEXT);
    EXPECT_TRUE(screen->download_button()->is_visible());
    EXPECT_FLOAT_EQ(screen->update_row()->global_rect().position.y, 3.0f);
    EXPECT_FLOAT_EQ(screen->column()->global_rect().position.y, title_top + StartScreen::NOTICE_LIFT);
    EXPECT_NEAR(screen->update_row()->global_rect().center().x, 640.0f, 0.5f);
    viewport.click(screen->download_button()->global_rect().center());
    viewport.step();
    // Comparing the whole list shows that one click opened the page exactly once.
    EXPECT_EQ(opened, (std::vector<std::string>{full.page}));

    screen->open_settings();
    viewport.step(2);
    EXPECT_FALSE(screen->update_row()->is_visible());
    screen->settings_screen->close();
    viewport.step(2);
    EXPECT_TRUE(screen->update_row()->is_visible());
    // The notice returns with the lift still applied, so closing a page must restore the layout
    // that belongs to the notice and not the plain one.
    EXPECT_FLOAT_EQ(screen->column()->global_rect().position.y, title_top + StartScreen::NOTICE_LIFT);

    // A full-build notice without a page offers no button; null says nothing.
    full.page.clear();
    screen->show_update_notice(&full);
    viewport.step(2);
    EXPECT_FALSE(screen->download_button()->is_visible());
    EXPECT_FLOAT_EQ(screen->column()->global_rect().position.y, title_top);
    screen->show_update_notice(nullptr);
    viewport.step();
    EXPECT_FALSE(screen->update_row()->is_visible());
}

// The title as drawn: bare, with both resume choices, asking, and with an update notice offering its page.
TEST(StartScreenTest, MatchesItsGoldens) {
    // Makes a setup function for the golden checker. It captures the extra step by value, because
    // the returned function runs after this call has ended. Calling an empty std::function throws,
    // so the step is tested before it is used.
    auto title = [](std::function<void(StartScreen&)> then = {}) {
        return [then](testing::HeadlessViewport& viewport) {
            StartScreen* screen = show_title(viewport, completed_profile());
            if (then) {
                then(*screen);
            }
        };
    };
    {
        // Each group of pictures has a UserRoot of its own, so saves written for one don't turn up
        // in the next.
        testing::UserRoot user;
        testing::check_screen_goldens("title_no_save", title());
        testing::check_screen_goldens("title_no_save", title(), {}, testing::OTHER_SHAPES);
    }
    {
        testing::UserRoot user;
        ASSERT_EQ(files::write_whole(STORY_PATH, story_save()), WriteError::OK);
        ASSERT_EQ(files::write_whole(EXPEDITION_PATH, expedition_save()), WriteError::OK);
        testing::check_screen_goldens("title_resume", title());
        testing::check_screen_goldens("title_question", title(), [](testing::HeadlessViewport& viewport) {
            // The setup function returns nothing, so the screen is found again as the root's last
            // child, which is where show_title has just added it. If something else were there,
            // the cast would give null and the assertion would leave this lambda.
            auto* screen = dynamic_cast<StartScreen*>(viewport.root().child(viewport.root().child_count() - 1));
            ASSERT_NE(screen, nullptr);
            // With a completed story and an Expedition under way, this press brings up the replace
            // question and not a request.
            screen->new_expedition_button()->pressed.emit();
        });
    }
    {
        // The reason floats over the resume row when no story is completed yet.
        testing::UserRoot user;
        ASSERT_EQ(files::write_whole(STORY_PATH, story_save()), WriteError::OK);
        // title() always passes a completed profile, and with one the press would request an
        // Expedition. The reason needs a player who has completed nothing, so this picture has a
        // setup of its own.
        testing::check_screen_goldens("title_reason", [](testing::HeadlessViewport& viewport) {
            show_title(viewport)->new_expedition_button()->pressed.emit();
        });
    }
    {
        testing::UserRoot user;
        testing::check_screen_goldens("title_update", title([](StartScreen& screen) {
            UpdateNotice notice;
            notice.state = UpdateNotice::State::FULL_BUILD_NEEDED;
            // The page is what makes the download button appear and the title move, so the picture
            // needs it.
            notice.page = "https://example.org/quennor";
            screen.show_update_notice(&notice);
        }));
    }
}

// Nothing is focused when the title shows; the keyboard alone walks every button, opens every page and
// comes back to the button that opened it. To watch it in a real window:
//   SDL_VIDEODRIVER=x11 xvfb-run -a ./scenes_tests --gtest_filter='StartScreenTest.TheKeyboard*'
TEST(StartScreenTest, TheKeyboardAloneReachesEveryButtonAndPage) {
    testing::UserRoot user;
    ASSERT_EQ(files::write_whole(STORY_PATH, story_save()), WriteError::OK);
    ASSERT_EQ(files::write_whole(EXPEDITION_PATH, expedition_save()), WriteError::OK);
    // Runs for the whole walk; the lines it has gathered are turned into failures at the end.
    log::Capture capture;
    testing::HeadlessViewport viewport(true);
    StartScreen* screen = show_title(viewport, completed_profile());
    EXPECT_EQ(viewport.tree().focus_owner(), nullptr);
    // Casting a null pointer gives null, so this is null as well when nothing has the focus.
    auto focused = [&] { return dynamic_cast<engine::Control*>(viewport.tree().focus_owner()); };
    auto key = [&](engine::KeyCode code, testing::KeyModifiers modifiers = {}) {
        viewport.tap_key(code, modifiers);
        viewport.step(2);
    };
    // Tab until the control has the focus; false when a whole round passes without it.
    auto tab_to = [&](engine::Control* control) {
        for (int i = 0; i < 40 && focused() != control; ++i) {
            key(engine::keys::TAB);
        }
        return focused() == control;
    };

    // All eight are in reach because both saves exist and a story is completed. The order matters,
    // since the visited list is compared with it as it stands.
    const std::vector<engine::Control*> title_buttons = {
        screen->story_button(),   screen->expedition_button(), screen->archive_button(),
        screen->new_expedition_button(), screen->journal_button(), screen->how_to_play_button(),
        screen->settings_button(), screen->licences_link()};
    // One round of Tab from nothing visits every title button, in reading order, and nothing else.
    std::vector<engine::Control*> visited;
    key(engine::keys::TAB);
    // Records the focused button, then moves on, until the first one comes round again: the first
    // Tab lands on the story button, eight are recorded, and the eighth Tab inside the loop
    // returns to the story button and ends it. The limit of 40 covers a focus that circles without
    // ever coming back to the first.
    for (int i = 0; i < 40 && focused() && (visited.empty() || focused() != visited.front()); ++i) {
        visited.push_back(focused());
        key(engine::keys::TAB);
    }
    EXPECT_EQ(visited, title_buttons);
    // The arrow keys move between the rows.
    screen->story_button()->grab_focus();
    key(engine::keys::DOWN);
    // Either button of the next row is accepted, so the choice of column is left open; the next
    // check likewise compares just the row.
    EXPECT_TRUE(focused() == screen->archive_button() || focused() == screen->new_expedition_button());
    key(engine::keys::DOWN);
    EXPECT_EQ(focused()->parent(), screen->journal_button()->parent());

    // Each page opens on Enter, closes on Escape and hands the focus back.
    struct PageCase {
        engine::Control* opener;
        engine::Control* page;
    };
    for (const PageCase& p : {PageCase{screen->settings_button(), screen->settings_screen},
                              PageCase{screen->how_to_play_button(), screen->how_to_play_screen},
                              PageCase{screen->licences_link(), screen->licences_screen}}) {
        // From the second page on, the walk starts at the previous opener, where the focus was
        // handed back.
        ASSERT_TRUE(tab_to(p.opener)) << p.opener->name();
        key(engine::keys::ENTER);
        EXPECT_TRUE(p.page->is_visible()) << p.opener->name();
        // The page's controls take the keyboard while the title's are out of reach.
        key(engine::keys::TAB);
        ASSERT_NE(focused(), nullptr);
        EXPECT_TRUE(p.page->is_ancestor_of(focused())) << p.opener->name();
        key(engine::keys::ESCAPE);
        EXPECT_FALSE(p.page->is_visible());
        EXPECT_EQ(focused(), p.opener);
    }

    // How to play from the settings page, and back to the settings page's button.
    ASSERT_TRUE(tab_to(screen->settings_button()));
    key(engine::keys::ENTER);
    // The settings page is open now, so this walk runs through its controls and not the title's.
    ASSERT_TRUE(tab_to(screen->settings_screen->how_to_play_button));
    key(engine::keys::ENTER);
    EXPECT_TRUE(screen->how_to_play_screen->is_visible());
    key(engine::keys::ESCAPE);
    EXPECT_EQ(focused(), screen->settings_screen->how_to_play_button);
    key(engine::keys::ESCAPE);
    EXPECT_EQ(focused(), screen->settings_button());

    // The question's two answers.
    int requests = 0;
    screen->expedition_requested.connect(*screen, [&] { ++requests; });
    // An Expedition save exists, so Enter on this button asks first and sends nothing yet.
    ASSERT_TRUE(tab_to(screen->new_expedition_button()));
    key(engine::keys::ENTER);
    EXPECT_TRUE(screen->confirm_row()->is_visible());
    ASSERT_TRUE(tab_to(screen->cancel_button()));
    key(engine::keys::ENTER);
    // Cancelling brings the ordinary row back, and the question can then be asked a second time.
    EXPECT_TRUE(screen->begin_row()->is_visible());
    ASSERT_TRUE(tab_to(screen->new_expedition_button()));
    key(engine::keys::ENTER);
    ASSERT_TRUE(tab_to(screen->start_over_button()));
    key(engine::keys::ENTER);
    // Counted over both answers: cancelling must have added nothing and starting over exactly one.
    EXPECT_EQ(requests, 1);
    // Every logged error line becomes a failure of its own, and none of them ends the test, so all
    // are reported together.
    for (const std::string& line : capture.err()) {
        ADD_FAILURE() << line;
    }
}

}  // namespace quennor
