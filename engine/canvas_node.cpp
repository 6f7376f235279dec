/*
 * Answers what a node's place in the tree makes of its own settings, and keeps its recorded
 * drawing up to date. The upward walks for transform and z end at the nearest canvas layer or
 * off-screen target, where a new canvas begins.
 */
#include "engine/canvas_node.h"

#include "engine/canvas_layer.h"
#include "engine/render_target.h"
#include "engine/scene_tree.h"

namespace quennor::engine {

void CanvasNode::set_visible(bool visible) {
    // Just the change from shown to hidden ends hover; hiding a hidden node again does nothing
    // more.
    bool hides = _visible && !visible;
    _visible = visible;
    if (hides && tree() != nullptr) {
        tree()->end_hover_within(this);
    }
}

bool CanvasNode::is_visible_in_tree() const {
    for (const Node* at = this; at != nullptr; at = at->parent()) {
        if (const auto* drawn = at->as_canvas_node()) {
            if (!drawn->_visible) {
                return false;
            }
        } else if (const auto* layer = at->as_canvas_layer()) {
            return layer->is_visible();
        } else if (at->as_render_target() != nullptr) {
            return true;
        }
    }
    return true;
}

Transform2D CanvasNode::local_transform() const {
    return Transform2D::from_parts(_position, _rotation, _scale, _pivot);
}

Transform2D CanvasNode::global_transform() const {
    Transform2D result = local_transform();
    for (const Node* at = parent(); at != nullptr; at = at->parent()) {
        if (const auto* drawn = at->as_canvas_node()) {
            // Each ancestor multiplies from the left, so the node's own transform applies first
            // and the outermost last.
            result = drawn->local_transform() * result;
        } else if (const auto* layer = at->as_canvas_layer()) {
            return layer->transform() * result;
        } else if (at->as_render_target() != nullptr) {
            return result;
        }
    }
    return result;
}

void CanvasNode::set_size(Vec2 size) {
    if (size != _size) {
        _size = size;
        _dirty = true;
    }
}

// Sums relative values: own 1, parent 2 and grandparent 3 give 6.
int CanvasNode::absolute_z_index() const {
    int z = _z_index;
    for (const Node* at = parent(); at != nullptr; at = at->parent()) {
        if (const auto* drawn = at->as_canvas_node()) {
            z += drawn->_z_index;
        } else if (at->as_canvas_layer() != nullptr || at->as_render_target() != nullptr) {
            break;
        }
    }
    return z;
}

const std::vector<DrawCommand>& CanvasNode::commands() {
    if (_dirty) {
        _commands.clear();
        Canvas canvas(_commands);
        draw(canvas);
        _dirty = false;
        // One counter serves all nodes and is raised before use, so the first recording gets 1 and
        // 0 means never recorded.
        static std::uint64_t recordings = 0;
        _commands_serial = ++recordings;
    }
    return _commands;
}

}  // namespace quennor::engine
