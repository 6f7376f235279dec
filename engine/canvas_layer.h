#pragma once
// A drawing layer above (or, with a negative number, below) the main canvas, which is layer 0. Its
// children draw in its own canvas, moved by its transform; input reaches the front layer first.

#include <string>

#include "engine/node.h"
#include "engine/transform2d.h"

namespace quennor::engine {

class CanvasLayer : public Node {
public:
    explicit CanvasLayer(int layer = 1, std::string name = "CanvasLayer") : Node(std::move(name)), _layer(layer) {}

    [[nodiscard]] CanvasLayer* as_canvas_layer() override { return this; }
    [[nodiscard]] const CanvasLayer* as_canvas_layer() const override { return this; }

    [[nodiscard]] int layer() const { return _layer; }
    void set_layer(int layer) { _layer = layer; }
    [[nodiscard]] bool is_visible() const { return _visible; }
    void set_visible(bool visible) { _visible = visible; }
    [[nodiscard]] const Transform2D& transform() const { return _transform; }
    void set_transform(const Transform2D& transform) { _transform = transform; }

private:
    int _layer;
    bool _visible = true;
    Transform2D _transform;
};

}  // namespace quennor::engine
