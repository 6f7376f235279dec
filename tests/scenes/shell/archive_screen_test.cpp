/*
 * Drives the archive screen with clicks, keys, drags and wheel turns, and checks its folders,
 * buttons, messages, signals, log lines and save file against what each situation calls for.
 * `content` builds the game data, and `Archive` puts the screen on a viewport and records the
 * signals it sends. A test that needs user files creates its `UserRoot` first, then writes the
 * save, then builds the screen, because setup is where the screen looks at the save. Most
 * situations are rows of one table, and the tests after it cover finished stories, failing file
 * operations, keyboard use, paging and golden images. Data sets are cached for the whole process,
 * so the tests share them.
 */
#include "scenes/shell/archive_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/data/archive_data.h"
#include "core/data/game_data.h"
#include "core/data/story_data.h"
#include "core/data/story_database.h"
#include "core/profile/player_profile.h"
#include "core/data/data_files.h"
#include "core/save/save_manager.h"
#include "core/story/story_runner.h"
#include "core/version/game_version.h"
#include "engine/box_container.h"
#include "engine/input_event.h"
#include "engine/key.h"
#include "engine/label.h"
#include "platform/file_operations.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/log.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/shell/story_folder.h"
#include "tests/scenes/shell/shell_golden.h"
#include "tests/support/file_operations_override.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/save_states.h"
#include "tests/support/temp_dir.h"
#include "tests/support/user_root.h"

namespace quennor {

namespace {

// The names the tests expect for saves set aside, run.corrupt.json and run.corrupt.2.json, are
// derived from this one and written out as literals, so they have to change along with it.
constexpr const char* SAVE = "user://save/run.json";

// The packaged content with `stories` copies of its story (ids story_01, story_02, … in that order) and an
// archive record of `accounts` accounts, or none.
std::shared_ptr<const GameData> content(int stories, std::optional<int> accounts) {
    // Holds every data set made so far until the process ends, so two tests asking for the same
    // pair get the same object and not a fresh one.
    static std::map<std::pair<int, int>, std::shared_ptr<const GameData>> made;
    // A missing archive record is stored as -1, which keeps it apart from a record of 0 accounts.
    auto key = std::make_pair(stories, accounts.value_or(-1));
    if (auto found = made.find(key); found != made.end()) {
        return found->second;
    }
    const GameData& packaged = testing::packaged_data();
    // Starts as a copy of the packaged data, and below only `stories` and `archive` are replaced,
    // so the rest of the content is what the game ships.
    auto data = std::make_shared<GameData>(packaged);
    // Both loads below run before this directory goes out of scope, so the files have to exist
    // only within this function.
    testing::TempDir dir;
    const Json packaged_story =
        json::parse(files::read_text(files::packaged("data/stories/quennor_mere.json")).value_or("")).value_or(Json());
    // One copy is reused for every round, which overwrites its id, name and region. The region is
    // taken from `packaged_story` each time, since the second round would otherwise look for the
    // packaged boss ids in text that already carries the first round's suffix.
    Json story = packaged_story;
    for (int i = 1; i <= stories; ++i) {
        // The padding makes the ids sort as text in number order up to 99: story_02 comes before
        // story_10, where story_2 would come after it.
        story["id"] = format("story_%s%d", i < 10 ? "0" : "", i);
        story["name"] = format("Account %d of the mere", i);
        // Region and boss ids are unique across the stories.
        Json region = packaged_story["region"];
        region["id"] = format("fen_%d", i);
        // The region is changed as text so that each mention of a boss id is renamed with it,
        // whether it is a key or a value and however deep it lies.
        std::string text = region.dump();
        for (const Json& boss : packaged_story["region"]["bosses"]) {
            // The quotes are part of the search, so an id that is only the beginning of a longer
            // one isn't touched.
            std::string id = "\"" + boss["id"].get<std::string>() + "\"";
            // Going on from `at + 1` can't find the same spot twice: in round 2 an id "x" becomes
            // "x_2", which no longer contains "x" with its closing quote.
            for (std::size_t at = text.find(id); at != std::string::npos; at = text.find(id, at + 1)) {
                text.replace(at, id.size(), format("\"%s_%d\"", boss["id"].get<std::string>(), i));
            }
        }
        story["region"] = json::parse(text).value_or(Json());
        dir.write(format("stories/story_%d.json", i), story.dump());
    }
    auto database = std::make_shared<StoryDatabase>();
    // With no stories nothing was written under stories/, so there is no directory to load and the
    // database stays empty.
    if (stories > 0) {
        Issues issues = database->load_directory(dir.file("stories"));
        // A story the loader refuses would shift the indices the tests rely on, so the count is
        // checked here and the first issue is printed with the failure.
        EXPECT_EQ(database->size(), static_cast<std::size_t>(stories)) << (issues.empty() ? "" : issues.front().describe());
    }
    data->stories = database;
    // The copy brought the packaged archive record along; it is cleared so that a call without
    // `accounts` really has none.
    data->archive = nullptr;
    if (accounts) {
        Issues issues;
        data->archive =
            ArchiveData::load_from_file(dir.write("archive.json", format("{\"accounts\": %d}", *accounts)), issues);
    }
    made[key] = data;
    return data;
}

// Writes a new run of one story to `SAVE`. The index counts from zero, so 2 saves story_03. A
// failed ASSERT leaves only this helper and the calling test goes on, which is also why the helper
// has to return void.
void save_story(const GameData& data, int index) {
    const StoryData* story = data.stories->get_all().at(static_cast<std::size_t>(index));
    auto runner = StoryRunner::new_story(*story, data, 11);
    ASSERT_NE(runner, nullptr);
    ASSERT_EQ(SaveManager::save(*runner, SAVE), WriteError::OK);
}

// Writes raw text, so a test can put down a save that `SaveManager` itself wouldn't produce, such
// as broken JSON or a version from the future.
void write_save(const std::string& text) { ASSERT_TRUE(files::write_atomic(SAVE, text)); }

// The screen on a viewport, set up, with every signal it sends counted.
struct Archive {
    // The signals are connected before `setup`, so anything sent during setup is counted too. The
    // save has to be in place before this runs. The handlers hold `this`, so an `Archive` has to
    // stay where it was built.
    explicit Archive(std::shared_ptr<const GameData> data, std::shared_ptr<const PlayerProfile> profile = nullptr,
                     bool window = false)
        : viewport(window) {
        screen = viewport.root().make_child<ArchiveScreen>();
        viewport.step();
        screen->back_requested.connect([this] { ++backs; });
        screen->new_story_requested.connect([this](const std::string& id) { new_stories.push_back(id); });
        screen->continue_pressed.connect([this] { ++continues_pressed; });
        screen->continue_requested.connect([this](StoryRunner* runner) { continued.push_back(runner); });
        screen->setup(std::move(data), std::move(profile), SAVE);
        viewport.step(2);
    }

    // Counts from zero along the row, sealed folders included. An index past the end throws from
    // `at` and fails the test.
    StoryFolder& folder(int index) const { return *screen->folders().at(static_cast<std::size_t>(index)); }
    // Presses at the control's centre on the viewport and not on the control itself, so whatever
    // lies on top there gets the click. A control scrolled out of view has to be brought back
    // first.
    void click(const engine::Control& control) {
        viewport.click(control.global_rect().center());
        viewport.step(2);
    }
    void key(engine::KeyCode code) {
        viewport.tap_key(code);
        viewport.step(2);
    }
    // One entry for each folder in row order, so a single comparison checks the whole row and its
    // length.
    [[nodiscard]] std::vector<std::string> statuses() const {
        std::vector<std::string> found;
        for (const StoryFolder* each : screen->folders()) {
            found.push_back(each->status());
        }
        return found;
    }

    testing::HeadlessViewport viewport;
    // Belongs to the viewport's tree, so it is valid only as long as `viewport` is.
    ArchiveScreen* screen = nullptr;
    int backs = 0;
    // Counts presses of Continue, including those that end without a runner being handed over.
    int continues_pressed = 0;
    std::vector<std::string> new_stories;
    // The pointers as they were sent, not owned here. The runner stays with the screen until
    // `take_runner` gives it up.
    std::vector<StoryRunner*> continued;
};

// Asks about the whole tree, so a button inside a hidden row counts as not shown even if its own
// flag is still on.
bool shown(const engine::Control& control) { return control.is_visible_in_tree(); }

}  // namespace

// X is the largest numeral in use, so tens are simply repeated: 39 is XXX and IX, 40 is XXXX and
// 100 is ten X. Zero and negative numbers give an empty text.
TEST(ArchiveScreenTest, RomanNumeralsUpToTenAndBeyond) {
    const std::vector<std::pair<int, std::string>> cases{
        {1, "I"}, {4, "IV"}, {9, "IX"}, {14, "XIV"}, {39, "XXXIX"}, {40, "XXXX"},
        {100, "XXXXXXXXXX"}, {0, ""}, {-3, ""},
    };
    for (const auto& [number, expected] : cases) {
        EXPECT_EQ(ArchiveScreen::roman(number), expected) << number;
    }
}

// Each case: the content, what lies at the save path, and what the screen then shows and does.
TEST(ArchiveScreenTest, SavesContentAndInputGiveTheStatesOfTheScreen) {
    using Check = std::function<void(Archive&)>;
    struct Case {
        const char* name;
        int stories;
        std::optional<int> accounts;
        // Runs before the screen is built. An empty function means that there is no save file at
        // all.
        std::function<void(const GameData&)> save;
        Check check;
    };
    const std::string not_begun = ArchiveScreen::STATUS_NOT_BEGUN;
    const std::string sealed = ArchiveScreen::STATUS_SEALED;
    const std::vector<Case> cases = {
        {"no save", 3, 3, {},
         [&](Archive& a) {
             EXPECT_EQ(a.statuses(), std::vector<std::string>(3, not_begun));
             // Without a save to point at a story, the first folder is selected.
             EXPECT_EQ(a.screen->selected(), &a.folder(0));
             EXPECT_FALSE(shown(*a.screen->continue_button));
             EXPECT_TRUE(shown(*a.screen->new_story_button));
             EXPECT_EQ(a.screen->message()->text(), "");
             // There is no run to lose, so the id goes out at once and no question is asked.
             a.click(*a.screen->new_story_button);
             EXPECT_EQ(a.new_stories, std::vector<std::string>{"story_01"});
             EXPECT_FALSE(a.screen->asking());
         }},
        {"a loadable save of the third story", 5, 5, [](const GameData& data) { save_story(data, 2); },
         [&](Archive& a) {
             EXPECT_EQ(a.statuses(), (std::vector<std::string>{not_begun, not_begun, ArchiveScreen::STATUS_IN_PROGRESS,
                                                               not_begun, not_begun}));
             // The save decides the selection: index 2 is story_03, the story `save_story` put
             // down.
             ASSERT_EQ(a.screen->selected(), &a.folder(2));
             EXPECT_TRUE(a.folder(2).selected());
             // The selected folder is lifted, and y grows downwards, so its y is smaller than its
             // neighbour's.
             EXPECT_LT(a.folder(2).position().y, a.folder(1).position().y);
             // In view: its edges lie on the screen.
             EXPECT_GE(a.folder(2).global_rect().position.x, 0.0f);
             EXPECT_LE(a.folder(2).global_rect().end().x, a.screen->size().x);
             EXPECT_TRUE(shown(*a.screen->continue_button));
             // Continue belongs to the folder of the saved story, so it goes when another one is
             // selected. A new story of any folder would still overwrite the save, which is why
             // the next press asks.
             a.click(a.folder(0));
             EXPECT_EQ(a.screen->selected(), &a.folder(0));
             EXPECT_FALSE(shown(*a.screen->continue_button));
             a.click(*a.screen->new_story_button);
             EXPECT_TRUE(a.screen->asking());
             EXPECT_EQ(a.screen->question()->text(), ArchiveScreen::REPLACE_TEXT);
             // The two rows take turns: while the question is open the answers show in place of
             // the actions.
             EXPECT_FALSE(shown(*a.screen->action_row()));
             EXPECT_TRUE(shown(*a.screen->answer_row()));
             // The message line moves below the answers.
             EXPECT_GT(a.screen->message()->position().y, a.screen->answer_row()->position().y);
             a.click(*a.screen->cancel_button);
             EXPECT_FALSE(a.screen->asking());
             EXPECT_EQ(a.screen->question()->text(), "");
             EXPECT_TRUE(shown(*a.screen->action_row()));
             a.click(*a.screen->new_story_button);
             // Selecting the same folder leaves the question open; another one closes it.
             a.click(a.folder(0));
             EXPECT_TRUE(a.screen->asking());
             // Starting over sends the id but doesn't close the question; selecting another folder
             // does.
             a.click(*a.screen->start_over_button);
             EXPECT_EQ(a.new_stories, std::vector<std::string>{"story_01"});
             EXPECT_TRUE(a.screen->asking());
             a.click(a.folder(1));
             EXPECT_FALSE(a.screen->asking());
             // Continue reads the save again and hands over a new runner.
             a.click(a.folder(2));
             a.click(*a.screen->continue_button);
             EXPECT_EQ(a.continues_pressed, 1);
             ASSERT_EQ(a.continued.size(), 1u);
             // `saved_run` is the runner the screen loaded during setup, and a different pointer
             // shows that Continue loaded the file anew.
             EXPECT_NE(a.continued.front(), a.screen->saved_run());
             // Ownership moves to the test here. The pointer in `continued` is the same runner and
             // goes stale once `taken` is destroyed.
             std::unique_ptr<StoryRunner> taken = a.screen->take_runner();
             EXPECT_EQ(taken.get(), a.continued.front());
             EXPECT_EQ(taken->story()->id, "story_03");
         }},
        {"a save of a newer version", 2, 2,
         [](const GameData&) { write_save(format("{\"version\": %d}", SaveManager::VERSION + 1)); },
         [&](Archive& a) {
             EXPECT_TRUE(a.screen->newer());
             EXPECT_EQ(a.screen->message()->text(), ArchiveScreen::NEWER_SAVE_TEXT);
             EXPECT_FALSE(shown(*a.screen->continue_button));
             a.click(a.folder(1));
             EXPECT_FALSE(shown(*a.screen->continue_button));
             a.click(*a.screen->new_story_button);
             EXPECT_EQ(a.screen->question()->text(), ArchiveScreen::NEWER_SAVE_REPLACE_TEXT);
             // The press only opened the question; nothing may be sent before it is answered.
             EXPECT_TRUE(a.new_stories.empty());
         }},
        {"an unreadable save is moved aside", 2, 2,
         [](const GameData&) {
             // The text breaks off after the colon, so it isn't valid JSON.
             write_save("{\"version\": ");
             // Takes the first set-aside name, so the screen has to choose run.corrupt.2.json and
             // leave this older file as it is.
             ASSERT_TRUE(files::write_atomic("user://save/run.corrupt.json", "older"));
         },
         [&](Archive& a) {
             EXPECT_TRUE(a.screen->unreadable());
             EXPECT_EQ(a.screen->message()->text(), "");
             // An unreadable save can't tell which story it belongs to, so Continue is offered on
             // both folders. The order ends on folder 0, and the new story at the end of this case
             // is story_01 for that reason.
             for (int i : {1, 0}) {
                 a.click(a.folder(i));
                 EXPECT_TRUE(shown(*a.screen->continue_button)) << i;
             }
             // Loaded before the press, because the press moves the file away and its issues
             // couldn't be read afterwards.
             SaveLoadResult expected = SaveManager::load_save(SAVE, testing::packaged_data(), SaveManager::Kind::STORY);
             // Begins after the load above, so it holds only what the press itself logs.
             log::Capture capture;
             a.click(*a.screen->continue_button);
             EXPECT_EQ(a.continues_pressed, 1);
             EXPECT_TRUE(a.continued.empty());
             EXPECT_FALSE(SaveManager::has_save(SAVE));
             EXPECT_EQ(files::read_text("user://save/run.corrupt.json"), "older");
             EXPECT_TRUE(files::read_text("user://save/run.corrupt.2.json").has_value());
             // The log is compared as a whole: one line with the new path, then each issue
             // indented by two spaces, and nothing else.
             std::vector<std::string> lines{format(ArchiveScreen::SET_ASIDE_LINE, "user://save/run.corrupt.2.json")};
             for (const ValidationIssue& issue : expected.issues) {
                 lines.push_back("  " + issue.describe());
             }
             EXPECT_EQ(capture.err(), lines);
             EXPECT_EQ(a.screen->message()->text(), format(ArchiveScreen::FAILED_TEXT, expected.summary()));
             EXPECT_FALSE(a.screen->unreadable());
             EXPECT_FALSE(shown(*a.screen->continue_button));
             // Nothing is left to replace: a new story starts at once.
             a.click(*a.screen->new_story_button);
             EXPECT_EQ(a.new_stories, std::vector<std::string>{"story_01"});
         }},
        {"a save of the other kind", 1, 1,
         [](const GameData&) { write_save(testing::expedition_document(1).dump()); },
         [&](Archive& a) {
             // The save is sound but of a kind this screen can't continue. It would still be
             // overwritten, so a new story asks the ordinary replace question.
             EXPECT_EQ(a.screen->message()->text(), ArchiveScreen::OTHER_KIND_TEXT);
             EXPECT_FALSE(shown(*a.screen->continue_button));
             a.click(*a.screen->new_story_button);
             EXPECT_EQ(a.screen->question()->text(), ArchiveScreen::REPLACE_TEXT);
         }},
        {"twelve stories in fifteen accounts", 12, 15, {},
         [&](Archive& a) {
             // The row has as many folders as the larger of the two numbers, here 15. Indices 0 to
             // 11 hold the stories and 12 to 14 are sealed.
             ASSERT_EQ(a.screen->folders().size(), 15u);
             for (int i = 0; i < 15; ++i) {
                 EXPECT_EQ(a.folder(i).number_text(), "No. " + ArchiveScreen::roman(i + 1));
                 EXPECT_EQ(a.folder(i).sealed(), i >= 12) << i;
             }
             EXPECT_EQ(a.folder(14).number_text(), "No. XV");
             EXPECT_EQ(a.folder(13).status(), sealed);
             EXPECT_EQ(a.folder(13).title(), "");
             // A click on a sealed folder changes nothing.
             a.screen->scroll_by(a.screen->scroll_maximum());
             a.viewport.step();
             a.click(a.folder(13));
             EXPECT_EQ(a.screen->selected(), &a.folder(0));
             // Eleven presses lead from index 0 to 11, the last story. The sealed folders after it
             // can't be selected.
             for (int i = 1; i < 12; ++i) {
                 a.key(engine::keys::RIGHT);
                 EXPECT_EQ(a.screen->selected_index(), i);
             }
             // From the row's start, "ui_right" on the twelfth folder pages the row right by one step.
             a.screen->scroll_by(-a.screen->scroll_maximum());
             a.key(engine::keys::RIGHT);
             EXPECT_EQ(a.screen->selected_index(), 11);
             EXPECT_FLOAT_EQ(a.screen->scroll_offset(), kit::measure("archive/mark/step"));
             // Left selects the previous story at once, even though the row was just paged and not
             // moved by a selection.
             a.key(engine::keys::LEFT);
             EXPECT_EQ(a.screen->selected_index(), 10);
             a.key(engine::keys::ESCAPE);
             EXPECT_EQ(a.backs, 1);
         }},
        {"fewer accounts than stories", 4, 2, {},
         [&](Archive& a) {
             // Stories are not cut off when the record names fewer accounts: 4 stories and 2
             // accounts give 4 folders.
             ASSERT_EQ(a.screen->folders().size(), 4u);
             for (const StoryFolder* each : a.screen->folders()) {
                 EXPECT_FALSE(each->sealed());
             }
         }},
        {"no archive record", 2, std::nullopt, {},
         [&](Archive& a) { EXPECT_EQ(a.screen->folders().size(), 2u); }},
        {"no stories", 0, 6, {},
         [&](Archive& a) {
             ASSERT_EQ(a.screen->folders().size(), 6u);
             // All six folders are sealed, so nothing can be selected. New story still shows, but
             // without a selection it neither sends an id nor asks.
             EXPECT_EQ(a.screen->selected(), nullptr);
             EXPECT_TRUE(shown(*a.screen->new_story_button));
             EXPECT_FALSE(shown(*a.screen->continue_button));
             a.click(*a.screen->new_story_button);
             EXPECT_TRUE(a.new_stories.empty());
             EXPECT_FALSE(a.screen->asking());
             // The click focused the button, and the arrows would move the focus; without it they page.
             a.screen->new_story_button->release_focus();
             a.key(engine::keys::RIGHT);
             EXPECT_EQ(a.screen->selected(), nullptr);
             // A page goes one step or to the end of the row, whichever is nearer, so the expected
             // value is the smaller of the two.
             EXPECT_FLOAT_EQ(a.screen->scroll_offset(),
                             std::min(a.screen->scroll_maximum(), kit::measure("archive/mark/step")));
             a.key(engine::keys::LEFT);
             EXPECT_FLOAT_EQ(a.screen->scroll_offset(), 0.0f);
         }},
        {"all folders fit", 2, 2, {},
         [&](Archive& a) {
             EXPECT_FLOAT_EQ(a.screen->scroll_maximum(), 0.0f);
             EXPECT_FALSE(shown(*a.screen->left_gutter()));
             EXPECT_FALSE(shown(*a.screen->right_gutter()));
             EXPECT_FALSE(shown(*a.screen->left_mark()));
             EXPECT_FALSE(shown(*a.screen->right_mark()));
             engine::Vec2 at = a.folder(0).global_rect().center();
             // A drag of 120 pixels to the left and a wheel turn would both scroll a longer row.
             // With a maximum of 0 the offset has to stay where it is.
             a.viewport.mouse_button(at, true);
             a.viewport.mouse_move(at + engine::Vec2{-120.0f, 0.0f}, 1);
             a.viewport.mouse_button(at + engine::Vec2{-120.0f, 0.0f}, false);
             a.viewport.wheel(at, engine::MouseButton::WHEEL_DOWN);
             a.viewport.step(2);
             EXPECT_FLOAT_EQ(a.screen->scroll_offset(), 0.0f);
         }},
        {"a drag from a folder scrolls and does not select", 6, 6, {},
         [&](Archive& a) {
             engine::Vec2 at = a.folder(1).global_rect().center();
             a.viewport.mouse_button(at, true);
             a.viewport.step();
             // The pointer moves 30 and then 50 pixels from the press, and the offset ends at the
             // full 50: the distance counts from the press and not from where the drag was
             // recognised. Moving left raises the offset.
             a.viewport.mouse_move(at + engine::Vec2{-30.0f, 0.0f}, 1);
             a.viewport.step();
             a.viewport.mouse_move(at + engine::Vec2{-50.0f, 0.0f}, 1);
             a.viewport.step();
             a.viewport.mouse_button(at + engine::Vec2{-50.0f, 0.0f}, false);
             a.viewport.step(2);
             EXPECT_FLOAT_EQ(a.screen->scroll_offset(), 50.0f);
             EXPECT_EQ(a.screen->selected(), &a.folder(0));
             // The same from the row between folders; then a wheel turn scrolls half a pitch and selects nothing.
             engine::Vec2 between{a.folder(1).global_rect().end().x + 8.0f, a.screen->row()->global_rect().position.y + 4.0f};
             // The point lies 8 pixels right of folder 1, in the gap where no folder takes the
             // press. Dragging 30 to the right lowers the offset from 50 to 20.
             a.viewport.mouse_button(between, true);
             a.viewport.step();
             a.viewport.mouse_move(between + engine::Vec2{30.0f, 0.0f}, 1);
             a.viewport.step();
             a.viewport.mouse_button(between + engine::Vec2{30.0f, 0.0f}, false);
             a.viewport.step(2);
             EXPECT_FLOAT_EQ(a.screen->scroll_offset(), 20.0f);
             a.viewport.wheel(a.folder(2).global_rect().center(), engine::MouseButton::WHEEL_DOWN);
             a.viewport.step(2);
             EXPECT_FLOAT_EQ(a.screen->scroll_offset(), 20.0f + kit::measure("archive/pitch") / 2.0f);
             a.viewport.wheel(between, engine::MouseButton::WHEEL_UP);
             a.viewport.step(2);
             EXPECT_FLOAT_EQ(a.screen->scroll_offset(), 20.0f);
             EXPECT_EQ(a.screen->selected(), &a.folder(0));
             // Within the tolerance a press is still a click: it selects and scrolls nothing.
             engine::Vec2 on = a.folder(2).global_rect().center();
             a.viewport.mouse_button(on, true);
             a.viewport.step();
             // A move of 24 pixels is still a click, while the 30 pixels above already scrolled.
             // The limit lies between the two.
             a.viewport.mouse_move(on + engine::Vec2{24.0f, 0.0f}, 1);
             a.viewport.step();
             a.viewport.mouse_button(on + engine::Vec2{24.0f, 0.0f}, false);
             a.viewport.step(2);
             EXPECT_EQ(a.screen->selected(), &a.folder(2));
             EXPECT_FLOAT_EQ(a.screen->scroll_offset(), 20.0f);
         }},
        {"a press under a gutter pages", 6, 8, {},
         [&](Archive& a) {
             ASSERT_TRUE(shown(*a.screen->right_gutter()));
             EXPECT_EQ(a.screen->right_gutter()->accessible_name(), ArchiveScreen::MORE_RIGHT_NAME);
             EXPECT_EQ(a.screen->right_gutter()->default_cursor_shape(), engine::CursorShape::POINTING_HAND);
             engine::Rect2 gutter = a.screen->right_gutter()->global_rect();
             // A folder passes under the gutter; pressing there pages instead of selecting it.
             StoryFolder* under = nullptr;
             // Keeps the last folder that holds a story and overlaps the gutter with a real area.
             // A sealed one wouldn't do, since a click on it selects nothing anyway and the check
             // would prove nothing.
             for (StoryFolder* each : a.screen->folders()) {
                 if (!each->sealed() && each->global_rect().intersection(gutter).has_area()) {
                     under = each;
                 }
             }
             ASSERT_NE(under, nullptr);
             // The point is inside the gutter and at the height of the folder below it, so the
             // folder would be selected if the gutter let the press through.
             a.viewport.click({gutter.position.x + 20.0f, under->global_rect().center().y});
             a.viewport.step(2);
             EXPECT_FLOAT_EQ(a.screen->scroll_offset(),
                             std::min(a.screen->scroll_maximum(), kit::measure("archive/mark/step")));
             EXPECT_EQ(a.screen->selected(), &a.folder(0));
             EXPECT_TRUE(shown(*a.screen->left_gutter()));
             EXPECT_TRUE(shown(*a.screen->left_mark()));
             EXPECT_EQ(a.screen->left_mark()->text(), ArchiveScreen::MORE_LEFT);
             // Within half a pixel of an end, that end's gutter and mark go.
             a.screen->scroll_by(a.screen->scroll_maximum());
             // At 0.4 from the right end the gutter is hidden; the further 0.2 makes it 0.6, and
             // it shows again.
             a.screen->scroll_by(-0.4f);
             EXPECT_FALSE(shown(*a.screen->right_gutter()));
             EXPECT_FALSE(shown(*a.screen->right_mark()));
             a.screen->scroll_by(-0.2f);
             EXPECT_TRUE(shown(*a.screen->right_gutter()));
             a.screen->scroll_by(-a.screen->scroll_maximum());
             // Exactly 0.5 from the left end still counts as being at the end, and the 0.1 added
             // below is enough to leave it.
             a.screen->scroll_by(0.5f);
             EXPECT_FALSE(shown(*a.screen->left_gutter()));
             EXPECT_FALSE(shown(*a.screen->left_mark()));
             a.screen->scroll_by(0.1f);
             EXPECT_TRUE(shown(*a.screen->left_gutter()));
         }},
        {"a save of a newer build that fails its checks", 2, 2,
         [](const GameData& data) {
             // Begins with a valid save and changes two fields: the build is one above this one,
             // and the story is one that this build doesn't know, so loading fails.
             save_story(data, 1);
             Json document = *json::parse(*files::read_text(SAVE));
             document["build"] = GameVersion::build() + 1;
             document["story"] = "unknown to this build";
             write_save(document.dump());
         },
         [&](Archive& a) {
             EXPECT_TRUE(a.screen->newer());
             // The version field is unchanged, so `is_newer_save` says no. The screen calls the
             // save newer because of its build.
             EXPECT_FALSE(SaveManager::is_newer_save(SAVE));
             EXPECT_EQ(a.screen->message()->text(), ArchiveScreen::NEWER_SAVE_TEXT);
             a.click(*a.screen->new_story_button);
             EXPECT_EQ(a.screen->question()->text(), ArchiveScreen::NEWER_SAVE_REPLACE_TEXT);
         }},
        {"an unreadable save that is gone when Continue is pressed", 2, 2,
         [](const GameData&) { write_save("[]"); },
         [&](Archive& a) {
             ASSERT_TRUE(shown(*a.screen->continue_button));
             // The file goes after setup, so the screen still offers Continue for a save that no
             // longer exists. The press finds nothing to set aside or report: no log line, no
             // message, and the button goes.
             SaveManager::delete_save(SAVE);
             log::Capture capture;
             a.click(*a.screen->continue_button);
             EXPECT_EQ(a.continues_pressed, 1);
             EXPECT_TRUE(capture.err().empty());
             EXPECT_EQ(a.screen->message()->text(), "");
             EXPECT_FALSE(a.screen->unreadable());
             EXPECT_FALSE(shown(*a.screen->continue_button));
         }},
        {"ui_cancel with the question open", 2, 2, [](const GameData& data) { save_story(data, 0); },
         [&](Archive& a) {
             a.click(*a.screen->new_story_button);
             ASSERT_TRUE(a.screen->asking());
             // Escape leaves the screen even while the question is open; it doesn't act as the
             // Cancel button.
             a.key(engine::keys::ESCAPE);
             EXPECT_EQ(a.backs, 1);
             a.click(*a.screen->back_button);
             EXPECT_EQ(a.backs, 2);
             EXPECT_EQ(a.screen->back_button->accessible_name(), ArchiveScreen::BACK_NAME);
         }},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        // Made anew for each case, so a save or a set-aside file from one case can't turn up in
        // the next.
        testing::UserRoot root;
        std::shared_ptr<const GameData> data = content(one.stories, one.accounts);
        if (one.save) {
            one.save(*data);
        }
        Archive archive(data);
        // No control takes the focus when the screen shows.
        EXPECT_EQ(archive.viewport.tree().focus_owner(), nullptr);
        one.check(archive);
    }
}

// A story counts as finished once the profile has seen its ending cutscene, but a saved run of it
// comes first and shows as in progress.
TEST(ArchiveScreenTest, AFinishedStoryShowsFinishedUnlessItsRunIsSaved) {
    testing::UserRoot root;
    std::shared_ptr<const GameData> data = content(3, 3);
    auto profile = std::make_shared<PlayerProfile>();
    for (const StoryData* story : data->stories->get_all()) {
        for (const auto& trigger : story->cutscenes) {
            if (trigger.on == StoryCutsceneData::Trigger::ENDING) {
                profile->add_cutscene(trigger.cutscene, {});
            }
        }
    }
    // Makes sure that all three count as finished before the save is written, so the middle status
    // below can only come from the save.
    ASSERT_EQ(profile->completed_stories(*data).size(), 3u);
    save_story(*data, 1);
    Archive archive(data, profile);
    EXPECT_EQ(archive.statuses(), (std::vector<std::string>{ArchiveScreen::STATUS_FINISHED,
                                                            ArchiveScreen::STATUS_IN_PROGRESS,
                                                            ArchiveScreen::STATUS_FINISHED}));
}

// When the unreadable save can't be moved, it says so with the file's own path and every issue, and the
// file and its Continue stay.
TEST(ArchiveScreenTest, ASaveThatCannotBeMovedAsideStaysOffered) {
    testing::UserRoot root;
    std::shared_ptr<const GameData> data = content(2, 2);
    write_save("{\"version\": ");
    Archive archive(data);
    ASSERT_TRUE(archive.screen->unreadable());
    log::Capture capture;
    {
        // Makes each rename fail while this block lasts. The press at the end of the test comes
        // after it and can move the file.
        testing::FileOperationsOverride failing({.rename = [](const FileOperations::Path&, const FileOperations::Path&) {
            return false;
        }});
        archive.click(*archive.screen->continue_button);
    }
    // The file wasn't moved, so loading it again gives the issues the screen should have reported.
    SaveLoadResult again = SaveManager::load_save(SAVE, *data, SaveManager::Kind::STORY);
    std::vector<std::string> expected{format(ArchiveScreen::SET_ASIDE_FAILED_LINE, SAVE)};
    for (const ValidationIssue& issue : again.issues) {
        expected.push_back("  " + issue.describe());
    }
    EXPECT_EQ(capture.err(), expected);
    EXPECT_EQ(archive.screen->message()->text(), format(ArchiveScreen::FAILED_TEXT, again.summary()));
    EXPECT_TRUE(SaveManager::has_save(SAVE));
    // Nothing else may be left in the directory, such as a half-made copy under a set-aside name.
    EXPECT_EQ(files::list_files("user://save"), std::vector<std::string>{"run.json"});
    EXPECT_TRUE(archive.screen->unreadable());
    EXPECT_TRUE(shown(*archive.screen->continue_button));
    // A later try that can move it works as usual.
    archive.click(*archive.screen->continue_button);
    EXPECT_FALSE(SaveManager::has_save(SAVE));
    EXPECT_FALSE(archive.screen->unreadable());
    EXPECT_FALSE(shown(*archive.screen->continue_button));
}

// A save that can't be read at all may be whole: it is reported with the system's reason and stays where it
// is, still offered.
TEST(ArchiveScreenTest, ASaveThatCannotBeReadStaysWhereItIs) {
    testing::UserRoot root;
    std::shared_ptr<const GameData> data = content(2, 2);
    write_save("{\"version\": ");
    Archive archive(data);
    log::Capture capture;
    {
        // Only the read during the press fails. Setup has already read the broken text, so the
        // screen offers Continue and the press is the first to meet the system's error.
        testing::FileOperationsOverride failing({.read_file = [](const FileOperations::Path&) {
            return ReadResult{std::nullopt, ReadFailure::CANT_READ, "Input/output error"};
        }});
        archive.click(*archive.screen->continue_button);
    }
    const std::string reason = format(DataFiles::CANT_READ, "Input/output error");
    // Exactly two lines: the save's path, then the path with the reason. No line about setting
    // aside may appear, because the file isn't moved.
    EXPECT_EQ(capture.err(), (std::vector<std::string>{format(SaveManager::UNREADABLE_LINE, SAVE),
                                                       "  " + std::string(SAVE) + ": " + reason}));
    EXPECT_EQ(archive.screen->message()->text(), format(ArchiveScreen::UNREADABLE_TEXT, reason));
    // A new story would overwrite a file that may be whole, so the message must not suggest one.
    EXPECT_EQ(archive.screen->message()->text().find("Start a new story"), std::string::npos);
    EXPECT_EQ(files::list_files("user://save"), std::vector<std::string>{"run.json"});
    EXPECT_TRUE(archive.screen->unreadable());
    EXPECT_TRUE(shown(*archive.screen->continue_button));
}

}  // namespace quennor

namespace quennor {

// Keys alone: the arrows select every story's folder in turn and page the sealed ones into view, and the
// focus keys reach every button. To watch it in a real window:
//   SDL_VIDEODRIVER=x11 xvfb-run -a ./scenes_tests --gtest_filter='ArchiveScreen*Keyboard*'
TEST(ArchiveScreenTest, KeyboardAloneReachesEveryFolderAndButton) {
    testing::UserRoot root;
    std::shared_ptr<const GameData> data = content(12, 15);
    save_story(*data, 0);
    Archive a(data, nullptr, true);
    ASSERT_TRUE(a.viewport.has_window());
    float width = a.screen->size().x;
    // The whole folder has to lie within the screen's width; one that is cut off at an edge
    // doesn't count.
    auto in_view = [&](const StoryFolder& folder) {
        engine::Rect2 rect = folder.global_rect();
        return rect.position.x >= 0.0f && rect.end().x <= width;
    };
    std::vector<bool> selected(15, false);
    std::vector<bool> seen(15, false);
    // Adds the present view to what was seen and selected before. No single offset has to show all
    // the folders, so it runs after each press.
    auto look = [&] {
        for (int i = 0; i < 15; ++i) {
            seen[static_cast<std::size_t>(i)] = seen[static_cast<std::size_t>(i)] || in_view(a.folder(i));
        }
        if (a.screen->selected_index() >= 0) {
            selected[static_cast<std::size_t>(a.screen->selected_index())] = true;
        }
    };
    look();
    // From index 0, eleven presses reach the last story and the other nine page the row to its
    // end.
    for (int press = 0; press < 20; ++press) {
        a.key(engine::keys::RIGHT);
        look();
    }
    EXPECT_FLOAT_EQ(a.screen->scroll_offset(), a.screen->scroll_maximum());
    for (int i = 0; i < 15; ++i) {
        // Indices 0 to 11 were each selected and the sealed 12 to 14 weren't, though all 15 came
        // into view.
        EXPECT_EQ(selected[static_cast<std::size_t>(i)], i < 12) << i;
        EXPECT_TRUE(seen[static_cast<std::size_t>(i)]) << i;
    }
    // Eleven presses go back to the first folder, and three more page the row to its start.
    for (int press = 0; press < 14; ++press) {
        a.key(engine::keys::LEFT);
    }
    EXPECT_EQ(a.screen->selected_index(), 0);
    EXPECT_FLOAT_EQ(a.screen->scroll_offset(), 0.0f);

    // The focus keys go round the buttons that show, from the first, and Enter presses them.
    std::vector<const engine::CanvasNode*> focused;
    // Three buttons show, so the fourth Tab comes round to Continue, and Enter below presses that
    // one.
    for (int press = 0; press < 4; ++press) {
        a.key(engine::keys::TAB);
        focused.push_back(a.viewport.tree().focus_owner());
    }
    EXPECT_EQ(focused, (std::vector<const engine::CanvasNode*>{a.screen->continue_button, a.screen->new_story_button,
                                                               a.screen->back_button, a.screen->continue_button}));
    a.key(engine::keys::ENTER);
    EXPECT_EQ(a.continued.size(), 1u);
}

// Right with nothing more to select pages the row, but never so far that the selected folder slips under the
// gutter: with one story (the sealed accounts after it), and on the last story of twelve.
TEST(ArchiveScreenTest, PagingKeepsTheSelectedFolderInView) {
    // `rights` is the number of presses of Right. With one story all 4 page the row; with twelve,
    // 11 select and the other 5 page.
    struct Case {
        const char* what;
        int stories;
        int accounts;
        int rights;
    };
    const Case cases[] = {{"one story and Right", 1, 15, 4}, {"the last folder and Right", 12, 15, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::UserRoot root;
        Archive a(content(c.stories, c.accounts), nullptr, true);
        for (int press = 0; press < c.rights; ++press) {
            a.key(engine::keys::RIGHT);
        }
        ASSERT_EQ(a.screen->selected_index(), c.stories - 1);
        engine::Rect2 rect = a.folder(c.stories - 1).global_rect();
        // Clear of each gutter that shows; the lift of the selected folder may reach past the row's margin.
        float lowest = shown(*a.screen->left_gutter()) ? ArchiveScreen::GUTTER_WIDTH : 0.0f;
        float highest = a.screen->size().x - (shown(*a.screen->right_gutter()) ? ArchiveScreen::GUTTER_WIDTH : 0.0f);
        EXPECT_GE(rect.position.x, lowest);
        EXPECT_LE(rect.end().x, highest);
    }
}

// The packaged archive: its story and the sealed accounts after it, scrolled part way so that both gutters
// and both more marks show; then the replace question over a save of a newer version, with its message
// under the answers.
TEST(ArchiveScreenTest, TheArchiveLooksLikeTheGoldens) {
    testing::UserRoot root;
    // The packaged data isn't owned here, so the deleter does nothing; an ordinary one would try
    // to free it.
    auto data = std::shared_ptr<const GameData>(&testing::packaged_data(), [](const GameData*) {});
    // Set by the callback that builds the screen and used by the one that runs after it, so it
    // points at the screen made last.
    ArchiveScreen* screen = nullptr;
    testing::check_screen_goldens(
        "archive",
        [&](testing::HeadlessViewport& viewport) {
            screen = viewport.root().make_child<ArchiveScreen>();
            screen->setup(data, nullptr, SAVE);
        },
        [&](testing::HeadlessViewport&) { screen->scroll_by(screen->scroll_maximum() / 2.0f); });
    // In windows of other shapes the desk and the row reach the window's edges.
    testing::check_screen_goldens(
        "archive",
        [&](testing::HeadlessViewport& viewport) {
            screen = viewport.root().make_child<ArchiveScreen>();
            screen->setup(data, nullptr, SAVE);
        },
        {}, testing::OTHER_SHAPES);
    // Written after the first two comparisons, which show the archive without a save, and before
    // the third builds its screen, which needs it to ask the question.
    write_save(format("{\"version\": %d}", SaveManager::VERSION + 1));
    testing::check_screen_goldens(
        "archive_question",
        [&](testing::HeadlessViewport& viewport) {
            screen = viewport.root().make_child<ArchiveScreen>();
            screen->setup(data, nullptr, SAVE);
        },
        [&](testing::HeadlessViewport& viewport) {
            // The save makes this press open the question instead of starting a story, and that
            // state is what the golden holds.
            viewport.click(screen->new_story_button->global_rect().center());
        });
}

}  // namespace quennor
