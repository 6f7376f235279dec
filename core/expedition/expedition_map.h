#pragma once
// The map of one Expedition act: stations in rows from a start row down to the boss, alone in the last row,
// and the routes between them. Made by the map generator, owned by the Expedition state, saved whole. A
// restored map is taken as saved; every measure here stays within the list however the routes read.

#include <optional>
#include <vector>

#include "core/expedition/expedition_node.h"
#include "platform/json.h"

namespace quennor {

class ExpeditionMap {
public:
    std::vector<ExpeditionNode> nodes;  // in index order

    // The last station's row + 1; 0 for an empty map.
    [[nodiscard]] int row_count() const;
    // The stations of row r in slot order.
    [[nodiscard]] std::vector<const ExpeditionNode*> row(int r) const;
    [[nodiscard]] std::vector<const ExpeditionNode*> starts() const { return row(0); }
    // The last station, or null for an empty map.
    [[nodiscard]] const ExpeditionNode* boss() const;
    // The station at an index, or null outside the list.
    [[nodiscard]] const ExpeditionNode* node_at(int index) const;

    // Every station reachable by one or more routes, sorted; the station itself is never listed.
    [[nodiscard]] std::vector<int> reachable_from(int index) const;
    // Every station is a start or reached from one, and every station but the boss reaches the boss.
    [[nodiscard]] bool is_connected_end_to_end() const;
    // Pairs of routes leaving the same row whose start slots lie in one order and end slots in the other.
    [[nodiscard]] long long crossings() const;

    // {"rows": [[{"kind", "next"}, ...], ...]} in row and slot order.
    [[nodiscard]] Json to_save() const;
    // Rebuilt in the saved order, each station given its index, row and slot; checks nothing (the save
    // checks run the map rules first). A route entry that is no whole number reads as -1, which leads nowhere.
    [[nodiscard]] static ExpeditionMap restored(const Json& saved);

    bool operator==(const ExpeditionMap&) const = default;
};

}  // namespace quennor
