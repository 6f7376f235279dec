#pragma once
// Maps a Pocket item's use kind to its handler, with the grant handler for items that are not consumable
// and for use kinds without a handler. Each scene and each fight holds a default one; the content loader
// asks it which kinds take an amount.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/investigation/pocket_use_handler.h"

namespace quennor {

class LocationItemData;

class PocketUseResolver {
public:
    static constexpr const char* NO_HANDLER = "no handler for use kind \"%s\"";

    PocketUseResolver();

    // restore_sanity, reveal_hidden, evade_horror, silence_madness.
    [[nodiscard]] static std::shared_ptr<PocketUseResolver> create_default();
    // Sets or replaces the handler of a kind. ("register" itself is a reserved word.)
    void register_(const std::string& kind, std::shared_ptr<const PocketUseHandler> handler);
    // Null for a kind without a handler.
    [[nodiscard]] const PocketUseHandler* handler(const std::string& kind) const;
    // The handler of a consumable's kind, else the grant handler (after an error line for an unknown kind).
    [[nodiscard]] const PocketUseHandler& handler_for(const LocationItemData& item) const;
    // Whether the handler of the kind takes an amount; nullopt for a kind without a handler.
    [[nodiscard]] std::optional<bool> uses_amount(const std::string& kind) const;

private:
    std::map<std::string, std::shared_ptr<const PocketUseHandler>> _handlers;
    std::shared_ptr<const PocketUseHandler> _grant;
};

}  // namespace quennor
