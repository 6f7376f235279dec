/*
 * Measures and places the children of a grid. One measuring pass gives every used column a width,
 * every row a height and flags for those that expand. The minimum size sums these tracks and their
 * gaps, while the sorting pass first stretches the flagged tracks to fill the control and then
 * puts each child in its cell. Both measure afresh, so no track sizes are kept between calls. The
 * column count stays at 1 or more, because the cell arithmetic divides by it.
 */
#include "engine/grid_container.h"

#include <algorithm>
#include <numeric>

#include "platform/format.h"
#include "platform/log.h"

namespace quennor::engine {

GridContainer::GridContainer(int columns, std::string name)
    : Container(std::move(name)), _columns(std::max(columns, 1)) {}

void GridContainer::set_columns(int columns) {
    if (columns < 1) {
        log::error("GridContainer", format("columns must be at least 1 (got %d)", columns));
        return;
    }
    _columns = columns;
    update_minimum_size();
}

GridContainer::Tracks GridContainer::measure(const std::vector<Control*>& children) const {
    Tracks t;
    std::size_t cols = static_cast<std::size_t>(_columns);
    // Rounds up, so a part-filled last row counts: 7 children in 3 columns give (7 + 2) / 3 = 3
    // rows.
    std::size_t rows = (children.size() + cols - 1) / cols;
    // Columns that no child reaches get no track: 2 children in a 5-column grid make two widths
    // and one gap.
    t.widths.assign(std::min(cols, children.size()), 0.0f);
    t.wide.assign(t.widths.size(), false);
    t.heights.assign(rows, 0.0f);
    t.tall.assign(rows, false);
    for (std::size_t i = 0; i < children.size(); ++i) {
        Vec2 m = children[i]->combined_minimum_size();
        std::size_t c = i % cols;
        std::size_t r = i / cols;
        t.widths[c] = std::max(t.widths[c], m.x);
        t.heights[r] = std::max(t.heights[r], m.y);
        t.wide[c] = t.wide[c] || (children[i]->h_size_flags() & size_flags::EXPAND) != 0;
        t.tall[r] = t.tall[r] || (children[i]->v_size_flags() & size_flags::EXPAND) != 0;
    }
    return t;
}

Vec2 GridContainer::content_minimum_size() const {
    auto children = layout_children();
    // An empty grid must leave here, as the unsigned size() - 1 below would wrap round to a huge
    // gap count.
    if (children.empty()) {
        return {};
    }
    Tracks t = measure(children);
    float hsep = static_cast<float>(theme_constant("h_separation"));
    float vsep = static_cast<float>(theme_constant("v_separation"));
    float w = std::accumulate(t.widths.begin(), t.widths.end(), 0.0f) + hsep * static_cast<float>(t.widths.size() - 1);
    float h =
        std::accumulate(t.heights.begin(), t.heights.end(), 0.0f) + vsep * static_cast<float>(t.heights.size() - 1);
    return {w, h};
}

namespace {
// Adds an equal share of the spare room to each flagged track.
void spread(std::vector<float>& tracks, const std::vector<bool>& flagged, float extent, float gaps) {
    float used = std::accumulate(tracks.begin(), tracks.end(), 0.0f) + gaps;
    auto count = static_cast<float>(std::count(flagged.begin(), flagged.end(), true));
    // Leaves before a division by zero when nothing expands, and never shrinks tracks that are
    // already too large for the extent.
    if (count == 0.0f || extent <= used) {
        return;
    }
    // Tracks of 50 and 30 with a gap of 10 use 90; in an extent of 150 a single flagged track
    // gains all 60.
    float share = (extent - used) / count;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (flagged[i]) {
            tracks[i] += share;
        }
    }
}
}  // namespace

void GridContainer::sort_children() {
    auto children = layout_children();
    if (!children.empty()) {
        Tracks t = measure(children);
        float hsep = static_cast<float>(theme_constant("h_separation"));
        float vsep = static_cast<float>(theme_constant("v_separation"));
        spread(t.widths, t.wide, size().x, hsep * static_cast<float>(t.widths.size() - 1));
        spread(t.heights, t.tall, size().y, vsep * static_cast<float>(t.heights.size() - 1));
        std::size_t cols = static_cast<std::size_t>(_columns);
        float y = 0.0f;
        for (std::size_t r = 0; r < t.heights.size(); ++r) {
            float x = 0.0f;
            for (std::size_t c = 0; c < t.widths.size(); ++c) {
                // The last row can be short: 5 children in 3 columns leave index 5 without a
                // child.
                std::size_t i = r * cols + c;
                if (i < children.size()) {
                    fit_child_in_rect(*children[i], {x, y, t.widths[c], t.heights[r]});
                }
                x += t.widths[c] + hsep;
            }
            y += t.heights[r] + vsep;
        }
    }
    // Emitted for an empty grid too, so listeners hear of each pass.
    sort_children_done.emit();
}

}  // namespace quennor::engine
