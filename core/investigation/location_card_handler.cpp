/*
 * Holds the rules for the kinds of location card: what may be done with one, what that does to the
 * run, and what happens when it is left behind. The act method asks refusal first and calls
 * carry_out only if nothing was refused, so carry_out casts without a null check and pays without
 * testing the price again. Subclasses override the hooks they need and keep the base's answers for
 * the rest. Handlers change the run but not the scene's row; a fight, a revealed card or a summons
 * travels back in the result for the caller to act on.
 */
#include "core/investigation/location_card_handler.h"

#include <cmath>

#include "core/combat/combat_context.h"
#include "core/effects/effect_context.h"
#include "core/effects/effect_resolver.h"
#include "core/run_state.h"

namespace quennor {

using Kind = LocationAction::Kind;
using Pay = LocationAction::Pay;
using Refusal = InvestigationResult::Refusal;

namespace {

// The card as the record of its kind; null for a record of another kind.
template <typename T>
const T* as(const LocationCardData& card) {
    return dynamic_cast<const T*>(&card);
}

InvestigationResult not_this_card() {
    return LocationCardHandler::wrong_action(LocationCardHandler::CANT_USE_THAT_WAY);
}

// Splits the illusion rules in two: an illusion that looks like a horror must be faced and strikes
// when left, while any other is skimmed or studied like a clue card.
bool looks_like_horror(const LocationIllusionData& illusion) {
    return illusion.looks_like == LocationIllusionData::LooksLike::HORROR;
}

}  // namespace

// --- the base -----------------------------------------------------------------------------------------------

InvestigationResult LocationCardHandler::act(const LocationCardData& card, const LocationAction& action,
                                             RunState& run) const {
    // The checks get a const run, so a refused action is answered before any price is paid.
    // Whatever carry_out relies on has to be tested in refusal.
    if (auto refused = refusal(card, action, run)) {
        return *refused;
    }
    return carry_out(card, action, run);
}

std::optional<InvestigationResult> LocationCardHandler::refusal(const LocationCardData&, const LocationAction&,
                                                                const RunState&) const {
    // The base refuses every action, so a subclass that doesn't override this never gets from act
    // to its carry_out.
    return not_this_card();
}

std::vector<LocationAction> LocationCardHandler::actions(const LocationCardData&) const {
    return {};
}

bool LocationCardHandler::left_at_refill(const LocationCardData&, RunState&) const {
    return false;
}

bool LocationCardHandler::strikes_on_leave(const LocationCardData&, RunState&) const {
    return false;
}

std::optional<LocationCostData> LocationCardHandler::leave_strike(const LocationCardData&) const {
    return std::nullopt;
}

bool LocationCardHandler::lost_at_refill(const LocationCardData&) const {
    return false;
}

InvestigationResult LocationCardHandler::wrong_action(std::string message) {
    return InvestigationResult::refused(Refusal::WRONG_ACTION, std::move(message));
}

// A handler that accepts actions but overrides nothing here reports success and leaves the run
// unchanged.
InvestigationResult LocationCardHandler::carry_out(const LocationCardData&, const LocationAction&, RunState&) const {
    return InvestigationResult::success();
}

// --- clue cards ---------------------------------------------------------------------------------------------

std::optional<InvestigationResult> ClueCardHandler::refusal(const LocationCardData& card, const LocationAction& action,
                                                            const RunState& run) const {
    const auto* clue = as<LocationClueData>(card);
    if (!clue) {
        return not_this_card();
    }
    if (action.kind == Kind::STUDY) {
        // An equal price is refused too, so that some sanity remains: a study costing 3 is refused
        // at 3 sanity and allowed at 4, which leaves 1.
        if (clue->study_sanity >= run.sanity()) {
            return InvestigationResult::refused(Refusal::WOULD_END_RUN, InvestigationResult::STUDY_WOULD_END_RUN);
        }
        return std::nullopt;
    }
    if (action.kind != Kind::RESOLVE) {
        return wrong_action(SKIM_OR_STUDY);
    }
    return std::nullopt;
}

std::vector<LocationAction> ClueCardHandler::actions(const LocationCardData&) const {
    return {LocationAction::resolve(), LocationAction::study()};
}

bool ClueCardHandler::lost_at_refill(const LocationCardData&) const {
    return true;
}

InvestigationResult ClueCardHandler::carry_out(const LocationCardData& card, const LocationAction& action,
                                               RunState& run) const {
    const auto& clue = *as<LocationClueData>(card);
    if (action.kind == Kind::RESOLVE) {
        run.gain_clues(clue.skim_clues);
        return InvestigationResult::success();
    }
    // A misread study pays only the skim clues, yet still gives the curiosity and costs the full
    // sanity. With 1 skim clue and 3 study clues, it yields 1 instead of 3.
    run.gain_clues(action.misread ? clue.skim_clues : clue.study_clues);
    run.gain_curiosity(1);
    run.lose_sanity(clue.study_sanity);
    InvestigationResult result = InvestigationResult::success();
    // Lets the caller tell a misread study from a plain one, since both are successes.
    result.misread = action.misread;
    return result;
}

// --- hidden cards -------------------------------------------------------------------------------------------

std::optional<InvestigationResult> HiddenCardHandler::refusal(const LocationCardData& card,
                                                              const LocationAction& action, const RunState& run) const {
    const auto* hidden = as<LocationHiddenData>(card);
    if (!hidden) {
        return not_this_card();
    }
    if (action.kind != Kind::REVEAL) {
        return wrong_action(REVEAL_FIRST);
    }
    // Clues may be spent down to zero, unlike sanity in a study: a price of 2 is accepted with
    // exactly 2 clues.
    if (hidden->reveal_clues > run.clues()) {
        return InvestigationResult::refused(Refusal::NOT_ENOUGH_CLUES, InvestigationResult::NO_CLUES_TO_REVEAL);
    }
    return std::nullopt;
}

std::vector<LocationAction> HiddenCardHandler::actions(const LocationCardData&) const {
    return {LocationAction::reveal()};
}

InvestigationResult HiddenCardHandler::carry_out(const LocationCardData& card, const LocationAction&,
                                                 RunState& run) const {
    const auto& hidden = *as<LocationHiddenData>(card);
    // The price was checked in refusal. The contents are only handed back here; putting them in
    // place of the hidden card is left to the caller.
    run.spend_clues(hidden.reveal_clues);
    return InvestigationResult::revealing(hidden.contains);
}

// --- horror cards -------------------------------------------------------------------------------------------

std::optional<InvestigationResult> HorrorCardHandler::refusal(const LocationCardData& card,
                                                              const LocationAction& action, const RunState& run) const {
    const auto* horror = as<LocationHorrorData>(card);
    if (!horror) {
        return not_this_card();
    }
    const bool endured = horror->is_endured();
    switch (action.kind) {
        // Engaging has no price and no condition, so it stays open for endured and summoned
        // horrors and for a run without clues.
        case Kind::ENGAGE:
            return std::nullopt;
        case Kind::PREPARE:
            if (endured) {
                return wrong_action(ONLY_ENDURED_STUDY);
            }
            // Besides giving the player an answer, this keeps carry_out from reading an empty
            // _study when it charges for PREPARE.
            if (!_study) {
                return wrong_action(NO_STUDY_HERE);
            }
            if (_study->clues > run.clues()) {
                return InvestigationResult::refused(Refusal::NOT_ENOUGH_CLUES, InvestigationResult::NO_CLUES_TO_STUDY);
            }
            return std::nullopt;
        case Kind::EVADE:
        case Kind::AVOID:
            // Both ways out are closed for an endured horror before any price is looked at, so the
            // message names the real reason rather than missing clues.
            if (endured) {
                return wrong_action(ONLY_ENDURED_ESCAPE);
            }
            if (action.kind == Kind::EVADE) {
                return evade_refusal(*horror, action.pay, run);
            }
            // Evading has already returned above, so a summoned horror can still be evaded at its
            // price; only avoiding is ruled out.
            if (horror->summoned) {
                return InvestigationResult::refused(Refusal::MUST_FACE, InvestigationResult::SUMMONED_MUST_FACE);
            }
            // Uses the same rounded price that carry_out spends, so the check and the payment
            // can't disagree.
            if (price_at(horror->avoid_clues, _avoid_percent) > run.clues()) {
                return InvestigationResult::refused(Refusal::NOT_ENOUGH_CLUES, InvestigationResult::NO_CLUES_TO_AVOID);
            }
            return std::nullopt;
        default:
            return wrong_action(HORROR_ACTIONS);
    }
}

// Offers what the card and the study allow without looking at the run, so an entry can still be
// refused for want of clues, health or sanity. An endured horror offers ENGAGE alone.
std::vector<LocationAction> HorrorCardHandler::actions(const LocationCardData& card) const {
    std::vector<LocationAction> offered = {LocationAction::engage()};
    const auto* horror = as<LocationHorrorData>(card);
    if (!horror || horror->is_endured()) {
        return offered;
    }
    if (_study) {
        offered.push_back(LocationAction::prepare(_study->clues));
    }
    // Each payment is offered by name and only when it has a price, so DEFAULT never appears in
    // the list. A horror with evade costs of 2 health and 0 sanity offers just the health payment,
    // and one with neither offers no evade.
    if (horror->evade.health > 0) {
        offered.push_back(LocationAction::evade(Pay::HEALTH));
    }
    if (horror->evade.sanity > 0) {
        offered.push_back(LocationAction::evade(Pay::SANITY));
    }
    if (!horror->summoned) {
        offered.push_back(LocationAction::avoid());
    }
    return offered;
}

// A horror left on the row at a refill does the same damage as one left behind on leaving.
bool HorrorCardHandler::left_at_refill(const LocationCardData& card, RunState& run) const {
    return strikes_on_leave(card, run);
}

// Pays the damage at once and returns true for any horror card, even one whose damage is zero. The
// result therefore says that the card struck, not that something was lost.
bool HorrorCardHandler::strikes_on_leave(const LocationCardData& card, RunState& run) const {
    const auto* horror = as<LocationHorrorData>(card);
    if (!horror) {
        return false;
    }
    pay_damage(horror->horror_damage, run);
    return true;
}

// The forecast of strikes_on_leave: it changes nothing and gives the card's full damage, not
// capped by what the run has left. A horror without damage gives nullopt here although
// strikes_on_leave returns true for it.
std::optional<LocationCostData> HorrorCardHandler::leave_strike(const LocationCardData& card) const {
    const auto* horror = as<LocationHorrorData>(card);
    return horror ? strike_of(horror->horror_damage) : std::nullopt;
}

// Rounds up, so a reduced price reaches 0 only if the clues or the percentage are 0. For example,
// 3 clues at 50 percent make 1.5 and cost 2, and 1 clue at 10 percent still costs 1.
int HorrorCardHandler::price_at(int avoid_clues, int percent) {
    return static_cast<int>(std::ceil(static_cast<double>(avoid_clues) * static_cast<double>(percent) / 100.0));
}

// Takes health before sanity and skips amounts that aren't positive, so the run gets no loss call
// for a side that costs nothing. There is no check that the run survives, because a strike can't
// be declined.
void HorrorCardHandler::pay_damage(const LocationCostData& damage, RunState& run) {
    if (damage.health > 0) {
        run.lose_health(damage.health);
    }
    if (damage.sanity > 0) {
        run.lose_sanity(damage.sanity);
    }
}

// Turns damage without a positive side into nullopt, so callers needn't test for harmless strikes
// themselves.
std::optional<LocationCostData> HorrorCardHandler::strike_of(const LocationCostData& damage) {
    if (damage.health > 0 || damage.sanity > 0) {
        return damage;
    }
    return std::nullopt;
}

InvestigationResult HorrorCardHandler::carry_out(const LocationCardData& card, const LocationAction& action,
                                                 RunState& run) const {
    const auto& horror = *as<LocationHorrorData>(card);
    switch (action.kind) {
        case Kind::ENGAGE:
            return InvestigationResult::fight(horror.enemies);
        case Kind::PREPARE:
            // The study is present here because refusal turns PREPARE down without one. Its clues
            // are spent before the fight begins, and the enemies' exposed turns go along in the
            // result.
            run.spend_clues(_study->clues);
            return InvestigationResult::fight(horror.enemies, _study->exposed_turns);
        case Kind::EVADE:
            // Asks evade_pay again instead of reading the action directly, so that DEFAULT
            // resolves to the side whose price was checked.
            if (evade_pay(horror, action.pay) == Pay::HEALTH) {
                run.lose_health(horror.evade.health);
            } else {
                run.lose_sanity(horror.evade.sanity);
            }
            return InvestigationResult::success();
        // Only AVOID gets here, since refusal rejects the kinds that have no case of their own.
        default:
            run.spend_clues(price_at(horror.avoid_clues, _avoid_percent));
            return InvestigationResult::success();
    }
}

std::optional<InvestigationResult> HorrorCardHandler::evade_refusal(const LocationHorrorData& horror, Pay pay,
                                                                    const RunState& run) {
    // DEFAULT is ambiguous only when both sides have a price. With 2 health and 1 sanity the
    // player must name one; with 2 health and 0 sanity it simply means health.
    if (pay == Pay::DEFAULT && horror.evade.health > 0 && horror.evade.sanity > 0) {
        return InvestigationResult::refused(Refusal::CHOOSE_PAYMENT, InvestigationResult::CHOOSE_PAYMENT_MESSAGE);
    }
    const bool health = evade_pay(horror, pay) == Pay::HEALTH;
    const int amount = health ? horror.evade.health : horror.evade.sanity;
    // Catches a named side that has no price, which would otherwise be a free evade, and also
    // DEFAULT on a horror with no evade price at all.
    if (amount == 0) {
        return InvestigationResult::refused(Refusal::INVALID_PAYMENT, InvestigationResult::INVALID_PAYMENT_MESSAGE);
    }
    // Only the chosen side is compared, and an equal amount is refused: evading for 2 health needs
    // at least 3.
    if (amount >= (health ? run.health() : run.sanity())) {
        return InvestigationResult::refused(Refusal::WOULD_END_RUN, InvestigationResult::EVADE_WOULD_END_RUN);
    }
    return std::nullopt;
}

// A named payment is kept even if its price is zero, which evade_refusal then rejects. DEFAULT
// prefers health, but when both sides have a price evade_refusal has already asked for a choice.
Pay HorrorCardHandler::evade_pay(const LocationHorrorData& horror, Pay pay) {
    if (pay != Pay::DEFAULT) {
        return pay;
    }
    return horror.evade.health > 0 ? Pay::HEALTH : Pay::SANITY;
}

// --- illusion cards -----------------------------------------------------------------------------------------

std::optional<InvestigationResult> IllusionCardHandler::refusal(const LocationCardData& card,
                                                                const LocationAction& action,
                                                                const RunState& run) const {
    const auto* illusion = as<LocationIllusionData>(card);
    if (!illusion) {
        return not_this_card();
    }
    if (looks_like_horror(*illusion)) {
        // Facing isn't checked against the sanity left, unlike studying below, so face_sanity can
        // take the last of it.
        if (action.kind != Kind::FACE) {
            return InvestigationResult::refused(Refusal::MUST_FACE, InvestigationResult::ILLUSION_MUST_FACE);
        }
        return std::nullopt;
    }
    // From here on the illusion follows the clue card's rules and messages, including the refusal
    // of a study that would use up the sanity.
    if (action.kind == Kind::STUDY) {
        if (illusion->study_sanity >= run.sanity()) {
            return InvestigationResult::refused(Refusal::WOULD_END_RUN, InvestigationResult::STUDY_WOULD_END_RUN);
        }
        return std::nullopt;
    }
    if (action.kind != Kind::RESOLVE) {
        return wrong_action(ClueCardHandler::SKIM_OR_STUDY);
    }
    return std::nullopt;
}

// The actions offered match those of refusal, so a false clue shows the same two choices as a real
// one, while a false horror offers FACE instead of a real horror's list.
std::vector<LocationAction> IllusionCardHandler::actions(const LocationCardData& card) const {
    const auto* illusion = as<LocationIllusionData>(card);
    if (!illusion) {
        return {};
    }
    if (looks_like_horror(*illusion)) {
        return {LocationAction::face()};
    }
    return {LocationAction::resolve(), LocationAction::study()};
}

bool IllusionCardHandler::left_at_refill(const LocationCardData& card, RunState& run) const {
    return strikes_on_leave(card, run);
}

// A false horror does real damage when left, through the same payment as a real one. A false clue
// does nothing and returns false.
bool IllusionCardHandler::strikes_on_leave(const LocationCardData& card, RunState& run) const {
    const auto* illusion = as<LocationIllusionData>(card);
    if (!illusion || !looks_like_horror(*illusion)) {
        return false;
    }
    HorrorCardHandler::pay_damage(illusion->horror_damage, run);
    return true;
}

// Must use the same test as strikes_on_leave, or the forecast cost of leaving would differ from
// the strikes carried out.
std::optional<LocationCostData> IllusionCardHandler::leave_strike(const LocationCardData& card) const {
    const auto* illusion = as<LocationIllusionData>(card);
    if (!illusion || !looks_like_horror(*illusion)) {
        return std::nullopt;
    }
    return HorrorCardHandler::strike_of(illusion->horror_damage);
}

// A false clue is lost at a refill just as a real clue card is; a false horror strikes instead.
bool IllusionCardHandler::lost_at_refill(const LocationCardData& card) const {
    const auto* illusion = as<LocationIllusionData>(card);
    return illusion && !looks_like_horror(*illusion);
}

InvestigationResult IllusionCardHandler::carry_out(const LocationCardData& card, const LocationAction& action,
                                                   RunState& run) const {
    // Illusions grant no clues and ignore the misread flag.
    const auto& illusion = *as<LocationIllusionData>(card);
    // RESOLVE matches neither branch, so skimming a false clue succeeds with no gain and no cost.
    if (action.kind == Kind::FACE) {
        run.lose_sanity(illusion.face_sanity);
    } else if (action.kind == Kind::STUDY) {
        run.gain_curiosity(1);
        run.lose_sanity(illusion.study_sanity);
    }
    return InvestigationResult::success();
}

// --- item cards ---------------------------------------------------------------------------------------------

std::optional<InvestigationResult> ItemCardHandler::refusal(const LocationCardData& card, const LocationAction& action,
                                                            const RunState&) const {
    const auto* item = as<LocationItemData>(card);
    if (!item) {
        return not_this_card();
    }
    // Comes before the checks on the action kind, so a consumable is turned down here whatever is
    // asked of it, and carry_out never grants one.
    if (item->is_consumable()) {
        return wrong_action(POCKET_OR_USE);
    }
    // An item without a note can still be taken with RESOLVE; only the NOTE action needs text.
    if (action.kind == Kind::NOTE && item->note_text.empty()) {
        return wrong_action(NO_NOTE);
    }
    if (action.kind != Kind::RESOLVE && action.kind != Kind::NOTE) {
        return wrong_action(ITEMS_ARE_TAKEN);
    }
    return std::nullopt;
}

std::vector<LocationAction> ItemCardHandler::actions(const LocationCardData& card) const {
    const auto* item = as<LocationItemData>(card);
    if (!item || item->is_consumable()) {
        return {};
    }
    // Taking comes first, and the note is added only if there is text, in step with the NOTE check
    // in refusal.
    std::vector<LocationAction> offered = {LocationAction::resolve()};
    if (!item->note_text.empty()) {
        offered.push_back(LocationAction::note());
    }
    return offered;
}

// The card and the gold are independent: an item may give either, both or neither. An empty card
// id means no card.
void ItemCardHandler::grant(const LocationItemData& item, RunState& run) {
    if (!item.grant_card_id.empty()) {
        // If the factory gives no card, nothing is added to the deck, but the gold below is still
        // paid. A created card goes to the discard pile, not straight into the draw pile or the
        // hand.
        if (CardRef copy = run.card_factory().create(item.grant_card_id)) {
            run.deck().add_card(copy, DeckState::Pile::DISCARD);
        }
    }
    if (item.grant_gold > 0) {
        run.gain_gold(item.grant_gold);
    }
}

InvestigationResult ItemCardHandler::carry_out(const LocationCardData& card, const LocationAction& action,
                                               RunState& run) const {
    const auto& item = *as<LocationItemData>(card);
    grant(item, run);
    InvestigationResult result = InvestigationResult::success();
    // NOTE takes the item just as RESOLVE does and differs only in handing back the text to show.
    if (action.kind == Kind::NOTE) {
        result.note_text = item.note_text;
    }
    return result;
}

// --- whisper cards ------------------------------------------------------------------------------------------

WhisperCardHandler::WhisperCardHandler(std::shared_ptr<EffectResolver> effects)
    : _effects(effects ? std::move(effects) : EffectResolver::create_default()) {}

std::optional<InvestigationResult> WhisperCardHandler::refusal(const LocationCardData& card,
                                                               const LocationAction& action, const RunState&) const {
    const auto* whisper = as<LocationWhisperData>(card);
    if (!whisper) {
        return not_this_card();
    }
    if (action.kind != Kind::CHOOSE) {
        return wrong_action(PICK_A_CHOICE);
    }
    // The size is cast to the signed type so that a negative choice isn't turned into a huge
    // unsigned number by the comparison. With two choices 0 and 1 pass, while 2 and the default -1
    // are refused.
    if (action.choice < 0 || action.choice >= static_cast<std::int64_t>(whisper->choices.size())) {
        return InvestigationResult::refused(Refusal::NO_SUCH_CHOICE, InvestigationResult::NO_SUCH_CHOICE_MESSAGE);
    }
    return std::nullopt;
}

// Each action carries the position of its choice in the card, the same index carry_out uses to
// look it up, so the order must be kept.
std::vector<LocationAction> WhisperCardHandler::actions(const LocationCardData& card) const {
    std::vector<LocationAction> offered;
    if (const auto* whisper = as<LocationWhisperData>(card)) {
        for (std::size_t i = 0; i < whisper->choices.size(); ++i) {
            offered.push_back(LocationAction::choose(static_cast<std::int64_t>(i)));
        }
    }
    return offered;
}

InvestigationResult WhisperCardHandler::carry_out(const LocationCardData& card, const LocationAction& action,
                                                  RunState& run) const {
    const auto& choice = as<LocationWhisperData>(card)->choices[static_cast<std::size_t>(action.choice)];
    // Curiosity is raised before the effects are resolved, so an effect that reads it from the run
    // finds the new value.
    if (choice.curious) {
        run.gain_curiosity(CURIOSITY_PER_CURIOUS_CHOICE);
    }
    // No fight here: a bare player's side over the run, without card database or enemies.
    CombatContext investigation(run, nullptr);
    EffectContext context(investigation);
    _effects->resolve(choice.effects, context);
    // The event is recorded after the effects have been resolved; an empty name means that the
    // choice leaves no trace in the story.
    if (!choice.story_event.empty()) {
        run.record_story_event(choice.story_event);
    }
    InvestigationResult result = InvestigationResult::success();
    // The summoned card is only passed on in the result; nothing here places it on the row or
    // starts its fight.
    result.summoned = choice.summons;
    return result;
}

}  // namespace quennor
