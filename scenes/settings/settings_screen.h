#pragma once
// The settings page: a full-window paper page the title screen owns and opens over itself. It shows the
// four sound volumes, reduced motion, update checks (not on iOS), the first-time notes (when the tip content
// names them) and, in playtest and development builds, the recording switch. Every change takes effect at
// once and is saved at once; there is no Apply or Cancel.
//
// The page keeps nothing of its own between changes: each change reads the settings file afresh, lays the
// recording store's held answer over it and copies in only what the page shows, so that what another writer
// put in the file since the page opened (the content-warning flag, the recording answer) is written back as
// found.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/settings/settings.h"
#include "core/version/game_version.h"
#include "engine/control.h"
#include "platform/signal.h"

namespace quennor::engine {
class Label;
class ScrollContainer;
class VBoxContainer;
}  // namespace quennor::engine

namespace quennor {

class CaptionButton;
class PaperPanel;
class PlayerProfile;
class RecordingConfig;
class RecordingControl;
class SurveySlider;
class TipDatabase;
class Toggle;

class SettingsScreen : public engine::Control {
public:
    static constexpr std::string_view TITLE = "Settings";
    static constexpr std::string_view SOUND_HEADING = "Sound";
    static constexpr std::string_view MOTION_HEADING = "Motion";
    static constexpr std::string_view UPDATES_HEADING = "Updates";
    // In the order of Settings::VOLUMES.
    static constexpr std::array<std::string_view, 4> VOLUME_LABELS{"Music", "Ambience", "Effects", "Interface"};
    static constexpr std::string_view REDUCED_MOTION_CAPTION = "Reduced motion";
    static constexpr std::string_view REDUCED_MOTION_LINE =
        "The colour's accent holds still, and card flights and cutscene motion are skipped.";
    static constexpr std::string_view CHECK_UPDATES_CAPTION = "Check for updates";
    static constexpr std::string_view CONTENT_WARNING_CAPTION = "Show the content warning";
    static constexpr std::string_view CLOSE_CAPTION = "Close";
    static constexpr std::string_view NOTES_DONE = "Done. Each note shows again when its moment comes.";
    // The configuration's install id label, then the id.
    static constexpr std::string_view INSTALL_ID_LINE = "%s: %s";
    // The configuration's local hint, then the local recordings folder as an absolute path.
    static constexpr std::string_view LOCAL_HINT_LINE = "%s %s";

    // Whether the running system has a feature tag ("ios").
    using FeatureQuery = std::function<bool(std::string_view)>;

    // Hidden at first. A null query asks the operating system.
    explicit SettingsScreen(FeatureQuery has_feature = {});
    ~SettingsScreen() override;

    // Set by the owners.
    std::string settings_path = Settings::DEFAULT_PATH;
    // The main scene's one profile, or null: the notes-again button then loads the profile from profile_path.
    PlayerProfile* profile = nullptr;
    std::string profile_path;
    // Null until the recording store exists: the page then works alone.
    RecordingControl* recording_store = nullptr;

    // Controls, in the page's order.
    std::array<SurveySlider*, 4> volume_sliders{};
    SurveySlider* music_slider = nullptr;
    SurveySlider* ambience_slider = nullptr;
    SurveySlider* effects_slider = nullptr;
    SurveySlider* interface_slider = nullptr;
    Toggle* show_tips_toggle = nullptr;
    CaptionButton* notes_again_button = nullptr;
    Toggle* reduced_motion_toggle = nullptr;
    Toggle* check_updates_toggle = nullptr;
    Toggle* record_toggle = nullptr;
    CaptionButton* content_warning_button = nullptr;
    CaptionButton* how_to_play_button = nullptr;
    CaptionButton* close_button = nullptr;

    // Fills the page from the settings file and shows it, the focus on the music slider.
    void open();
    void close();
    // Once, from the title screen's setup.
    void setup_playtest(std::shared_ptr<const RecordingConfig> config, GameVersion::BuildType build_type);
    void setup_notes(const TipDatabase* tips);
    void show_updates(bool shown);
    [[nodiscard]] static bool shows_updates(const FeatureQuery& has_feature);

    // What the page shows, for its owners' tests.
    [[nodiscard]] const Settings& shown_settings() const { return _settings; }
    [[nodiscard]] bool notes_shown() const { return _notes_shown; }
    [[nodiscard]] bool updates_shown() const { return _updates_shown; }
    [[nodiscard]] bool recording_shown() const { return _recording_shown; }
    [[nodiscard]] engine::ScrollContainer* body() const { return _body; }
    [[nodiscard]] PaperPanel* page() const { return _page; }
    [[nodiscard]] engine::Label* notes_heading() const { return _notes_heading; }
    [[nodiscard]] engine::Label* notes_hint() const { return _notes_hint_label; }
    [[nodiscard]] engine::Label* recording_heading() const { return _recording_heading; }
    [[nodiscard]] engine::Label* install_id_line() const { return _install_id_line; }
    [[nodiscard]] engine::Label* install_id_hint() const { return _install_id_hint; }
    [[nodiscard]] engine::Label* local_hint() const { return _local_hint; }

    Signal<> closed;
    Signal<> content_warning_requested;
    Signal<> how_to_play_requested;
    Signal<bool> show_tips_changed;

    void unhandled_input(engine::InputEvent& event) override;

protected:
    void gui_input(engine::InputEvent& event) override;

private:
    void build_sound_column(engine::Control& parent);
    void build_other_column(engine::Control& parent);
    void build_foot(engine::Control& parent);

    // The file's settings with the store's held answer laid over them.
    [[nodiscard]] Settings read_settings() const;
    // read_settings with what the page shows copied in: the first step of every change.
    [[nodiscard]] Settings re_read() const;
    void save(const Settings& settings);
    void on_volume_changed(std::size_t index, double value);
    void on_reduced_motion_toggled(bool on);
    void on_check_updates_toggled(bool on);
    void on_show_tips_toggled(bool on);
    void on_record_toggled(bool on);
    void on_notes_again();
    void show_settings();
    void show_recording_state();
    void scroll_to_top();
    // Scrolls the body only when the focused control is not wholly in view: the least that shows it, with
    // its section's heading when both fit.
    void bring_into_view(engine::Control& focused);

    FeatureQuery _has_feature;
    Settings _settings;
    std::shared_ptr<const RecordingConfig> _config;
    GameVersion::BuildType _build_type = GameVersion::BuildType::RELEASE;
    bool _keeps_locally = false;
    bool _notes_shown = false;
    bool _updates_shown = true;
    bool _recording_shown = false;
    std::string _notes_hint;

    PaperPanel* _page = nullptr;
    engine::ScrollContainer* _body = nullptr;
    engine::VBoxContainer* _notes_section = nullptr;
    engine::Label* _notes_heading = nullptr;
    engine::Label* _notes_hint_label = nullptr;
    engine::VBoxContainer* _updates_section = nullptr;
    engine::VBoxContainer* _recording_section = nullptr;
    engine::Label* _recording_heading = nullptr;
    engine::Label* _install_id_line = nullptr;
    engine::Label* _install_id_hint = nullptr;
    engine::Label* _local_hint = nullptr;
    // Each control of the body with the heading of its section.
    std::vector<std::pair<engine::Control*, engine::Label*>> _headings;
    Connection _focus_connection;
    Connection _pointer_connection;
    // The frame of the last pointer press: focus that a press gives moves no page.
    std::int64_t _pressed_frame = -1;
};

}  // namespace quennor
