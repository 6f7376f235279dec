/*
 * Turns the shown card children into a list of targets and moves each card to its own, either at
 * once or through one shared tween. process compares the row's transform and its child list with
 * those of the last frame: a move or a resize places the cards at once, while a change of children
 * queues a single deferred layout that slides. The last targets are kept, to skip a layout that
 * changes nothing and to answer target_bounds during a slide. A change of selection or focus alone
 * is not noticed here, so it needs a call of layout.
 */
#include "scenes/combat/hand_row.h"

#include <cmath>

#include "engine/scene_tree.h"
#include "scenes/combat/combat_layout.h"
#include "scenes/common/accent_material.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/shape_math.h"
#include "scenes/common/theme_tokens.h"

namespace quennor {

using engine::Vec2;

namespace {

constexpr float HAND_ROW_DEGREES = static_cast<float>(M_PI) / 180.0f;

// Compares exactly, without a tolerance, so even the smallest move of the row counts as a change.
bool same_transform(const engine::Transform2D& a, const engine::Transform2D& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

}  // namespace

HandRow::HandRow() : engine::Control("HandRow") {
    set_mouse_filter(engine::PointerFilter::IGNORE);
    // Changes of the children and of the row's own transform are noticed once per frame.
    set_processing(true);
}

HandRow::~HandRow() {
    // A slide still running has callbacks that write to the row's cards, so it is stopped with the
    // row.
    if (_reflow) {
        _reflow->kill();
    }
}

std::vector<HandCardView*> HandRow::cards() const {
    std::vector<HandCardView*> shown;
    for (int i = 0; i < child_count(); ++i) {
        auto* view = dynamic_cast<HandCardView*>(child(i));
        // A card that is being freed can still be a child for a while. Leaving it out lets the fan
        // close its gap without waiting for the removal.
        if (view != nullptr && view->is_visible() && !view->is_freeing()) {
            shown.push_back(view);
        }
    }
    return shown;
}

CombatLayout HandRow::combat_layout() const {
    // The handle must be read here, because the next line declares a local of the same name that
    // hides it. A screen whose width is still 0 is passed over for the parent's rectangle.
    engine::Control* owner = screen.get();
    engine::Vec2 screen = owner != nullptr && owner->size().x > 0.0f ? owner->size() : parent_anchor_rect().size;
    if (ThemeTokens* tokens = ThemeTokens::shared()) {
        return {*tokens, screen.x, screen.y};
    }
    // Without a token document every measure reads 0.
    static const std::unique_ptr<ThemeTokens> none = ThemeTokens::from_json(Json::object());
    return {*none, screen.x, screen.y};
}

bool HandRow::reflow_running() const { return _reflow && _reflow->is_valid(); }

// Null means that the last completed layout did not place this card.
const HandRow::Target* HandRow::target_of(const HandCardView& view) const {
    for (const Target& target : _targets) {
        if (target.view.get() == &view) {
            return &target;
        }
    }
    return nullptr;
}

void HandRow::layout(bool animate) {
    // Cleared before anything else, so a direct call also settles a queued layout: the deferred
    // call finds the flag down and does nothing.
    _pending = false;
    if (!is_inside_tree()) {
        return;
    }
    std::vector<HandCardView*> shown = cards();
    if (shown.empty()) {
        return;
    }
    HandCardView* chosen = nullptr;
    int selected = 0;
    for (HandCardView* view : shown) {
        if (view->selected()) {
            ++selected;
            chosen = view;
        }
    }
    // Only a single selected card is treated as chosen. With two or more selected, the fan is laid
    // out as if none were.
    if (selected != 1) {
        chosen = nullptr;
    }
    CombatLayout table = combat_layout();
    engine::Control* owner = screen.get();
    // Takes a point from screen coordinates to canvas coordinates and on into the row's own. With
    // the screen at the origin and the row at (0, 100), a pose at (300, 500) becomes (300, 400).
    engine::Transform2D into_row = owner != nullptr ? global_transform().inverse() * owner->global_transform()
                                                    : engine::Transform2D();
    Vec2 card = PlayerCardView::card_size();
    auto count = static_cast<int>(shown.size());
    std::vector<Target> targets;
    for (int i = 0; i < count; ++i) {
        HandCardView* view = shown[static_cast<std::size_t>(i)];
        view->set_size(card);
        // The card turns about the middle of its bottom edge, which makes the fan open from below.
        view->set_pivot({card.x / 2.0f, card.y});
        CombatLayout::CardPose pose = table.card_pose(i, count, view == chosen);
        // The next card of the fan covers this one's right part: its name keeps to what shows.
        float shown = 0.0f;
        // The width that shows is the distance to the next card's unselected pose. Cards 120 wide
        // and 80 apart show 80; the last card, the chosen card and cards that do not overlap pass
        // 0.
        if (i + 1 < count && view != chosen) {
            shown = table.card_pose(i + 1, count, false).position.x - pose.position.x;
        }
        view->set_shown_width(shown < card.x ? shown : 0.0f);
        // A card with the keyboard focus lifts as a selected one does.
        int lift = view->lift();
        // Only a card without a lift of its own gets this one, so the two are never added
        // together.
        if (lift == 0 && view->has_focus()) {
            lift = static_cast<int>(kit::number("selected_lift/player_card"));
        }
        // The lift is taken off after the mapping, so it counts in the row's units; y grows
        // downwards, so subtracting raises the card.
        Vec2 position = into_row.xform(pose.position) - Vec2{0.0f, static_cast<float>(lift)};
        // The focused card is drawn over its neighbours, as the last card of the fan is.
        int z = view->has_focus() && !view->selected() ? CombatLayout::HAND_Z_BASE + count : pose.z;
        // A ghost goes one layer below the base of the hand, even when it has the focus.
        view->set_z_index(view->is_ghost() ? CombatLayout::HAND_Z_BASE - 1 : z);
        targets.push_back({view->handle_as<HandCardView>(), position, pose.rotation_deg * HAND_ROW_DEGREES});
    }
    // Size, shown width and layer are already applied at this point, so those changes take effect
    // even when no card has to move. Returning here also leaves a running slide undisturbed.
    if (targets == _targets) {
        return;
    }
    if (_reflow) {
        _reflow->kill();
        _reflow.reset();
    }
    bool slide = animate && !AccentMaterial::reduced_motion;
    double seconds = kit::top_level("motion/reflow_ms") / 1000.0;
    for (const Target& target : targets) {
        HandCardView* view = target.view.get();
        // Looked up in the old list, which is why _targets is replaced only after the loop. A card
        // without an old target is new to the fan and is placed at once instead of sliding in.
        const Target* before = target_of(*view);
        bool there = std::abs(view->position().x - target.position.x) < AT_TARGET &&
                     std::abs(view->position().y - target.position.y) < AT_TARGET &&
                     std::abs(view->rotation() - target.rotation) < AT_TARGET;
        if (!slide || before == nullptr || there || tree() == nullptr) {
            view->set_position(target.position);
            view->set_rotation(target.rotation);
            continue;
        }
        // Made for the first card that really slides, so a layout that only places cards leaves no
        // tween and reflow_running stays false.
        if (!_reflow) {
            _reflow = tree()->create_tween();
            _reflow->bind_node(this);
            // All cards move and turn together; otherwise each step would wait for the one before
            // it.
            _reflow->set_parallel(true);
            _reflow->set_transition(engine::Transition::QUAD);
            _reflow->set_ease(engine::Ease::OUT);
        }
        _reflow->tween_property<Vec2>(
            view, [view]() { return view->position(); }, [view](Vec2 at) { view->set_position(at); },
            target.position, seconds);
        _reflow->tween_property<float>(
            view, [view]() { return view->rotation(); }, [view](float turn) { view->set_rotation(turn); },
            target.rotation, seconds);
    }
    _targets = std::move(targets);
}

// Uses the target instead of the current place, so the answer does not drift while the card
// slides. Scale, pivot and size are still read from the view as it is now.
engine::Rect2 HandRow::target_bounds(const HandCardView& view) const {
    const Target* target = target_of(view);
    Vec2 position = target != nullptr ? target->position : view.position();
    float rotation = target != nullptr ? target->rotation : view.rotation();
    engine::Transform2D local =
        engine::Transform2D::from_parts(position, rotation, view.scale(), view.pivot());
    return shape_math::transformed_bounds(global_transform() * local, view.size());
}

HandCardView* HandRow::card_at(Vec2 canvas_point) const {
    HandCardView* best = nullptr;
    for (HandCardView* view : cards()) {
        if (!view->is_visible_in_tree()) {
            continue;
        }
        // The point is taken into the card's own space, which undoes its turn, so a plain
        // rectangle test is enough.
        if (!engine::Rect2({}, view->size()).has_point(view->to_local(canvas_point))) {
            continue;
        }
        // The cards come in child order, so accepting an equal layer lets the later child win.
        if (best == nullptr || view->z_index() >= best->z_index()) {
            best = view;
        }
    }
    return best;
}

std::vector<const engine::Node*> HandRow::child_signature() const {
    std::vector<const engine::Node*> children;
    for (int i = 0; i < child_count(); ++i) {
        children.push_back(child(i));
    }
    return children;
}

void HandRow::process(double delta_seconds) {
    engine::Control::process(delta_seconds);
    engine::Transform2D now = global_transform();
    // The targets depend on the row's transform, so they are worked out again when it changes. The
    // cards are placed without a slide, which would make them trail behind the row.
    if (_transform_seen && !same_transform(*_transform_seen, now)) {
        _transform_seen = now;
        layout(false);
    }
    _transform_seen = now;
    std::vector<const engine::Node*> children = child_signature();
    // Compares addresses in order, so a reordering counts as a change as well as an added or
    // removed child. The stored pointers are only compared, never followed.
    if (children != _children_seen) {
        _children_seen = std::move(children);
        if (!_pending) {
            _pending = true;
            // Deferred so that several changes before it runs share one layout. The flag is tested
            // again inside, because a direct layout may have done the work in the meantime.
            call_deferred([this]() {
                if (_pending) {
                    layout(true);
                }
            });
        }
    }
}

void HandRow::notification(engine::Notification what) {
    engine::Control::notification(what);
    if (what == engine::Notification::ENTER_TREE) {
        // Remembers the transform on entry, so that arriving in the tree is not taken for a move
        // by the next process.
        _transform_seen = global_transform();
    }
}

void HandRow::on_resized() { layout(false); }

}  // namespace quennor
