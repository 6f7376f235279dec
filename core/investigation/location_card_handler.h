#pragma once
// The rules of each kind of location card: the actions a card offers, why an action is refused, what it
// does to the run, and how the card behaves at a refill and when the player leaves. The location card
// resolver hands each card to the handler of its type; the handlers change the run only through its own
// operations and tell the scene the rest through the result.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/data/horror_study_data.h"
#include "core/data/location_card_data.h"
#include "core/data/location_cost_data.h"
#include "core/investigation/investigation_result.h"
#include "core/investigation/location_action.h"

namespace quennor {

class EffectResolver;
class RunState;

class LocationCardHandler {
public:
    static constexpr const char* CANT_USE_THAT_WAY = "This card can't be used that way.";

    virtual ~LocationCardHandler() = default;

    // Runs refusal() first, so a refused act changes nothing.
    [[nodiscard]] virtual InvestigationResult act(const LocationCardData& card, const LocationAction& action,
                                                  RunState& run) const;
    [[nodiscard]] virtual std::optional<InvestigationResult> refusal(const LocationCardData& card,
                                                                     const LocationAction& action,
                                                                     const RunState& run) const;
    [[nodiscard]] virtual std::vector<LocationAction> actions(const LocationCardData& card) const;
    // True when the card strikes at a refill; the damage is paid inside the call.
    virtual bool left_at_refill(const LocationCardData& card, RunState& run) const;
    // True when the card strikes as the player leaves; paid inside the call.
    virtual bool strikes_on_leave(const LocationCardData& card, RunState& run) const;
    // What the card would take on leaving; nullopt when it takes nothing.
    [[nodiscard]] virtual std::optional<LocationCostData> leave_strike(const LocationCardData& card) const;
    // True when the card goes cold at a refill.
    [[nodiscard]] virtual bool lost_at_refill(const LocationCardData& card) const;

    [[nodiscard]] static InvestigationResult wrong_action(std::string message);

protected:
    // Carries out an allowed action.
    [[nodiscard]] virtual InvestigationResult carry_out(const LocationCardData& card, const LocationAction& action,
                                                        RunState& run) const;
};

class ClueCardHandler : public LocationCardHandler {
public:
    static constexpr const char* SKIM_OR_STUDY = "Clue cards are skimmed or studied.";

    [[nodiscard]] std::optional<InvestigationResult> refusal(const LocationCardData& card, const LocationAction& action,
                                                             const RunState& run) const override;
    [[nodiscard]] std::vector<LocationAction> actions(const LocationCardData& card) const override;
    [[nodiscard]] bool lost_at_refill(const LocationCardData& card) const override;

protected:
    [[nodiscard]] InvestigationResult carry_out(const LocationCardData& card, const LocationAction& action,
                                                RunState& run) const override;
};

class HiddenCardHandler : public LocationCardHandler {
public:
    static constexpr const char* REVEAL_FIRST = "Reveal the Hidden card first.";

    [[nodiscard]] std::optional<InvestigationResult> refusal(const LocationCardData& card, const LocationAction& action,
                                                             const RunState& run) const override;
    [[nodiscard]] std::vector<LocationAction> actions(const LocationCardData& card) const override;

protected:
    [[nodiscard]] InvestigationResult carry_out(const LocationCardData& card, const LocationAction& action,
                                                RunState& run) const override;
};

class HorrorCardHandler : public LocationCardHandler {
public:
    static constexpr const char* ONLY_ENDURED_STUDY = "It can't be studied, only endured.";
    static constexpr const char* NO_STUDY_HERE = "There is no studying it here.";
    static constexpr const char* ONLY_ENDURED_ESCAPE = "It can't be escaped, only endured.";
    static constexpr const char* HORROR_ACTIONS = "Engage, study, evade or avoid the Horror.";

    explicit HorrorCardHandler(std::optional<HorrorStudyData> study = std::nullopt, int avoid_percent = 100)
        : _study(study), _avoid_percent(avoid_percent) {}

    [[nodiscard]] std::optional<InvestigationResult> refusal(const LocationCardData& card, const LocationAction& action,
                                                             const RunState& run) const override;
    [[nodiscard]] std::vector<LocationAction> actions(const LocationCardData& card) const override;
    bool left_at_refill(const LocationCardData& card, RunState& run) const override;
    bool strikes_on_leave(const LocationCardData& card, RunState& run) const override;
    [[nodiscard]] std::optional<LocationCostData> leave_strike(const LocationCardData& card) const override;

    // ⌈avoid_clues × percent / 100⌉: 3 Clues at 50 % cost 2.
    [[nodiscard]] static int price_at(int avoid_clues, int percent);
    // Health first, then Sanity, each only when above 0.
    static void pay_damage(const LocationCostData& damage, RunState& run);
    // The damage when it takes anything, else nullopt.
    [[nodiscard]] static std::optional<LocationCostData> strike_of(const LocationCostData& damage);

    [[nodiscard]] const std::optional<HorrorStudyData>& study() const { return _study; }
    [[nodiscard]] int avoid_percent() const { return _avoid_percent; }

protected:
    [[nodiscard]] InvestigationResult carry_out(const LocationCardData& card, const LocationAction& action,
                                                RunState& run) const override;

private:
    [[nodiscard]] static std::optional<InvestigationResult> evade_refusal(const LocationHorrorData& horror,
                                                                          LocationAction::Pay pay, const RunState& run);
    // DEFAULT pay taken as Health when the evade costs Health, else Sanity.
    [[nodiscard]] static LocationAction::Pay evade_pay(const LocationHorrorData& horror, LocationAction::Pay pay);

    std::optional<HorrorStudyData> _study;
    int _avoid_percent;
};

class IllusionCardHandler : public LocationCardHandler {
public:
    [[nodiscard]] std::optional<InvestigationResult> refusal(const LocationCardData& card, const LocationAction& action,
                                                             const RunState& run) const override;
    [[nodiscard]] std::vector<LocationAction> actions(const LocationCardData& card) const override;
    bool left_at_refill(const LocationCardData& card, RunState& run) const override;
    bool strikes_on_leave(const LocationCardData& card, RunState& run) const override;
    [[nodiscard]] std::optional<LocationCostData> leave_strike(const LocationCardData& card) const override;
    [[nodiscard]] bool lost_at_refill(const LocationCardData& card) const override;

protected:
    [[nodiscard]] InvestigationResult carry_out(const LocationCardData& card, const LocationAction& action,
                                                RunState& run) const override;
};

class ItemCardHandler : public LocationCardHandler {
public:
    static constexpr const char* POCKET_OR_USE = "Pocket it, or use it now.";
    static constexpr const char* NO_NOTE = "There is nothing to leave a note about.";
    static constexpr const char* ITEMS_ARE_TAKEN = "Item cards are taken.";

    [[nodiscard]] std::optional<InvestigationResult> refusal(const LocationCardData& card, const LocationAction& action,
                                                             const RunState& run) const override;
    [[nodiscard]] std::vector<LocationAction> actions(const LocationCardData& card) const override;

    // The item's card into the discard pile (an unknown card id makes none), then its gold.
    static void grant(const LocationItemData& item, RunState& run);

protected:
    [[nodiscard]] InvestigationResult carry_out(const LocationCardData& card, const LocationAction& action,
                                                RunState& run) const override;
};

class WhisperCardHandler : public LocationCardHandler {
public:
    static constexpr int CURIOSITY_PER_CURIOUS_CHOICE = 1;
    static constexpr const char* PICK_A_CHOICE = "Pick one of the Whisper's choices.";

    explicit WhisperCardHandler(std::shared_ptr<EffectResolver> effects);

    [[nodiscard]] std::optional<InvestigationResult> refusal(const LocationCardData& card, const LocationAction& action,
                                                             const RunState& run) const override;
    [[nodiscard]] std::vector<LocationAction> actions(const LocationCardData& card) const override;

protected:
    [[nodiscard]] InvestigationResult carry_out(const LocationCardData& card, const LocationAction& action,
                                                RunState& run) const override;

private:
    std::shared_ptr<EffectResolver> _effects;
};

}  // namespace quennor
