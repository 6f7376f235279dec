/*
 * Turns the shared card face into something the player can press, hover and drag. The press
 * detector's signals are re-emitted as the view's own, each carrying the view, so an owner with
 * many cards can tell them apart. A drag starts in drag_data, which asks drag_payload whether the
 * card may go, tells listeners, and only then builds the tilted copy. The ghost look is separate:
 * set_ghost switches it on and off, and nothing in the drag path here calls it.
 */
#include "scenes/common/hand_card_view.h"

#include <algorithm>
#include <numbers>

#include "core/data/card_data.h"
#include "engine/canvas.h"
#include "scenes/combat/hand_row.h"
#include "scenes/common/card_art.h"
#include "scenes/common/drawn_control.h"
#include "engine/style_box_flat.h"
#include "scenes/common/key_focus.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/press_detector.h"
#include "scenes/common/shape_math.h"
#include "scenes/common/theme_tokens.h"

namespace quennor {

using engine::Rect2;
using engine::Vec2;

namespace {

constexpr float DEGREES = std::numbers::pi_v<float> / 180.0f;

}  // namespace

HandCardView::HandCardView() {
    set_name("HandCardView");
    set_mouse_filter(engine::PointerFilter::STOP);
    _detector = make_child<PressDetector>(*this);
    _detector->tapped.connect(*this, [this] { tapped.emit(this); });
    // The flag tells the two ways of asking for details apart: true for a long press, false for a
    // hover.
    _detector->long_pressed.connect(*this, [this] { details_requested.emit(this, true); });
    _detector->hover_started.connect(*this, [this] { details_requested.emit(this, false); });
    _detector->hover_ended.connect(*this, [this] { details_dismissed.emit(this); });
    _ghost_layer = make_child<DrawnControl>("Ghost", [this](engine::Canvas& c, Vec2 s) { draw_ghost(c, s); });
    _ghost_layer->set_size(card_size());
    _ghost_layer->hide();
    _focus_ring = key_focus::add_ring(*this);
}

// The box is the one the ring's painter holds, so changing its border colour and redrawing is
// enough. It is null when there were no theme tokens at construction.
void HandCardView::set_focus_ring_colour(engine::Color colour) {
    if (_focus_ring) {
        _focus_ring->border_color = colour;
        redraw_all();
    }
}

HandCardView::~HandCardView() = default;

// With a null instance the face last shown stays, but the playable state is still updated and
// drag_payload gives nothing.
void HandCardView::setup(CardRef instance, const CardDatabase& db, bool playable) {
    card = std::move(instance);
    if (card) {
        show_card(card->current_data(db), &db, card->upgraded());
    }
    set_playable(playable);
}

void HandCardView::set_bracketed(bool on) {
    if (_bracketed == on) {
        return;
    }
    _bracketed = on;
    redraw();
}

void HandCardView::draw(engine::Canvas& canvas) {
    ++_own_redraws;
    PlayerCardView::draw(canvas);
}

// The view is faded, not hidden, because the ghost layer is its child and would vanish with it.
// Turning the ghost off sets alpha to 1, whatever it was before.
void HandCardView::set_ghost(bool on) {
    _ghost = on;
    float alpha = on ? 0.0f : 1.0f;
    set_self_modulate(self_modulate().with_alpha(alpha));
    for (engine::CanvasNode* child : drawing_children()) {
        child->set_modulate(child->modulate().with_alpha(alpha));
    }
    _ghost_layer->set_size(size());
    _ghost_layer->set_visible(on);
    _ghost_layer->redraw();
}

void HandCardView::draw_ghost(engine::Canvas& canvas, Vec2 size) const {
    ThemeTokens* tokens = ThemeTokens::shared();
    float radius = tokens ? static_cast<float>(tokens->corner("r-card")) : 0.0f;
    float w = kit::rule("dashed");
    DashPattern dash = tokens ? tokens->dash_pattern() : DashPattern{};
    engine::Color fill = kit::colour("desk-900");
    fill.a *= static_cast<float>(kit::number("combat/ghost_fill_alpha"));
    _fill(canvas, _rounded({{}, size}, radius), fill, "");
    // The outline is pulled in by half the line width so the stroke stays within the card: with w
    // = 2, a 100 by 140 card with radius 8 is traced as 98 by 138 with radius 7.
    CardArt::draw_dashes(canvas, _closed(_rounded(Rect2({}, size).grown(-w / 2), radius - w / 2)),
                         kit::colour("sepia-300"), w, {dash.dash, dash.gap});
}

std::optional<HandCardDrag> HandCardView::drag_payload() const {
    if (!playable() || !card) {
        return std::nullopt;
    }
    return HandCardDrag{card};
}

std::unique_ptr<PlayerCardView> HandCardView::make_drag_preview(float tilt_degrees) const {
    auto preview = std::make_unique<PlayerCardView>();
    preview->show_card(data_ptr(), database(), upgraded());
    preview->set_pivot(preview->size() / 2);
    preview->set_rotation(tilt_degrees * DEGREES);
    return preview;
}

std::unique_ptr<engine::Control> HandCardView::make_drag_holder(Vec2 grab) const {
    auto holder = std::make_unique<engine::Control>("DragHolder");
    holder->set_mouse_filter(engine::PointerFilter::IGNORE);
    std::unique_ptr<PlayerCardView> preview = make_drag_preview(drag_tilt_degrees);
    preview->set_mouse_filter(engine::PointerFilter::IGNORE);
    // The grab point replaces the centre as pivot and is moved to the holder's origin. Grabbed at
    // (30, 50), the copy sits at (-30, -50), and no tilt shifts that point away from the origin.
    preview->set_pivot(grab);
    preview->set_position(-grab);
    holder->add_child(std::move(preview));
    return holder;
}

Rect2 HandCardView::bounds() const { return shape_math::transformed_bounds(global_transform(), size()); }

// Cards in a hand row can overlap, so there the row decides which card owns the point. It is asked
// in canvas coordinates, and only when it is the direct parent.
bool HandCardView::has_point(Vec2 local_point) const {
    if (!Rect2({}, size()).has_point(local_point)) {
        return false;
    }
    if (auto* row = dynamic_cast<const HandRow*>(parent())) {
        return row->card_at(global_transform().xform(local_point)) == this;
    }
    return true;
}

// The payload is taken before drag_started is emitted, so it keeps its own reference to the
// instance even if a listener changes the card.
std::optional<std::any> HandCardView::drag_data(Vec2 local_point) {
    std::optional<HandCardDrag> payload = drag_payload();
    if (!payload) {
        drag_refused.emit(this);
        return std::nullopt;
    }
    _detector->cancel();
    // Listeners may set the tilt for this drag before the preview is made.
    drag_started.emit(this);
    set_drag_preview(make_drag_holder(local_point));
    return std::any(*payload);
}

}  // namespace quennor
