/*
 * Holds a fighter's statuses as a vector of entries, kept in order of arrival, and asks the
 * registry for their behaviour. Stacks come in through apply() or restore(), bend damage in
 * modify_damage_taken() and run out in count_down(). Throughout, an entry has at least one stack
 * once a call is done, and its fresh part is no larger than its stacks. Listeners hear of changes
 * by apply() and count_down() after the entry has been updated.
 */
#include "core/combat/status_set.h"

#include <algorithm>
#include <limits>

#include "platform/format.h"
#include "platform/log.h"

namespace quennor {

namespace {
constexpr const char* STATUS_SET_OWNER = "StatusSet";
constexpr const char* BAD_SAVED_ENTRY = "saved status %d is not a known status with positive stacks";
}  // namespace

StatusSet::StatusSet(std::shared_ptr<const StatusRegistry> registry)
    : _registry(registry ? std::move(registry) : StatusRegistry::shared_default()) {}

// The pointer goes into the vector, so adding or erasing an entry may invalidate it.
StatusSet::Entry* StatusSet::find(const std::string& status) {
    auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.status == status; });
    return it == _entries.end() ? nullptr : &*it;
}

const StatusSet::Entry* StatusSet::find(const std::string& status) const {
    auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.status == status; });
    return it == _entries.end() ? nullptr : &*it;
}

// An unknown id or a negative amount is logged and changes nothing; zero is ignored silently.
void StatusSet::apply(const std::string& status, int amount, bool fresh) {
    if (!_registry->has_status(status)) {
        log::error(STATUS_SET_OWNER, format(UNKNOWN_STATUS, status));
        return;
    }
    if (amount < 0) {
        log::error(STATUS_SET_OWNER, format(NEGATIVE_STACKS, amount));
        return;
    }
    if (amount == 0) {
        return;
    }
    Entry* entry = find(status);
    // Stacks count turns; both counts saturate rather than wrap if content ever piles up absurd amounts, and a
    // status already at the ceiling changes nothing and announces nothing.
    constexpr int CEILING = std::numeric_limits<int>::max();
    // The room left is worked out before adding, so the sum cannot overflow: with 3 stacks of
    // room, an amount of 5 adds 3.
    const int added = std::min(amount, CEILING - (entry ? entry->stacks : 0));
    if (added == 0) {
        return;
    }
    if (!entry) {
        // The entry starts at 0 stacks so that the signal below reports 0 as the old count of a
        // new status.
        _entries.push_back({status, 0, 0});
        entry = &_entries.back();
    }
    if (fresh) {
        // Fresh grows by what was really added, not by the amount asked for, which keeps it within
        // the stacks.
        entry->fresh += std::min(added, CEILING - entry->fresh);
    }
    const int old_stacks = entry->stacks;
    entry->stacks += added;
    status_changed.emit(status, old_stacks, entry->stacks);
}

int StatusSet::stacks(const std::string& status) const {
    const Entry* entry = find(status);
    return entry ? entry->stacks : 0;
}

std::vector<std::string> StatusSet::ids() const {
    std::vector<std::string> ids;
    ids.reserve(_entries.size());
    for (const auto& entry : _entries) {
        ids.push_back(entry.status);
    }
    return ids;
}

// The result of one handler is the input of the next, so with handlers that round or add, the
// order of arrival can change the outcome.
int StatusSet::modify_damage_taken(int amount) const {
    for (const auto& entry : _entries) {
        if (const StatusHandler* handler = _registry->handler(entry.status)) {
            amount = handler->modify_damage_taken(amount, entry.stacks);
        }
    }
    return amount;
}

void StatusSet::count_down() {
    // The loop runs over a copy of the ids and looks up each entry again, because entries are
    // erased on the way and a listener may change the set.
    const std::vector<std::string> present = ids();
    for (const auto& status : present) {
        Entry* entry = find(status);
        // Fresh stacks are a floor for this turn: 2 stacks, both fresh, stay at 2, while 3 stacks
        // with 2 fresh drop to 2.
        if (!entry || entry->stacks <= entry->fresh) {
            continue;
        }
        const int old_stacks = entry->stacks;
        const int new_stacks = old_stacks - 1;
        if (new_stacks == 0) {
            // Erasing leaves the entry pointer unusable, which is why both counts were copied out
            // first.
            std::erase_if(_entries, [&](const Entry& e) { return e.status == status; });
        } else {
            entry->stacks = new_stacks;
        }
        status_changed.emit(status, old_stacks, new_stacks);
    }
    // The protection lasts for one count-down; the 2 stacks spared now drop to 1 at the next.
    for (auto& entry : _entries) {
        entry.fresh = 0;
    }
}

Json StatusSet::to_save() const {
    Json list = Json::array();
    for (const auto& entry : _entries) {
        list.push_back(Json{{"status", entry.status}, {"stacks", entry.stacks}, {"fresh", entry.fresh}});
    }
    return list;
}

void StatusSet::restore(const Json& saved_list) {
    _entries.clear();
    if (!saved_list.is_array()) {
        log::error(STATUS_SET_OWNER, "saved statuses must be a list");
        return;
    }
    int index = 0;
    for (const auto& saved : saved_list) {
        std::string status = json::string_or(saved, "status");
        auto stacks = saved.is_object() && saved.contains("stacks") ? json::whole_number(saved["stacks"], 1, INT32_MAX)
                                                                   : std::nullopt;
        // A repeated status is refused as well, so the first saved entry for an id wins.
        if (!_registry->has_status(status) || !stacks || find(status)) {
            log::error(STATUS_SET_OWNER, format(BAD_SAVED_ENTRY, index));
            // Skipped entries count too, so the number in the log is the zero-based position in
            // the saved list.
            ++index;
            continue;
        }
        const int count = static_cast<int>(*stacks);
        Entry entry{status, count, 0};
        // Fresh stacks are a part of the stacks: a saved count above them is kept to the stacks.
        static const Json ABSENT;
        const Json& fresh = saved.contains("fresh") ? saved["fresh"] : ABSENT;
        // A whole number above the stacks falls outside the range and becomes the stacks: 5 fresh
        // of 3 stacks is stored as 3. A missing, non-whole or smaller than 1 value leaves fresh at
        // 0.
        if (json::is_whole(fresh) && fresh.get<double>() >= 1.0) {
            auto within = json::whole_number(fresh, 1, count);
            entry.fresh = within ? static_cast<int>(*within) : count;
        }
        _entries.push_back(std::move(entry));
        ++index;
    }
}

}  // namespace quennor
