/*
 * Looks up the handler for a use kind in a map and falls back to the one grant handler made in the
 * constructor, so handler_for has an object to return for every item. A resolver built directly
 * starts with an empty map; create_default fills in four kinds.
 */
#include "core/investigation/pocket_use_resolver.h"

#include "core/data/location_card_data.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor {

PocketUseResolver::PocketUseResolver() : _grant(std::make_shared<GrantUseHandler>()) {}

std::shared_ptr<PocketUseResolver> PocketUseResolver::create_default() {
    auto resolver = std::make_shared<PocketUseResolver>();
    resolver->register_(RestoreSanityUseHandler::KIND, std::make_shared<RestoreSanityUseHandler>());
    resolver->register_(RevealHiddenUseHandler::KIND, std::make_shared<RevealHiddenUseHandler>());
    resolver->register_(EvadeHorrorUseHandler::KIND, std::make_shared<EvadeHorrorUseHandler>());
    resolver->register_(SilenceMadnessUseHandler::KIND, std::make_shared<SilenceMadnessUseHandler>());
    return resolver;
}

// A null handler removes the kind instead of storing null, so handler() can treat a found entry as
// a usable pointer.
void PocketUseResolver::register_(const std::string& kind, std::shared_ptr<const PocketUseHandler> handler) {
    if (handler) {
        _handlers[kind] = std::move(handler);
    } else {
        _handlers.erase(kind);
    }
}

// The pointer is borrowed from the map's shared_ptr: register_ on the same kind may destroy the
// handler behind it, so don't keep it across such a call.
const PocketUseHandler* PocketUseResolver::handler(const std::string& kind) const {
    auto found = _handlers.find(kind);
    return found == _handlers.end() ? nullptr : found->second.get();
}

const PocketUseHandler& PocketUseResolver::handler_for(const LocationItemData& item) const {
    if (!item.is_consumable()) {
        return *_grant;
    }
    if (const auto* found = handler(item.use_kind)) {
        return *found;
    }
    log::error("PocketUseResolver", format(NO_HANDLER, item.use_kind));
    return *_grant;
}

std::optional<bool> PocketUseResolver::uses_amount(const std::string& kind) const {
    const auto* found = handler(kind);
    return found ? std::optional<bool>(found->uses_amount()) : std::nullopt;
}

}  // namespace quennor
