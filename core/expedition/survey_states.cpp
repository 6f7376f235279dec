/*
 * Sorts stations and routes into drawing states by comparing them with the walked path and the
 * current choices. The first matching test wins, and route falls back on station for what it
 * cannot settle from the path.
 */
#include "core/expedition/survey_states.h"

#include <algorithm>

#include "core/expedition/expedition_state.h"

namespace quennor {
namespace {

bool contains_value(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

SurveyStates::Station SurveyStates::station(const ExpeditionState& state, int index) {
    if (index == state.at) {
        return Station::CURRENT;
    }
    if (contains_value(state.visited, index)) {
        return Station::VISITED;
    }
    if (contains_value(state.choices(), index)) {
        return Station::REACHABLE;
    }
    const ExpeditionNode* current = state.current();
    const ExpeditionNode* node = state.map.node_at(index);
    // A station in the current row counts as passed too, since routes lead only to the next row.
    if (current && node && node->row <= current->row) {
        return Station::PASSED;
    }
    return Station::AHEAD;
}

SurveyStates::Route SurveyStates::route(const ExpeditionState& state, int from, int to) {
    // Only consecutive visits make a walked route: after 0, 3, 7 the route 3 -> 7 is walked, 0 ->
    // 7 is not.
    for (std::size_t i = 0; i + 1 < state.visited.size(); ++i) {
        if (state.visited[i] == from && state.visited[i + 1] == to) {
            return Route::WALKED;
        }
    }
    if (from == state.at && contains_value(state.choices(), to)) {
        return Route::NEXT;
    }
    const Station from_station = station(state, from);
    if (from_station == Station::PASSED || from_station == Station::VISITED || from_station == Station::CURRENT ||
        station(state, to) == Station::PASSED) {
        return Route::DEAD;
    }
    return Route::AHEAD;
}

}  // namespace quennor
