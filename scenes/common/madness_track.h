#pragma once
// The thin bar under or beside a plaque's figures: its filled part (the value's share of the maximum) in the
// accent, notches at the Madness thresholds and a row of small diamonds counting the Madness cards.

#include <vector>

#include "engine/control.h"

namespace quennor {

class DrawnControl;

class MadnessTrack : public engine::Control {
public:
    MadnessTrack();

    [[nodiscard]] float fraction() const { return _fraction; }
    // Kept within 0 to 1.
    void set_fraction(float fraction);
    [[nodiscard]] const std::vector<float>& notches() const { return _notches; }
    void set_notches(std::vector<float> notches);
    [[nodiscard]] int marks() const { return _marks; }
    // A negative count is stored as 0.
    void set_marks(int marks);
    [[nodiscard]] float bar() const { return _bar; }
    // The bar's thickness; the track is three bars tall.
    void set_bar(float px);

    // Geometry at a width.
    [[nodiscard]] float filled_width(float width) const { return width * _fraction; }
    [[nodiscard]] std::vector<engine::Vec2> diamond_centres() const;

private:
    void redraw_layers();

    float _fraction = 1.0f;
    std::vector<float> _notches;
    int _marks = 0;
    float _bar = 0.0f;
    DrawnControl* _fill = nullptr;
    DrawnControl* _marks_layer = nullptr;
};

// The slow pulse of a low plaque's wash and edge; held still at a fixed point while motion is reduced.
class LowPulse {
public:
    [[nodiscard]] static double phase(double seconds);
    [[nodiscard]] static double wash_alpha(double seconds, bool reduced);
    [[nodiscard]] static double edge_alpha(double seconds, bool reduced);
};

}  // namespace quennor
