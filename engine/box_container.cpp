/*
 * Works out each child's length along the box's direction, then places the children one after
 * another. Sorting starts from the same minimums and separation that make up the box's own minimum
 * size. Spare room goes to the expanding children by ratio, or, when none expand, the alignment
 * decides where the row starts.
 */
#include "engine/box_container.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quennor::engine {

BoxContainer::BoxContainer(bool vertical, std::string name) : Container(std::move(name)), _vertical(vertical) {}

void BoxContainer::set_alignment(BoxAlignment alignment) {
    _alignment = alignment;
    queue_sort();
}

Vec2 BoxContainer::content_minimum_size() const {
    auto children = layout_children();
    float along = 0.0f;
    float across = 0.0f;
    for (const Control* c : children) {
        Vec2 m = c->combined_minimum_size();
        along += _vertical ? m.y : m.x;
        across = std::max(across, _vertical ? m.x : m.y);
    }
    // Children 20, 30 and 40 long with separation 4 need 90 + 2 * 4 = 98; without the check an
    // empty box would count -1 gaps.
    if (!children.empty()) {
        along += static_cast<float>(theme_constant("separation") * (static_cast<int>(children.size()) - 1));
    }
    return _vertical ? Vec2{across, along} : Vec2{along, across};
}

void BoxContainer::sort_children() {
    auto children = layout_children();
    // Returning here also keeps size() - 1 below from wrapping round on an empty list.
    if (children.empty()) {
        sort_children_done.emit();
        return;
    }
    float separation = static_cast<float>(theme_constant("separation"));
    float extent = _vertical ? size().y : size().x;
    float across = _vertical ? size().x : size().y;
    std::vector<float> lengths(children.size());
    std::vector<bool> grows(children.size());
    float total = separation * static_cast<float>(children.size() - 1);
    for (std::size_t i = 0; i < children.size(); ++i) {
        Vec2 m = children[i]->combined_minimum_size();
        lengths[i] = _vertical ? m.y : m.x;
        total += lengths[i];
        int flags = _vertical ? children[i]->v_size_flags() : children[i]->h_size_flags();
        grows[i] = (flags & size_flags::EXPAND) != 0;
    }
    // A box that is too small has no spare room: the children keep their minimums and run past its
    // end.
    float spare = std::max(0.0f, extent - total);
    bool any_grows = std::find(grows.begin(), grows.end(), true) != grows.end();
    if (any_grows && spare > 0.0f) {
        // Share the room by ratio; a child whose minimum already exceeds its share keeps its minimum and
        // drops out, and the rest share again.
        std::vector<bool> sharing = grows;
        // Room for the expanding children is the spare plus their own minimums. Take extent 208,
        // separation 4 and minimums 20, 100 and 30, the first two expanding at ratio 1: spare is
        // 50 and room 170. A share of 85 is too little for the second, so it keeps 100 and the
        // first gets the remaining 70.
        float room = spare;
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (sharing[i]) {
                room += lengths[i];
            }
        }
        bool settled = false;
        // Each repeat has one sharing child fewer, so the loop ends.
        while (!settled) {
            settled = true;
            float ratio_sum = 0.0f;
            for (std::size_t i = 0; i < children.size(); ++i) {
                if (sharing[i]) {
                    ratio_sum += std::max(children[i]->stretch_ratio(), 0.0f);
                }
            }
            // No positive ratio is left to divide by; children still sharing keep their minimums.
            if (ratio_sum <= 0.0f) {
                break;
            }
            for (std::size_t i = 0; i < children.size(); ++i) {
                if (!sharing[i]) {
                    continue;
                }
                float share = room * std::max(children[i]->stretch_ratio(), 0.0f) / ratio_sum;
                Vec2 m = children[i]->combined_minimum_size();
                float need = _vertical ? m.y : m.x;
                if (share < need) {
                    sharing[i] = false;
                    lengths[i] = need;
                    room -= need;
                    settled = false;
                    break;
                }
            }
            if (settled) {
                for (std::size_t i = 0; i < children.size(); ++i) {
                    if (sharing[i]) {
                        lengths[i] = room * std::max(children[i]->stretch_ratio(), 0.0f) / ratio_sum;
                    }
                }
            }
        }
    }
    float at = 0.0f;
    if (!any_grows) {
        if (_alignment == BoxAlignment::CENTER) {
            // Rounded down to a whole pixel: a spare of 15 starts the row at 7.
            at = std::floor(spare * 0.5f);
        } else if (_alignment == BoxAlignment::END) {
            at = spare;
        }
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        Rect2 slot = _vertical ? Rect2(0, at, across, lengths[i]) : Rect2(at, 0, lengths[i], across);
        fit_child_in_rect(*children[i], slot);
        at += lengths[i] + separation;
    }
    sort_children_done.emit();
}

}  // namespace quennor::engine
