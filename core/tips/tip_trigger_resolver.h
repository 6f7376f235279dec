#pragma once
// The registry of tip trigger kinds: a tip's trigger kind string to its handler.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/tips/tip_trigger_handler.h"

namespace quennor {

class TipTriggerResolver {
public:
    // The thirteen built-in kinds, in their fixed order.
    [[nodiscard]] static TipTriggerResolver create_default();

    // Sets the handler's kind and maps the kind to it, replacing an earlier handler.
    void register_(const std::string& kind, std::shared_ptr<TipTriggerHandler> handler);
    // Null for a kind never registered.
    [[nodiscard]] const TipTriggerHandler* handler_for(const std::string& kind) const;

private:
    std::map<std::string, std::shared_ptr<TipTriggerHandler>, std::less<>> _handlers;
};

}  // namespace quennor
