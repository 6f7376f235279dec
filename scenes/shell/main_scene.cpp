/*
 * Keeps one full-window screen up at a time and swaps it when a signal from that screen asks for
 * another, carrying the story runner from screen to screen. Start-up loads the content, then the
 * profile, the long-lived service nodes and the first pages. From then on the `_show_*` methods
 * clear the old screen, wire up the new one and hand the runner to `_set_runner`, which moves the
 * achievement and tip trackers to it. Applied actions arrive through a shared hub, are filtered to
 * the followed runner and are settled in a deferred step. A screen change frees each direct child
 * that is not listed in `_services`, so a lasting node has to be registered there.
 */
#include "scenes/shell/main_scene.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/achievements/achievement_tracker.h"
#include "core/data/content_warning_data.h"
#include "core/data/expedition_boss.h"
#include "core/data/game_data.h"
#include "core/data/location_card_data.h"
#include "core/data/location_database.h"
#include "core/data/story_data.h"
#include "core/expedition/expedition_content.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_database.h"
#include "core/feedback/feedback_config.h"
#include "core/feedback/report_input.h"
#include "core/feedback/report_log.h"
#include "core/feedback/report_queue.h"
#include "core/playtest/recording_consent.h"
#include "core/playtest/run_action_result.h"
#include "core/playtest/run_actions.h"
#include "core/rewards/card_pools.h"
#include "core/story/dead_end.h"
#include "core/tips/tip_tracker.h"
#include "engine/canvas_layer.h"
#include "engine/color_rect.h"
#include "engine/label.h"
#include "engine/scene_tree.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/metadata.h"
#include "platform/os.h"
#include "scenes/audio/audio_player.h"
#include "scenes/combat/combat_screen.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/palette.h"
#include "scenes/common/ui_theme.h"
#include "scenes/expedition/expedition_screens.h"
#include "scenes/feedback/feedback_overlay.h"
#include "scenes/feedback/report_sender.h"
#include "scenes/investigation/investigation_screen.h"
#include "scenes/playtest/consent_screen.h"
#include "scenes/shell/archive_screen.h"
#include "scenes/shell/how_to_play_screen.h"
#include "scenes/shell/journal_screen.h"
#include "scenes/shell/tip_layer.h"
#include "scenes/shell/unlock_notice.h"
#include "scenes/settings/settings_screen.h"
#include "scenes/shell/main_overlays.h"
#include "scenes/start/content_warning_screen.h"
#include "scenes/start/start_screen.h"
#include "scenes/update/http_transport.h"
#include "scenes/update/update_checker.h"

namespace quennor {

using engine::Notification;
using Screen = AmbienceState::Screen;

// Holds factories, not screens, so a change of screen gets a fresh object. An empty slot is
// allowed: the method that needs it logs through `no_screen` and gives up, while a missing consent
// or warning screen lets the first pages go on without it.
MainScreens MainScreens::built() {
    MainScreens screens;
    screens.start = [] { return std::make_unique<StartScreen>(); };
    screens.archive = [] { return std::make_unique<ArchiveScreen>(); };
    screens.journal = [] { return std::make_unique<JournalScreen>(); };
    screens.warning = [] { return std::make_unique<ContentWarningScreen>(); };
    screens.deck = [] { return std::make_unique<DeckPage>(); };
    screens.map = [] { return std::make_unique<MapScreen>(); };
    screens.consent = [] { return std::make_unique<ConsentScreen>(); };
    screens.investigation = [] { return std::make_unique<InvestigationScreen>(); };
    screens.shop = [] { return std::make_unique<ShopScreen>(); };
    screens.between_acts = [] { return std::make_unique<BetweenActsPage>(); };
    screens.combat = [] { return std::make_unique<CombatScreen>(); };
    return screens;
}

// Nothing is loaded here. The work waits for `tree_entered`, so what is assigned between
// construction and entering the tree, such as the paths, the screen factories or `game_data`, is
// what `start_up` uses.
MainScene::MainScene()
    : engine::Control("Main"),
      user_args(os::user_args()),
      build_type(GameVersion::build_type()),
      has_feature([](std::string_view tag) { return os::has_feature(tag); }),
      debug_build(os::is_debug_build()) {
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    set_mouse_filter(engine::PointerFilter::IGNORE);
    tree_entered.connect(*this, [this] { start_up(); });
    // The hub goes first, so no applied action comes in while the rest is taken down. Null makes
    // `_track` detach both trackers, drop the tip notes and return before it builds new ones.
    tree_exiting.connect(*this, [this] {
        _hub_connection.disconnect();
        _track(nullptr);
    });
}

// Resets by hand what was built on other members: the trackers were given the runner, the content
// and the profile, and the overlays hold lambdas that capture `this`. In the destructor's body
// those members still exist, whatever order they are declared in.
MainScene::~MainScene() {
    _hub_connection.disconnect();
    _tracker.reset();
    _tip_tracker.reset();
    _overlays.reset();
}

// ---- Start-up ----

void MainScene::start_up() {
    // `tree_entered` fires again if main is taken out of the tree and put back; without this guard
    // a second set of services and screens would be built.
    if (_started) {
        return;
    }
    _started = true;
    set_theme(UiTheme::build());
    // In check mode nothing is reported, so no line is captured.
    if (std::find(user_args.begin(), user_args.end(), ReportSender::CHECK_DATA_ARG) == user_args.end()) {
        ReportLog::register_();
    }
    _content = game_data ? game_data : GameData::load_all();
    if (debug_build && content_log) {
        content_log(*_content);
    }
    // With broken content start-up ends here: no profile, no hub connection and no first pages.
    // The sender and the feedback overlay are still made, so the error page has its report form.
    if (_content->has_errors()) {
        show_error_page();
        make_report_sender();
        make_feedback_overlay(true);
        return;
    }
    _profile = std::make_shared<PlayerProfile>(PlayerProfile::load_from(profile_path));
    // The profile file is written just when the backfill returns something, so a start that adds
    // nothing leaves it alone.
    if (!_profile->backfill(*_content).empty()) {
        (void)_profile->save(profile_path);
    }
    make_services();
    // The hub is not tied to one runner, so `_on_action_applied` has to sort out the followed one.
    // Connecting after `make_services` means the overlays exist by the time an action arrives.
    _hub_connection = RunActions::hub().applied.connect(
        *this, [this](StoryRunner* runner, const Json& action, const RunActionResult& result) {
            _on_action_applied(runner, action, result);
        });
    // Loaded after `make_services`, because `repair_install_id` in there may have rewritten the
    // settings file. The overlays exist by now too, so `apply_settings` can pass them the tips
    // switch.
    Settings settings = Settings::load_from(settings_path);
    apply_settings(settings);
    if (needs_consent(settings) && screens.consent) {
        _show_consent();
    } else {
        first_pages();
    }
    set_processing(true);
}

void MainScene::show_error_page() {
    auto page = std::make_unique<engine::ColorRect>(Palette::INK_BG(), "DataErrorPage");
    page->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    std::string text = _content->summary() + "\n";
    auto lines = _content->issue_lines();
    // The text is the summary, an empty line, then one issue per line, cut off after
    // ERROR_PAGE_LINES issues.
    for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(ERROR_PAGE_LINES); ++i) {
        text += "\n" + lines[i];
    }
    auto label = UiTheme::make_label(text, 0, Palette::TEXT_LIGHT());
    label->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    for (auto side : {engine::Side::LEFT, engine::Side::TOP}) {
        label->set_offset(side, ERROR_PAGE_INSET);
    }
    // These two offsets count from the far edge, so the inset has to be negative to move the text
    // inward.
    for (auto side : {engine::Side::RIGHT, engine::Side::BOTTOM}) {
        label->set_offset(side, -ERROR_PAGE_INSET);
    }
    label->set_autowrap(true);
    page->add(std::move(label));
    _error_page = add(std::move(page));
}

void MainScene::make_report_sender() {
    auto config = feedback_config ? feedback_config : (_content ? _content->feedback : nullptr);
    // Kept as a member because `_start_report_drain` checks the same URL later. With no feedback
    // config it is empty.
    _report_drain_url = config ? config->report_url() : "";
    _report_sender = make_child<ReportSender>("ReportSender");
    _report_sender->setup(_report_drain_url, report_transport, std::make_shared<ReportQueue>(report_queue_path));
    _services.push_back(_report_sender->handle());
}

void MainScene::make_feedback_overlay(bool broken) {
    _feedback = add(std::make_unique<FeedbackOverlay>());
    _services.push_back(_feedback->handle());
    auto config = feedback_config ? feedback_config : _content->feedback;
    // On the error page the overlay gets null for the content, and its screen and runner sources
    // answer null, since neither exists there. The profile and cover sources are left unset for
    // the same reason.
    if (broken) {
        _feedback->setup(nullptr, config, _report_sender, [] { return nullptr; }, [] { return nullptr; });
        return;
    }
    _feedback->setup(
        _content, config, _report_sender, [this]() -> engine::Node* { return current_screen(); },
        [this] { return _runner.get(); });
    _feedback->profile_of = [this]() -> const PlayerProfile* { return _profile.get(); };
    // The overlays are made at the end of `make_services`, after this method has run, so the
    // lambda looks them up at each call and answers null until then.
    _feedback->cover_of = [this]() -> engine::Control* { return _overlays ? _overlays->cover() : nullptr; };
}

// The order matters. The report sender must exist before the feedback overlay that receives it,
// and the notice, the tip layer and the how-to-play page before the overlays, whose sources take
// plain pointers to them. Each node is added to `_services` as it is made, or the first screen
// change would free it.
void MainScene::make_services() {
    make_report_sender();

    auto config = feedback_config ? feedback_config : _content->feedback;
    _recording_url = RecordingStore::recording_url(config.get(), _content->recording.get());
    _recording_store =
        std::make_unique<RecordingStore>(recordings_path, Settings::load_from(settings_path), build_type);
    _recording_store->data = _content;
    // Must follow the creation of `_recording_store`, which it calls with the repaired settings.
    repair_install_id();
    _recording_sender = make_child<ReportSender>("RecordingSender");
    _recording_sender->refused_line = RECORDING_REFUSED_LINE;
    _recording_sender->setup(_recording_url, recording_transport, _recording_store->queue());
    _services.push_back(_recording_sender->handle());

    make_feedback_overlay(false);

    _unlock_notice = add(std::make_unique<UnlockNotice>());
    _unlock_notice->set_name("UnlockNotice");
    _unlock_notice->setup(_content);
    _services.push_back(_unlock_notice->handle());

    _tip_layer = add(std::make_unique<TipLayer>());
    _tip_layer->set_name("TipLayer");
    _tip_layer->setup(_content);
    _services.push_back(_tip_layer->handle());

    _how_to_play_layer = add(std::make_unique<engine::CanvasLayer>(HowToPlayScreen::LAYER, "HowToPlayLayer"));
    _how_to_play = _how_to_play_layer->add(std::make_unique<HowToPlayScreen>());
    _how_to_play->hide();
    // The canvas layer is registered, not the page in it, because `clear_screens` looks at main's
    // direct children.
    _services.push_back(_how_to_play_layer->handle());

    MainOverlays::Sources sources;
    sources.screen = [this]() -> engine::Node* { return current_screen(); };
    sources.own_rect = [this] { return global_rect(); };
    sources.tip_layer = _tip_layer;
    sources.unlock_notice = _unlock_notice;
    sources.how_to_play = _how_to_play;
    sources.data = _content;
    sources.profile = _profile;
    sources.profile_path = profile_path;
    sources.tip_tracker = [this] { return _tip_tracker.get(); };
    sources.report_open = [this] { return _feedback != nullptr && _feedback->report_open(); };
    sources.report_button = [this]() -> const engine::Control* {
        return _feedback != nullptr ? _feedback->button() : nullptr;
    };
    sources.runner = [this]() -> const StoryRunner* { return _runner.get(); };
    sources.note_tip = [this](const std::string& id) {
        if (_recorder && _recorder->is_recording() && _runner) {
            _recorder->tip(*_runner, id);
        }
    };
    _overlays = std::make_unique<MainOverlays>();
    _overlays->setup(std::move(sources));
}

// Repairs the install id where consent applies to this build type. If the repaired settings cannot
// be saved, `hold` gives them to the store from memory, before `use_settings` passes it what the
// file really contains.
void MainScene::repair_install_id() {
    if (!RecordingConsent::applies(build_type)) {
        return;
    }
    Settings settings = Settings::load_from(settings_path);
    if (RecordingConsent::repair_install_id(settings) && settings.save(settings_path) != WriteError::OK) {
        _recording_store->hold(settings);
    }
    _recording_store->use_settings(Settings::load_from(settings_path));
}

void MainScene::apply_settings(const Settings& settings) {
    _show_tips = settings.show_tips;
    if (_overlays) {
        _overlays->set_show_tips(settings.show_tips);
    }
    AudioPlayer::volumes(settings);
    AccentMaterial::configure(settings);
}

// An answer given in this session settles the question whatever the file says. Otherwise the
// passed settings decide, or those on disk when nullopt is passed.
bool MainScene::needs_consent(const std::optional<Settings>& settings) const {
    if (!_consent_answer.empty()) {
        return false;
    }
    return RecordingConsent::must_ask(settings ? *settings : Settings::load_from(settings_path), build_type);
}

void MainScene::first_pages() {
    // Read from disk again, since the consent answer may have been saved there a moment ago.
    if (Settings::load_from(settings_path).content_warning_seen) {
        _show_start();
        return;
    }
    if (!screens.warning || !_content->content_warning) {
        // No warning to show: it is not marked seen, so it shows at a start that has one.
        no_screen("content warning");
        _show_start();
        return;
    }
    // The warning counts as seen when the player continues, not when it appears, so quitting on
    // this page brings it back at the next start. The callback loads the settings anew and changes
    // one field, so the save keeps whatever else was written meanwhile.
    _show_warning([this] {
        Settings settings = Settings::load_from(settings_path);
        settings.content_warning_seen = true;
        // Not reported: the warning then shows again at the next start.
        (void)settings.save(settings_path);
        _show_start();
    });
}

void MainScene::on_consent_answer(bool agreed) {
    Settings settings = Settings::load_from(settings_path);
    if (agreed) {
        RecordingConsent::agree(settings);
    } else {
        RecordingConsent::decline(settings);
    }
    // `agree` or `decline` has just put the answer into `recording_consent`. Copying it before the
    // save keeps it for `needs_consent` even when the write fails.
    _consent_answer = settings.recording_consent;
    if (settings.save(settings_path) != WriteError::OK) {
        log::print(CONSENT_UNSAVED_LINE);
        _recording_store->hold(settings);
    }
    _recording_store->use_settings(Settings::load_from(settings_path));
    first_pages();
}

// ---- Screen replacement ----

engine::Control* MainScene::current_screen() const {
    // Goes through a handle, so a freed screen reads as null. A screen that is only waiting to be
    // freed can still be returned, which is why several callers also ask `is_freeing`.
    return _current.get();
}

// Expeditions and stories have separate save files, so one of each can be under way. Null counts
// as a story.
const std::string& MainScene::save_path_for(const StoryRunner* runner) const {
    return runner != nullptr && runner->has_expedition() ? expedition_save_path : save_path;
}

bool MainScene::is_service(const engine::Node* node) const {
    return std::any_of(_services.begin(), _services.end(),
                       [node](const engine::NodeHandle<engine::Node>& service) { return service.get() == node; });
}

// Removes main's children except the services. Freeing is deferred because this often runs inside
// a signal of the very screen being replaced, and deleting that at once would pull the object out
// from under its own code. The children therefore keep their indexes during the loop.
void MainScene::clear_screens() {
    for (int i = 0; i < child_count(); ++i) {
        engine::Node* node = child(i);
        if (is_service(node) || node->is_freeing()) {
            continue;
        }
        if (auto* drawn = dynamic_cast<engine::CanvasNode*>(node)) {
            // Hidden straight away, or the old screen would still be drawn together with the new
            // one until it is freed.
            drawn->set_visible(false);
        }
        node->free_later();
    }
    _current = {};
}

template <typename T>
T* MainScene::show(std::unique_ptr<T> screen) {
    // Clearing has to come before `add`: the new screen is not a service either, so the other way
    // round it would be freed along with the old one.
    clear_screens();
    T* shown = add(std::move(screen));
    _current = shown->template handle_as<engine::Control>();
    return shown;
}

void MainScene::no_screen(const char* name) const {
    log::print_error(format(NO_SCREEN, name));
}

// Builds a new state each time instead of changing the last, so nothing carries over from the
// previous screen. The season comes from the runner if there is one, and the horror is filled in
// for combat alone.
void MainScene::set_ambience(Screen screen, const StoryRunner* runner, std::shared_ptr<const LocationDeckData> deck) {
    auto state = std::make_shared<AmbienceState>();
    state->screen = screen;
    state->audio = _content ? _content->audio : nullptr;
    if (runner != nullptr) {
        state->season = runner->current_season();
        if (screen == Screen::COMBAT) {
            if (const auto* scene = runner->scene()) {
                auto row = scene->row();
                int index = scene->fighting_index();
                // With a row of three cards the indexes 0 to 2 pass; -1 or 3 leaves the horror
                // null. The cast also gives null when the card at that place is not a horror.
                if (index >= 0 && index < static_cast<int>(row.size())) {
                    state->horror = std::dynamic_pointer_cast<const LocationHorrorData>(row[index]);
                }
            }
        }
    }
    state->deck = std::move(deck);
    AudioPlayer::screen(state);
}

// Following null detaches the trackers and drops their notes. The run recorder is not touched
// here; `continue_recording` or `_record_new_run` deals with it when the next run begins.
void MainScene::leave_runner(Screen screen) {
    _set_runner(nullptr);
    set_ambience(screen);
}

StartScreen* MainScene::_show_start() {
    _boss_intro.clear();
    if (!screens.start) {
        no_screen("title");
        return nullptr;
    }
    auto made = screens.start();
    made->save_path = save_path;
    made->expedition_save_path = expedition_save_path;
    made->set_settings_path(settings_path);
    StartScreen* start = show(std::move(made));
    start->setup(_content, _profile);
    // The continue signals pass a plain pointer, which is ignored: the runner is taken from the
    // screen itself through `take_runner`. The handle covers the case that the title is gone by
    // the time the signal is handled. Story and expedition share this handler.
    engine::NodeHandle<StartScreen> shown = start->handle_as<StartScreen>();
    auto take = [this, shown](StoryRunner*) {
        if (StartScreen* screen = shown.get()) {
            _continue_runner(Runner(screen->take_runner()));
        }
    };
    // The warning was opened from the settings page, so continuing from it builds a new title and
    // opens the settings there again.
    start->content_warning_requested.connect(*this, [this] {
        _show_warning([this] {
            if (StartScreen* again = _show_start()) {
                again->open_settings();
            }
        });
    });
    start->journal_requested.connect(*this, [this] { _show_journal(); });
    start->continue_requested.connect(*this, take);
    start->archive_requested.connect(*this, [this] { _show_archive(); });
    start->expedition_requested.connect(*this, [this] { _start_expedition(); });
    start->expedition_continue_requested.connect(*this, take);
    start->continue_pressed.connect(*this, [this] { _confirm_update(); });
    // The page borrows plain pointers to the recording store and the profile; main goes on owning
    // both.
    if (SettingsScreen* settings = start->settings_screen) {
        settings->recording_store = _recording_store.get();
        settings->profile = _profile.get();
        settings->profile_path = profile_path;
        settings->show_tips_changed.connect(*this, [this](bool on) { set_show_tips(on); });
    }
    leave_runner(Screen::START);
    UpdateNotice notice = _update_notice();
    start->show_update_notice(&notice);
    _on_real_screen();
    // Has to be set before `_start_update_check`, which does nothing until the title has been
    // shown. The three starts below each act once per session, so coming back to the title does
    // not repeat them.
    _start_shown = true;
    _start_update_check();
    _start_report_drain();
    _start_recording_drain();
    if (_recording_store) {
        _recording_store->use_settings(Settings::load_from(settings_path));
    }
    return start;
}

ArchiveScreen* MainScene::_show_archive() {
    _boss_intro.clear();
    if (!screens.archive) {
        no_screen("archive");
        return nullptr;
    }
    ArchiveScreen* archive = show(screens.archive());
    archive->setup(_content, _profile, save_path);
    engine::NodeHandle<ArchiveScreen> shown = archive->handle_as<ArchiveScreen>();
    archive->back_requested.connect(*this, [this] { _show_start(); });
    archive->new_story_requested.connect(*this, [this](const std::string& story_id) { _start_story(story_id); });
    archive->continue_requested.connect(*this, [this, shown](StoryRunner*) {
        if (ArchiveScreen* screen = shown.get()) {
            _continue_runner(Runner(screen->take_runner()));
        }
    });
    archive->continue_pressed.connect(*this, [this] { _confirm_update(); });
    leave_runner(Screen::START);
    _on_real_screen();
    return archive;
}

UpdateNotice MainScene::_update_notice() {
    const UpdateCheck& check = device_check();
    // Updates apply only when the device check names both a platform and a channel. Otherwise the
    // store is not opened and the notice is built from an empty state.
    bool applies = !check.platform.empty() && !check.channel.empty();
    std::string page = _update_checker != nullptr ? _update_checker->full_page() : "";
    return UpdateNotice::of(applies, applies ? store_on(update_dir)->state() : Json::object(), page);
}

void MainScene::_show_journal(std::function<void()> back) {
    if (!screens.journal) {
        no_screen("journal");
        return;
    }
    JournalScreen* journal = show(screens.journal());
    journal->setup(_content, profile_path, _profile.get());
    journal->back_requested.connect(*this, [this, back = std::move(back)] {
        if (back) {
            back();
        } else {
            _show_start();
        }
    });
    // Stops following the run, but does not end it when the journal was opened from the map: the
    // `back` callback holds its own copy of the runner, keeps it alive and follows it again
    // through `_show_map`.
    leave_runner(Screen::JOURNAL);
}

void MainScene::_show_warning(std::function<void()> then) {
    // With nothing to show, `then` runs at once, so the caller's flow goes on to its next page
    // instead of stopping here.
    if (!screens.warning || !_content->content_warning) {
        no_screen("content warning");
        if (then) {
            then();
        }
        return;
    }
    ContentWarningScreen* warning = show(screens.warning());
    warning->setup(*_content->content_warning);
    warning->continued.connect(*this, [then = std::move(then)] {
        if (then) {
            then();
        }
    });
    leave_runner(Screen::START);
    _on_real_screen();
}

void MainScene::_show_consent() {
    if (!screens.consent) {
        first_pages();
        return;
    }
    ConsentScreen* consent = show(screens.consent());
    consent->setup(_content->recording);
    consent->agreed.connect(*this, [this] { on_consent_answer(true); });
    consent->declined.connect(*this, [this] { on_consent_answer(false); });
    leave_runner(Screen::START);
    _on_real_screen();
}

// Puts up a screen that is only half ready. The caller still has to start a story on it or resume
// a runner, and then call `connect_investigation`. Null comes back when there is no factory.
InvestigationScreen* MainScene::_show_investigation(const std::string& path) {
    if (!screens.investigation) {
        no_screen("investigation");
        return nullptr;
    }
    _confirm_update();
    auto screen = screens.investigation();
    screen->save_path = path;
    screen->profile_path = profile_path;
    screen->profile = _profile.get();
    return show(std::move(screen));
}

void MainScene::connect_investigation(InvestigationScreen* screen) {
    screen->back_to_title_requested.connect(*this, [this] { _show_start(); });
    screen->fight_started.connect(*this, [this](const Runner& runner) { _show_combat(runner); });
}

void MainScene::_start_story(const std::string& story_id) {
    if (!screens.investigation) {
        no_screen("investigation");
        return;
    }
    // Runs before the new story starts, so the store's `at_start` gets the save files before this
    // run can write to them.
    _settle_recordings();
    InvestigationScreen* screen = _show_investigation(save_path);
    screen->start_story(_content, story_id);
    connect_investigation(screen);
    // `start_story` may leave the screen without a runner; then nothing is followed or recorded.
    if (screen->runner) {
        Runner runner = screen->runner;
        _follow_runner(runner);
        _record_new_run(runner);
    }
}

// All the checks come before anything is changed, so a refused expedition leaves the current
// screen and the recordings as they were.
void MainScene::_start_expedition() {
    // The conditional yields a temporary vector, and binding it to a const reference keeps it
    // alive to the end of the method.
    const auto& expeditions = _content->expeditions ? _content->expeditions->get_all()
                                                    : std::vector<std::shared_ptr<const ExpeditionData>>{};
    if (expeditions.empty()) {
        log::print_error(NO_EXPEDITION_DATA);
        return;
    }
    auto completed = _profile ? _profile->completed_stories(*_content) : std::vector<std::string>{};
    if (completed.empty()) {
        log::print_error(NO_COMPLETED_STORY);
        return;
    }
    if (!screens.map) {
        no_screen("map");
        return;
    }
    const ExpeditionData& expedition = *expeditions.front();
    // `_profile` is not null here: without a profile `completed` is empty and the method has
    // already returned.
    auto locations = _profile->expedition_locations(*_content);
    auto pool = _content->cards ? CardPools::expedition_unlocked(*_profile, *_content->cards)
                                : std::vector<std::string>{};
    auto regions = ExpeditionContent::regions_of(*_content, completed);
    // A seed of zero or more is used as it is, so 0 is a valid fixed seed; -1 or any other
    // negative value draws a new one.
    std::int64_t seed = expedition_seed >= 0 ? expedition_seed : InvestigationScreen::new_seed();
    Runner runner = StoryRunner::new_expedition(expedition, *_content, seed, locations, pool, regions);
    if (!runner) {
        return;
    }
    _settle_recordings();
    if (_show_map(runner) != nullptr) {
        _record_new_run(runner);
    }
}

void MainScene::_continue_runner(const Runner& runner) {
    if (!runner) {
        return;
    }
    // The order matters. Earlier recordings are settled first, then the run's own recorder is
    // picked up so that it is in place when the screen appears. The dead-end check is last because
    // it shows its message on that screen.
    _settle_recordings();
    continue_recording(runner);
    _show_runner(runner);
    _check_dead_end(runner);
}

// True for the states the investigation screen shows: a scene, a rest, and a finished or lost run.
// `_show_runner` uses it to tell an expedition that belongs on the map from one that does not.
bool MainScene::on_investigation(const StoryRunner& runner) {
    return runner.scene() != nullptr || runner.rest() || runner.is_finished() || runner.run().is_over();
}

// Picks the screen from the runner's state, first match wins. Combat is asked first because a
// fight happens inside a scene, so a test for the scene would hide it. An expedition with no
// fight, shop, scene, rest or ending goes to the map; a story with neither fight nor shop falls
// through to the investigation.
void MainScene::_show_runner(const Runner& runner) {
    if (runner->combat() != nullptr) {
        _show_combat(runner);
    } else if (runner->next_step() == StoryRunner::Step::BETWEEN_ACTS) {
        _show_between_acts(runner);
    } else if (runner->is_shopping()) {
        _show_shop(runner);
    } else if (runner->has_expedition() && !on_investigation(*runner)) {
        _show_map(runner);
    } else {
        resume_investigation(runner);
    }
}

// `struck` and `cold` are the cards a fight has just changed in the row, and the refill is shown
// only when both are given. A plain resume leaves them null.
void MainScene::resume_investigation(const Runner& runner, const std::vector<Card>* struck,
                                     const std::vector<Card>* cold) {
    InvestigationScreen* screen = _show_investigation(save_path_for(runner.get()));
    if (screen == nullptr) {
        return;
    }
    screen->runner = runner;
    screen->resume(_content, runner);
    connect_investigation(screen);
    // Comes after the screen is up: the scene's ambience passes through `investigation_shows`,
    // which wants an investigation screen as the current one.
    _follow_runner(runner);
    if (struck != nullptr && cold != nullptr) {
        screen->show_refill(*struck, *cold);
    }
}

void MainScene::_show_combat(const Runner& runner) {
    if (!screens.combat) {
        no_screen("combat");
        return;
    }
    _confirm_update();
    auto made = screens.combat();
    made->save_path = save_path_for(runner.get());
    made->profile_path = profile_path;
    made->profile = _profile.get();
    CombatScreen* screen = show(std::move(made));
    screen->show_runner(_content, runner);
    // The text was stored when `boss_reached` fired and waits for the next fight. It is cleared
    // once shown, and the title and the archive clear it too, so an intro left over from one run
    // does not turn up in another.
    if (!_boss_intro.empty()) {
        screen->show_journal(_boss_intro);
        _boss_intro.clear();
    }
    engine::NodeHandle<CombatScreen> shown = screen->handle_as<CombatScreen>();
    // Holds the runner by value, so the run lives as long as this connection. The card lists are
    // copied off the screen first because `after_fight` replaces it; if the screen is already gone
    // they are empty.
    screen->fight_finished.connect(*this, [this, runner, shown] {
        std::vector<Card> struck = shown ? shown->struck_after_fight : std::vector<Card>{};
        std::vector<Card> cold = shown ? shown->cold_after_fight : std::vector<Card>{};
        after_fight(runner, struck, cold);
    });
    screen->back_to_title_requested.connect(*this, [this] { _show_start(); });
    set_ambience(Screen::COMBAT, runner.get());
    _set_runner(runner);
}

// An expedition goes to the page between acts or, once its scene is gone and the run is not
// finished, back to the map. Everything else returns to the investigation, which plays the refill
// of the row.
void MainScene::after_fight(const Runner& runner, const std::vector<Card>& struck, const std::vector<Card>& cold) {
    if (runner->has_expedition() && runner->next_step() == StoryRunner::Step::BETWEEN_ACTS) {
        _show_between_acts(runner);
    } else if (runner->has_expedition() && runner->scene() == nullptr && !runner->is_finished()) {
        _show_map(runner);
    } else {
        resume_investigation(runner, &struck, &cold);
    }
}

MapScreen* MainScene::_show_map(const Runner& runner) {
    if (!screens.map) {
        no_screen("map");
        return nullptr;
    }
    _confirm_update();
    auto made = screens.map();
    made->save_path = save_path_for(runner.get());
    made->runner = runner;
    MapScreen* screen = show(std::move(made));
    screen->node_chosen.connect(*this, [this, runner](const ExpeditionNode&) { _route_node(runner); });
    screen->back_to_title_requested.connect(*this, [this] { _show_start(); });
    screen->journal_requested.connect(*this, [this, runner] { _show_journal([this, runner] { _show_map(runner); }); });
    screen->deck_requested.connect(*this, [this, runner] { _show_deck(runner); });
    set_ambience(Screen::JOURNAL);
    _set_runner(runner);
    // Called last, when this map is already the current screen and holds the followed runner. If
    // `map_shown` fires from here on, `on_map_shown` recognises the map and does not build a
    // second one.
    screen->setup(_content, runner);
    return screen;
}

DeckPage* MainScene::_show_deck(const Runner& runner) {
    if (!screens.deck) {
        no_screen("deck");
        return nullptr;
    }
    _confirm_update();
    DeckPage* page = show(screens.deck());
    page->open(runner->run().deck().all_cards(), _content->cards.get());
    page->back_requested.connect(*this, [this, runner] { _show_map(runner); });
    set_ambience(Screen::JOURNAL);
    _set_runner(runner);
    return page;
}

ShopScreen* MainScene::_show_shop(const Runner& runner) {
    if (!screens.shop) {
        no_screen("shop");
        return nullptr;
    }
    _confirm_update();
    auto made = screens.shop();
    made->save_path = save_path_for(runner.get());
    ShopScreen* screen = show(std::move(made));
    screen->left.connect(*this, [this, runner] { _show_map(runner); });
    set_ambience(Screen::JOURNAL);
    _set_runner(runner);
    screen->setup(_content, runner);
    return screen;
}

BetweenActsPage* MainScene::_show_between_acts(const Runner& runner) {
    if (!screens.between_acts) {
        no_screen("between-acts");
        return nullptr;
    }
    _confirm_update();
    auto made = screens.between_acts();
    made->save_path = save_path_for(runner.get());
    BetweenActsPage* page = show(std::move(made));
    page->went_on.connect(*this, [this, runner] { _show_map(runner); });
    set_ambience(Screen::JOURNAL);
    _set_runner(runner);
    page->setup(_content, runner);
    return page;
}

// A chosen node that leads to no fight, shop, scene, rest or ending leaves the map where it is.
void MainScene::_route_node(const Runner& runner) {
    if (runner->combat() != nullptr || runner->is_shopping() || on_investigation(*runner)) {
        _show_runner(runner);
    }
}

// ---- Following a runner ----

bool MainScene::first_time(std::vector<std::weak_ptr<StoryRunner>>& followed, const Runner& runner) {
    // Answers true once for each runner in a given list, so that its signals are connected once
    // however often its screens change. The list holds weak pointers and so keeps no run alive;
    // expired ones are dropped here, which stops it growing.
    std::erase_if(followed, [](const std::weak_ptr<StoryRunner>& r) { return r.expired(); });
    if (std::any_of(followed.begin(), followed.end(),
                    [&](const std::weak_ptr<StoryRunner>& r) { return r.lock() == runner; })) {
        return false;
    }
    followed.push_back(runner);
    return true;
}

void MainScene::_set_runner(const Runner& runner) {
    // The old runner lives until its trackers have let go of it.
    Runner previous = _runner;
    // The counters start over only for a different runner, so going from the map to the deck page
    // and back keeps them. -1 equals no action count, so the first dead end is reported even
    // before any action.
    if (runner != _runner) {
        _actions_seen = 0;
        _dead_end_at = -1;
    }
    _runner = runner;
    if (runner && runner->has_expedition() && first_time(_map_followed, runner)) {
        runner->map_shown.connect(*this, [this] { on_map_shown(); });
        runner->boss_reached.connect(*this, [this](const std::string& intro) { _boss_intro = intro; });
    }
    _track(runner);
}

void MainScene::_follow_runner(const Runner& runner) {
    _set_runner(runner);
    if (first_time(_scene_followed, runner)) {
        // The handlers sit in the runner's own signals. A shared pointer captured there would make
        // the runner keep itself alive, so they hold a weak one and lock it when called.
        std::weak_ptr<StoryRunner> weak = runner;
        runner->location_started.connect(
            *this, [this, weak](const LocationDeckData& location) { on_location_started(weak, location); });
        runner->rest_offered.connect(*this, [this, weak] { on_rest_offered(weak); });
    }
    // A resumed run may have entered its rest or location before the signals were connected, so
    // what the handlers would have done is done here from the current state. A rest goes before a
    // scene.
    if (runner->rest()) {
        set_ambience(Screen::REST, runner.get());
    } else if (const auto* scene = runner->scene()) {
        auto location = _content->locations ? _content->locations->get_deck(scene->location_id()) : nullptr;
        location_ambience(*runner, location);
        location_record(*runner, scene->location_id());
    }
}

// Both conditions are needed: a location or rest signal from another run, or one that comes during
// a fight, must not change the ambience of what is on screen.
bool MainScene::investigation_shows(const StoryRunner& runner) const {
    return _runner.get() == &runner && dynamic_cast<InvestigationScreen*>(current_screen()) != nullptr;
}

void MainScene::on_location_started(const std::weak_ptr<StoryRunner>& weak, const LocationDeckData& location) {
    Runner runner = weak.lock();
    if (!runner) {
        return;
    }
    // The signal passes a plain reference, while the ambience state needs shared ownership, so the
    // deck is looked up again by its id.
    auto deck = _content->locations ? _content->locations->get_deck(location.id) : nullptr;
    location_ambience(*runner, deck);
    location_record(*runner, location.id);
}

void MainScene::on_rest_offered(const std::weak_ptr<StoryRunner>& weak) {
    Runner runner = weak.lock();
    if (runner && investigation_shows(*runner)) {
        set_ambience(Screen::REST, runner.get());
    }
}

void MainScene::location_ambience(const StoryRunner& runner, std::shared_ptr<const LocationDeckData> location) {
    if (investigation_shows(runner)) {
        set_ambience(Screen::INVESTIGATION, &runner, std::move(location));
    }
}

void MainScene::location_record(const StoryRunner& runner, const std::string& location_id) {
    // Runs without a story, and ids the location database does not know, are left out of the
    // profile. It is saved only when `open_location` returns true, so walking into a known place
    // writes nothing.
    if (runner.story() == nullptr || !_profile || !_content->locations ||
        _content->locations->get_deck(location_id) == nullptr) {
        return;
    }
    if (_profile->open_location(location_id)) {
        (void)_profile->save(profile_path);
    }
}

void MainScene::on_map_shown() {
    if (!_runner || !_runner->has_expedition()) {
        return;
    }
    auto* map = dynamic_cast<MapScreen*>(current_screen());
    // A map that already shows this runner is kept. Another screen, a map being freed or one with
    // a different runner is replaced.
    if (map == nullptr || map->is_freeing() || map->runner != _runner) {
        _show_map(_runner);
    }
}

// ---- Actions and upkeep ----

void MainScene::_on_action_applied(StoryRunner* runner, const Json& action, const RunActionResult& result) {
    // Actions of runners main does not follow are ignored, so they change neither the count nor
    // the overlays.
    if (runner == nullptr || runner != _runner.get()) {
        return;
    }
    ++_actions_seen;
    if (_overlays) {
        _overlays->after_action(runner, action, result);
    }
    // The overlays hear of each action at once, but the upkeep is joined: three actions in a row
    // queue one `_after_action`, which sees the state after the third. Deferring it also lets the
    // call that applied the action finish first.
    if (!_after_action_queued) {
        _after_action_queued = true;
        std::weak_ptr<StoryRunner> weak = _runner;
        call_deferred([this, weak] { _after_action(weak); });
    }
}

void MainScene::_after_action(const std::weak_ptr<StoryRunner>& weak) {
    // Cleared before anything else, so the early return below cannot leave it set, and an action
    // applied during the upkeep queues a new round.
    _after_action_queued = false;
    Runner runner = weak.lock();
    if (!runner) {
        return;
    }
    if (_recorder && _recorder->is_recording() && (runner->run().is_over() || runner->is_finished())) {
        // The recording is taken out before the recorder is dropped. A non-empty answer from
        // `queue_finished` starts the sending at once.
        Json recording = _recorder->finish();
        _recorder.reset();
        if (_recording_store && !_recording_store->queue_finished(recording).empty()) {
            _drain_recordings();
        }
    }
    if (runner == _runner) {
        _check_dead_end(runner);
    }
}

void MainScene::_check_dead_end(const Runner& runner) {
    if (!DeadEnd::is_dead_end(runner.get(), legal_actions)) {
        return;
    }
    bool recording = _recorder && _recorder->is_recording();
    // The action count marks which dead end was reported. One found at count 14 is logged and
    // stored; a second check at 14 skips the log and goes on to the screen's message, and at 15 it
    // would be logged anew. While recording, the recorder's count is used, so the log line fits
    // the recording.
    int count = recording ? _recorder->action_count() : _actions_seen;
    if (count != _dead_end_at) {
        _dead_end_at = count;
        const auto* scene = runner->scene();
        std::string location = scene ? scene->location_id() : "map";
        if (const auto* expedition = runner->expedition()) {
            std::string id = expedition->expedition ? expedition->expedition->id : "";
            log::print(format(DEAD_END_EXPEDITION_LINE, id.c_str(), expedition->at, location.c_str(), count));
        } else if (const auto* story = runner->story()) {
            const auto* season = runner->current_season();
            std::string season_id = season ? season->id : "";
            log::print(format(DEAD_END_LINE, story->id.c_str(), season_id.c_str(), location.c_str(), count));
        } else {
            log::print(format(DEAD_END_SCENE_LINE, location.c_str(), count));
        }
        if (recording) {
            _recorder->dead_end(*runner);
        }
    }
    const auto* scene = runner->scene();
    // The message belongs to a scene still in play. On the map, or once the scene has ended, the
    // log line is all there is.
    if (scene == nullptr || scene->is_ended()) {
        return;
    }
    auto* screen = dynamic_cast<InvestigationScreen*>(current_screen());
    if (screen != nullptr && screen->runner == runner) {
        screen->show_dead_end(recording);
    }
}

void MainScene::_track(const Runner& runner) {
    // Changing screens within one run ends here, so its trackers and any waiting tip notes survive
    // the change.
    if (_tracker && runner && &_tracker->runner() == runner.get()) {
        return;
    }
    if (_tracker) {
        _tracker->detach();
        _tracker.reset();
    }
    if (_tip_tracker) {
        _tip_tracker->detach();
        _tip_tracker.reset();
    }
    // Waiting notes and the mark on the screen's subject belong to the previous runner's tip
    // tracker, so both go with it.
    if (_tip_layer) {
        _tip_layer->drop_all();
    }
    if (auto* hooks = ScreenHooks::of(current_screen())) {
        hooks->mark_tip_subject(Json::object(), false);
    }
    if (!runner || !_profile || !_content) {
        return;
    }
    // Tips are tracked for runners with a story only; achievements are tracked for the others as
    // well.
    if (runner->story() != nullptr) {
        _tip_tracker = std::make_unique<TipTracker>(*runner, *_content, *_profile, profile_path);
        // The switch and the signal are set up before `attach`, so a note that falls due while
        // attaching is heard and respects the setting.
        _tip_tracker->set_show_notes(_show_tips);
        std::weak_ptr<StoryRunner> weak = runner;
        _tip_tracker->note_due.connect(
            *this, [this, weak](const std::string& id, const Json& subject) { on_note_due(weak, id, subject); });
        _tip_tracker->attach();
    }
    _tracker = std::make_unique<AchievementTracker>(*runner, *_content, *_profile, profile_path);
    _tracker->unlocked.connect(*this,
                               [this](const std::string& kind, const std::string& id) { on_unlocked(kind, id); });
    _tracker->attach();
}

void MainScene::on_note_due(const std::weak_ptr<StoryRunner>& weak, const std::string& id, const Json& subject) {
    Runner runner = weak.lock();
    if (runner && _overlays) {
        _overlays->note_due(runner.get(), id, subject);
    }
}

void MainScene::on_unlocked(const std::string& kind, const std::string& id) {
    if (_unlock_notice != nullptr) {
        _unlock_notice->announce(kind, id);
    }
    if (_recorder && _recorder->is_recording() && _runner) {
        _recorder->unlock(*_runner, id);
    }
}

void MainScene::set_show_tips(bool on) {
    // Remembered for later as well: `_track` gives this value to each tip tracker it builds.
    _show_tips = on;
    if (_overlays) {
        _overlays->set_show_tips(on);
    } else if (_tip_tracker) {
        _tip_tracker->set_show_notes(on);
    }
}

void MainScene::_record_new_run(const Runner& runner) {
    const std::string mode = RecordingStore::mode_of_runner(runner.get());
    // A recorder from the other kind of run is closed before it is let go; one of the same kind is
    // only dropped.
    if (_recorder && _recorder_mode && *_recorder_mode != mode) {
        _recorder->close();
    }
    _recorder.reset();
    if (!_recording_store || !_recording_store->may_record()) {
        return;
    }
    Json header = RecordingStore::header_for(*runner, _recording_store->settings(),
                                             ReportInput::platform_id(os::system_name()), _profile.get());
    _recorder = _recording_store->start(header);
    _recorder_mode = mode;
    // A recorder that cannot attach is closed and dropped, so after this method `_recorder` is
    // either null or attached to this run.
    if (_recorder && !_recorder->attach(*runner)) {
        _recorder->close();
        _recorder.reset();
    }
}

void MainScene::continue_recording(const Runner& runner) {
    if (_recorder) {
        _recorder->close();
        _recorder.reset();
    }
    if (_recording_store) {
        _recorder = _recording_store->current_recorder(runner.get());
    }
    // Set even when the store has no recorder for this run; the mode is only looked at together
    // with a recorder.
    _recorder_mode = RecordingStore::mode_of_runner(runner.get());
}

// Adds play time to the recording only while the window has focus and a screen of the run itself
// is up and able to process. The title, the journal and the deck page add none. A null screen
// fails the casts, so it is not dereferenced below.
void MainScene::tick_recording(double seconds) {
    if (!_recorder || !_recorder->is_recording() || !_window_focused) {
        return;
    }
    engine::Control* screen = current_screen();
    bool in_run = dynamic_cast<InvestigationScreen*>(screen) != nullptr ||
                  dynamic_cast<CombatScreen*>(screen) != nullptr || dynamic_cast<MapScreen*>(screen) != nullptr ||
                  dynamic_cast<ShopScreen*>(screen) != nullptr || dynamic_cast<BetweenActsPage*>(screen) != nullptr;
    if (in_run && !screen->is_freeing() && screen->can_process()) {
        _recorder->tick(seconds);
    }
}

void MainScene::_settle_recordings() {
    if (_recordings_settled || !_recording_store) {
        return;
    }
    // Once per session, whichever comes first: starting or continuing a run, or the frame after
    // the title. The flag is set before the permission check, so a refusal counts as settled too.
    _recordings_settled = true;
    _recording_store->use_settings(Settings::load_from(settings_path));
    if (!_recording_store->may_record()) {
        return;
    }
    _recording_store->at_start(save_path, expedition_save_path, _content);
    _drain_recordings();
}

void MainScene::_drain_recordings() {
    if (RecordingConsent::applies(build_type) && _recording_sender != nullptr &&
        ReportSender::drains_at_start(user_args, _recording_url)) {
        _recording_sender->drain_queue();
    }
}

void MainScene::_start_report_drain() {
    if (_report_drained) {
        return;
    }
    _report_drained = true;
    if (_report_sender != nullptr && ReportSender::drains_at_start(user_args, _report_drain_url)) {
        _report_sender->drain_queue();
    }
}

void MainScene::_start_recording_drain() {
    if (_recordings_drained || !_recording_store) {
        return;
    }
    _recordings_drained = true;
    // One frame later, and only while main is still in the tree.
    call_deferred([this] {
        if (tree() == nullptr) {
            return;
        }
        tree()->process_frame.connect(
            *this,
            [this](double) {
                // Main may have left the tree between connecting and this frame. If a run was
                // started in that gap, `_settle_recordings` has already done its work and returns
                // at its flag.
                if (is_inside_tree()) {
                    _settle_recordings();
                }
            },
            ConnectFlags::ONE_SHOT);
    });
}

void MainScene::_on_real_screen() {
    if (_real_screen_shown) {
        return;
    }
    _real_screen_shown = true;
    // An update on trial has to run for UPDATE_GOOD_SECONDS after the first real screen before
    // `process` confirms it. The error page does not come through here, so it starts no countdown.
    if (metadata::has(UpdateStore::TRIAL_META)) {
        _probation_left = UPDATE_GOOD_SECONDS;
    }
}

std::shared_ptr<UpdateStore> MainScene::store_on(const std::string& dir) const {
    return update_store_for ? update_store_for(dir) : std::make_shared<UpdateStore>(dir);
}

// Does nothing unless an update is on trial, so screens can call it freely. Entering a run, or
// pressing continue, confirms the update without waiting for the countdown.
void MainScene::_confirm_update() {
    auto dir = metadata::get_string(UpdateStore::TRIAL_META);
    if (!dir) {
        return;
    }
    auto store = store_on(*dir);
    // The trial ends when the store marks the update good or is no longer in one. Otherwise the
    // metadata stays, and the next call tries again.
    if (store->mark_good() || !store->in_trial()) {
        metadata::remove(UpdateStore::TRIAL_META);
        _probation_left = -1.0;
        // Works only after the metadata is removed, because no update check starts while a trial
        // is open.
        _start_update_check();
    } else if (debug_build) {
        log::print(MARK_RETRY_LINE);
    }
}

const UpdateCheck& MainScene::device_check() {
    // Made at first use and then kept; a check that was assigned beforehand is used instead.
    if (!update_check) {
        update_check = UpdateCheck::for_device(has_feature, build_type);
    }
    return *update_check;
}

void MainScene::_start_update_check() {
    // These returns come before the flag is set, so a check held back by a trial or a title not
    // yet shown can still start at a later call.
    if (_update_check_started || !_start_shown || metadata::has(UpdateStore::TRIAL_META) || !_content) {
        return;
    }
    _update_check_started = true;
    _update_checker = make_child<UpdateChecker>();
    _update_checker->update = device_check();
    _services.push_back(_update_checker->handle());
    // Connected before `check` is called, so a result that arrives during that call is not missed.
    _update_checker->finished.connect(*this, [this](int) {
        // A notice found now reaches the title that is showing; a later title asks for it anyway.
        auto* start = dynamic_cast<StartScreen*>(current_screen());
        if (start != nullptr && !start->is_freeing()) {
            UpdateNotice notice = _update_notice();
            start->show_update_notice(&notice);
        }
    });
    Settings settings = Settings::load_from(settings_path);
    _update_checker->check(update_transport ? update_transport : std::make_shared<HttpTransport>(),
                           store_on(update_dir), UpdateCheck::verifier_from_boot(),
                           update_config ? update_config : _content->update_config, &settings);
}

void MainScene::process(double delta_seconds) {
    if (_probation_left > 0.0) {
        _probation_left -= delta_seconds;
        // The frame that crosses zero confirms: with 0.01 s left and a frame of 0.016 s the rest
        // is negative and is set to 0, which the test above no longer accepts, so the countdown
        // fires once.
        if (_probation_left <= 0.0) {
            _probation_left = 0.0;
            _confirm_update();
        }
    }
    tick_recording(delta_seconds);
}

void MainScene::notification(Notification what) {
    engine::Control::notification(what);
    switch (what) {
        case Notification::WM_FOCUS_OUT:
            // Read by `tick_recording`, which counts no time while the window is in the
            // background.
            _window_focused = false;
            break;
        case Notification::WM_FOCUS_IN:
            _window_focused = true;
            break;
        case Notification::WM_CLOSE_REQUEST:
        case Notification::APPLICATION_PAUSED:
        case Notification::WM_GO_BACK_REQUEST:
            // The program may not run again after a close, pause or back request, so a trial is
            // confirmed now instead of at the end of its countdown. Before the first real screen
            // it is not, since the update has not yet shown that it starts properly.
            if (_real_screen_shown) {
                _confirm_update();
            }
            break;
        default:
            break;
    }
}

}  // namespace quennor
