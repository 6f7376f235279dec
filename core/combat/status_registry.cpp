/*
 * Keeps the handlers in a vector searched from the front by id, in order of first registration. A
 * StatusSet asks it both whether an id is known and for the behaviour behind it.
 */
#include "core/combat/status_registry.h"

#include <algorithm>

#include "core/combat/exposed_status.h"

namespace quennor {

std::shared_ptr<StatusRegistry> StatusRegistry::create_default() {
    auto registry = std::make_shared<StatusRegistry>();
    registry->register_(ExposedStatus::ID, std::make_shared<ExposedStatus>());
    return registry;
}

// The static is built on the first call and shared afterwards; the pointer to const keeps callers
// from registering into it.
std::shared_ptr<const StatusRegistry> StatusRegistry::shared_default() {
    static const std::shared_ptr<const StatusRegistry> registry = create_default();
    return registry;
}

void StatusRegistry::register_(const std::string& id, std::shared_ptr<const StatusHandler> handler) {
    auto it = std::find_if(_handlers.begin(), _handlers.end(), [&](const auto& entry) { return entry.first == id; });
    if (it != _handlers.end()) {
        it->second = std::move(handler);
    } else {
        _handlers.emplace_back(id, std::move(handler));
    }
}

// An id registered with a null handler counts as unknown.
bool StatusRegistry::has_status(const std::string& id) const {
    return handler(id) != nullptr;
}

// The registry keeps ownership, so the pointer must not be held past the registry or a replacement
// of that id.
const StatusHandler* StatusRegistry::handler(const std::string& id) const {
    auto it = std::find_if(_handlers.begin(), _handlers.end(), [&](const auto& entry) { return entry.first == id; });
    return it == _handlers.end() ? nullptr : it->second.get();
}

}  // namespace quennor
