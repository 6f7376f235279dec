#pragma once
// Where a first-time note goes: beside the thing it explains, or docked in a row at an edge of the window,
// never over a rectangle it must keep clear of; and the two ends of the line from the note to its subject.
// All rectangles are canvas rectangles. No state: static operations only.

#include <vector>

#include "engine/rect2.h"
#include "engine/vec2.h"

namespace quennor {

class TipPlacement {
public:
    TipPlacement() = delete;

    // Whether the insides of a and b overlap; rectangles that only touch along an edge do not.
    [[nodiscard]] static bool overlaps(const engine::Rect2& a, const engine::Rect2& b);
    // Whether no edge of inner passes beyond outer (touching counts as inside).
    [[nodiscard]] static bool lies_inside(const engine::Rect2& inner, const engine::Rect2& outer);

    // A box of size slip beside subject (right, left, above, below, in that order) inside the canvas less
    // margin, clear of every avoided rectangle; empty when there is no such place. A negative gap means
    // margin.
    [[nodiscard]] static engine::Rect2 beside(engine::Vec2 slip, const engine::Rect2& subject,
                                              const std::vector<engine::Rect2>& avoid,
                                              const engine::Rect2& canvas, float margin, float gap = -1.0f);
    // The box centred in the canvas at that top, slid along its row to the nearest clear place between
    // the canvas edges less inset; empty when the row has none.
    [[nodiscard]] static engine::Rect2 docked_at(engine::Vec2 slip, float top, const engine::Rect2& canvas,
                                                 const std::vector<engine::Rect2>& avoid = {},
                                                 float inset = 0.0f);
    // Docked at the canvas top plus margin; centred there, whatever it covers, when the row is full.
    [[nodiscard]] static engine::Rect2 docked(engine::Vec2 slip, const engine::Rect2& canvas, float margin,
                                              const std::vector<engine::Rect2>& avoid = {},
                                              float inset = 0.0f);
    // The note end then the subject end of the line; no points when note and subject overlap.
    [[nodiscard]] static std::vector<engine::Vec2> leader(const engine::Rect2& note, const engine::Rect2& subject);

    // rect moved along its row to the clear place whose left edge lies nearest its own, between lowest
    // and highest left edges, keeping gap from the rectangle it steps beside; empty when there is none.
    [[nodiscard]] static engine::Rect2 slide(const engine::Rect2& rect, const std::vector<engine::Rect2>& avoid,
                                             float lowest, float highest, float gap);
};

}  // namespace quennor
