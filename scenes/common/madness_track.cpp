/*
 * Draws a bar on two full-size child layers: the filled part on one, and the empty part, outline,
 * notches and diamonds on the other. The setters store a value and redraw the layers that depend
 * on it, and the layers' callbacks read the stored values at drawing time. LowPulse is separate
 * and stateless, and turns a time in seconds into an opacity.
 */
#include "scenes/common/madness_track.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/canvas.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/drawn_control.h"
#include "scenes/common/kit_tokens.h"

namespace quennor {

using engine::Vec2;

MadnessTrack::MadnessTrack() : engine::Control("MadnessTrack") {
    set_mouse_filter(engine::PointerFilter::IGNORE);
    _fill = make_child<DrawnControl>("Fill", [this](engine::Canvas& canvas, Vec2 size) {
        canvas.draw_rect({0.0f, _bar / 2.0f, filled_width(size.x), _bar}, kit::semantic("surface.card"));
    });
    // Vertically the track is three bars: the bar itself runs from half a bar to one and a half,
    // the notches from 0 to two bars, and the diamonds fill the third.
    _marks_layer = make_child<DrawnControl>("Marks", [this](engine::Canvas& canvas, Vec2 size) {
        float filled = filled_width(size.x);
        engine::Color ink = kit::colour("ink-900");
        canvas.draw_rect({filled, _bar / 2.0f, size.x - filled, _bar}, kit::semantic("surface.pressed"));
        canvas.draw_rect({0.0f, _bar / 2.0f, size.x, _bar}, ink, false, kit::rule("hairline"));
        for (float notch : _notches) {
            float x = size.x * notch;
            canvas.draw_line({x, 0.0f}, {x, 2.0f * _bar}, ink, kit::rule("rule"));
        }
        float half = _bar / 2.0f;
        for (Vec2 c : diamond_centres()) {
            canvas.draw_colored_polygon({c + Vec2{0, -half}, c + Vec2{half, 0}, c + Vec2{0, half}, c + Vec2{-half, 0}},
                                        ink);
        }
    });
    for (DrawnControl* layer : {_fill, _marks_layer}) {
        layer->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    }
    // The accent goes on the fill layer alone, so the empty part, the notches and the diamonds
    // keep the colours they are drawn in.
    AccentMaterial::apply(*_fill);
    // Comes last because set_bar redraws both layers, which must exist by then.
    set_bar(kit::measure("slider/track"));
}

void MadnessTrack::set_fraction(float fraction) {
    _fraction = std::clamp(fraction, 0.0f, 1.0f);
    redraw_layers();
}

void MadnessTrack::set_notches(std::vector<float> notches) {
    _notches = std::move(notches);
    _marks_layer->redraw();
}

void MadnessTrack::set_marks(int marks) {
    _marks = std::max(0, marks);
    _marks_layer->redraw();
}

void MadnessTrack::set_bar(float px) {
    _bar = px;
    // The height follows the drawing's three bars, and the minimum width set by the owner is kept.
    set_custom_minimum_size({custom_minimum_size().x, 3.0f * px});
    redraw_layers();
}

std::vector<Vec2> MadnessTrack::diamond_centres() const {
    std::vector<Vec2> centres;
    for (int i = 0; i < _marks; ++i) {
        // Diamonds are one bar wide with half a bar between them: for a bar of 8 the centres lie
        // at x = 4, 16, 28 and y = 20.
        centres.push_back({_bar / 2.0f + 1.5f * _bar * static_cast<float>(i), 2.5f * _bar});
    }
    return centres;
}

void MadnessTrack::redraw_layers() {
    _fill->redraw();
    _marks_layer->redraw();
}

double LowPulse::phase(double seconds) {
    double period = kit::number("low_pulse/period");
    if (period <= 0.0) {
        return 0.0;
    }
    // A raised cosine: 0 at the start, 1 at half the period and back to 0 at its end. With a
    // period of 2 seconds, 0.5 s gives 0.5 and 1 s gives 1.
    return (1.0 - std::cos(2.0 * std::numbers::pi * seconds / period)) / 2.0;
}

namespace {

double pulse_alpha(std::string_view pair_path, double seconds, bool reduced) {
    Vec2 pair = kit::pair(pair_path);
    // Under reduced motion the time is ignored and the token fixes the point between the two ends.
    // For a pair (0.2, 0.6), a point of 0.5 gives 0.4.
    double p = reduced ? kit::number("low_pulse/reduced_motion") : LowPulse::phase(seconds);
    return pair.x + (pair.y - pair.x) * p;
}

}  // namespace

double LowPulse::wash_alpha(double seconds, bool reduced) {
    return pulse_alpha("low_pulse/wash", seconds, reduced);
}

double LowPulse::edge_alpha(double seconds, bool reduced) {
    return pulse_alpha("low_pulse/edge", seconds, reduced);
}

}  // namespace quennor
