#pragma once
// The volume slider: a ruled bar with a diamond thumb and tick marks, a share from 0 to 1 kept on the key
// step, so that pointer positions snap as the arrow keys do. It takes focus and stops pointer events.

#include <vector>

#include "engine/range.h"
#include "engine/rect2.h"

namespace quennor {

class SurveySlider : public engine::Range {
public:
    SurveySlider();

    [[nodiscard]] bool on_desk() const { return _on_desk; }
    void set_on_desk(bool on);
    [[nodiscard]] bool is_dragging() const { return _dragging; }

    // Geometry at the current size.
    [[nodiscard]] static float thumb_size();
    [[nodiscard]] engine::Rect2 track_rect() const;
    [[nodiscard]] engine::Rect2 bar_rect() const;
    [[nodiscard]] engine::Vec2 thumb_centre() const;
    [[nodiscard]] double share() const;
    // Shares of the tick marks, 0 to 1.
    [[nodiscard]] static std::vector<double> tick_shares();

protected:
    [[nodiscard]] engine::Vec2 content_minimum_size() const override;
    void gui_input(engine::InputEvent& event) override;
    void draw(engine::Canvas& canvas) override;
    void on_pointer_capture_lost() override { _dragging = false; }

private:
    void set_from_x(float x);

    bool _on_desk = false;
    bool _dragging = false;
};

}  // namespace quennor
