#pragma once
// The base of every drawn node: visibility, transform, z order, tints, blend mode, an optional material,
// clipping of its children, and pointer routing. draw() records into the node's command list, which is
// kept until redraw() asks for it again.

#include <any>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/canvas.h"
#include "engine/color.h"
#include "engine/node.h"
#include "engine/rect2.h"
#include "engine/renderer.h"
#include "engine/transform2d.h"

namespace quennor::engine {

class InputEvent;
class Material;

// How a node under the pointer treats pointer events: STOP takes them (offering them to on_input first),
// PASS offers them and lets them go on to what lies behind, IGNORE never sees them.
enum class PointerFilter { STOP, PASS, IGNORE };

class CanvasNode : public Node {
public:
    CanvasNode() = default;
    explicit CanvasNode(std::string name) : Node(std::move(name)) {}

    [[nodiscard]] CanvasNode* as_canvas_node() override { return this; }
    [[nodiscard]] const CanvasNode* as_canvas_node() const override { return this; }

    // Position, size and visibility are virtual so that controls can keep their layout in step.

    [[nodiscard]] bool is_visible() const { return _visible; }
    // Hiding the node under the pointer, or a node above it, ends the pointer's hover there.
    virtual void set_visible(bool visible);
    // Visible itself and through every drawn ancestor.
    [[nodiscard]] bool is_visible_in_tree() const;

    [[nodiscard]] Vec2 position() const { return _position; }
    virtual void set_position(Vec2 position) { _position = position; }
    [[nodiscard]] float rotation() const { return _rotation; }
    void set_rotation(float radians) { _rotation = radians; }
    [[nodiscard]] Vec2 scale() const { return _scale; }
    void set_scale(Vec2 scale) { _scale = scale; }
    // The local point about which the node turns and scales.
    [[nodiscard]] Vec2 pivot() const { return _pivot; }
    void set_pivot(Vec2 pivot) { _pivot = pivot; }
    [[nodiscard]] Transform2D local_transform() const;
    // From this node's space to the canvas of its layer (or of its off-screen target).
    [[nodiscard]] Transform2D global_transform() const;
    [[nodiscard]] Vec2 to_local(Vec2 canvas_point) const { return global_transform().inverse().xform(canvas_point); }

    // The node's own rectangle size: the clip rectangle and the material's NODE_SIZE.
    [[nodiscard]] Vec2 size() const { return _size; }
    virtual void set_size(Vec2 size);

    // Added to the parent's z (relative z); higher draws later within a layer.
    [[nodiscard]] int z_index() const { return _z_index; }
    void set_z_index(int z) { _z_index = z; }
    [[nodiscard]] int absolute_z_index() const;

    // Inherited by the children.
    [[nodiscard]] Color modulate() const { return _modulate; }
    void set_modulate(Color color) { _modulate = color; }
    // This node's drawing only.
    [[nodiscard]] Color self_modulate() const { return _self_modulate; }
    void set_self_modulate(Color color) { _self_modulate = color; }

    [[nodiscard]] BlendMode blend_mode() const { return _blend; }
    void set_blend_mode(BlendMode blend) { _blend = blend; }
    [[nodiscard]] const std::shared_ptr<Material>& material() const { return _material; }
    void set_material(std::shared_ptr<Material> material) { _material = std::move(material); }

    // Children draw only inside this node's rectangle (0, 0, size).
    [[nodiscard]] bool clips_children() const { return _clip_children; }
    void set_clip_children(bool clip) { _clip_children = clip; }

    [[nodiscard]] PointerFilter pointer_filter() const { return _pointer_filter; }
    void set_pointer_filter(PointerFilter filter) { _pointer_filter = filter; }
    // Whether a point in this node's space lies on it; by default its rectangle.
    [[nodiscard]] virtual bool has_point(Vec2 local_point) const { return Rect2({}, _size).has_point(local_point); }
    // Pointer events over this node and key or text events while it has focus. take() stops them.
    virtual void on_input(InputEvent& /*event*/) {}
    // The tree's hover and focus notices: the pointer came onto or left this node (the front-most one that
    // does not ignore the pointer), and key focus came or went.
    virtual void on_pointer_enter() {}
    virtual void on_pointer_exit() {}
    virtual void on_focus_enter() {}
    virtual void on_focus_exit() {}
    // The press this node took will bring no release (a drag took the pointer over).
    virtual void on_pointer_capture_lost() {}
    // Drop targets: whether this node takes dragged data at a point of its own space, and taking it.
    [[nodiscard]] virtual bool can_drop(Vec2 /*local_point*/, const std::any& /*data*/) const { return false; }
    virtual void drop(Vec2 /*local_point*/, const std::any& /*data*/) {}

    // A node whose own drawing changes endlessly and slowly (a pulse) marks that motion as ambient: while the
    // rest of the picture stands, it is drawn this many times a second, alone; 0 (the default): not ambient.
    void set_ambient_rate(float frames_per_second) { _ambient_rate = frames_per_second; }
    [[nodiscard]] float ambient_rate() const { return _ambient_rate; }
    // Where the node's moving picture (an ambient or animated material, an ambient pulse) shows, in its own
    // units: outside these rectangles what it draws stands still, or lies under an opaque picture drawn above
    // it (a ring of strips round a card face, say). Only these parts are drawn again as it moves, unless the
    // node is drawn translucent. Empty (the default): all it draws.
    void set_motion_areas(std::vector<Rect2> areas) { _motion_areas = std::move(areas); }
    [[nodiscard]] const std::vector<Rect2>& motion_areas() const { return _motion_areas; }
    // Rectangles, in its own units, where the node's own drawing is wholly opaque when it is drawn at full
    // opacity, blended normally and without a material (a card's face, say): a moving picture beneath one of them
    // does not show, so it is not drawn again there as it moves. Empty (the default): nowhere known.
    void set_opaque_areas(std::vector<Rect2> areas) { _opaque_areas = std::move(areas); }
    [[nodiscard]] const std::vector<Rect2>& opaque_areas() const { return _opaque_areas; }

    // Asks for draw() again before the next drawing.
    void redraw() { _dirty = true; }
    [[nodiscard]] const std::vector<DrawCommand>& commands();
    // Moves on each time the commands are recorded again; no two recordings of any nodes share one.
    [[nodiscard]] std::uint64_t commands_serial() const { return _commands_serial; }

protected:
    virtual void draw(Canvas& /*canvas*/) {}

private:
    bool _visible = true;
    Vec2 _position;
    float _rotation = 0.0f;
    Vec2 _scale{1, 1};
    Vec2 _pivot;
    Vec2 _size;
    int _z_index = 0;
    Color _modulate;
    Color _self_modulate;
    BlendMode _blend = BlendMode::NORMAL;
    std::shared_ptr<Material> _material;
    bool _clip_children = false;
    PointerFilter _pointer_filter = PointerFilter::IGNORE;
    bool _dirty = true;
    float _ambient_rate = 0.0f;
    std::vector<Rect2> _motion_areas;
    std::vector<Rect2> _opaque_areas;
    std::uint64_t _commands_serial = 0;
    std::vector<DrawCommand> _commands;
};

}  // namespace quennor::engine
