#pragma once
// Where an unlock notice may show: nowhere for now (hold), in a rectangle (a band, or a line of no height
// the slip hangs from), or in a rectangle once the notices have waited their hold time.

#include "engine/rect2.h"

namespace quennor {

struct NoticeSpot {
    enum class Kind { NONE, RECT, AFTER_HOLD };

    Kind kind = Kind::NONE;
    engine::Rect2 rect;

    [[nodiscard]] static NoticeSpot none() { return {}; }
    [[nodiscard]] static NoticeSpot at(const engine::Rect2& rect) { return {Kind::RECT, rect}; }
    [[nodiscard]] static NoticeSpot after(const engine::Rect2& rect) { return {Kind::AFTER_HOLD, rect}; }

    [[nodiscard]] bool is_none() const { return kind == Kind::NONE; }
    bool operator==(const NoticeSpot& other) const {
        return kind == other.kind && (kind == Kind::NONE || rect == other.rect);
    }
};

}  // namespace quennor
