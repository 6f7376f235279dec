#pragma once
// The seeded random source and hand-drawing geometry of the survey drawings: a Park–Miller generator and
// the wobbly shapes drawn from it. A drawing pass makes a fresh generator from a fixed seed and draws in a
// fixed order, so the same seed always gives the same lines.

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/vec2.h"

namespace quennor {

class SurveySketch {
public:
    static constexpr std::int64_t MODULUS = 2147483647;
    static constexpr std::int64_t MULTIPLIER = 16807;
    static constexpr int RING_STEPS = 30;
    static constexpr int CURVE_STEPS = 14;

    using Points = std::vector<engine::Vec2>;

    explicit SurveySketch(std::int64_t seed = 7);

    // Strictly between 0 and 1.
    double next();
    // Strictly between -amount and +amount.
    double jitter(double amount);
    // A closed wobbly ellipse of points + 1 vertices (the last one back at the start angle with its own
    // jitter); takes points + 2 draws.
    Points blob(engine::Vec2 centre, engine::Vec2 radii, double wobble, int points);
    // A pen circle of RING_STEPS + 1 points that runs `overshoot` radians past its start and ends 2.5
    // outside the line; two draws, then one per point.
    Points ring(engine::Vec2 centre, double radius, double overshoot, double wobble);
    // A quadratic curve of CURVE_STEPS + 1 points bowed `bend` to the left of the way from `from` to `to`,
    // every point trembling; two draws per point.
    Points curve(engine::Vec2 from, engine::Vec2 to, double bend);
    // Up to `count` dots spread evenly over a disc, dropping those beyond the bounds or within `clear` of an
    // avoided point; two draws per attempt and one more per kept dot, whose radius joins stipple_radii.
    Points stipple(engine::Vec2 centre, double radius, int count, const Points& avoid, double clear,
                   double max_x = std::numeric_limits<double>::infinity(),
                   double min_y = -std::numeric_limits<double>::infinity(),
                   double max_y = std::numeric_limits<double>::infinity());
    // The dot radii of the latest stipple, index for index with its dots.
    std::vector<float> stipple_radii;

    // A stroke `half` long each side across the line at every second point from the second, never the last.
    [[nodiscard]] static std::vector<Points> ticks(const Points& points, double half);
    // Dashes `on` long with gaps `off` along the line, running on across its corners.
    [[nodiscard]] static std::vector<Points> dashes(const Points& points, double on, double off);

    [[nodiscard]] std::int64_t state() const { return _state; }

private:
    std::int64_t _state = 1;
};

}  // namespace quennor
