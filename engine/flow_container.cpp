/*
 * Breaks the children into rows and places them. Both the minimum size and the placing go through
 * lines_for(), so they agree on where rows break when given the same width. The setters only queue
 * a sort, since neither setting enters into the minimum size.
 */
#include "engine/flow_container.h"

#include <algorithm>
#include <cmath>

namespace quennor::engine {

FlowContainer::FlowContainer(std::string name) : Container(std::move(name)) {}

void FlowContainer::set_alignment(BoxAlignment alignment) {
    _alignment = alignment;
    queue_sort();
}

void FlowContainer::set_reverse_fill(bool reverse) {
    _reverse_fill = reverse;
    queue_sort();
}

// Greedy wrapping over minimum widths; end is one past the row's last child. With width 100 and
// separation 4, children of 40, 50 and 30 give a row of 94 (40 + 4 + 50), then a second row, as 94
// + 4 + 30 exceeds 100. A child wider than the width gets a row to itself.
std::vector<FlowContainer::Line> FlowContainer::lines_for(const std::vector<Control*>& children, float width) const {
    float hsep = static_cast<float>(theme_constant("h_separation"));
    std::vector<Line> lines;
    for (std::size_t i = 0; i < children.size(); ++i) {
        Vec2 m = children[i]->combined_minimum_size();
        if (lines.empty() || (lines.back().end > lines.back().begin && lines.back().width + hsep + m.x > width)) {
            lines.push_back({i, i, 0.0f, 0.0f});
        }
        Line& line = lines.back();
        line.width += (line.end > line.begin ? hsep : 0.0f) + m.x;
        line.height = std::max(line.height, m.y);
        line.end = i + 1;
    }
    return lines;
}

Vec2 FlowContainer::content_minimum_size() const {
    auto children = layout_children();
    float widest = 0.0f;
    for (const Control* c : children) {
        widest = std::max(widest, c->combined_minimum_size().x);
    }
    // Before the container has a width, rows are measured at the widest child's. The width
    // returned is also that child's, not the current one, so the container can still be made
    // narrower.
    float width = size().x > 0.0f ? size().x : widest;
    auto lines = lines_for(children, width);
    float vsep = static_cast<float>(theme_constant("v_separation"));
    float height = 0.0f;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        height += lines[i].height + (i > 0 ? vsep : 0.0f);
    }
    return {widest, height};
}

void FlowContainer::sort_children() {
    auto children = layout_children();
    auto lines = lines_for(children, size().x);
    float hsep = static_cast<float>(theme_constant("h_separation"));
    float vsep = static_cast<float>(theme_constant("v_separation"));
    float y = _reverse_fill ? size().y : 0.0f;
    for (const Line& line : lines) {
        if (_reverse_fill) {
            y -= line.height;
        }
        // Children that expand share the row's spare width; otherwise the row is aligned.
        float spare = std::max(0.0f, size().x - line.width);
        int growing = 0;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            growing += (children[i]->h_size_flags() & size_flags::EXPAND) != 0 ? 1 : 0;
        }
        float x = 0.0f;
        if (growing == 0) {
            // Rounded down so that centring does not put children at half pixels.
            x = _alignment == BoxAlignment::CENTER ? std::floor(spare * 0.5f)
                : _alignment == BoxAlignment::END  ? spare
                                                   : 0.0f;
        }
        for (std::size_t i = line.begin; i < line.end; ++i) {
            Vec2 m = children[i]->combined_minimum_size();
            float w = m.x;
            if (growing > 0 && (children[i]->h_size_flags() & size_flags::EXPAND) != 0) {
                // With 6 spare and two expanding children, each gains 3 and the row fills the
                // width exactly.
                w += spare / static_cast<float>(growing);
            }
            fit_child_in_rect(*children[i], {x, y, w, line.height});
            x += w + hsep;
        }
        // In reverse, y is the bottom edge for the next row. At height 100 with rows of 20 and 30
        // and separation 4, the rows start at 80 and 46.
        y = _reverse_fill ? y - vsep : y + line.height + vsep;
    }
    _line_count = static_cast<int>(lines.size());
    // Emitted last, so listeners see the new line count.
    sort_children_done.emit();
}

}  // namespace quennor::engine
