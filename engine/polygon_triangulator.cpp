#include "engine/polygon_triangulator.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry.h"

namespace quennor::engine {

namespace {

// With positive area (counter-clockwise in the y-up sense of the formula) a convex corner has a positive cross.
bool is_convex(Vec2 prev, Vec2 cur, Vec2 next) {
    return (cur - prev).cross(next - cur) > 0.0f;
}

bool inside_triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    float d1 = (b - a).cross(p - a);
    float d2 = (c - b).cross(p - b);
    float d3 = (a - c).cross(p - c);
    return d1 >= 0.0f && d2 >= 0.0f && d3 >= 0.0f;
}

// Whether every corner of the outline turns the same way (straight ones aside) and the outline goes round once.
bool is_convex_outline(const std::vector<Vec2>& points, float area) {
    const std::size_t n = points.size();
    float turned = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 a = points[(i + n - 1) % n];
        Vec2 b = points[i];
        Vec2 c = points[(i + 1) % n];
        float cross = (b - a).cross(c - b);
        if (area > 0.0f ? cross < 0.0f : cross > 0.0f) {
            return false;
        }
        Vec2 in = b - a;
        Vec2 out = c - b;
        turned += std::atan2(in.cross(out), in.dot(out));
    }
    constexpr float TWO_PI = 6.2831853f;
    return std::fabs(std::fabs(turned) - TWO_PI) < 0.01f;
}

// The outline from first to last, closed by the chord between them: the triangle on the chord through the
// corner half-way between, then each side of it alike.
void halve(std::uint32_t first, std::uint32_t last, std::vector<std::uint32_t>& result) {
    if (last - first < 2) {
        return;
    }
    std::uint32_t middle = first + (last - first) / 2;
    result.insert(result.end(), {first, middle, last});
    halve(first, middle, result);
    halve(middle, last, result);
}

}  // namespace

std::vector<std::uint32_t> PolygonTriangulator::triangulate(const std::vector<Vec2>& points) {
    std::vector<std::uint32_t> result;
    if (points.size() < 3) {
        return result;
    }
    float area = geometry::signed_area(points);
    if (std::fabs(area) < 1e-9f) {
        return result;
    }
    // A convex outline is cut in halves and halves again, so that each triangle lies near the stretch of the
    // outline it closes: a box of the picture drawn again meets few of them (an ear clipped from a convex
    // outline makes a fan of slivers across it from one corner).
    if (is_convex_outline(points, area)) {
        result.reserve((points.size() - 2) * 3);
        halve(0, static_cast<std::uint32_t>(points.size() - 1), result);
        return result;
    }
    std::vector<std::uint32_t> remaining;
    remaining.reserve(points.size());
    for (std::uint32_t i = 0; i < points.size(); ++i) {
        remaining.push_back(i);
    }
    if (area < 0.0f) {
        std::reverse(remaining.begin(), remaining.end());
    }
    result.reserve((points.size() - 2) * 3);
    std::size_t guard = 0;
    std::size_t i = 0;
    while (remaining.size() > 3) {
        std::size_t n = remaining.size();
        std::uint32_t ip = remaining[(i + n - 1) % n];
        std::uint32_t ic = remaining[i % n];
        std::uint32_t in = remaining[(i + 1) % n];
        const Vec2 &a = points[ip], &b = points[ic], &c = points[in];
        bool ear = is_convex(a, b, c);
        if (ear) {
            for (std::size_t k = 0; k < n; ++k) {
                std::uint32_t j = remaining[k];
                if (j == ip || j == ic || j == in) {
                    continue;
                }
                const Vec2& p = points[j];
                if (p == a || p == b || p == c) {
                    continue;
                }
                if (inside_triangle(p, a, b, c)) {
                    ear = false;
                    break;
                }
            }
        }
        if (ear) {
            result.insert(result.end(), {ip, ic, in});
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i % n));
            guard = 0;
            i = i % remaining.size();
            continue;
        }
        ++i;
        if (++guard > n) {
            // No ear left (a self-crossing outline or collinear rest): cut the rest as a fan so that the
            // loop ends and the shape still shows.
            for (std::size_t k = 1; k + 1 < remaining.size(); ++k) {
                result.insert(result.end(), {remaining[0], remaining[k], remaining[k + 1]});
            }
            return result;
        }
    }
    result.insert(result.end(), {remaining[0], remaining[1], remaining[2]});
    return result;
}

}  // namespace quennor::engine
