#pragma once
// The screen on which a story is played location by location, and on which an Expedition's investigation,
// whisper and rest stations are played: the dealt row of location cards, the Pocket, the run's plaques, the
// actions of the selected card and the leave button. It turns taps, drags and presses into player actions
// through the action protocol and saves the run after every accepted one; it never changes the rules' state
// itself. Under the row it tells what happened (message, journal and reward lines), and over itself it
// opens the pages that end a stretch of play (results, rest, ending, dead end) and plays the story's
// cutscenes. Main makes it through its screen factory, sets the paths and the profile, and calls
// start_story or resume; the controls are made with the screen and attached on the first showing.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/cards/card_instance.h"
#include "core/data/story_data.h"
#include "core/investigation/pocket_use_handler.h"
#include "core/playtest/run_action_result.h"
#include "core/profile/player_profile.h"
#include "core/save/save_manager.h"
#include "core/story/season_rest.h"
#include "engine/color.h"
#include "engine/control.h"
#include "engine/node_handle.h"
#include "platform/signal.h"
#include "scenes/shell/screen_hooks.h"

namespace quennor::engine {
class HBoxContainer;
class FlowContainer;
class Label;
class Timer;
class Tween;
class VBoxContainer;
}  // namespace quennor::engine

namespace quennor {

class CaptionButton;
class CardDetailPanel;
class CombatAnimator;
class DeadEndPanel;
class DeckPage;
class EndingPanel;
class GameData;
class HandCardView;
class Hud;
class InvestigationSceneState;
struct LocationAction;
class CutsceneData;
class LeaveCost;
class LocationCardData;
class LocationCardView;
class LocationItemData;
class PocketSlot;
class PocketUseResolver;
class PressDetector;
class ReservedSlot;
class RestPanel;
class ResultsPanel;
class RunState;
class StoryRunner;
class WhisperChoiceData;

class InvestigationScreen : public engine::Control, public ScreenHooks {
public:
    using Card = std::shared_ptr<const LocationCardData>;

    // One run plaque: the key it is shown under, its caption and icon, and whether it can turn low.
    struct RunPlaque {
        const char* key;
        const char* caption;
        const char* icon;
        bool can_be_low;
    };
    // The run plaques in the order every screen shows them.
    static constexpr std::array<RunPlaque, 4> RUN_PLAQUES{{
        {"health", "Health", "icon_health", true},
        {"sanity", "Sanity", "icon_sanity", true},
        {"clues", "Clues", "icon_clue", false},
        {"curiosity", "Curiosity", "icon_curiosity", false},
    }};

    static constexpr int NO_SELECTION = -1;
    static constexpr int POCKET_SELECTED = -2;
    static constexpr std::string_view LEAVE_TEXT = "Leave";
    static constexpr std::string_view LEAVE_ARMED_TEXT = "Leave anyway";
    static constexpr double LEAVE_CONFIRM_SECONDS = 3.0;
    [[nodiscard]] static engine::Color LEAVE_DIMMED();
    static constexpr std::string_view DONE_HINT = "Nothing more to do here.";
    static constexpr std::string_view LEAVE_FREE_TEXT = "Nothing strikes as you leave, and no Clues are left behind.";
    static constexpr std::string_view LEAVE_ENDS_RUN_TEXT = "This would end your notes.";
    static constexpr std::string_view CHOOSE_HINT =
        "Tap a card to choose what to do. Hold a card, or point at it, to read it.";
    static constexpr std::string_view LEAVING_EARLY = "Leaving early";
    static constexpr float SCREEN_MARGIN = 20.0f;
    static constexpr float ROW_GAP = 20.0f;
    static constexpr float LEAVE_WIDTH = 230.0f;
    static constexpr std::string_view DECK_TEXT = "Your deck";
    static constexpr std::string_view DECK_BACK_NAME = "Back to the investigation";
    static constexpr std::string_view REST_DECK_BACK_NAME = "Back to the rest";
    static constexpr double JOURNAL_FADE_SECONDS = 0.3;
    static constexpr std::string_view MAP_LABEL = "Back to the map";
    static constexpr std::string_view LAST_PAGE_LABEL = "Read the last page";
    static constexpr std::string_view TITLE_LABEL = "Back to title";
    static constexpr std::string_view MAP_FAILED = "Couldn't go back to the map.";

    InvestigationScreen();
    ~InvestigationScreen() override;

    // The save slot it saves to and deletes.
    std::string save_path = SaveManager::DEFAULT_PATH;
    std::string profile_path = PlayerProfile::DEFAULT_PATH;
    PlayerProfile* profile = nullptr;
    // The runner it shows.
    std::shared_ptr<StoryRunner> runner;

    // A new run seed: the Unix time in milliseconds XOR the microsecond tick count, low 31 bits.
    [[nodiscard]] static std::int64_t new_seed();
    // The story events handed to every cutscene player: the run's, or none without a run.
    [[nodiscard]] static std::vector<std::string> events_of(const RunState* run);
    // Adds to the HUD, in RUN_PLAQUES order, the plaques whose keys are listed (in any order).
    static void add_run_plaques(Hud& hud, const std::vector<std::string>& keys);
    // Shows the run on those of the four plaques the HUD has.
    static void show_run_plaques(Hud& hud, const RunState& run);
    // "Leaving now: …" with the strikes, the clues left behind and the end of the run; empty for none.
    [[nodiscard]] static std::string leave_warning(const LeaveCost& cost);

    // Wording of the lines.
    [[nodiscard]] static std::string cold_line(const std::string& names);
    [[nodiscard]] static std::string cold_loss_line(const std::string& clues);
    [[nodiscard]] static std::string summon_line(const std::string& horror_name);
    [[nodiscard]] static std::string season_end_line(const std::string& season_name);
    [[nodiscard]] static std::string next_season_label(const std::string& season_name);
    [[nodiscard]] static std::string struck_on_leave_line(const std::string& card_name, const std::string& cost);
    [[nodiscard]] static std::string whisper_reward_text(const WhisperChoiceData& choice, const StoryRunner& runner);
    // The height of that many lines in a type style.
    [[nodiscard]] static float line_height(std::string_view style, int lines);
    // The lines the text takes in the "hand" style at that width.
    [[nodiscard]] static int hand_lines(const std::string& text, float width);

    // Makes a new story runner (new_seed() for a negative seed), shows it, saves it and plays its opening.
    virtual void start_story(std::shared_ptr<const GameData> content, const std::string& story_id,
                             std::int64_t seed = -1);
    // A run of one location without a story.
    void start_scene(std::shared_ptr<const GameData> content, const std::string& deck_id,
                     const std::string& investigator_id, std::int64_t seed = -1);
    // Shows a runner and the page its state calls for.
    virtual void resume(std::shared_ptr<const GameData> content, std::shared_ptr<StoryRunner> runner);
    // Reports horrors that struck and cards that went cold while the fight was shown.
    virtual void show_refill(const std::vector<Card>& struck, const std::vector<Card>& cold);
    // The dead-end panel, with the recorded or the unrecorded wording.
    virtual void show_dead_end(bool recorded);
    // Fades out the journal and reward lines.
    void dismiss_journal();

    // After a fight began and its engage cutscene ended.
    Signal<std::shared_ptr<StoryRunner>> fight_started;
    // After it deleted the save at save_path, when the player leaves a finished or lost run.
    Signal<> back_to_title_requested;

    // Taps, as the row's views and the Pocket slot give them.
    void select_card(int index);
    void tap_pocket();
    void select_by_key(int index);
    void focus_first_action();
    void refocus_after_step(int place);
    void press_leave();
    // The scale of a row of that many cards.
    [[nodiscard]] float row_scale(int count) const;

    // Screen hooks.
    [[nodiscard]] std::string report_detail() const override;
    [[nodiscard]] std::optional<NoticeSpot> unlock_notice_spot() const override;
    [[nodiscard]] std::optional<TipSpot> tip_spot(const Json& subject) const override;
    [[nodiscard]] bool tip_desk(engine::Vec2 canvas_pos) const override;
    void mark_tip_subject(const Json& subject, bool on) override;
    [[nodiscard]] CutscenePlayer* cutscene_player() const override;
    [[nodiscard]] engine::Rect2 notice_band() const;
    [[nodiscard]] std::vector<engine::Rect2> tip_keep() const;
    [[nodiscard]] std::vector<engine::Rect2> tip_neighbours(const Json& subject) const;
    [[nodiscard]] std::vector<engine::Rect2> tip_avoid() const;

    // What the owner's overlays and tests read.
    CaptionButton* leave_button = nullptr;
    CaptionButton* deck_button = nullptr;
    [[nodiscard]] bool is_built() const { return _built; }
    [[nodiscard]] std::int64_t run_seed() const { return _run_seed; }
    [[nodiscard]] int selection() const { return _selection; }
    [[nodiscard]] bool choosing() const { return _choosing; }
    [[nodiscard]] bool leave_armed() const { return _leave_armed; }
    [[nodiscard]] const std::vector<LocationCardView*>& card_views() const { return _views; }
    [[nodiscard]] std::vector<CaptionButton*> action_buttons() const;
    [[nodiscard]] std::string message_text() const;
    [[nodiscard]] engine::Color message_colour() const;
    [[nodiscard]] bool message_shown() const;
    [[nodiscard]] std::string journal_text() const;
    [[nodiscard]] std::string reward_text() const;
    [[nodiscard]] const std::string& journal_style() const { return _journal_style; }
    [[nodiscard]] std::string hint_text() const;
    [[nodiscard]] std::string location_title() const;
    [[nodiscard]] std::string counts_text() const;
    [[nodiscard]] PocketSlot& pocket_slot() const { return *_pocket; }
    [[nodiscard]] Hud& hud() const { return *_hud; }
    [[nodiscard]] CardDetailPanel& details_page() const { return *_details; }
    [[nodiscard]] ResultsPanel& results_page() const { return *_results; }
    [[nodiscard]] RestPanel& rest_page() const { return *_rest; }
    [[nodiscard]] EndingPanel& ending_page() const { return *_ending; }
    [[nodiscard]] DeadEndPanel& dead_end_page() const { return *_dead_end; }
    [[nodiscard]] CombatAnimator& animator() const { return *_animator; }
    [[nodiscard]] engine::Timer& leave_timer() const { return *_leave_timer; }
    [[nodiscard]] DeckPage* deck_page() const;
    [[nodiscard]] engine::Control& lower_area() const { return *_lower; }

    void notification(engine::Notification what) override;

protected:
    void gui_input(engine::InputEvent& event) override;
    void unhandled_input(engine::InputEvent& event) override;
    void on_resized() override;

private:
    using ActionStep = std::function<RunActionResult()>;
    struct Wanted {
        std::string caption;
        bool plain = false;
        std::function<void()> run;
        std::string reason;
    };
    struct Continuation {
        std::string key;
        std::function<void()> then;
    };

    // Runs, the row and the actions.
    void show_runner_(const std::shared_ptr<StoryRunner>& shown);
    void show_scene();
    void show_without_scene();
    void connect_scene(InvestigationSceneState& scene);
    void refresh();
    void refresh_row();
    void refresh_actions();
    void apply_actions();
    void press_action(std::size_t index);
    RunActionResult perform(const ActionStep& step);
    void after_act(const Card& card, const LocationAction& action, const RunActionResult& result);
    void begin_use(int source);
    [[nodiscard]] int target_for_row(int index) const;
    void use_on(int target);
    void end_choosing();
    void disarm_leave();
    void save();
    [[nodiscard]] InvestigationSceneState* scene() const;
    [[nodiscard]] RunState* run() const;
    [[nodiscard]] std::string card_name(const CardRef& card) const;
    [[nodiscard]] Wanted act_entry(std::string caption, ActionStep step, std::string reason = "");

    // Lines, pages and cutscenes.
    void show_message(std::string text, engine::Color colour);
    void show_message(std::string text);
    void show_warning(const std::string& text);
    void show_lines();
    void show_journal(const std::string& text, const std::string& reward = "");
    void fit_journal();
    void fit_action_row();
    void clear_journal();
    void on_struck(const Card& card);
    void on_cold(const Card& card);
    void show_whisper_result(const std::string& text, const std::string& reward);
    void show_arrival();
    [[nodiscard]] std::vector<std::string> result_lines() const;
    void show_scene_results();
    void on_results_action();
    void move_on();
    void show_rest();
    void on_rest_chosen(SeasonRest::Choice choice, const CardRef& card);
    [[nodiscard]] std::string greyed_text(const std::vector<std::string>& grey_ids) const;
    void show_run_results(bool with_cutscene);
    void back_to_title();
    void play_cutscene(StoryCutsceneData::Trigger trigger, const std::string& key, std::function<void()> then);
    void on_cutscene_finished();
    void close_dead_end();
    void hold_for_dead_end();

    // Building, layout and hooks.
    void build();
    void rescale_row();
    void refresh_hud();
    void open_card_details(LocationCardView* view, bool modal);
    void open_pocket_details(bool modal);
    void open_rest_card_details(HandCardView* view, bool modal);
    void open_leave_details(bool modal);
    void close_hover_details();
    void open_deck(std::string_view back_name, engine::Control* opener);
    void on_card_transformed(const CardRef& card, const std::string& from_card_id, int reason);
    [[nodiscard]] LocationCardView* view_for(const Json& subject) const;
    [[nodiscard]] static engine::Rect2 drawn_rect(const LocationCardView& view);
    [[nodiscard]] bool page_covers() const;

    std::shared_ptr<const GameData> _data;
    std::int64_t _run_seed = 0;
    int _selection = NO_SELECTION;
    bool _choosing = false;
    int _use_source = NO_SELECTION;
    std::vector<int> _targets;
    PocketUseHandler::Target _target_kind = PocketUseHandler::Target::NONE;
    std::shared_ptr<PocketUseResolver> _uses;
    bool _leave_armed = false;
    bool _leaving = false;
    std::vector<Wanted> _wanted;
    std::vector<Wanted> _shown_actions;
    std::vector<CaptionButton*> _action_buttons;

    std::vector<std::string> _cold_names;
    std::string _before_cold;
    std::string _whisper_result;
    std::string _whisper_reward;
    bool _unseen_message = false;
    std::shared_ptr<engine::Tween> _journal_fade;
    std::string _journal_style = "hand";
    std::vector<Continuation> _continuations;
    const CutsceneData* _ending_cutscene = nullptr;
    bool _held = false;
    std::vector<std::pair<engine::NodeHandle<engine::Node>, engine::ProcessMode>> _held_modes;
    Connection _focus_watch;
    bool _built = false;

    // Made with the screen; attached (moved into the tree) on the first showing.
    std::unique_ptr<engine::Control> _layout_owned;
    std::vector<std::unique_ptr<engine::Control>> _pages_owned;
    std::unique_ptr<engine::Timer> _leave_timer_owned;
    std::unique_ptr<CutscenePlayer> _player_owned;

    engine::Control* _layout = nullptr;
    engine::Label* _title = nullptr;
    engine::Label* _counts = nullptr;
    engine::Control* _names = nullptr;
    Hud* _hud = nullptr;
    engine::Control* _middle = nullptr;
    engine::HBoxContainer* _row_box = nullptr;
    PocketSlot* _pocket = nullptr;
    engine::Control* _lower = nullptr;
    engine::Label* _message = nullptr;
    engine::Label* _journal = nullptr;
    engine::Label* _reward = nullptr;
    engine::Control* _bottom = nullptr;
    ReservedSlot* _hint_slot = nullptr;
    engine::Label* _hint = nullptr;
    engine::FlowContainer* _action_bar = nullptr;
    PressDetector* _leave_detector = nullptr;
    engine::Timer* _leave_timer = nullptr;
    CardDetailPanel* _details = nullptr;
    ResultsPanel* _results = nullptr;
    RestPanel* _rest = nullptr;
    EndingPanel* _ending = nullptr;
    DeadEndPanel* _dead_end = nullptr;
    CombatAnimator* _animator = nullptr;
    CutscenePlayer* _player = nullptr;
    std::vector<LocationCardView*> _views;
    engine::NodeHandle<DeckPage> _deck_page;
    std::vector<std::pair<std::string, std::string>> _count_words;
};

}  // namespace quennor
