#pragma once
// Maps each known status id to its behaviour. Also the list of known statuses for the content checks:
// card and enemy validation refuse an id that has_status does not know.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/combat/status_handler.h"

namespace quennor {

class StatusRegistry {
public:
    // Every built-in status.
    [[nodiscard]] static std::shared_ptr<StatusRegistry> create_default();
    // One shared default registry for sets and validators made without one.
    [[nodiscard]] static std::shared_ptr<const StatusRegistry> shared_default();

    // A second registration of an id replaces the first. ("register" itself is a reserved word.)
    void register_(const std::string& id, std::shared_ptr<const StatusHandler> handler);
    [[nodiscard]] bool has_status(const std::string& id) const;
    // Null for an unknown id.
    [[nodiscard]] const StatusHandler* handler(const std::string& id) const;

private:
    std::vector<std::pair<std::string, std::shared_ptr<const StatusHandler>>> _handlers;
};

}  // namespace quennor
