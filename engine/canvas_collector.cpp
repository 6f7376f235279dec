/*
 * Flattens a node tree into a list of items, sorts it for drawing, and then either sends it to the
 * renderer or searches it from the front for a pointer target. Walk carries the layer, transform,
 * tint, clip and z down the tree by value or const reference, so what one branch adds never
 * reaches its siblings. Drawing and picking share collect(), which keeps what is hit in step with
 * what is shown.
 */
#include "engine/canvas_collector.h"

#include <algorithm>

#include "engine/canvas_layer.h"
#include "engine/canvas_node.h"
#include "engine/render_target.h"
#include "engine/renderer.h"

namespace quennor::engine {

namespace {

struct Walk {
    std::vector<CanvasItem>& items;
    // Counts items as they are pushed, so a parent's number is lower than those of its
    // descendants.
    int order = 0;

    void children(Node& node, int layer, const Transform2D& transform, Color modulate,
                  const std::optional<Rect2>& clip, int z) {
        for (int i = 0; i < node.child_count(); ++i) {
            visit(*node.child(i), layer, transform, modulate, clip, z);
        }
    }

    void visit(Node& node, int layer, const Transform2D& transform, Color modulate, const std::optional<Rect2>& clip,
               int z) {
        // A nested target's subtree is left out whole.
        if (node.as_render_target() != nullptr) {
            return;
        }
        if (auto* canvas_layer = node.as_canvas_layer()) {
            if (canvas_layer->is_visible()) {
                // A layer starts afresh: tint, clip and z gathered above it do not reach its
                // children, and its own transform replaces the inherited one.
                children(node, canvas_layer->layer(), canvas_layer->transform(), Color::white(), std::nullopt, 0);
            }
            return;
        }
        auto* drawn = node.as_canvas_node();
        if (drawn == nullptr) {
            // A node that draws nothing is transparent to the walk and hands on the inherited
            // state unchanged.
            children(node, layer, transform, modulate, clip, z);
            return;
        }
        if (!drawn->is_visible()) {
            return;
        }
        Transform2D global = transform * drawn->local_transform();
        Color inherited = modulate * drawn->modulate();
        int own_z = z + drawn->z_index();
        // The self tint goes into the item alone; children get inherited without it.
        items.push_back({drawn, layer, own_z, order++, global, inherited * drawn->self_modulate(), clip});
        std::optional<Rect2> child_clip = clip;
        if (drawn->clips_children()) {
            // The clip is the upright box round the four transformed corners, so under rotation it
            // is larger than the node's own rectangle.
            Vec2 corners[4] = {global.xform({0, 0}), global.xform({drawn->size().x, 0}), global.xform(drawn->size()),
                               global.xform({0, drawn->size().y})};
            Vec2 lo = corners[0];
            Vec2 hi = corners[0];
            for (const Vec2& c : corners) {
                lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
                hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
            }
            Rect2 box(lo, hi - lo);
            child_clip = clip ? clip->intersection(box) : box;
        }
        children(node, layer, global, inherited, child_clip, own_z);
    }
};

}  // namespace

std::vector<CanvasItem> CanvasCollector::collect(Node& root) {
    std::vector<CanvasItem> items;
    Walk walk{items};
    walk.children(root, 0, {}, Color::white(), std::nullopt, 0);
    // Stability matters: items equal in layer and z keep tree order, which the comparison itself
    // does not look at.
    std::stable_sort(items.begin(), items.end(), [](const CanvasItem& a, const CanvasItem& b) {
        if (a.layer != b.layer) {
            return a.layer < b.layer;
        }
        return a.z < b.z;
    });
    return items;
}

void CanvasCollector::draw(const std::vector<CanvasItem>& items, Renderer& renderer) {
    for (const auto& item : items) {
        const auto& commands = item.node->commands();
        // commands() runs before the alpha test, so a dirty node is recorded even when fully
        // transparent.
        if (commands.empty() || item.modulate.a <= 0.0f) {
            continue;
        }
        if (item.clip && !item.clip->has_area()) {
            continue;
        }
        renderer.draw(commands, item.transform, item.modulate, item.node->blend_mode(), item.node->material().get(),
                      item.node->size(), item.clip);
    }
}

std::vector<CanvasItem> CanvasCollector::pickable_at(Node& root, Vec2 canvas_point) {
    std::vector<CanvasItem> all = collect(root);
    std::vector<CanvasItem> hits;
    // Walking the drawing order backwards puts the front-most hit first. Tint plays no part, so a
    // fully transparent item can still be hit.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->node->pointer_filter() == PointerFilter::IGNORE) {
            continue;
        }
        if (it->clip && !it->clip->has_point(canvas_point)) {
            continue;
        }
        if (it->node->has_point(it->transform.inverse().xform(canvas_point))) {
            hits.push_back(*it);
        }
    }
    return hits;
}

}  // namespace quennor::engine
