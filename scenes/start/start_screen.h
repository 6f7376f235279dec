#pragma once
// The title screen: the game's name over the desk, the ways to continue the saved story and Expedition
// runs, the archive, a new Expedition (asked first when one is under way), the journal, the how-to-play,
// settings and licences pages, the version and build stamp at the foot and the update notice at the top.
//
// It never replaces itself: every way out is a request signal to the main scene. It looks at the two run
// saves to decide what it offers, loads a save only to continue it or to caption the Expedition choice, and
// sets aside a save that can't be loaded. The three pages it owns lie over everything else and hand the
// focus back to the button that opened them. It gives no control the focus when shown.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/save/save_manager.h"
#include "core/settings/settings.h"
#include "core/update/update_notice.h"
#include "core/version/game_version.h"
#include "engine/box_container.h"
#include "engine/control.h"
#include "engine/node_handle.h"
#include "platform/signal.h"
#include "scenes/shell/screen_hooks.h"

namespace quennor::engine {
class Label;
}  // namespace quennor::engine

namespace quennor {

class BuildStamp;
class CaptionButton;
class FootLink;
class GameData;
class HowToPlayScreen;
class LicencesScreen;
class PlayerProfile;
class ResumeButton;
class SaveLoadResult;
class SettingsScreen;
class StoryRunner;

class StartScreen : public engine::Control, public ScreenHooks {
public:
    static constexpr std::string_view TITLE = "Quennor";
    static constexpr std::string_view CONTINUE_STORY = "Continue story";
    static constexpr std::string_view CONTINUE_EXPEDITION = "Continue expedition";
    static constexpr std::string_view OPEN_ARCHIVE = "Open the archive";
    static constexpr std::string_view NEW_EXPEDITION = "New expedition";
    static constexpr std::string_view START_OVER = "Start over";
    static constexpr std::string_view CANCEL = "Cancel";
    static constexpr std::string_view JOURNAL = "Journal";
    static constexpr std::string_view HOW_TO_PLAY = "How to play";
    static constexpr std::string_view SETTINGS = "Settings";
    static constexpr std::string_view LICENCES = "Licences";
    static constexpr std::string_view QUIET_DOT = "·";

    static constexpr const char* NEWER_SAVE_TEXT =
        "This save was made by a newer version. Update the game to continue it.";
    static constexpr const char* NEWER_EXPEDITION_TEXT =
        "This Expedition was saved by a newer version. Update the game to continue it.";
    static constexpr const char* EXPEDITION_REPLACE_TEXT = "Start a new Expedition? The one under way will be lost.";
    static constexpr const char* EXPEDITION_RETIRED_REPLACE_TEXT =
        "Start a new Expedition? The one from an earlier build will be set aside, its notes kept.";
    static constexpr const char* RETIRE_FAILED_TEXT =
        "The Expedition from an earlier build couldn't be set aside, so it is kept where it is. Try again.";
    static constexpr const char* OTHER_KIND_TEXT =
        "That file holds the other kind of run, so it is kept as it is and can't be continued here.";
    static constexpr const char* RETIRED_CAPTION = "From an earlier build";
    static constexpr const char* CAPTION = "%s · row %d of %d";
    static constexpr const char* NEW_EXPEDITION_REASON = "Finish a story to begin a survey";
    static constexpr const char* STORY_FAILED_TEXT = "Your save couldn't be loaded (%s). Start a new story.";
    static constexpr const char* EXPEDITION_FAILED_TEXT = "Your Expedition couldn't be loaded (%s). Start a new one.";
    // A save the system couldn't read at all may be whole: it is kept where it is.
    static constexpr const char* STORY_UNREADABLE_TEXT = "Your save couldn't be read (%s). It stays where it is.";
    static constexpr const char* EXPEDITION_UNREADABLE_TEXT =
        "Your Expedition couldn't be read (%s). It stays where it is.";
    static constexpr const char* VERSION_LINE = "v%s · build %d";
    static constexpr const char* DEVELOPMENT_WORDS = "Development build";
    static constexpr const char* PLAYTEST_WORDS = "Playtest build";
    // Printed to the error stream with the new path, then each issue as two spaces and its text.
    static constexpr const char* SET_ASIDE_LINE = "Save couldn't be loaded; kept as %s:";
    // The same when the move failed: the file stays at its own path.
    static constexpr const char* SET_ASIDE_FAILED_LINE =
        "Save couldn't be loaded and couldn't be moved aside; it stays at %s:";
    // How far the column moves down while the update row offers its download page.
    static constexpr float NOTICE_LIFT = 24.0f;
    // The update row's distance from the top while it offers its download page.
    static constexpr float NOTICE_TOP_WITH_PAGE = 3.0f;

    using UrlOpener = std::function<void(const std::string&)>;

    explicit StartScreen(GameVersion::BuildType build_type = GameVersion::build_type());
    ~StartScreen() override;

    // Set by the main scene before setup.
    std::string save_path = SaveManager::DEFAULT_PATH;
    std::string expedition_save_path = SaveManager::expedition_default_path;
    // Opens a web address; the system's browser by default.
    UrlOpener open_url;

    [[nodiscard]] const std::string& settings_path() const { return _settings_path; }
    void set_settings_path(std::string path);
    [[nodiscard]] const std::shared_ptr<PlayerProfile>& profile() const { return _profile; }
    void set_profile(std::shared_ptr<PlayerProfile> profile);

    // The pages the screen owns; each starts hidden.
    SettingsScreen* settings_screen = nullptr;
    LicencesScreen* licences_screen = nullptr;
    HowToPlayScreen* how_to_play_screen = nullptr;

    void setup(std::shared_ptr<const GameData> data, std::shared_ptr<PlayerProfile> profile = nullptr);
    void open_settings();
    void open_licences();
    void open_how_to_play();
    // Null counts as a notice with nothing to say.
    void show_update_notice(const UpdateNotice* notice);

    // Empty once a story is completed, else the reason the new Expedition is refused.
    [[nodiscard]] std::string new_expedition_reason() const;
    [[nodiscard]] static std::string build_type_text(GameVersion::BuildType type);

    // Screen hooks.
    [[nodiscard]] std::string report_detail() const override;

    Signal<> continue_pressed;
    // The runner of either stays with the screen until main takes it with take_runner.
    Signal<StoryRunner*> continue_requested;
    Signal<StoryRunner*> expedition_continue_requested;
    [[nodiscard]] std::unique_ptr<StoryRunner> take_runner();
    Signal<> archive_requested;
    Signal<> expedition_requested;
    Signal<> journal_requested;
    Signal<> content_warning_requested;

    // The controls, for the main scene's focus and for tests.
    [[nodiscard]] ResumeButton* story_button() const { return _story_button; }
    [[nodiscard]] ResumeButton* expedition_button() const { return _expedition_button; }
    [[nodiscard]] CaptionButton* archive_button() const { return _archive_button; }
    [[nodiscard]] CaptionButton* new_expedition_button() const { return _new_expedition_button; }
    [[nodiscard]] CaptionButton* start_over_button() const { return _start_over_button; }
    [[nodiscard]] CaptionButton* cancel_button() const { return _cancel_button; }
    [[nodiscard]] CaptionButton* journal_button() const { return _journal_button; }
    [[nodiscard]] CaptionButton* how_to_play_button() const { return _how_to_play_button; }
    [[nodiscard]] CaptionButton* settings_button() const { return _settings_button; }
    [[nodiscard]] FootLink* licences_link() const { return _licences_link; }
    [[nodiscard]] CaptionButton* download_button() const { return _download_button; }
    [[nodiscard]] engine::Control* column() const { return _column; }
    [[nodiscard]] engine::Control* resume_row() const { return _resume_row; }
    [[nodiscard]] engine::Control* begin_row() const { return _begin_row; }
    [[nodiscard]] engine::Control* confirm_row() const { return _confirm_row; }
    [[nodiscard]] engine::Control* choices() const { return _block; }
    [[nodiscard]] engine::Control* update_row() const { return _update_row; }
    [[nodiscard]] engine::Label* question() const { return _question; }
    [[nodiscard]] engine::Label* message() const { return _message; }
    [[nodiscard]] engine::Label* version_label() const { return _version; }
    [[nodiscard]] engine::Label* notice_label() const { return _notice_label; }
    [[nodiscard]] BuildStamp* build_stamp() const { return _stamp; }
    [[nodiscard]] const UpdateNotice& update_notice() const { return _notice; }

protected:
    void on_resized() override;
    void process(double delta_seconds) override;

private:
    void build_column();
    void build_foot();
    void build_update_row();
    void build_pages();

    void read_expedition_save();
    void show_choices();
    // The choices read again when a save file came or went since they were last read.
    void follow_the_disk();
    void on_continue_story();
    void on_continue_expedition();
    void on_new_expedition();
    void on_start_over();
    void on_cancel();
    void ask(const char* question);
    // Moves an unreadable save aside and prints where it went (or that it stayed) and every issue.
    void set_aside(const std::string& path, const SaveLoadResult& result);
    // Continue's first steps for either save: the press goes up, the save is read again, and a run that
    // loads is handed on through `requested`. The load's result when it is for the caller to handle.
    [[nodiscard]] std::optional<SaveLoadResult> load_to_continue(const std::string& path, SaveManager::Kind kind,
                                                                 Signal<StoryRunner*>& requested);
    [[nodiscard]] bool story_counts_newer() const;
    [[nodiscard]] bool expedition_counts_newer() const;
    [[nodiscard]] bool story_completed() const;

    void hide_content();
    void show_content();
    void open_page(engine::Control* opener);
    void on_page_closed();
    void on_how_to_play_closed();
    void show_build_stamp();
    void place_question();
    void place_update_row();
    void place_column();

    GameVersion::BuildType _build_type;
    std::string _settings_path = Settings::DEFAULT_PATH;
    std::shared_ptr<PlayerProfile> _profile;
    std::shared_ptr<const GameData> _data;

    bool _story_newer = false;
    bool _expedition_newer = false;
    bool _story_other_kind = false;
    bool _expedition_other_kind = false;
    bool _expedition_loadable = false;
    bool _expedition_unreadable = false;
    bool _expedition_retired = false;
    std::string _expedition_caption;

    engine::NodeHandle<engine::Control> _opener;
    bool _how_to_play_over_settings = false;
    UpdateNotice _notice;
    std::unique_ptr<StoryRunner> _continued;

    engine::VBoxContainer* _column = nullptr;
    engine::BoxContainer* _block = nullptr;
    engine::HBoxContainer* _resume_row = nullptr;
    engine::HBoxContainer* _begin_row = nullptr;
    engine::HBoxContainer* _confirm_row = nullptr;
    // Whether each save file was there when the choices were last read.
    bool _story_on_disk = false;
    bool _expedition_on_disk = false;
    ResumeButton* _story_button = nullptr;
    ResumeButton* _expedition_button = nullptr;
    CaptionButton* _archive_button = nullptr;
    CaptionButton* _new_expedition_button = nullptr;
    CaptionButton* _start_over_button = nullptr;
    CaptionButton* _cancel_button = nullptr;
    CaptionButton* _journal_button = nullptr;
    CaptionButton* _how_to_play_button = nullptr;
    CaptionButton* _settings_button = nullptr;
    FootLink* _licences_link = nullptr;
    engine::Label* _question = nullptr;
    engine::Label* _message = nullptr;
    engine::Label* _version = nullptr;
    BuildStamp* _stamp = nullptr;
    engine::HBoxContainer* _update_row = nullptr;
    engine::Label* _notice_label = nullptr;
    CaptionButton* _download_button = nullptr;
};

}  // namespace quennor
