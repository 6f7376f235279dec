#pragma once
// The statuses of one fighter (the player's side or one enemy), owned by that fighter. Stacks count the
// turns a status still lasts. Stacks applied as fresh (an enemy's apply-status intent on the player) survive
// the count-down of the turn they arrived in, so the player feels them for the full number of turns.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/combat/status_registry.h"
#include "platform/json.h"
#include "platform/signal.h"

namespace quennor {

class StatusSet {
public:
    static constexpr const char* UNKNOWN_STATUS = "unknown status \"%s\"";
    static constexpr const char* NEGATIVE_STACKS = "stacks must not be negative (got %d)";

    // Null means the shared default registry.
    explicit StatusSet(std::shared_ptr<const StatusRegistry> registry = nullptr);

    void apply(const std::string& status, int amount, bool fresh = false);
    [[nodiscard]] int stacks(const std::string& status) const;
    // The statuses present, in the order they first arrived.
    [[nodiscard]] std::vector<std::string> ids() const;
    // The amount passed through every present status's handler, in table order.
    [[nodiscard]] int modify_damage_taken(int amount) const;
    // Once per fighter at the end of every enemy turn.
    void count_down();

    // [{"status", "stacks", "fresh"}] in table order.
    [[nodiscard]] Json to_save() const;
    // Replaces both tables from a saved list without any signal; malformed entries are reported and skipped.
    void restore(const Json& saved_list);

    // (status, old stacks, new stacks); 0 for a status that arrives or leaves.
    Signal<const std::string&, int, int> status_changed;

private:
    struct Entry {
        std::string status;
        int stacks = 0;
        int fresh = 0;
    };

    [[nodiscard]] Entry* find(const std::string& status);
    [[nodiscard]] const Entry* find(const std::string& status) const;

    std::shared_ptr<const StatusRegistry> _registry;
    std::vector<Entry> _entries;
};

}  // namespace quennor
