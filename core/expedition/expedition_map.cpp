/*
 * Measures a finished act map and converts it to and from its saved form. The flat station list is
 * the only state: routes are indexes into it and the last entry counts as the boss, so the row
 * count and the boss are right only while the list stays in row order. Both walks and the crossing
 * count pass route targets through node_at and ignore those outside the list. Saving keeps just
 * kind and routes per station, because restoring derives index, row and slot from position.
 */
#include "core/expedition/expedition_map.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/data/document_field.h"
#include "platform/log.h"

namespace quennor {
namespace {

constexpr const char* EXPEDITION_MAP_OWNER = "ExpeditionMap";

// Counts, in one row's routes sorted by start slot, the pairs whose end slots lie the other way round.
long long row_crossings(std::vector<std::pair<int, int>>& routes) {
    std::sort(routes.begin(), routes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> ends;
    ends.reserve(routes.size());
    for (const auto& route : routes) {
        ends.push_back(route.second);
    }
    // End slots are reduced to their distinct sorted values, so the tree's size depends on the
    // number of routes and not on how large the slots are: ends 7, 2, 7 get ranks 2, 1, 2.
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    // A Fenwick tree over the end slots of the routes with a smaller start slot.
    std::vector<long long> tree(ends.size() + 1, 0);
    long long inserted = 0;
    long long total = 0;
    // Ranks start at 1 because index 0 has no lowest set bit to step by, and the insertion loop
    // below would never leave it.
    auto rank = [&ends](int end) {
        return static_cast<std::size_t>(std::lower_bound(ends.begin(), ends.end(), end) - ends.begin()) + 1;
    };
    for (std::size_t first = 0; first < routes.size();) {
        std::size_t last = first;
        while (last < routes.size() && routes[last].first == routes[first].first) {
            ++last;
        }
        // Routes sharing a start slot never cross each other: count them all before adding any.
        for (std::size_t i = first; i < last; ++i) {
            long long at_most = 0;
            // The expression at & (~at + 1) isolates the lowest set bit, so a sum up to rank 6
            // reads tree[6], then tree[4], then stops.
            for (std::size_t at = rank(routes[i].second); at > 0; at -= at & (~at + 1)) {
                at_most += tree[at];
            }
            // What remains is the number of earlier-starting routes that end strictly further
            // along; equal ends are part of at_most and do not cross. For (0,2), (1,1), (2,2) the
            // second route adds 1 - 0 and the third 2 - 2, giving 1 crossing.
            total += inserted - at_most;
        }
        for (std::size_t i = first; i < last; ++i) {
            for (std::size_t at = rank(routes[i].second); at < tree.size(); at += at & (~at + 1)) {
                ++tree[at];
            }
            ++inserted;
        }
        first = last;
    }
    return total;
}

}  // namespace

int ExpeditionMap::row_count() const {
    return nodes.empty() ? 0 : nodes.back().row + 1;
}

std::vector<const ExpeditionNode*> ExpeditionMap::row(int r) const {
    std::vector<const ExpeditionNode*> stations;
    for (const auto& node : nodes) {
        if (node.row == r) {
            stations.push_back(&node);
        }
    }
    return stations;
}

const ExpeditionNode* ExpeditionMap::boss() const {
    return nodes.empty() ? nullptr : &nodes.back();
}

const ExpeditionNode* ExpeditionMap::node_at(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < nodes.size() ? &nodes[static_cast<std::size_t>(index)]
                                                                        : nullptr;
}

std::vector<int> ExpeditionMap::reachable_from(int index) const {
    std::vector<int> found;
    if (!node_at(index)) {
        return found;
    }
    std::vector<bool> marked(nodes.size(), false);
    std::vector<int> stack = {index};
    while (!stack.empty()) {
        // Never null: the start was checked above, and only indexes that node_at accepted are
        // pushed.
        const ExpeditionNode* node = node_at(stack.back());
        stack.pop_back();
        for (int next : node->next) {
            // Marking on push keeps a station from being stacked again by a second route, and ends
            // the walk even if routes form a loop.
            if (node_at(next) && !marked[static_cast<std::size_t>(next)]) {
                marked[static_cast<std::size_t>(next)] = true;
                stack.push_back(next);
            }
        }
    }
    // Going through the marks in index order yields the sorted result. The start can be marked by
    // a route leading back to it, so it is filtered out here.
    for (std::size_t i = 0; i < marked.size(); ++i) {
        if (marked[i] && static_cast<int>(i) != index) {
            found.push_back(static_cast<int>(i));
        }
    }
    return found;
}

// Works by two walks: forward from the row 0 stations, and backward from the last station over
// reversed routes. Both are needed, since the first finds stations no start leads to and the
// second finds dead ends. An empty map counts as not connected.
bool ExpeditionMap::is_connected_end_to_end() const {
    if (nodes.empty()) {
        return false;
    }
    const std::size_t count = nodes.size();
    std::vector<std::vector<int>> leading_here(count);
    std::vector<bool> reached(count, false);
    std::vector<int> stack;
    for (std::size_t i = 0; i < count; ++i) {
        if (nodes[i].row == 0) {
            reached[i] = true;
            stack.push_back(static_cast<int>(i));
        }
        for (int next : nodes[i].next) {
            if (node_at(next)) {
                leading_here[static_cast<std::size_t>(next)].push_back(static_cast<int>(i));
            }
        }
    }
    while (!stack.empty()) {
        const ExpeditionNode& node = nodes[static_cast<std::size_t>(stack.back())];
        stack.pop_back();
        for (int next : node.next) {
            if (node_at(next) && !reached[static_cast<std::size_t>(next)]) {
                reached[static_cast<std::size_t>(next)] = true;
                stack.push_back(next);
            }
        }
    }
    std::vector<bool> reaches_boss(count, false);
    reaches_boss[count - 1] = true;
    stack = {static_cast<int>(count - 1)};
    while (!stack.empty()) {
        auto at = static_cast<std::size_t>(stack.back());
        stack.pop_back();
        for (int from : leading_here[at]) {
            if (!reaches_boss[static_cast<std::size_t>(from)]) {
                reaches_boss[static_cast<std::size_t>(from)] = true;
                stack.push_back(from);
            }
        }
    }
    return std::all_of(reached.begin(), reached.end(), [](bool b) { return b; }) &&
           std::all_of(reaches_boss.begin(), reaches_boss.end(), [](bool b) { return b; });
}

long long ExpeditionMap::crossings() const {
    // Routes grouped by the row they leave, as (start slot, end slot).
    std::vector<std::pair<int, std::vector<std::pair<int, int>>>> by_row;
    for (const auto& node : nodes) {
        // A new group opens whenever the row number changes, so a row's stations must stand
        // together in the list; a row split in two would lose the crossings between its parts.
        if (by_row.empty() || by_row.back().first != node.row) {
            by_row.emplace_back(node.row, std::vector<std::pair<int, int>>());
        }
        for (int next : node.next) {
            if (const ExpeditionNode* end = node_at(next)) {
                by_row.back().second.emplace_back(node.slot, end->slot);
            }
        }
    }
    long long total = 0;
    for (auto& [row, routes] : by_row) {
        total += row_crossings(routes);
    }
    return total;
}

Json ExpeditionMap::to_save() const {
    Json rows = Json::array();
    for (const auto& node : nodes) {
        if (node.row < 0) {
            log::error(EXPEDITION_MAP_OWNER, "a station has a negative row and is not saved");
            continue;
        }
        // Rows are added until the station's own row exists, leaving empty lists for skipped
        // numbers, so a position in the saved list equals the row number.
        while (static_cast<int>(rows.size()) <= node.row) {
            rows.push_back(Json::array());
        }
        // The slot is not written: the order of appending stands in for it, so stations must
        // already be in slot order.
        rows[static_cast<std::size_t>(node.row)].push_back({{"kind", node.kind}, {"next", node.next}});
    }
    return {{"rows", rows}};
}

ExpeditionMap ExpeditionMap::restored(const Json& saved) {
    ExpeditionMap map;
    const Json& rows = document_field(saved, "rows");
    if (!rows.is_array()) {
        log::error(EXPEDITION_MAP_OWNER, "a saved map needs a \"rows\" list");
        return map;
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (!rows[r].is_array()) {
            log::error(EXPEDITION_MAP_OWNER, "a saved map row is not a list");
            continue;
        }
        int slot = 0;
        for (const auto& station : rows[r]) {
            ExpeditionNode node;
            // Indexes run on across rows, as the saved route numbers expect: after a row 0 of 2
            // stations, the first station of row 1 gets index 2.
            node.index = static_cast<int>(map.nodes.size());
            node.row = static_cast<int>(r);
            node.slot = slot++;
            node.kind = json::string_or(station, "kind");
            const Json& next = document_field(station, "next");
            if (next.is_array()) {
                for (const auto& entry : next) {
                    // An unreadable entry is kept as -1 instead of being dropped, so the other
                    // routes keep their positions in the list.
                    node.next.push_back(json::whole_int(entry).value_or(-1));
                }
            }
            map.nodes.push_back(std::move(node));
        }
    }
    return map;
}

}  // namespace quennor
