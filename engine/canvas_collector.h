#pragma once
// Gathers the drawn nodes of a subtree in drawing order (layer by number, then z, then tree order) with
// their resolved transform, tint and clip; the tree draws this list and picks pointer targets from it.

#include <optional>
#include <vector>

#include "engine/color.h"
#include "engine/rect2.h"
#include "engine/transform2d.h"

namespace quennor::engine {

class CanvasNode;
class Node;
class Renderer;

struct CanvasItem {
    CanvasNode* node = nullptr;
    int layer = 0;
    int z = 0;
    int order = 0;
    Transform2D transform;
    Color modulate;
    std::optional<Rect2> clip;
};

class CanvasCollector {
public:
    // The drawn nodes below root (root itself excluded), stopping at nested off-screen targets.
    [[nodiscard]] static std::vector<CanvasItem> collect(Node& root);
    static void draw(const std::vector<CanvasItem>& items, Renderer& renderer);
    // The front-most item first.
    [[nodiscard]] static std::vector<CanvasItem> pickable_at(Node& root, Vec2 canvas_point);
};

}  // namespace quennor::engine
