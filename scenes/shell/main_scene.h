#pragma once
// The main scene: the full-window root under which every screen of the game is shown. On entering the tree
// it loads and checks the content (a page of the first errors when it is broken), loads the profile, makes
// the long-lived service nodes, applies the settings and shows the first page. From then on it is the only
// screen router: screens ask for the next screen through signals and main replaces the current one, follows
// the runner the screen shows (its trackers, its ambience, its dead ends), and keeps the background services
// going (the update confirmation, the queue drains, the window notifications). It saves no run itself: the
// screens do, at the save slot main gives them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/audio/ambience_state.h"
#include "core/playtest/recording_store.h"
#include "core/profile/player_profile.h"
#include "core/settings/settings.h"
#include "core/story/story_runner.h"
#include "core/update/update_check.h"
#include "core/update/update_notice.h"
#include "core/update/update_store.h"
#include "core/version/game_version.h"
#include "engine/control.h"
#include "engine/node_handle.h"
#include "platform/json.h"

namespace quennor {

namespace engine {
class CanvasLayer;
}

class AchievementTracker;
class ArchiveScreen;
class BetweenActsPage;
class CombatScreen;
class ConsentScreen;
class ContentWarningScreen;
class DeckPage;
class FeedbackConfig;
class FeedbackOverlay;
class GameData;
class HowToPlayScreen;
class InvestigationScreen;
class JournalScreen;
class MainOverlays;
class MapScreen;
class ReportSender;
class ReportTransport;
class RunActionResult;
class ShopScreen;
class StartScreen;
class TipLayer;
class TipTracker;
class UnlockNotice;
class UpdateChecker;
class UpdateConfig;

// How main makes each screen. A screen without a factory is not in this build: a route to it prints one
// error line naming the screen and the current screen stays.
struct MainScreens {
    std::function<std::unique_ptr<StartScreen>()> start;
    std::function<std::unique_ptr<ArchiveScreen>()> archive;
    std::function<std::unique_ptr<JournalScreen>()> journal;
    std::function<std::unique_ptr<ContentWarningScreen>()> warning;
    std::function<std::unique_ptr<ConsentScreen>()> consent;
    std::function<std::unique_ptr<InvestigationScreen>()> investigation;
    std::function<std::unique_ptr<CombatScreen>()> combat;
    std::function<std::unique_ptr<MapScreen>()> map;
    std::function<std::unique_ptr<DeckPage>()> deck;
    std::function<std::unique_ptr<ShopScreen>()> shop;
    std::function<std::unique_ptr<BetweenActsPage>()> between_acts;

    // The screens this build has.
    [[nodiscard]] static MainScreens built();
};

class MainScene : public engine::Control {
public:
    using Runner = std::shared_ptr<StoryRunner>;
    using Card = std::shared_ptr<const LocationCardData>;

    static constexpr double UPDATE_GOOD_SECONDS = 3.0;
    static constexpr float ERROR_PAGE_INSET = 24.0f;
    static constexpr int ERROR_PAGE_LINES = 12;
    static constexpr const char* REPORTS_DIR = "user://reports";
    static constexpr const char* DEAD_END_LINE = "playtest: dead end at %s/%s/%s after action %d";
    static constexpr const char* DEAD_END_EXPEDITION_LINE = "playtest: dead end at %s/node %d/%s after action %d";
    static constexpr const char* DEAD_END_SCENE_LINE = "playtest: dead end at %s after action %d";
    static constexpr const char* RECORDING_REFUSED_LINE = "playtest: a recording was refused (%d)";
    static constexpr const char* CONSENT_UNSAVED_LINE = RecordingStore::UNSAVED_LINE;
    static constexpr const char* MARK_RETRY_LINE = "update: couldn't mark the update good; trying again later";
    static constexpr const char* NO_EXPEDITION_DATA = "main: no Expedition to start (the Expedition data has errors)";
    static constexpr const char* NO_COMPLETED_STORY = "main: no Expedition to start (no story is completed yet)";
    // The screen's name: a route to a screen this build lacks.
    static constexpr const char* NO_SCREEN = "main: there is no %s screen in this build yet";

    MainScene();
    ~MainScene() override;

    // Paths in the user data directory; each may be redirected before main enters the tree.
    std::string settings_path = Settings::DEFAULT_PATH;
    std::string save_path = "user://save/run.json";
    std::string expedition_save_path = "user://save/expedition.json";
    std::string profile_path = PlayerProfile::DEFAULT_PATH;
    std::string update_dir = UpdateStore::DEFAULT_DIR;
    std::string report_queue_path = REPORTS_DIR;
    std::string recordings_path = RecordingStore::DEFAULT_DIR;

    // Replaceable collaborators, each used in place of its default when set.
    std::shared_ptr<const GameData> game_data;
    std::shared_ptr<const FeedbackConfig> feedback_config;
    // The report sender's transport; none means HTTPS.
    std::shared_ptr<ReportTransport> report_transport;
    // The recording sender's transport; none means HTTPS.
    std::shared_ptr<ReportTransport> recording_transport;
    std::shared_ptr<const UpdateConfig> update_config;
    std::optional<UpdateCheck> update_check;
    std::function<std::shared_ptr<UpdateStore>(const std::string& dir)> update_store_for;
    // The update check's network layer; HTTPS by default.
    std::shared_ptr<UpdateTransport> update_transport;
    StoryRunner::LegalLister legal_actions;
    // -1 draws a new seed.
    std::int64_t expedition_seed = -1;
    MainScreens screens = MainScreens::built();
    // What this process was started with and as; tests set their own.
    std::vector<std::string> user_args;
    GameVersion::BuildType build_type;
    UpdateStore::FeatureQuery has_feature;
    bool debug_build;
    // Prints the content's name and version line, issues and summary (debug builds).
    std::function<void(const GameData&)> content_log;

    [[nodiscard]] engine::Control* current_screen() const;
    [[nodiscard]] const Runner& current_runner() const { return _runner; }
    [[nodiscard]] const std::string& save_path_for(const StoryRunner* runner) const;
    [[nodiscard]] bool needs_consent(const std::optional<Settings>& settings = std::nullopt) const;
    void tick_recording(double seconds);

    // Screen routes.
    StartScreen* _show_start();
    ArchiveScreen* _show_archive();
    void _show_journal(std::function<void()> back = {});
    void _show_warning(std::function<void()> then);
    void _show_consent();
    InvestigationScreen* _show_investigation(const std::string& path);
    void _start_story(const std::string& story_id);
    void _start_expedition();
    void _continue_runner(const Runner& runner);
    void _show_runner(const Runner& runner);
    void _show_combat(const Runner& runner);
    MapScreen* _show_map(const Runner& runner);
    DeckPage* _show_deck(const Runner& runner);
    ShopScreen* _show_shop(const Runner& runner);
    BetweenActsPage* _show_between_acts(const Runner& runner);
    void _route_node(const Runner& runner);

    // What tests and the overlays read.
    [[nodiscard]] const std::shared_ptr<const GameData>& content() const { return _content; }
    [[nodiscard]] PlayerProfile* profile() const { return _profile.get(); }
    [[nodiscard]] bool show_tips() const { return _show_tips; }
    [[nodiscard]] MainOverlays* overlays() const { return _overlays.get(); }
    // The settings page's switch of the first-time notes.
    void set_show_tips(bool on);
    // The update notice every start screen is shown.
    [[nodiscard]] UpdateNotice _update_notice();
    [[nodiscard]] ReportSender* report_sender() const { return _report_sender; }
    [[nodiscard]] ReportSender* recording_sender() const { return _recording_sender; }
    [[nodiscard]] RecordingStore* recording_store() const { return _recording_store.get(); }
    [[nodiscard]] FeedbackOverlay* feedback_overlay() const { return _feedback; }
    [[nodiscard]] UnlockNotice* unlock_notice() const { return _unlock_notice; }
    [[nodiscard]] TipLayer* tip_layer() const { return _tip_layer; }
    [[nodiscard]] HowToPlayScreen* how_to_play() const { return _how_to_play; }
    [[nodiscard]] UpdateChecker* update_checker() const { return _update_checker; }
    [[nodiscard]] AchievementTracker* achievement_tracker() const { return _tracker.get(); }
    [[nodiscard]] TipTracker* tip_tracker() const { return _tip_tracker.get(); }
    [[nodiscard]] int actions_seen() const { return _actions_seen; }
    [[nodiscard]] int dead_end_at() const { return _dead_end_at; }
    [[nodiscard]] const std::string& boss_intro() const { return _boss_intro; }
    [[nodiscard]] bool real_screen_shown() const { return _real_screen_shown; }
    [[nodiscard]] bool start_shown() const { return _start_shown; }
    [[nodiscard]] double probation_left() const { return _probation_left; }
    [[nodiscard]] bool after_action_queued() const { return _after_action_queued; }
    [[nodiscard]] engine::Control* error_page() const { return _error_page; }

    void process(double delta_seconds) override;
    void notification(engine::Notification what) override;

private:
    // Start-up.
    void start_up();
    void show_error_page();
    void make_report_sender();
    void make_feedback_overlay(bool broken);
    void make_services();
    void apply_settings(const Settings& settings);
    void first_pages();
    void on_consent_answer(bool agreed);
    void repair_install_id();

    // Screen replacement.
    void clear_screens();
    template <typename T>
    T* show(std::unique_ptr<T> screen);
    [[nodiscard]] bool is_service(const engine::Node* node) const;
    void no_screen(const char* name) const;
    void set_ambience(AmbienceState::Screen screen, const StoryRunner* runner = nullptr,
                      std::shared_ptr<const LocationDeckData> deck = nullptr);
    void leave_runner(AmbienceState::Screen screen);
    void connect_investigation(InvestigationScreen* screen);
    void after_fight(const Runner& runner, const std::vector<Card>& struck, const std::vector<Card>& cold);
    void resume_investigation(const Runner& runner, const std::vector<Card>* struck = nullptr,
                              const std::vector<Card>* cold = nullptr);
    [[nodiscard]] static bool on_investigation(const StoryRunner& runner);

    // Following a runner.
    void _set_runner(const Runner& runner);
    void _follow_runner(const Runner& runner);
    // Adds the runner to the list unless it is there; true when it was added.
    static bool first_time(std::vector<std::weak_ptr<StoryRunner>>& followed, const Runner& runner);
    void on_map_shown();
    void on_location_started(const std::weak_ptr<StoryRunner>& runner, const LocationDeckData& location);
    void on_rest_offered(const std::weak_ptr<StoryRunner>& runner);
    void location_ambience(const StoryRunner& runner, std::shared_ptr<const LocationDeckData> location);
    void location_record(const StoryRunner& runner, const std::string& location_id);
    [[nodiscard]] bool investigation_shows(const StoryRunner& runner) const;

    // Actions and upkeep.
    void _on_action_applied(StoryRunner* runner, const Json& action, const RunActionResult& result);
    void _after_action(const std::weak_ptr<StoryRunner>& runner);
    void _check_dead_end(const Runner& runner);
    void _track(const Runner& runner);
    void on_note_due(const std::weak_ptr<StoryRunner>& runner, const std::string& id, const Json& subject);
    void on_unlocked(const std::string& kind, const std::string& id);
    void _record_new_run(const Runner& runner);
    void continue_recording(const Runner& runner);
    void _settle_recordings();
    void _drain_recordings();
    void _start_report_drain();
    void _start_recording_drain();
    void _on_real_screen();
    void _confirm_update();
    void _start_update_check();
    [[nodiscard]] const UpdateCheck& device_check();
    [[nodiscard]] std::shared_ptr<UpdateStore> store_on(const std::string& dir) const;

    std::shared_ptr<const GameData> _content;
    std::shared_ptr<PlayerProfile> _profile;
    bool _show_tips = true;
    std::string _consent_answer;

    // Service nodes, children of main kept by every screen replacement.
    ReportSender* _report_sender = nullptr;
    ReportSender* _recording_sender = nullptr;
    std::unique_ptr<RecordingStore> _recording_store;
    FeedbackOverlay* _feedback = nullptr;
    UnlockNotice* _unlock_notice = nullptr;
    TipLayer* _tip_layer = nullptr;
    engine::CanvasLayer* _how_to_play_layer = nullptr;
    HowToPlayScreen* _how_to_play = nullptr;
    UpdateChecker* _update_checker = nullptr;
    std::vector<engine::NodeHandle<engine::Node>> _services;
    std::unique_ptr<MainOverlays> _overlays;
    engine::Control* _error_page = nullptr;
    std::string _report_drain_url;
    std::string _recording_url;

    engine::NodeHandle<engine::Control> _current;
    Runner _runner;
    std::string _boss_intro;
    // Runners whose signals main follows; each is connected once.
    std::vector<std::weak_ptr<StoryRunner>> _map_followed;
    std::vector<std::weak_ptr<StoryRunner>> _scene_followed;

    // Declared after the runner so that they go first.
    std::unique_ptr<AchievementTracker> _tracker;
    std::unique_ptr<TipTracker> _tip_tracker;
    // The store keeps the same recorder as its mode's live one.
    std::shared_ptr<RunRecorder> _recorder;
    std::optional<std::string> _recorder_mode;

    Connection _hub_connection;
    int _actions_seen = 0;
    bool _after_action_queued = false;
    int _dead_end_at = -1;
    bool _report_drained = false;
    bool _recordings_drained = false;
    bool _recordings_settled = false;
    bool _real_screen_shown = false;
    bool _start_shown = false;
    bool _update_check_started = false;
    double _probation_left = -1.0;
    bool _window_focused = true;
    bool _started = false;
};

}  // namespace quennor
