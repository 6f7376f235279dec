#pragma once
// A scroll bar over a Range whose page is the part shown: the "scroll" track and a grabber as long as the
// page's share of the track (at least the "grabber" box's minimum length), "grabber_highlight" under the
// pointer and "grabber_pressed" while dragged. Dragging the grabber scrolls; a press on the track pages
// towards it; the wheel moves by the scroll step.

#include "engine/range.h"

namespace quennor::engine {

class ScrollBar final : public Range {
public:
    static constexpr std::string_view VTYPE = "VScrollBar";
    static constexpr std::string_view HTYPE = "HScrollBar";

    explicit ScrollBar(bool vertical = true, std::string name = "ScrollBar");

    [[nodiscard]] bool is_vertical() const { return _vertical; }
    // What one wheel notch moves (0: a tenth of the page).
    [[nodiscard]] double scroll_step() const { return _scroll_step; }
    void set_scroll_step(double step) { _scroll_step = step; }
    // The grabber's rectangle in the bar's space.
    [[nodiscard]] Rect2 grabber_rect() const;

    [[nodiscard]] std::string_view theme_class() const override { return _vertical ? VTYPE : HTYPE; }

    // A wheel notch over the bar: the amount it scrolls (the owner may move its own view).
    void wheel(int notches, float factor = 1.0f);

protected:
    [[nodiscard]] Vec2 content_minimum_size() const override;
    void gui_input(InputEvent& event) override;
    void draw(Canvas& canvas) override;
    void on_pointer_capture_lost() override;

private:
    [[nodiscard]] Rect2 track_rect() const;
    [[nodiscard]] float along(Vec2 p) const { return _vertical ? p.y : p.x; }

    bool _vertical;
    double _scroll_step = 0.0;
    bool _dragging = false;
    float _grab_offset = 0.0f;
    bool _over_grabber = false;
};

}  // namespace quennor::engine
