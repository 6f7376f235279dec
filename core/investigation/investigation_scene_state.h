#pragma once
// One investigation at one location: the location's deck shuffled with the run's random source, the row
// dealt from it, resolutions counted per deal, refills with horror strikes and the cold trail, the hand-off
// of fights to the story runner, the Pocket and use-now items, leaving under the leave rules, the Madness
// cards that act while the scene lasts, the scene's end and summary values, and its save fragment.
//
// The story runner makes one per location and starts it; the action protocol is the only caller of the
// operations that change it; screens read the queries and listen to the signals. A plain object: every
// call is synchronous and every change is announced by a signal emitted inside it.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/cards/card_instance.h"
#include "core/data/horror_study_data.h"
#include "core/data/leave_rules_data.h"
#include "core/data/location_card_data.h"
#include "core/data/location_deck_data.h"
#include "core/investigation/investigation_result.h"
#include "core/investigation/leave_cost.h"
#include "core/investigation/location_action.h"
#include "core/investigation/location_card_resolver.h"
#include "core/investigation/pocket_use_resolver.h"
#include "core/run_state.h"
#include "platform/json.h"
#include "platform/signal.h"

namespace quennor {

class LocationDatabase;
class MadnessInvestigationData;
class MadnessInvestigationDatabase;

class InvestigationSceneState : public ConnectionOwner {
public:
    using Card = std::shared_ptr<const LocationCardData>;
    using Item = RunState::Item;
    using Result = InvestigationResult;
    using Refusal = InvestigationResult::Refusal;

    enum class Outcome { IN_PROGRESS, LEFT, EXHAUSTED };
    static constexpr const char* OUTCOME_KEYS[] = {"in_progress", "left", "exhausted"};
    static constexpr const char* START_VALUE_KEYS[] = {"health", "sanity", "clues", "gold", "curiosity"};

    static constexpr const char* FINALE_TEXT = "Something is still to come. You can't leave yet.";
    static constexpr const char* SUMMON_TEXT = "What you summon, you must face.";
    static constexpr const char* KEY_CARDS_TEXT = "There's more here I need to see.";
    static constexpr const char* NO_FIGHT_TO_FINISH = "no fight to finish";
    static constexpr const char* ILLUSION_NOT_FOUND = "the illusion %s is neither on the row nor in the deck";
    static constexpr const char* BAD_FRAGMENT = "the saved scene's \"%s\" is malformed";
    static constexpr const char* NO_LOCATION_OR_OBJECT = "a saved scene needs its location and an object";
    static constexpr const char* NO_HIDDEN_TO_REVEAL = "no Hidden card to reveal at %d";
    static constexpr const char* NO_CARD_TO_DRIVE_OFF = "no card to drive off at %d";
    static constexpr const char* NOT_ACTING = "only an acting Madness card can be silenced";

    // With `shuffle` false (restoring) the deck stays empty and nothing is drawn. Without a horror study the
    // balance's is used; without a resolver the default one is made with that study and the avoid percent.
    InvestigationSceneState(std::shared_ptr<const LocationDeckData> location, RunState& run,
                            std::shared_ptr<const LocationCardResolver> resolver = nullptr, bool shuffle = true,
                            const MadnessInvestigationDatabase* madness = nullptr,
                            std::optional<HorrorStudyData> horror_study = std::nullopt,
                            std::optional<LeaveRulesData> leave_rules = std::nullopt, int avoid_percent = 100);
    InvestigationSceneState(const InvestigationSceneState&) = delete;
    InvestigationSceneState& operator=(const InvestigationSceneState&) = delete;

    // Records the start values, lets the Madness cards act, deals the first row. Once only.
    void start();

    // The "scene" fragment of a save.
    [[nodiscard]] Json to_save() const;
    // Draws nothing, deals nothing, emits nothing. A malformed fragment, or one naming an unknown card or card
    // copy, gives an error line and null.
    [[nodiscard]] static std::unique_ptr<InvestigationSceneState> restored(
        std::shared_ptr<const LocationDeckData> location, RunState& run, const LocationDatabase& locations,
        const Json& saved, std::shared_ptr<const LocationCardResolver> resolver = nullptr,
        const MadnessInvestigationDatabase* madness = nullptr,
        std::optional<HorrorStudyData> horror_study = std::nullopt,
        std::optional<LeaveRulesData> leave_rules = std::nullopt, int avoid_percent = 100);
    [[nodiscard]] static std::string outcome_key(Outcome outcome);

    // --- queries; none changes anything
    [[nodiscard]] RunState& run() const { return *_run; }
    [[nodiscard]] const LocationDeckData& location() const { return *_location; }
    [[nodiscard]] Outcome outcome() const { return _outcome; }
    [[nodiscard]] std::vector<Card> row() const { return _row; }
    [[nodiscard]] int deck_size() const { return static_cast<int>(_deck.size()); }
    [[nodiscard]] int resolves_since_deal() const { return _resolves_since_deal; }
    [[nodiscard]] const std::string& location_id() const { return _location->id; }
    [[nodiscard]] bool is_ended() const { return _outcome != Outcome::IN_PROGRESS; }
    [[nodiscard]] bool is_started() const { return _started; }
    [[nodiscard]] int fighting_index() const { return _fighting; }
    [[nodiscard]] const std::optional<HorrorStudyData>& horror_study() const { return _horror_study; }
    [[nodiscard]] const std::optional<LeaveRulesData>& leave_rules() const { return _leave_rules; }
    [[nodiscard]] int avoid_percent() const { return _avoid_percent; }

    // Empty when the row checks refuse.
    [[nodiscard]] std::vector<LocationAction> actions(int index) const;
    [[nodiscard]] std::optional<Result> can_act(int index, const LocationAction& action) const;
    [[nodiscard]] bool can_pocket(int index) const { return !pocket_refusal(index); }
    [[nodiscard]] std::optional<Result> pocket_refusal(int index) const;
    [[nodiscard]] std::optional<Result> use_now_refusal(int index) const;
    [[nodiscard]] std::optional<Result> pocket_use_refusal() const;
    // Row indices, acting Madness indices, or -1 for a use without a target.
    [[nodiscard]] std::vector<int> use_now_targets(int index) const;
    [[nodiscard]] std::vector<int> pocket_targets() const;
    // -1 off the row, for no horror, and for a summoned or endured one.
    [[nodiscard]] int avoid_price(int index) const;
    // The card would go cold at the next counted resolution.
    [[nodiscard]] bool going_cold(int index) const;

    [[nodiscard]] std::map<std::string, int> start_values() const { return _start_values; }
    [[nodiscard]] std::vector<std::string> madness_added() const { return _madness_added; }
    [[nodiscard]] int clues_lost() const { return _clues_lost; }
    // Skim clues of the clue cards on the row and in the deck.
    [[nodiscard]] int forfeited_clues() const;

    // --- operations
    Result act(int index, const LocationAction& action);
    Result pocket(int index);
    Result use_now(int index, int target_index = -1);
    Result use_pocket(int target_index = -1);
    void finish_fight();
    void cancel_fight();
    // Steps of the Pocket uses, called only by their handlers.
    void apply_reveal(int index);
    void apply_evade(int index);

    // --- leaving
    [[nodiscard]] std::optional<Result> can_leave() const;
    Result leave();
    [[nodiscard]] LeaveCost leave_cost() const;
    // Ends the scene without cost or check, but for the acting checks: the dead-end way out.
    bool escape();
    // Nothing is left to do here but leave.
    [[nodiscard]] bool is_spent() const;
    [[nodiscard]] std::vector<Card> unseen_key_cards() const;
    [[nodiscard]] std::vector<Card> struck_on_leave() const { return _struck_on_leave; }

    // --- Madness in the scene
    [[nodiscard]] std::vector<CardRef> acting_madness() const { return _acting; }
    [[nodiscard]] int acting_index_for_row(int index) const;
    [[nodiscard]] bool has_something_to_silence(const CardRef& card) const;
    void apply_silence(const CardRef& card);

    Signal<const std::vector<Card>&> dealt;
    Signal<const std::vector<Card>&> refilled;
    Signal<const Card&, int> resolved;
    Signal<const Card&, int> avoided;
    Signal<const Card&, const Card&, int> revealed;  // hidden card, its contents, index
    Signal<const Card&, int> horror_struck;
    Signal<const Card&, int> went_cold;
    Signal<const Card&, int> pocketed;
    Signal<const Item&> pocket_dropped;
    Signal<const Item&> pocket_used;
    Signal<const Card&, int> used_now;
    Signal<const Card&> summoned;
    Signal<const LocationWhisperData&, const WhisperChoiceData&> whisper_chosen;
    Signal<int, const std::vector<std::string>&, int> fight_requested;  // index, enemy ids, exposed turns
    Signal<Outcome, int> ended;                                         // outcome, forfeited clues
    Signal<const Card&, int> illusion_met;
    Signal<const Card&, int> misread;
    Signal<const CardRef&, const Card&, int> silenced;  // Madness card, illusion taken or null, its row index

private:
    [[nodiscard]] std::optional<Result> acting_refusal() const;
    [[nodiscard]] std::optional<Result> row_refusal(int index) const;
    [[nodiscard]] const LocationItemData* consumable_at(int index) const;
    [[nodiscard]] bool on_row(int index) const { return index >= 0 && index < static_cast<int>(_row.size()); }
    [[nodiscard]] bool in_deck_or_row(const std::function<bool(const LocationCardData&)>& test) const;
    [[nodiscard]] bool row_can_move() const;

    // Takes the card off the row and counts one resolution.
    Card take_resolved(int index);
    std::vector<Card> deal();
    void after_resolve(bool trail_cools = true, int exempt = -1);
    void go_cold(int exempt);
    void end(Outcome outcome);

    void madness_start();
    void meet_if_illusion(const Card& card, int index, bool gone);
    [[nodiscard]] const MadnessInvestigationData* entry_of(const CardRef& card) const;
    [[nodiscard]] static bool holds(const std::vector<CardRef>& list, const CardRef& card);

    std::shared_ptr<const LocationDeckData> _location;
    RunState* _run;
    std::shared_ptr<const LocationCardResolver> _resolver;
    std::shared_ptr<const PocketUseResolver> _pocket_uses;
    const MadnessInvestigationDatabase* _madness;
    std::optional<HorrorStudyData> _horror_study;
    std::optional<LeaveRulesData> _leave_rules;
    int _avoid_percent;

    std::vector<Card> _deck;  // back is the top, dealt next
    std::vector<Card> _row;
    int _resolves_since_deal = 0;
    bool _started = false;
    Outcome _outcome = Outcome::IN_PROGRESS;
    int _fighting = -1;
    int _clues_lost = 0;
    std::map<std::string, int> _start_values;
    std::vector<std::string> _madness_added;
    std::vector<Card> _struck_on_leave;
    std::vector<CardRef> _acting;
    std::vector<CardRef> _silenced;
    std::vector<CardRef> _unresolved;
    int _misreads_left = 0;
};

}  // namespace quennor
