#pragma once
// The fight screen: the enemy plates with their intents along the top, the player's plaques, statuses and
// Pocket on the left, the energy seal and the piles beside the fanned hand, and the hold-to-confirm end of
// turn. It turns taps, drags and the confirmed end of turn into player actions applied through RunActions,
// redraws from the rules' signals, replays the enemy turn step by step afterwards, and closes the fight on
// its reward, results or ending page. It never changes the rules' state itself.
//
// combat_screen.cpp: entry points, the hand, taps, drags, playing and the Pocket, the end of turn, piles.
// combat_screen_turn.cpp: the enemy turn's presentation, its ledger and the card flights.
// combat_screen_end.cpp: the end of the fight, its pages and the screen hooks.
// combat_screen_table.cpp: building the table, laying it out, the slips and the play line.
// combat_screen_values.cpp: plaques, statuses, the location, narration and the details pages.

#include <any>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/cards/deck_state.h"
#include "core/combat/combat.h"
#include "core/combat/intent_outcome.h"
#include "core/profile/player_profile.h"
#include "core/save/save_manager.h"
#include "engine/control.h"
#include "platform/signal.h"
#include "scenes/combat/combat_layout.h"
#include "scenes/shell/screen_hooks.h"

namespace quennor {

namespace engine {
class Label;
class Tween;
}

class CardArt;
class CardDetailPanel;
class CombatAnimator;
class DeckPage;
class DrawnControl;
class EndTurnButton;
class EndingPanel;
class EnemyView;
class EnergySeal;
class GameData;
class HandCardView;
class HandRow;
class IntentData;
class LocationCardData;
class LocationHorrorData;
class NarrationSlip;
class PaperSlip;
class PileButton;
class PlayerProfile;
class PocketSlot;
class ResultsPanel;
class RewardPanel;
class StatPlaque;
class StatusChip;
class StoryRunner;
class SurveyChain;
class SurviveBox;
class Tooltip;
class TurnLedger;
class CardDatabase;
class RunActionResult;
class RunState;
class CardReward;

class CombatScreen : public engine::Control, public ScreenHooks {
public:
    using Card = std::shared_ptr<const LocationCardData>;
    using Pile = DeckState::Pile;
    using Rects = std::vector<engine::Rect2>;

    static constexpr int NO_SELECTION = -1;
    static constexpr std::array<std::string_view, 3> PILES{"draw", "discard", "exhaust"};
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> PILE_TITLES{
        {{"draw", "Draw pile"}, {"discard", "Discard pile"}, {"exhaust", "Exhausted"}}};
    static constexpr std::string_view DECK_BACK_NAME = "Back to the fight";
    static constexpr std::string_view STUDIED_MESSAGE = "Studied: Exposed for %s, taking 50%% more damage.";
    static constexpr int OVERLAY_Z = 100;
    static constexpr int SLIP_Z = 31;
    static constexpr int PLAY_LABEL_Z = 4;
    static constexpr int PLAY_LINE_Z = 4;
    static constexpr int LEDGER_Z = 29;
    static constexpr int CHAIN_Z = 30;
    static constexpr float PLAY_CHEVRON_FOOT = 14.0f;
    static constexpr std::string_view HELD_HEAD = "Held";

    struct Plaque {
        std::string_view key;
        std::string_view caption;
        std::string_view icon;
        bool can_be_low;
    };
    static constexpr std::array<Plaque, 6> PLAQUES{{
        {"health", "Health", "icon_health", true},
        {"sanity", "Sanity", "icon_sanity", true},
        {"resolve", "Resolve", "icon_resolve", false},
        {"block", "Block", "icon_block", false},
        {"clues", "Clues", "icon_clue", false},
        {"turn", "Turn", "", false},
    }};

    // The messages of plays and of the pages.
    static constexpr std::string_view PLAYED = "Played %s.";
    static constexpr std::string_view PLAYED_AS = "Played %s: it was %s.";
    static constexpr std::string_view USED = "Used %s.";
    static constexpr std::string_view WON = "You won the fight.";
    static constexpr std::string_view ENDURED = "You endured it.";
    static constexpr std::string_view HEALTH_CHANGE = "Health: %d \u2192 %d";
    static constexpr std::string_view SANITY_CHANGE = "Sanity: %d \u2192 %d";
    static constexpr std::string_view TURNS = "Turns: %d";
    static constexpr std::string_view HEALTH_OF = "Health: %d/%d";
    static constexpr std::string_view SANITY_OF = "Sanity: %d/%d";
    static constexpr std::string_view TURNS_IN_FIGHT = "Turns in this fight: %d";
    static constexpr std::string_view BACK_TO_TITLE = "Back to title";
    static constexpr std::string_view ENEMY_TYPE = "Enemy";
    static constexpr std::string_view ITEM_TYPE = "Item (in the Pocket)";
    static constexpr std::string_view HEALTH_LINE = "Health %d/%d";
    static constexpr std::string_view BLOCK_LINE = "Block %d";
    static constexpr std::string_view NEXT_LINE = "Next: %s";
    static constexpr std::string_view UNTARGETABLE_LINE = "It can't be targeted: endure it.";
    static constexpr std::string_view ENERGY_WORDS = "Energy %d";
    static constexpr std::string_view TURN_OF = "Turn %d of %d";
    static constexpr std::string_view ENERGY_CAPTION = "Energy";

    // One line of the turn ledger.
    struct LedgerRow {
        std::string icon;
        std::string lead;
        std::string rest;
        bool operator==(const LedgerRow&) const = default;
    };
    // A card the enemies put into the deck, held back until its enemy's step.
    struct Insert {
        CardRef card;
        Pile pile = Pile::DISCARD;
        bool madness = false;
    };

    CombatScreen();
    ~CombatScreen() override;

    std::string save_path = SaveManager::DEFAULT_PATH;
    std::string profile_path = PlayerProfile::default_path;
    PlayerProfile* profile = nullptr;
    // The location cards that struck or went cold in the runner's scene while the fight was shown.
    std::vector<Card> struck_after_fight;
    std::vector<Card> cold_after_fight;

    // Shows the runner's fight, its run's end when it is lost, or its reward when one is open.
    virtual void show_runner(std::shared_ptr<const GameData> content, std::shared_ptr<StoryRunner> runner);
    // Shows a fight; alone, for a fight without runner, which ends on its own results page.
    void show_combat(Combat* fight);
    // A text as the fight's journal line, until the next press.
    virtual void show_journal(const std::string& text);
    void dismiss_journal();

    // After the runner ended the fight, its reward was taken or skipped, and the run was saved.
    Signal<> fight_finished;
    // From the results or ending page; with a runner, the save at save_path is already deleted.
    Signal<> back_to_title_requested;

    // Ledger wording, without state.
    [[nodiscard]] static std::string ledger_head(const IntentData& intent, const IntentOutcome& outcome,
                                                 const CardDatabase* db);
    [[nodiscard]] static std::vector<LedgerRow> ledger_rows(const Enemy& enemy, const IntentData& intent,
                                                            const IntentOutcome& outcome, const CardDatabase* db,
                                                            const std::vector<Insert>& inserts);
    [[nodiscard]] static std::string ledger_change(int from, int to);
    [[nodiscard]] static std::map<std::string, int> action_deltas(const IntentOutcome& outcome);
    [[nodiscard]] static std::string enemy_action_sound(const IntentData& intent, const IntentOutcome& outcome);

    // The strokes of the play line from one point to another.
    struct LineMarks {
        std::vector<std::pair<engine::Vec2, engine::Vec2>> dashes;
        std::vector<std::pair<engine::Vec2, engine::Vec2>> ticks;
        std::vector<std::array<engine::Vec2, 3>> chevrons;
    };
    [[nodiscard]] static LineMarks play_line_marks(engine::Vec2 from, engine::Vec2 to);
    // The drawn bounds of the lifted hand cards, and each plate's mount, in table order.
    [[nodiscard]] Rects lifted_rects() const;
    [[nodiscard]] Rects mount_rects() const;

    // The deck page open over the fight, or null.
    [[nodiscard]] DeckPage* deck_page() const;

    // Screen hooks.
    [[nodiscard]] std::string report_detail() const override;
    [[nodiscard]] std::optional<NoticeSpot> unlock_notice_spot() const override;
    [[nodiscard]] std::optional<TipSpot> tip_spot(const Json& subject) const override;
    [[nodiscard]] Rects tip_keep() const;
    [[nodiscard]] Rects tip_avoid() const;
    [[nodiscard]] bool tip_desk(engine::Vec2 canvas_pos) const override;
    void mark_tip_subject(const Json& subject, bool on) override;
    [[nodiscard]] CutscenePlayer* cutscene_player() const override { return _cutscene_player; }

    // What the table shows, for tests and the tools that drive the screen.
    [[nodiscard]] Combat* combat() const { return _combat; }
    [[nodiscard]] StoryRunner* runner() const { return _runner.get(); }
    [[nodiscard]] const std::vector<HandCardView*>& hand_views() const { return _views; }
    [[nodiscard]] HandCardView* view_of(const CardRef& card) const;
    [[nodiscard]] const std::vector<EnemyView*>& plates() const { return _plates; }
    [[nodiscard]] EnemyView* plate_of(const EnemyRef& enemy) const;
    [[nodiscard]] CardRef selected_card() const { return _selected; }
    [[nodiscard]] CardRef inspected_card() const { return _inspected; }
    [[nodiscard]] bool pocket_choosing() const { return _pocket_choice; }
    [[nodiscard]] bool presenting() const { return _presenting; }
    [[nodiscard]] int record_turn() const { return _record_turn; }
    [[nodiscard]] const std::map<std::string, int>& record_totals() const { return _totals; }
    [[nodiscard]] const std::map<std::string, int>& record_tabs() const { return _tabs; }
    [[nodiscard]] const std::optional<CombatLayout>& table_layout() const { return _layout; }
    [[nodiscard]] StatPlaque* plaque(std::string_view key) const;
    [[nodiscard]] std::string words(std::string_view key) const;
    [[nodiscard]] PileButton* pile_button(std::string_view kind) const;
    [[nodiscard]] const std::vector<StatusChip*>& status_chips() const { return _chips; }
    [[nodiscard]] StatusChip* more_chip() const { return _more_chip; }
    [[nodiscard]] const std::string& journal_line() const { return _journal; }
    [[nodiscard]] const LocationHorrorData* fought_horror() const;
    [[nodiscard]] bool slip_fits(const PaperSlip* slip) const;

    HandRow* hand_row = nullptr;
    EndTurnButton* end_turn_button = nullptr;
    PocketSlot* pocket_slot = nullptr;
    EnergySeal* energy_seal = nullptr;
    engine::Label* energy_caption = nullptr;
    PaperSlip* hint_slip = nullptr;
    PaperSlip* message_slip = nullptr;
    PaperSlip* play_label = nullptr;
    DrawnControl* play_line = nullptr;
    SurveyChain* chain = nullptr;
    TurnLedger* ledger = nullptr;
    SurveyChain* ledger_chain = nullptr;
    CombatAnimator* animator = nullptr;
    CardDetailPanel* detail_panel = nullptr;
    ResultsPanel* results_panel = nullptr;
    EndingPanel* ending_panel = nullptr;
    RewardPanel* reward_panel = nullptr;
    Tooltip* card_tooltip = nullptr;
    NarrationSlip* narration_slip = nullptr;
    SurviveBox* survive_box = nullptr;
    CardArt* location_art = nullptr;
    engine::Label* location_label = nullptr;
    engine::Control* status_row = nullptr;
    engine::Control* enemy_box = nullptr;

    void process(double delta_seconds) override;
    void unhandled_input(engine::InputEvent& event) override;
    void gui_input(engine::InputEvent& event) override;
    // Above the play line the table takes a dragged hand card.
    [[nodiscard]] bool can_drop(engine::Vec2 local_point, const std::any& data) const override;
    void drop(engine::Vec2 local_point, const std::any& data) override;

protected:
    void on_resized() override;

private:
    // Building and laying out.
    void build();
    void build_plaques();
    void build_choice_layer();
    void build_pages();
    void layout_table();
    void place_location_label(const Rects& plate_rects);
    void place_slip(PaperSlip& slip, EnemyView* anchor);
    void place_pattern_slips();
    void place_play_label();
    void draw_play_line(engine::Canvas& canvas, engine::Vec2 size) const;
    void pass_drops(engine::Control& control);
    [[nodiscard]] Rects shown_narration_rects() const;
    [[nodiscard]] engine::Rect2 to_table(const engine::Rect2& canvas_rect) const;
    [[nodiscard]] engine::Rect2 to_canvas(const engine::Rect2& table_rect) const;

    // The fight and its listeners.
    void connect_fight();
    void add_plate(const EnemyRef& enemy, int place = -1);
    void on_enemy_added(const EnemyRef& enemy);
    void on_enemies_cleared();
    void free_plate(EnemyView* plate);

    // The hand and the player's actions.
    void refresh_hand();
    void refresh_playable(bool reflow = false);
    void refresh_previews(const CardRef& chosen, const EnemyRef& hovered);
    void refresh_choice(const CardRef& chosen, bool targeted, const std::vector<EnemyRef>& targets,
                        const EnemyRef& hovered);
    [[nodiscard]] bool players_turn() const;
    [[nodiscard]] bool could_play(const CardRef& card) const;
    [[nodiscard]] PlayResult refusal(const CardRef& card) const;
    [[nodiscard]] bool targets_enemy(const CardRef& card) const;
    void explain(const CardRef& card);
    void on_card_tapped(HandCardView* view);
    void on_plate_tapped(EnemyView* plate);
    void on_drag_started(HandCardView* view);
    void on_drag_refused(HandCardView* view);
    void on_drag_hovered(const EnemyRef& enemy);
    void on_dropped(const CardRef& card, const EnemyRef& enemy, engine::Vec2 table_point);
    void on_drag_ended();
    [[nodiscard]] bool can_take_drop(engine::Vec2 table_point, const std::any& data) const;
    void take_drop(engine::Vec2 table_point, const std::any& data);
    // By value: the caller may pass the selection, which playing clears.
    void play(CardRef card, EnemyRef target);
    void on_pocket_tapped();
    void use_pocket(const CardRef& target);
    void on_end_turn();
    void open_pile(std::string_view kind);
    void show_message(const std::string& text, bool refusal = false);
    RunActionResult apply(const Json& action);
    void save_run();
    [[nodiscard]] bool pile_page_open() const;
    void on_press(const engine::InputEvent& event);
    void on_key_press();
    void on_key_seen(engine::InputEvent& event);
    void link_focus();
    bool enter_by_key(engine::InputEvent& event);
    void keep_hand_focus(int index);
    [[nodiscard]] int focused_hand_place() const;
    void press_seen(bool left);

    // The enemy turn.
    void on_card_held(const CardRef& card, int health_before, int sanity_before);
    void on_enemy_acted(const EnemyRef& enemy, const IntentData& intent, const IntentOutcome& outcome);
    void on_card_inserted(const CardRef& card, Pile pile, int reason);
    void on_card_transformed(const CardRef& card, const std::string& from_card_id, int reason);
    void queue_inserts();
    void land(int serial, const CardRef& card, bool madness);
    void aim_animator();
    void reveal_arrivals(const std::vector<engine::NodeHandle<EnemyView>>& arrivals);
    void reveal_all_arrivals();
    void place_ledger();
    void clear_record();
    void clear_stale_record();
    void on_animator_finished();
    void settle();
    void begin_record_turn();

    // The end of the fight.
    void on_combat_ended(Combat::Outcome outcome);
    void show_run_end(bool with_cutscene);
    void show_reward();
    void play_cutscene(int trigger, const std::string& key, std::function<void()> then);
    void back_to_title();
    void on_runner_finished();
    [[nodiscard]] bool page_up() const;
    [[nodiscard]] engine::Rect2 subject_rect(const Json& subject) const;
    [[nodiscard]] HandCardView* hand_subject(const Json& subject) const;
    [[nodiscard]] EnemyView* enemy_subject(const Json& subject) const;

    // Values, narration and details.
    void refresh_values();
    void show_stat(std::string_view key, int value, int maximum, bool low, const std::string& words = "");
    void fit_plaques();
    void refresh_statuses();
    void refresh_location();
    void refresh_narration();
    void clear_journal();
    void show_enemy_details(EnemyView* plate, bool modal);
    void show_pocket_details(bool modal);
    void open_card_tooltip(HandCardView* view);
    void close_card_tooltip(HandCardView* view);
    void dismiss_hover_details();

    std::shared_ptr<const GameData> _data;
    std::shared_ptr<StoryRunner> _runner;
    Combat* _combat = nullptr;
    ConnectionOwner _fight_links;
    ConnectionOwner _runner_links;

    CardRef _selected;
    CardRef _inspected;
    CardRef _dragging;
    EnemyRef _drag_enemy;
    bool _pocket_choice = false;
    bool _presenting = false;
    int _start_health = 0;
    int _start_sanity = 0;

    std::vector<HandCardView*> _views;
    std::vector<EnemyView*> _plates;
    std::vector<engine::NodeHandle<EnemyView>> _arrivals;
    std::vector<Insert> _held_inserts;
    std::map<const StatPlaque*, std::string> _plaque_keys;
    std::map<std::string, StatPlaque*, std::less<>> _plaques;
    std::map<std::string, std::string, std::less<>> _words;
    std::map<std::string, PileButton*, std::less<>> _piles;
    std::vector<StatusChip*> _chips;
    StatusChip* _more_chip = nullptr;
    std::map<const PaperSlip*, bool> _slip_fits;
    std::optional<CombatLayout> _layout;
    engine::Control* _location_box = nullptr;
    engine::Control* _choice_layer = nullptr;
    engine::NodeHandle<DeckPage> _deck_page;
    CutscenePlayer* _cutscene_player = nullptr;

    // The turn record.
    int _record_turn = -1;
    int _record_serial = 0;
    std::map<std::string, int> _totals;
    std::map<std::string, int> _tabs;
    engine::NodeHandle<EnemyView> _ledger_plate;
    bool _chained = false;
    bool _settle_queued = false;
    bool _swallow_release = false;

    std::string _journal;
    std::shared_ptr<engine::Tween> _journal_fade;
    HandCardView* _tooltip_view = nullptr;
    Connection _pointer_link;
    Connection _key_link;
    Connection _drag_link;
    std::vector<Connection> _cutscene_waits;
};

}  // namespace quennor
