#pragma once
// The seeded random source and hand-drawing geometry of the survey drawings: a Park–Miller generator and
// the wobbly shapes drawn from it. A drawing pass makes a fresh generator from a fixed seed and draws in a
// fixed order, so the same seed always gives the same lines.

#include <cstdint>
#include <vector>

#include "engine/vec2.h"

namespace quennor {

class SurveySketch {
public:
    static constexpr std::int64_t MODULUS = 2147483647;
    static constexpr std::int64_t MULTIPLIER = 16807;

    explicit SurveySketch(std::int64_t seed = 7);

    // Strictly between 0 and 1.
    double next();
    // Strictly between -amount and +amount.
    double jitter(double amount);
    // A closed wobbly ellipse of points + 1 vertices (the last one back at the start angle with its own
    // jitter); takes points + 2 draws.
    std::vector<engine::Vec2> blob(engine::Vec2 centre, engine::Vec2 radii, double wobble, int points);

    [[nodiscard]] std::int64_t state() const { return _state; }

private:
    std::int64_t _state = 1;
};

}  // namespace quennor
