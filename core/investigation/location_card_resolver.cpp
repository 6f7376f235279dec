/*
 * Looks up the handler of a card in a table indexed by the numeric value of the card's type, then
 * hands the call on. create_default() fills the table through register_(), and the forwarding
 * methods find their handler through handler(). When a slot has none, each method answers with a
 * harmless result of its own kind: a refusal, an empty list, false or nullopt. The table is the
 * only state kept here; changes to the run go through the RunState the caller passes in.
 */
#include "core/investigation/location_card_resolver.h"

#include "platform/format.h"
#include "platform/log.h"

namespace quennor {

// The study data and the avoid percentage are fixed in the Horror handler when it is built, so a
// later change to either needs a new handler registered over the old one.
std::shared_ptr<LocationCardResolver> LocationCardResolver::create_default(std::shared_ptr<EffectResolver> effects,
                                                                           std::optional<HorrorStudyData> horror_study,
                                                                           int avoid_percent) {
    using Type = LocationCardData::Type;
    auto resolver = std::make_shared<LocationCardResolver>();
    resolver->register_(Type::CLUE, std::make_shared<ClueCardHandler>());
    resolver->register_(Type::ITEM, std::make_shared<ItemCardHandler>());
    resolver->register_(Type::WHISPER, std::make_shared<WhisperCardHandler>(std::move(effects)));
    resolver->register_(Type::HORROR, std::make_shared<HorrorCardHandler>(horror_study, avoid_percent));
    resolver->register_(Type::HIDDEN, std::make_shared<HiddenCardHandler>());
    resolver->register_(Type::ILLUSION, std::make_shared<IllusionCardHandler>());
    return resolver;
}

void LocationCardResolver::register_(LocationCardData::Type type, std::shared_ptr<const LocationCardHandler> handler) {
    const auto index = static_cast<std::size_t>(type);
    // A type outside the table is dropped silently. A null handler is accepted and empties the
    // slot, which handler() then treats as unregistered.
    if (index < _handlers.size()) {
        _handlers[index] = std::move(handler);
    }
}

const LocationCardHandler* LocationCardResolver::handler(const LocationCardData& card) const {
    const auto index = static_cast<std::size_t>(card.type);
    // The bound alone is not enough: slots start out null and stay so until register_() fills
    // them.
    if (index < _handlers.size() && _handlers[index]) {
        return _handlers[index].get();
    }
    log::error("LocationCardResolver", format(NO_HANDLER, LocationCardData::type_name(card.type)));
    return nullptr;
}

InvestigationResult LocationCardResolver::act(const LocationCardData& card, const LocationAction& action,
                                              RunState& run) const {
    const auto* found = handler(card);
    // The same refusal comes from refusal() below, so a card without a handler gets one answer
    // whether it is asked about or acted on.
    return found ? found->act(card, action, run) : LocationCardHandler::wrong_action(CANT_BE_USED);
}

std::optional<InvestigationResult> LocationCardResolver::refusal(const LocationCardData& card,
                                                                 const LocationAction& action,
                                                                 const RunState& run) const {
    const auto* found = handler(card);
    // The fallback must hold a result, because nullopt here would mean the action is allowed.
    return found ? found->refusal(card, action, run) : LocationCardHandler::wrong_action(CANT_BE_USED);
}

std::vector<LocationAction> LocationCardResolver::actions(const LocationCardData& card) const {
    const auto* found = handler(card);
    return found ? found->actions(card) : std::vector<LocationAction>{};
}

bool LocationCardResolver::left_at_refill(const LocationCardData& card, RunState& run) const {
    const auto* found = handler(card);
    // Without a handler the call stops at the null check, so the card neither strikes nor takes
    // anything from the run.
    return found && found->left_at_refill(card, run);
}

bool LocationCardResolver::strikes_on_leave(const LocationCardData& card, RunState& run) const {
    const auto* found = handler(card);
    return found && found->strikes_on_leave(card, run);
}

std::optional<LocationCostData> LocationCardResolver::leave_strike(const LocationCardData& card) const {
    const auto* found = handler(card);
    return found ? found->leave_strike(card) : std::nullopt;
}

bool LocationCardResolver::lost_at_refill(const LocationCardData& card) const {
    const auto* found = handler(card);
    return found && found->lost_at_refill(card);
}

}  // namespace quennor
