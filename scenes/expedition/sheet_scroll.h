#pragma once
// The sideways scroll of the survey sheet: a drawing `content_width` wide seen through a frame
// `frame_width` wide, moved left by `offset`, which always stays within 0 … max_offset().

#include <algorithm>
#include <string_view>

namespace quennor {

class SheetScroll {
public:
    static constexpr std::string_view BACK_NAME = "ScrollBack";
    static constexpr std::string_view AHEAD_NAME = "ScrollAhead";
    static constexpr std::string_view BACK_TEXT = "Scroll back to the stations walked";
    static constexpr std::string_view AHEAD_TEXT = "Scroll ahead to the stations to come";

    explicit SheetScroll(double frame = 0.0, double content = 0.0) { resize(frame, content); }

    void resize(double frame, double content) {
        frame_width = std::max(frame, 0.0);
        content_width = std::max(content, 0.0);
        scroll_to(offset);
    }
    [[nodiscard]] double max_offset() const { return std::max(content_width - frame_width, 0.0); }
    void scroll_to(double x) { offset = std::clamp(x, 0.0, max_offset()); }
    void scroll_by(double dx) { scroll_to(offset + dx); }
    // The offset that puts x at `open_at` of the frame, clamped at both ends.
    [[nodiscard]] double opening_offset(double current_x, double open_at) const {
        return std::clamp(current_x - open_at * frame_width, 0.0, max_offset());
    }
    [[nodiscard]] bool at_start() const { return offset <= 0.5; }
    [[nodiscard]] bool at_end() const { return offset >= max_offset() - 0.5; }

    double frame_width = 0.0;
    double content_width = 0.0;
    double offset = 0.0;
};

}  // namespace quennor
