#include "scenes/combat/hand_row.h"

#include "engine/rect2.h"
#include "scenes/common/hand_card_view.h"

namespace quennor {

HandRow::HandRow() : engine::Control("HandRow") { set_mouse_filter(engine::PointerFilter::IGNORE); }

HandCardView* HandRow::card_at(engine::Vec2 canvas_point) const {
    HandCardView* best = nullptr;
    for (int i = 0; i < child_count(); ++i) {
        auto* view = dynamic_cast<HandCardView*>(child(i));
        if (view == nullptr || !view->is_visible_in_tree()) {
            continue;
        }
        if (!engine::Rect2({}, view->size()).has_point(view->to_local(canvas_point))) {
            continue;
        }
        if (best == nullptr || view->z_index() >= best->z_index()) {
            best = view;
        }
    }
    return best;
}

}  // namespace quennor
