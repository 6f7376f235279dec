/*
 * Draws the slip from back to front, all turned together about its centre, and gives the canvas
 * its former transform back.
 */
#include "scenes/combat/slip_box.h"

#include <cmath>

#include "engine/transform2d.h"

namespace quennor {

using engine::Rect2;
using engine::Vec2;

namespace {

// Moves every edge inward: 100 × 30 shrunk by 4 becomes 92 × 22, with the same centre.
Rect2 slip_shrunk(const Rect2& rect, float by) {
    return {rect.position + Vec2{by, by}, rect.size - Vec2{2.0f * by, 2.0f * by}};
}

}  // namespace

void SlipBox::draw(engine::Canvas& canvas, const Rect2& rect) const {
    engine::Transform2D before = canvas.transform();
    Vec2 centre = rect.center();
    float radians = tilt_deg * static_cast<float>(M_PI) / 180.0f;
    // Applied right to left: centre to origin, turn, then back, so the slip turns in place.
    canvas.set_transform(before * engine::Transform2D::translation(centre) * engine::Transform2D::rotation(radians) *
                         engine::Transform2D::translation(-centre));
    canvas.draw_rect({rect.position + Vec2{0, SHADOW_DROP}, rect.size},
                     engine::Color::black().with_alpha(SHADOW_ALPHA));
    canvas.draw_rect({rect.position + Vec2{0, CONTACT_DROP}, rect.size},
                     engine::Color::black().with_alpha(CONTACT_ALPHA));
    canvas.draw_rect(rect, fill);
    // Half a pixel in, the 1-wide stroke has its outer edge on the paper's edge.
    canvas.draw_rect(slip_shrunk(rect, 0.5f), border, false, 1.0f);
    canvas.draw_rect(slip_shrunk(rect, inset), rule, false, 1.0f);
    canvas.set_transform(before);
}

}  // namespace quennor
