#include "scenes/expedition/survey_sketch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quennor {

namespace {

// To the nearest tenth, halves upward.
float tenth(double value) { return static_cast<float>(std::floor(value * 10.0 + 0.5) / 10.0); }

}  // namespace

SurveySketch::SurveySketch(std::int64_t seed) {
    // The remainder by one less than the modulus, so the state is never 0 nor the modulus itself.
    std::int64_t rest = seed % (MODULUS - 1);
    _state = std::max<std::int64_t>(1, rest < 0 ? -rest : rest);
}

double SurveySketch::next() {
    _state = (_state * MULTIPLIER) % MODULUS;
    return static_cast<double>(_state) / static_cast<double>(MODULUS);
}

double SurveySketch::jitter(double amount) { return (next() - 0.5) * 2.0 * amount; }

std::vector<engine::Vec2> SurveySketch::blob(engine::Vec2 centre, engine::Vec2 radii, double wobble, int points) {
    std::vector<engine::Vec2> result;
    if (points < 1) {
        return result;
    }
    double phase = next() * 6.0;
    result.reserve(static_cast<std::size_t>(points) + 1);
    for (int i = 0; i <= points; ++i) {
        double a = 2.0 * std::numbers::pi * i / points;
        double k = 1.0 + wobble * std::sin(3.0 * a + phase) + 0.6 * wobble * std::sin(5.0 * a + 2.0 * phase) +
                   jitter(0.015);
        result.push_back({tenth(centre.x + radii.x * k * std::cos(a)), tenth(centre.y + radii.y * k * std::sin(a))});
    }
    return result;
}

}  // namespace quennor
