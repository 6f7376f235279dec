/*
 * Turns pointer positions and the left and right actions into a value from 0 to 1, and draws the
 * bar, ticks and thumb from one shared geometry. Pointer input goes through set_from_x, which
 * inverts the mapping of thumb_centre, so the thumb stays under the pointer up to the snapping.
 * The dragging flag ties a left press to the motion after it, and the release or a lost pointer
 * capture clears it.
 */
#include "scenes/common/survey_slider.h"

#include <algorithm>
#include <sstream>

#include "engine/canvas.h"
#include "engine/input_event.h"
#include "engine/input_map.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/theme_tokens.h"

namespace quennor {

using engine::Color;
using engine::InputEvent;
using engine::Rect2;
using engine::Vec2;

namespace {

double key_step() {
    return kit::number("slider/key_step_percent") / 100.0;
}

Color ink(bool on_desk) {
    return kit::colour(on_desk ? "paper-100" : "ink-900");
}

}  // namespace

SurveySlider::SurveySlider() : engine::Range("SurveySlider") {
    set_min(0.0);
    set_max(1.0);
    set_step(key_step());
    set_focus_mode(engine::FocusMode::ALL);
    set_mouse_filter(engine::PointerFilter::STOP);
}

void SurveySlider::set_on_desk(bool on) {
    _on_desk = on;
    redraw();
}

// Takes the leading whole number of the token's text, so "18 px" would give 18. Missing tokens, a
// text without a leading number and a negative size are reported and give 0.
float SurveySlider::thumb_size() {
    ThemeTokens* tokens = ThemeTokens::shared();
    std::string text = tokens ? tokens->text_at("slider/thumb") : std::string();
    std::istringstream words(text);
    int size = 0;
    if (!(words >> size) || size < 0) {
        ThemeTokens::report_malformed("components/slider/thumb");
        return 0.0f;
    }
    return static_cast<float>(size);
}

Rect2 SurveySlider::track_rect() const {
    float thumb = thumb_size();
    float track = kit::measure("slider/track");
    // The inset of half a thumb at both ends keeps the thumb inside the control at shares 0 and 1.
    // The lower edge lies on the vertical middle: height 40 and track 8 give y = 16 - 4 = 12 and
    // an end at 20, which leaves the lower half for the ticks. The minimum width of 1 keeps the
    // division in set_from_x defined.
    return {thumb / 2.0f, (size().y - track) / 2.0f - track / 2.0f, std::max(size().x - thumb, 1.0f), track};
}

Rect2 SurveySlider::bar_rect() const {
    Rect2 track = track_rect();
    float half = thumb_size() / 2.0f;
    return {track.position.x - half, track.position.y, track.size.x + 2.0f * half, track.size.y};
}

double SurveySlider::share() const {
    double span = max_value() - min_value();
    // An empty range counts as share 0 instead of dividing by zero.
    return span > 0.0 ? (value() - min_value()) / span : 0.0;
}

Vec2 SurveySlider::thumb_centre() const {
    Rect2 track = track_rect();
    return {track.position.x + static_cast<float>(share()) * track.size.x, track.position.y + track.size.y / 2.0f};
}

std::vector<double> SurveySlider::tick_shares() {
    std::vector<double> shares;
    int step = static_cast<int>(kit::number("slider/ticks_percent"));
    // A step of 0 or less would never reach 100, so it gives no ticks. A step of 30 gives 0, 0.3,
    // 0.6 and 0.9, with no mark at the end.
    if (step <= 0) {
        return shares;
    }
    for (int percent = 0; percent <= 100; percent += step) {
        shares.push_back(percent / 100.0);
    }
    return shares;
}

Vec2 SurveySlider::content_minimum_size() const {
    return {6.0f * thumb_size(), kit::measure("slider/hit_height")};
}

void SurveySlider::set_from_x(float x) {
    Rect2 track = track_rect();
    // With a track from 10 and 200 wide, x = 60 gives 0.25. Positions past the ends clamp, so a
    // drag may leave the control.
    double share_at = std::clamp(static_cast<double>((x - track.position.x) / track.size.x), 0.0, 1.0);
    set_value(min_value() + share_at * (max_value() - min_value()));
}

void SurveySlider::gui_input(InputEvent& event) {
    if (event.type() == InputEvent::Type::MOUSE_BUTTON) {
        const auto& button = static_cast<const engine::MouseButtonEvent&>(event);
        if (button.button == engine::MouseButton::LEFT) {
            _dragging = button.pressed;
            if (button.pressed) {
                set_from_x(to_local(button.position).x);
            }
            accept_event(event);
        }
        return;
    }
    if (event.type() == InputEvent::Type::MOUSE_MOTION) {
        if (_dragging) {
            set_from_x(to_local(event.pointer_position()).x);
            accept_event(event);
        }
        return;
    }
    if (event.is_action_pressed(engine::InputMap::UI_RIGHT, true)) {
        // The bounds repeat the range set in the constructor and must change with it.
        set_value(std::min(1.0, value() + key_step()));
        accept_event(event);
    } else if (event.is_action_pressed(engine::InputMap::UI_LEFT, true)) {
        set_value(std::max(0.0, value() - key_step()));
        accept_event(event);
    }
}

void SurveySlider::draw(engine::Canvas& canvas) {
    float hairline = kit::rule("hairline");
    float half = thumb_size() / 2.0f;
    Rect2 bar = bar_rect();
    Rect2 track = track_rect();
    Vec2 centre = thumb_centre();
    Color line = ink(_on_desk);
    canvas.draw_rect(bar, kit::semantic(_on_desk ? "surface.blotter" : "surface.pressed"));
    canvas.draw_rect(bar, line, false, hairline);
    canvas.draw_rect({bar.position.x, bar.position.y, centre.x - bar.position.x, bar.size.y + 2.0f * hairline}, line);
    float tick_top = track.position.y + track.size.y + kit::spacing("space-1") + 2.0f;
    for (double tick : tick_shares()) {
        float x = track.position.x + static_cast<float>(tick) * track.size.x;
        canvas.draw_line({x, tick_top}, {x, tick_top + track.size.y}, line.with_alpha(line.a * 0.6f), hairline);
    }
    std::vector<Vec2> diamond{centre + Vec2{0, -half}, centre + Vec2{half, 0}, centre + Vec2{0, half},
                              centre + Vec2{-half, 0}};
    canvas.draw_colored_polygon(diamond, kit::semantic("surface.card"));
    // The outline needs its first corner again to close, while the filled polygon above does not.
    diamond.push_back(diamond.front());
    canvas.draw_polyline(diamond, kit::colour("ink-900"), kit::rule("rule"), true);
    if (has_focus()) {
        FocusRing ring = kit::focus_ring();
        float reach = half + static_cast<float>(ring.offset + ring.width);
        std::vector<Vec2> halo{centre + Vec2{0, -reach}, centre + Vec2{reach, 0}, centre + Vec2{0, reach},
                               centre + Vec2{-reach, 0}, centre + Vec2{0, -reach}};
        canvas.draw_polyline(halo, _on_desk ? kit::colour("paper-100") : ring.colour, static_cast<float>(ring.width),
                             true);
    }
}

}  // namespace quennor
