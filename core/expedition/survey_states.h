#pragma once
// How each station and route of the map stands for the survey-sheet drawing of the map screen.

namespace quennor {

class ExpeditionState;

class SurveyStates {
public:
    enum class Station { VISITED, CURRENT, REACHABLE, PASSED, AHEAD };
    enum class Route { WALKED, NEXT, AHEAD, DEAD };

    [[nodiscard]] static Station station(const ExpeditionState& state, int index);
    [[nodiscard]] static Route route(const ExpeditionState& state, int from, int to);
};

}  // namespace quennor
