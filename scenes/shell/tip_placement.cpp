/*
 * Finds a place for a note by rectangle arithmetic. beside tries the four sides of the subject,
 * while docked_at and docked use a row at a fixed top; all of them rely on slide to step past
 * avoided rectangles. An empty rectangle means no place was found, so test has_area before using a
 * result; docked falls back to the centre instead. leader needs the note's final rectangle, so it
 * comes after placing.
 */
#include "scenes/shell/tip_placement.h"

#include <algorithm>
#include <cmath>

namespace quennor {

using engine::Rect2;
using engine::Vec2;

namespace {

// Absorbs float rounding, so that a box pushed exactly against a limit is not refused.
constexpr float TOLERANCE = 0.01f;

bool overlaps_avoided(const Rect2& rect, const std::vector<Rect2>& avoid) {
    return std::any_of(avoid.begin(), avoid.end(), [&](const Rect2& r) { return TipPlacement::overlaps(rect, r); });
}

// start kept within low and high_end less length; low when the span is shorter than the length.
float limited(float start, float low, float high_end, float length) {
    float high = high_end - length;
    // std::clamp needs low not above high. For low 10, high_end 100 and length 120, high is -20
    // and the answer is 10; the box then sticks out at the far end, which beside refuses.
    if (high < low) return low;
    return std::clamp(start, low, high);
}

}  // namespace

bool TipPlacement::overlaps(const Rect2& a, const Rect2& b) {
    return a.position.x < b.end().x && b.position.x < a.end().x && a.position.y < b.end().y &&
           b.position.y < a.end().y;
}

bool TipPlacement::lies_inside(const Rect2& inner, const Rect2& outer) {
    return inner.position.x >= outer.position.x && inner.position.y >= outer.position.y &&
           inner.end().x <= outer.end().x && inner.end().y <= outer.end().y;
}

// A rect that is already clear comes back unchanged, without a check against lowest and highest.
// Otherwise the places tried are just right and just left of each avoided rectangle. A rect at
// 100, 50 wide, with 120 to 160 avoided and gap 10, can go to 170 or 60; 60 is nearer and wins if
// lowest allows it.
Rect2 TipPlacement::slide(const Rect2& rect, const std::vector<Rect2>& avoid, float lowest, float highest,
                          float gap) {
    if (!overlaps_avoided(rect, avoid)) return rect;
    bool found = false;
    float best = 0.0f;
    for (const Rect2& r : avoid) {
        for (float left : {r.end().x + gap, r.position.x - gap - rect.size.x}) {
            if (left < lowest - TOLERANCE || left > highest + TOLERANCE) continue;
            Rect2 moved{Vec2{left, rect.position.y}, rect.size};
            // Stepping past one rectangle can land on another. Such a place is dropped, as the
            // other rectangle's own two sides get their turn in the loop.
            if (overlaps_avoided(moved, avoid)) continue;
            if (!found || std::fabs(left - rect.position.x) < std::fabs(best - rect.position.x)) {
                best = left;
                found = true;
            }
        }
    }
    if (!found) return {};
    return {Vec2{best, rect.position.y}, rect.size};
}

// Example: canvas 800 by 600 at the origin, margin 20, slip 200 by 100, subject from (700, 20) to
// (760, 60). The right place would end at 980, past 780, and is refused. The left one starts at
// (480, -10), is limited to (480, 20) and is returned if nothing avoided is there.
Rect2 TipPlacement::beside(Vec2 slip, const Rect2& subject, const std::vector<Rect2>& avoid, const Rect2& canvas,
                           float margin, float gap) {
    Rect2 inner{canvas.position + Vec2{margin, margin}, canvas.size - Vec2{2 * margin, 2 * margin}};
    float used_gap = gap < 0.0f ? margin : gap;
    Vec2 centre = subject.center();
    const Rect2 candidates[4] = {
        {Vec2{subject.end().x + used_gap, centre.y - slip.y / 2}, slip},
        {Vec2{subject.position.x - used_gap - slip.x, centre.y - slip.y / 2}, slip},
        {Vec2{centre.x - slip.x / 2, subject.position.y - used_gap - slip.y}, slip},
        {Vec2{centre.x - slip.x / 2, subject.end().y + used_gap}, slip},
    };
    Rect2 loose = inner.grown(TOLERANCE);
    for (int i = 0; i < 4; ++i) {
        Rect2 box = candidates[i];
        // Boxes above and below may shift in x, those right and left in y. The other coordinate
        // keeps the gap to the subject and is not limited, so a box without room there is refused
        // below.
        bool across = i >= 2;
        if (across) {
            box.position.x = limited(box.position.x, inner.position.x, inner.end().x, box.size.x);
        } else {
            box.position.y = limited(box.position.y, inner.position.y, inner.end().y, box.size.y);
        }
        if (!lies_inside(box, loose) || overlaps(box, subject)) continue;
        if (across && overlaps_avoided(box, avoid)) {
            // Only boxes above or below are slid; one at the right or left that meets an avoided
            // rectangle gives way to the next side.
            box = slide(box, avoid, inner.position.x, inner.end().x - box.size.x, margin);
            if (!box.has_area() || overlaps(box, subject)) continue;
        }
        if (!overlaps_avoided(box, avoid)) return box;
    }
    return {};
}

Rect2 TipPlacement::docked_at(Vec2 slip, float top, const Rect2& canvas, const std::vector<Rect2>& avoid,
                              float inset) {
    Rect2 box{Vec2{canvas.center().x - slip.x / 2, top}, slip};
    // inset serves twice, as the distance from the canvas edges and as the gap to the rectangle
    // stepped past.
    return slide(box, avoid, canvas.position.x + inset, canvas.end().x - inset - slip.x, inset);
}

Rect2 TipPlacement::docked(Vec2 slip, const Rect2& canvas, float margin, const std::vector<Rect2>& avoid,
                           float inset) {
    float top = canvas.position.y + margin;
    Rect2 box = docked_at(slip, top, canvas, avoid, inset);
    if (box.has_area()) return box;
    return {Vec2{canvas.center().x - slip.x / 2, top}, slip};
}

// A note clear of the subject in x gets a line between facing vertical edges, even when it also
// lies higher or lower. An empty answer makes TipLeader::set_points hide the line.
std::vector<Vec2> TipPlacement::leader(const Rect2& note, const Rect2& subject) {
    if (overlaps(note, subject)) return {};
    Vec2 centre = subject.center();
    bool on_right = note.position.x >= subject.end().x;
    bool on_left = note.end().x <= subject.position.x;
    if (on_right || on_left) {
        float y = std::clamp(centre.y, note.position.y, std::max(note.position.y, note.end().y));
        // Each end stays on its own edge, so the line may slant: a note from y 100 to 200 and a
        // subject from 20 to 60 give 100 and 60.
        float subject_y = std::clamp(y, subject.position.y, std::max(subject.position.y, subject.end().y));
        Vec2 from{on_right ? note.position.x : note.end().x, y};
        Vec2 to{on_right ? subject.end().x : subject.position.x, subject_y};
        return {from, to};
    }
    float x = std::clamp(centre.x, note.position.x, std::max(note.position.x, note.end().x));
    float subject_x = std::clamp(x, subject.position.x, std::max(subject.position.x, subject.end().x));
    if (note.position.y >= subject.end().y) return {Vec2{x, note.position.y}, Vec2{subject_x, subject.end().y}};
    return {Vec2{x, note.end().y}, Vec2{subject_x, subject.position.y}};
}

}  // namespace quennor
