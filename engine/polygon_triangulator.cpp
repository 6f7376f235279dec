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
