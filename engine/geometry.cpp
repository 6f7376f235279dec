/*
 * Computes areas, containment, overlap, offsets and clipped segments for shapes given as float
 * points. The functions keep no state, so calls need no order. They lean on each other in places:
 * offset_polygon takes the winding from signed_area, and the containment test finds points on the
 * outline through closest_point_on_segment. EPSILON is an absolute tolerance, so shapes should be
 * large compared with it.
 */
#include "engine/geometry.h"

#include <algorithm>
#include <cmath>

namespace quennor::engine::geometry {

namespace {

// The quad's edge normals as axes: the insides overlap unless one axis separates the two shapes.
bool separated_on_some_axis(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b) {
    // Tries the edges of a alone, which is why convex_quads_overlap calls this twice with the
    // shapes swapped.
    for (std::size_t i = 0; i < a.size(); ++i) {
        Vec2 edge = a[(i + 1) % a.size()] - a[i];
        if (edge.length() <= EPSILON) {
            continue;
        }
        Vec2 axis = edge.orthogonal();
        float a_lo = axis.dot(a[0]);
        float a_hi = a_lo;
        float b_lo = axis.dot(b[0]);
        float b_hi = b_lo;
        for (std::size_t k = 1; k < 4; ++k) {
            a_lo = std::min(a_lo, axis.dot(a[k]));
            a_hi = std::max(a_hi, axis.dot(a[k]));
            b_lo = std::min(b_lo, axis.dot(b[k]));
            b_hi = std::max(b_hi, axis.dot(b[k]));
        }
        // Touching spans (within the tolerance, scaled by the axis's length) do not overlap.
        float slack = EPSILON * axis.length();
        // The axis is not normalised, so projections grow with the edge: an edge of length 10
        // gives a slack of 1e-4, still 1e-5 in real distance.
        if (a_hi <= b_lo + slack || b_hi <= a_lo + slack) {
            return true;
        }
    }
    return false;
}

Vec2 rotated(Vec2 v, float radians) {
    float c = std::cos(radians);
    float s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The polygon without repeated neighbours (the closing point included).
std::vector<Vec2> without_repeats(const std::vector<Vec2>& polygon) {
    std::vector<Vec2> out;
    out.reserve(polygon.size());
    for (const Vec2& p : polygon) {
        if (out.empty() || (p - out.back()).length() > EPSILON) {
            out.push_back(p);
        }
    }
    while (out.size() > 1 && (out.front() - out.back()).length() <= EPSILON) {
        out.pop_back();
    }
    return out;
}

}  // namespace

float signed_area(const std::vector<Vec2>& polygon) {
    double area = 0.0;
    for (std::size_t i = 0, n = polygon.size(); i < n; ++i) {
        const Vec2& a = polygon[i];
        const Vec2& b = polygon[(i + 1) % n];
        // Doubles limit the rounding when large products nearly cancel. The corners (0,0), (2,0),
        // (2,1), (0,1) sum to 4, an area of 2.
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return static_cast<float>(area * 0.5);
}

bool is_point_in_polygon(Vec2 point, const std::vector<Vec2>& polygon) {
    if (polygon.size() < 3) {
        return false;
    }
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Vec2& a = polygon[j];
        const Vec2& b = polygon[i];
        if ((closest_point_on_segment(point, a, b) - point).length() <= EPSILON) {
            return true;
        }
        // The strict comparison on both ends counts a corner at the ray's height once, not twice.
        // It also skips horizontal edges, so the division below never has a zero divisor.
        if ((b.y > point.y) != (a.y > point.y)) {
            float x = a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (point.x < x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

Vec2 closest_point_on_segment(Vec2 point, Vec2 a, Vec2 b) {
    Vec2 d = b - a;
    float length_squared = d.dot(d);
    // Compares squares, hence the squared tolerance; it also guards the division by
    // length_squared.
    if (length_squared <= EPSILON * EPSILON) {
        return a;
    }
    float t = std::clamp((point - a).dot(d) / length_squared, 0.0f, 1.0f);
    return a + d * t;
}

bool convex_quads_overlap(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b) {
    return !separated_on_some_axis(a, b) && !separated_on_some_axis(b, a);
}

std::vector<Vec2> offset_polygon(const std::vector<Vec2>& polygon, float delta, JoinStyle join, float miter_limit,
                                 float arc_step_radians) {
    std::vector<Vec2> points = without_repeats(polygon);
    std::size_t n = points.size();
    // Measured after the repeats are gone; its sign gives the winding that the normals and the
    // corner test depend on.
    float area = signed_area(points);
    if (n < 3 || std::fabs(area) <= EPSILON) {
        return {};
    }
    if (std::fabs(delta) <= EPSILON) {
        return points;
    }
    // Outward unit normals of the edges leaving each point.
    float outward = area > 0.0f ? -1.0f : 1.0f;
    std::vector<Vec2> normals(n);
    for (std::size_t i = 0; i < n; ++i) {
        normals[i] = (points[(i + 1) % n] - points[i]).orthogonal().normalized() * outward;
    }
    // Where the two moved sides of each corner cross.
    std::vector<Vec2> crossings(n);
    std::vector<bool> degenerate(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 n0 = normals[(i + n - 1) % n];
        Vec2 n1 = normals[i];
        // Close to zero when the outline doubles back on itself: the normals are opposite and the
        // moved sides have no crossing, so a point moved along one normal stands in.
        float denominator = 1.0f + n0.dot(n1);
        degenerate[i] = denominator <= EPSILON;
        // At a right angle with normals (0,-1) and (1,0) and a delta of 2, the denominator is 1
        // and the corner moves by (2,-2).
        crossings[i] = degenerate[i] ? points[i] + n1 * delta : points[i] + (n0 + n1) * (delta / denominator);
    }
    // A side that shrinking turned round (or made vanish) means the shape is gone.
    if (delta < 0.0f) {
        for (std::size_t i = 0; i < n; ++i) {
            Vec2 before = points[(i + 1) % n] - points[i];
            Vec2 after = crossings[(i + 1) % n] - crossings[i];
            // A square of side 10 shrunk by 6 would get sides of 10 - 12 = -2, pointing backwards,
            // so nothing is left.
            if (after.dot(before) <= EPSILON) {
                return {};
            }
        }
    }
    float limit = miter_limit * std::fabs(delta);
    std::vector<Vec2> out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 n0 = normals[(i + n - 1) % n];
        Vec2 n1 = normals[i];
        Vec2 e0 = points[i] - points[(i + n - 1) % n];
        Vec2 e1 = points[(i + 1) % n] - points[i];
        bool convex = e0.cross(e1) * (area > 0.0f ? 1.0f : -1.0f) > 0.0f;
        // Growing opens a gap at convex corners, shrinking at reflex ones; the others use the
        // crossing. Nearly straight corners do too, since they need no join.
        bool sticks_out = convex == (delta > 0.0f) && !(std::fabs(e0.cross(e1)) <= EPSILON && e0.dot(e1) > 0.0f);
        if (!sticks_out) {
            out.push_back(crossings[i]);
            continue;
        }
        Vec2 start = n0 * delta;
        Vec2 end = n1 * delta;
        if (join == JoinStyle::ROUND) {
            float angle = std::atan2(start.cross(end), start.dot(end));
            // A quarter turn at 0.2 radians gives ceil(7.85) = 8 steps and 9 points, both ends
            // included. The floor of 0.01 keeps a zero step from dividing by zero.
            int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(angle) / std::max(arc_step_radians, 0.01f))));
            for (int k = 0; k <= steps; ++k) {
                out.push_back(points[i] + rotated(start, angle * static_cast<float>(k) / static_cast<float>(steps)));
            }
        } else if (degenerate[i] || (crossings[i] - points[i]).length() > limit) {
            // The bevel: the ends of the two moved sides, joined by a straight cut.
            out.push_back(points[i] + start);
            out.push_back(points[i] + end);
        } else {
            out.push_back(crossings[i]);
        }
    }
    return out;
}

std::optional<std::pair<Vec2, Vec2>> clip_segment_to_convex(Vec2 from, Vec2 to, const std::vector<Vec2>& polygon) {
    if (polygon.size() < 3) {
        return std::nullopt;
    }
    Vec2 d = to - from;
    float enter = 0.0f;
    float leave = 1.0f;
    Vec2 centre;
    for (const Vec2& p : polygon) {
        centre += p;
    }
    // The average of the corners lies inside a convex polygon, so it shows which way is inward for
    // either winding.
    centre = centre / static_cast<float>(polygon.size());
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        Vec2 a = polygon[i];
        Vec2 edge = polygon[(i + 1) % polygon.size()] - a;
        if (edge.length() <= EPSILON) {
            continue;
        }
        // The edge's normal, turned to point inward.
        Vec2 normal{edge.y, -edge.x};
        if (normal.dot(centre - a) < 0.0f) {
            normal = -normal;
        }
        float den = normal.dot(d);
        float num = normal.dot(from - a);
        // The segment runs parallel to this edge: it is either wholly outside, or this edge sets
        // no limit.
        if (std::fabs(den) <= EPSILON) {
            if (num < 0.0f) {
                return std::nullopt;
            }
            continue;
        }
        float t = -num / den;
        // Moving inward across an edge raises the start, moving outward lowers the end. From
        // (-5,5) to (15,5) across a square from 0 to 10, enter is 0.25 and leave 0.75, giving
        // (0,5) to (10,5).
        if (den > 0.0f) {
            enter = std::max(enter, t);
        } else {
            leave = std::min(leave, t);
        }
        if (enter > leave) {
            return std::nullopt;
        }
    }
    return std::pair{from + d * enter, from + d * leave};
}

}  // namespace quennor::engine::geometry
