/*
 * Turns a seeded number sequence into point lists for hand-drawn shapes. The shape methods that
 * need chance advance the shared _state, so the order and number of calls decide what each later
 * shape looks like; ticks and dashes are static and work from given points alone. Points are
 * rounded to tenths except in curve and dashes, which keep full float precision.
 */
#include "scenes/expedition/survey_sketch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quennor {

namespace {

// To the nearest tenth, halves upward.
float tenth(double value) { return static_cast<float>(std::floor(value * 10.0 + 0.5) / 10.0); }

constexpr double SKETCH_TAU = 2.0 * std::numbers::pi;

engine::Vec2 point(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

}  // namespace

SurveySketch::SurveySketch(std::int64_t seed) {
    // The remainder by one less than the modulus, so the state is never 0 nor the modulus itself.
    std::int64_t rest = seed % (MODULUS - 1);
    // Negating after the remainder cannot overflow. Opposite seeds share a sequence, and a
    // remainder of 0 becomes 1, so seeds 0, 1 and 2147483646 start alike.
    _state = std::max<std::int64_t>(1, rest < 0 ? -rest : rest);
}

double SurveySketch::next() {
    // The state stays below 2^31, so the product fits easily in 64 bits. Seed 7 goes to 117649,
    // which next returns as about 0.0000548.
    _state = (_state * MULTIPLIER) % MODULUS;
    return static_cast<double>(_state) / static_cast<double>(MODULUS);
}

double SurveySketch::jitter(double amount) { return (next() - 0.5) * 2.0 * amount; }

SurveySketch::Points SurveySketch::blob(engine::Vec2 centre, engine::Vec2 radii, double wobble, int points) {
    std::vector<engine::Vec2> result;
    // No draw is taken here, so an empty blob leaves the sequence where it was.
    if (points < 1) {
        return result;
    }
    double phase = next() * 6.0;
    result.reserve(static_cast<std::size_t>(points) + 1);
    for (int i = 0; i <= points; ++i) {
        double a = 2.0 * std::numbers::pi * i / points;
        // Three and five whole waves per turn make the outline meet itself apart from the jitter.
        // The radius factor stays within 1.6 * wobble + 0.015 of 1: for wobble 0.08, between 0.857
        // and 1.143.
        double k = 1.0 + wobble * std::sin(3.0 * a + phase) + 0.6 * wobble * std::sin(5.0 * a + 2.0 * phase) +
                   jitter(0.015);
        result.push_back({tenth(centre.x + radii.x * k * std::cos(a)), tenth(centre.y + radii.y * k * std::sin(a))});
    }
    return result;
}

SurveySketch::Points SurveySketch::ring(engine::Vec2 centre, double radius, double overshoot, double wobble) {
    double start = next() * SKETCH_TAU;
    double phase = next() * 6.0;
    Points result;
    result.reserve(RING_STEPS + 1);
    for (int i = 0; i <= RING_STEPS; ++i) {
        double a = start + (SKETCH_TAU + overshoot) * i / RING_STEPS;
        double lift = i == RING_STEPS ? 2.5 : 0.0;
        double r = radius * (1.0 + wobble * std::sin(3.0 * a + phase)) + lift + jitter(0.5);
        result.push_back({tenth(centre.x + r * std::cos(a)), tenth(centre.y + r * std::sin(a))});
    }
    return result;
}

SurveySketch::Points SurveySketch::curve(engine::Vec2 from, engine::Vec2 to, double bend) {
    double mid_x = (static_cast<double>(from.x) + to.x) / 2.0;
    double mid_y = (static_cast<double>(from.y) + to.y) / 2.0;
    double dx = static_cast<double>(to.x) - from.x;
    double dy = static_cast<double>(to.y) - from.y;
    double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0) {
        length = 1.0;
    }
    // The control point sits bend away from the chord's middle, so the curve itself bows half as
    // far: from (0, 0) to (100, 0) with bend 20, its middle is at (50, 10) before jitter.
    double cx = mid_x - dy / length * bend;
    double cy = mid_y + dx / length * bend;
    Points result;
    result.reserve(CURVE_STEPS + 1);
    for (int i = 0; i <= CURVE_STEPS; ++i) {
        double t = static_cast<double>(i) / CURVE_STEPS;
        double u = 1.0 - t;
        double x = u * u * from.x + 2.0 * u * t * cx + t * t * to.x + jitter(0.9);
        double y = u * u * from.y + 2.0 * u * t * cy + t * t * to.y + jitter(0.9);
        result.push_back(point(x, y));
    }
    return result;
}

SurveySketch::Points SurveySketch::stipple(engine::Vec2 centre, double radius, int count, const Points& avoid,
                                           double clear, double max_x, double min_y, double max_y) {
    stipple_radii.clear();
    Points result;
    for (int attempt = 0; attempt < count; ++attempt) {
        double a = next() * SKETCH_TAU;
        // The square root evens out the density by area; without it the dots would crowd the
        // centre.
        double rr = std::sqrt(next()) * radius;
        double x = centre.x + rr * std::cos(a);
        double y = centre.y + rr * std::sin(a);
        // A dropped attempt has used two draws and a kept one uses three, so a change to the
        // bounds or the avoided points shifts the sequence after it.
        if (x > max_x || y < min_y || y > max_y) {
            continue;
        }
        bool crowded = std::any_of(avoid.begin(), avoid.end(), [&](engine::Vec2 p) {
            double ax = p.x - x;
            double ay = p.y - y;
            return std::sqrt(ax * ax + ay * ay) < clear;
        });
        if (crowded) {
            continue;
        }
        result.push_back({tenth(x), tenth(y)});
        stipple_radii.push_back(tenth(0.7 + next() * 0.9));
    }
    return result;
}

std::vector<SurveySketch::Points> SurveySketch::ticks(const Points& points, double half) {
    std::vector<Points> result;
    // Six points give ticks at indices 1 and 3; the direction comes from the next point, so the
    // last has none.
    for (std::size_t i = 1; i + 1 < points.size(); i += 2) {
        engine::Vec2 p = points[i];
        engine::Vec2 q = points[i + 1];
        double dx = static_cast<double>(q.x) - p.x;
        double dy = static_cast<double>(q.y) - p.y;
        double length = std::sqrt(dx * dx + dy * dy);
        if (length == 0.0) {
            length = 1.0;
        }
        double nx = -dy / length * half;
        double ny = dx / length * half;
        result.push_back({{tenth(p.x - nx), tenth(p.y - ny)}, {tenth(p.x + nx), tenth(p.y + ny)}});
    }
    return result;
}

std::vector<SurveySketch::Points> SurveySketch::dashes(const Points& points, double on, double off) {
    std::vector<Points> result;
    if (points.size() < 2 || !(on > 0.0)) {
        return result;
    }
    double gap = std::max(off, 0.0);
    bool drawing = true;
    double left = on;
    Points dash;
    for (std::size_t s = 0; s + 1 < points.size(); ++s) {
        engine::Vec2 a = points[s];
        engine::Vec2 b = points[s + 1];
        double dx = static_cast<double>(b.x) - a.x;
        double dy = static_cast<double>(b.y) - a.y;
        double length = std::sqrt(dx * dx + dy * dy);
        // The lambda below divides by the length, so repeated points are passed over.
        if (length == 0.0) {
            continue;
        }
        auto at = [&](double t) { return point(a.x + dx * t / length, a.y + dy * t / length); };
        double position = 0.0;
        while (position < length) {
            double step = std::min(left, length - position);
            if (drawing) {
                if (dash.empty()) {
                    dash.push_back(at(position));
                }
                dash.push_back(at(position + step));
            }
            position += step;
            if (step < left) {
                left -= step;
                break;
            }
            if (drawing) {
                result.push_back(std::move(dash));
                dash.clear();
            }
            // With no gap the pen stays down and the dashes join end to end.
            if (gap > 0.0) {
                drawing = !drawing;
            }
            left = drawing ? on : gap;
        }
    }
    if (dash.size() >= 2) {
        result.push_back(std::move(dash));
    }
    return result;
}

}  // namespace quennor
