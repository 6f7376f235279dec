#pragma once
// The archive of stories: a row of numbered story folders, one for each account of the content's archive
// record (the stories in id order, then sealed folders for the accounts without a story yet), with the
// actions for the selected folder under it, the question asked before a new story replaces the saved run
// and a message line for save problems. Main builds it, calls setup once and connects its signals; the
// screen never replaces itself. It gives no control the focus when shown: the arrow keys step the
// selection and the engine's focus navigation reaches the buttons.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/save/save_load_result.h"
#include "core/save/save_manager.h"
#include "engine/control.h"
#include "platform/signal.h"
#include "scenes/common/press_detector.h"
#include "scenes/shell/screen_hooks.h"

namespace quennor {

namespace engine {
class HBoxContainer;
class Label;
}  // namespace engine

class CaptionButton;
class GameData;
class PlayerProfile;
class StoryFolder;
class StoryRunner;

class ArchiveScreen : public engine::Control, public ScreenHooks {
public:
    // Value and letters, largest first; nothing above ten, so forty is "XXXX".
    static constexpr std::array<std::pair<int, std::string_view>, 5> ROMAN{{
        {10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"},
    }};

    static constexpr const char* TITLE = "The Archive";
    static constexpr const char* SUBTITLE = "Choose an account to open";
    static constexpr const char* BACK_TEXT = "Back";
    static constexpr const char* BACK_NAME = "Back to the start";
    static constexpr const char* BACK_ICON = "icon_back";
    static constexpr const char* CONTINUE_TEXT = "Continue story";
    static constexpr const char* NEW_STORY_TEXT = "New story";
    static constexpr const char* START_OVER_TEXT = "Start over";
    static constexpr const char* CANCEL_TEXT = "Cancel";
    static constexpr const char* STORY_ICON = "icon_story";
    static constexpr const char* STATUS_IN_PROGRESS = "In progress";
    static constexpr const char* STATUS_FINISHED = "Finished";
    static constexpr const char* STATUS_NOT_BEGUN = "Not yet begun";
    static constexpr const char* STATUS_SEALED = "Not yet recovered";
    static constexpr const char* NEWER_SAVE_TEXT =
        "This save was made by a newer version. Update the game to continue it.";
    static constexpr const char* OTHER_KIND_TEXT =
        "That file holds the other kind of run, so it is kept as it is and can't be continued here.";
    static constexpr const char* FAILED_TEXT = "Your save couldn't be loaded (%s). Start a new story.";
    // A save the system couldn't read at all may be whole: it is kept where it is.
    static constexpr const char* UNREADABLE_TEXT = "Your save couldn't be read (%s). It stays where it is.";
    static constexpr const char* REPLACE_TEXT = "A new story replaces your saved journal.";
    static constexpr const char* NEWER_SAVE_REPLACE_TEXT =
        "A new story replaces your saved journal, which was made by a newer version of the game.";
    static constexpr const char* NUMBER_TEXT = "No. %s";
    static constexpr const char* MORE_RIGHT = "›";
    static constexpr const char* MORE_LEFT = "‹";
    static constexpr const char* MORE_RIGHT_NAME = "More accounts to the right";
    static constexpr const char* MORE_LEFT_NAME = "More accounts to the left";
    // Printed to the error stream with the new path, then each issue as two spaces and its text.
    static constexpr const char* SET_ASIDE_LINE = "Save couldn't be loaded; kept as %s:";
    // The same when the move failed: the file stays at its own path.
    static constexpr const char* SET_ASIDE_FAILED_LINE =
        "Save couldn't be loaded and couldn't be moved aside; it stays at %s:";

    // Layout, in pixels.
    static constexpr float MARGIN = 32.0f;
    static constexpr float HEADING_LINE = 52.0f;
    static constexpr float SUBTITLE_LINE = 26.0f;
    static constexpr float QUESTION_GAP = 8.0f;
    static constexpr float MESSAGE_GAP = 16.0f;
    static constexpr float GUTTER_SOLID = 56.0f;
    static constexpr float GUTTER_FADE = 64.0f;
    static constexpr float GUTTER_WIDTH = GUTTER_SOLID + GUTTER_FADE;
    static constexpr float GUTTER_ACTIONS_CLEAR = 8.0f;
    static constexpr float MARK_WIDTH = 40.0f;
    static constexpr float MARK_HEIGHT = 80.0f;
    // How close to a scroll end the offset must come for that end's gutter and mark to go.
    static constexpr float END_SLACK = 0.5f;

    ArchiveScreen();
    ~ArchiveScreen() override;

    // Called once by main right after adding the screen; the profile may be null.
    void setup(std::shared_ptr<const GameData> data, std::shared_ptr<const PlayerProfile> profile,
               std::string save_path = SaveManager::DEFAULT_PATH);

    // The upper-case Roman numeral of a number; empty for 0 and below.
    [[nodiscard]] static std::string roman(int number);

    // Selects a folder of the row that is not sealed; anything else is ignored.
    void select(StoryFolder* folder);
    // Scrolls by one page ("mark/step") in the direction (+1 right, -1 left).
    void page(int direction);
    void scroll_by(float delta);
    // The arrow keys' step: the next folder that is not sealed that way, or a page at the row's end (no
    // further than keeps the selected folder clear of the gutter on the side the row moves towards).
    void step(int direction);

    Signal<> back_requested;
    Signal<std::string> new_story_requested;
    Signal<> continue_pressed;
    // The runner stays with the screen until main takes it with take_runner.
    Signal<StoryRunner*> continue_requested;
    [[nodiscard]] std::unique_ptr<StoryRunner> take_runner();

    // What main and tests read.
    [[nodiscard]] const std::vector<StoryFolder*>& folders() const { return _folders; }
    [[nodiscard]] StoryFolder* selected() const { return _selected; }
    [[nodiscard]] int selected_index() const;
    [[nodiscard]] float scroll_offset() const { return _offset; }
    [[nodiscard]] float scroll_maximum() const;
    [[nodiscard]] float wheel_step() const;
    [[nodiscard]] const StoryRunner* saved_run() const { return _saved_run.get(); }
    [[nodiscard]] bool unreadable() const { return _unreadable; }
    [[nodiscard]] bool newer() const { return _newer; }
    [[nodiscard]] bool asking() const { return _asking; }
    [[nodiscard]] const std::string& save_path() const { return _save_path; }

    CaptionButton* back_button = nullptr;
    CaptionButton* continue_button = nullptr;
    CaptionButton* new_story_button = nullptr;
    CaptionButton* start_over_button = nullptr;
    CaptionButton* cancel_button = nullptr;
    [[nodiscard]] engine::Control* row() const { return _row; }
    [[nodiscard]] engine::HBoxContainer* action_row() const { return _actions; }
    [[nodiscard]] engine::HBoxContainer* answer_row() const { return _answers; }
    [[nodiscard]] engine::Control* left_gutter() const { return _gutters[0]; }
    [[nodiscard]] engine::Control* right_gutter() const { return _gutters[1]; }
    [[nodiscard]] engine::Label* left_mark() const { return _marks[0]; }
    [[nodiscard]] engine::Label* right_mark() const { return _marks[1]; }
    [[nodiscard]] engine::Label* heading() const { return _heading; }
    [[nodiscard]] engine::Label* subtitle() const { return _subtitle; }
    [[nodiscard]] engine::Label* question() const { return _question; }
    [[nodiscard]] engine::Label* message() const { return _message; }

    void unhandled_input(engine::InputEvent& event) override;

protected:
    void on_resized() override;

private:
    void build_folders();
    void read_save();
    void set_statuses();
    void first_selection();
    void lay_out();
    void place_folders();
    void show_actions();
    void on_folder_pressed(StoryFolder* folder);
    void on_row_input(engine::InputEvent& event);
    void on_continue();
    void on_new_story();
    void on_start_over();
    void close_question();
    // The message of a save that is not for this screen to continue: a newer one or the other kind of run.
    void note_refusal(SaveLoadResult::Status status);
    // Moves the unreadable save aside and prints where it went (or that it stayed) and every issue.
    void set_aside(const SaveLoadResult& result);
    [[nodiscard]] int index_of(const StoryFolder* folder) const;
    [[nodiscard]] bool plays(const StoryFolder& folder) const;

    std::shared_ptr<const GameData> _data;
    std::shared_ptr<const PlayerProfile> _profile;
    std::string _save_path = SaveManager::DEFAULT_PATH;
    std::vector<StoryFolder*> _folders;
    StoryFolder* _selected = nullptr;
    std::unique_ptr<StoryRunner> _saved_run;
    std::unique_ptr<StoryRunner> _continued;
    bool _unreadable = false;
    bool _newer = false;
    bool _asking = false;
    float _offset = 0.0f;
    DragTracker _drag;

    engine::Control* _row = nullptr;
    engine::Label* _heading = nullptr;
    engine::Label* _subtitle = nullptr;
    std::array<engine::Control*, 2> _gutters{};
    std::array<engine::Label*, 2> _marks{};
    engine::HBoxContainer* _actions = nullptr;
    engine::HBoxContainer* _answers = nullptr;
    engine::Label* _question = nullptr;
    engine::Label* _message = nullptr;
};

}  // namespace quennor
