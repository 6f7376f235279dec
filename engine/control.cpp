/*
 * Gives controls their rectangle, minimum size, focus, input handling and theme lookups. Anchors
 * and offsets yield a rectangle in update_rect_from_anchors(), and apply_rect() stores it and
 * passes a size change on to the children; under a placing parent that parent sets the rectangle
 * instead. Minimum sizes travel the other way, upward through placing parents, and end in a queued
 * layout. Signals and virtual hooks may destroy the control that runs them, so code that goes on
 * afterwards checks a NodeHandle first.
 */
#include "engine/control.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "engine/canvas_layer.h"
#include "engine/font.h"
#include "engine/input_event.h"
#include "engine/input_map.h"
#include "engine/scene_tree.h"
#include "engine/texture.h"
#include "engine/theme.h"
#include "engine/window.h"
#include "platform/log.h"

namespace quennor::engine {

namespace {

constexpr const char* CONTROL_OWNER = "Control";
// Fonts made at a theme size are kept for reuse; past this many the cache starts over.
constexpr std::size_t SIZED_FONT_CACHE_LIMIT = 512;
// How much a candidate's sideways offset weighs against its distance when focus moves by direction.
constexpr float ACROSS_WEIGHT = 2.0f;

// The values must run left 0, top 1, right 2, bottom 3, because the anchor and offset arrays are
// also read with those bare indexes.
int index_of(Side side) {
    return static_cast<int>(side);
}

// The themes a control's lookups walk, nearest first: its own and its ancestors', then the project's.
std::vector<const Theme*> theme_chain(const Node* from) {
    // The pointers do not own the themes, so a chain is built for one lookup and not kept.
    std::vector<const Theme*> chain;
    for (const Node* at = from; at != nullptr; at = at->parent()) {
        if (const auto* control = dynamic_cast<const Control*>(at); control != nullptr && control->theme()) {
            chain.push_back(control->theme().get());
        }
    }
    if (Theme::project()) {
        chain.push_back(Theme::project().get());
    }
    return chain;
}

// The subtree focus moves within: the nearest canvas layer, or the tree's root.
const Node* focus_scope(const Node* from) {
    const Node* at = from;
    // A control inside nested layers gets the innermost one. Without a layer the walk ends at the
    // topmost node, whatever its type.
    while (at->parent() != nullptr) {
        if (at->as_canvas_layer() != nullptr) {
            return at;
        }
        at = at->parent();
    }
    return at;
}

// Collects in tree order, a parent before its children, and leaves out node itself. It descends
// through nodes that are not controls too, so nested layers are included.
void collect_controls(const Node& node, std::vector<Control*>& out) {
    for (int i = 0; i < node.child_count(); ++i) {
        Node* child = node.child(i);
        if (auto* control = dynamic_cast<Control*>(child)) {
            out.push_back(control);
        }
        collect_controls(*child, out);
    }
}

// Canvas y grows downward, so TOP is negative.
Vec2 direction_of(Side side) {
    switch (side) {
        case Side::LEFT:
            return {-1, 0};
        case Side::RIGHT:
            return {1, 0};
        case Side::TOP:
            return {0, -1};
        case Side::BOTTOM:
            return {0, 1};
    }
    return {};
}

// Fractions of the parent's size in the order left, top, right, bottom. Equal values on an axis
// pin the control to a point; 0 and 1 stretch it.
std::array<float, 4> preset_anchors(LayoutPreset preset) {
    switch (preset) {
        case LayoutPreset::TOP_LEFT:
            return {0, 0, 0, 0};
        case LayoutPreset::TOP_RIGHT:
            return {1, 0, 1, 0};
        case LayoutPreset::BOTTOM_LEFT:
            return {0, 1, 0, 1};
        case LayoutPreset::BOTTOM_RIGHT:
            return {1, 1, 1, 1};
        case LayoutPreset::CENTER:
            return {0.5f, 0.5f, 0.5f, 0.5f};
        case LayoutPreset::TOP_WIDE:
            return {0, 0, 1, 0};
        case LayoutPreset::BOTTOM_WIDE:
            return {0, 1, 1, 1};
        case LayoutPreset::FULL_RECT:
            return {0, 0, 1, 1};
    }
    return {0, 0, 0, 0};
}

}  // namespace

Control::Control() : Control("Control") {}

Control::Control(std::string name) : CanvasNode(std::move(name)) {
    // Canvas nodes ignore the pointer by default; a control takes it.
    set_pointer_filter(PointerFilter::STOP);
}

Control::~Control() = default;

Control* Control::parent_control() const {
    return dynamic_cast<Control*>(parent());
}

// Placement ---------------------------------------------------------------------------------------------

Rect2 Control::parent_anchor_rect() const {
    if (const Control* p = parent_control()) {
        return {{}, p->size()};
    }
    const CanvasNode* drawn = parent() != nullptr ? parent()->as_canvas_node() : nullptr;
    // A drawn parent of zero size offers nothing to anchor to, so the canvas size is used instead,
    // or the design size outside a tree.
    if (drawn != nullptr && drawn->size() != Vec2{}) {
        return {{}, drawn->size()};
    }
    if (SceneTree* scene_tree = tree()) {
        return {{}, scene_tree->canvas_size()};
    }
    return {{}, Window::DESIGN_SIZE};
}

void Control::set_anchor(Side side, float value, bool keep_offset) {
    // Taken before the anchor changes. Without keep_offset the offsets are worked out again so
    // that the control stays put: in a parent 200 wide, a right edge at 150 whose anchor goes from
    // 0 to 1 gets the offset -50.
    Rect2 before = rect();
    _anchor[index_of(side)] = value;
    if (!keep_offset) {
        offsets_from_rect(before);
    }
    update_rect_from_anchors();
}

void Control::set_offset(Side side, float value) {
    _offset[index_of(side)] = value;
    update_rect_from_anchors();
}

void Control::set_anchors_preset(LayoutPreset preset) {
    Rect2 before = rect();
    _anchor = preset_anchors(preset);
    // Moves the anchors alone: new offsets hold the current rectangle, which follows the new
    // anchors when the parent is next resized.
    offsets_from_rect(before);
    update_rect_from_anchors();
}

void Control::set_anchors_and_offsets_preset(LayoutPreset preset) {
    // Unlike set_anchors_preset() this drops the current rectangle and builds one from the preset
    // and the minimum size.
    _anchor = preset_anchors(preset);
    Vec2 min = combined_minimum_size();
    Rect2 parent_rect = parent_anchor_rect();
    if (preset == LayoutPreset::FULL_RECT) {
        _offset = {0, 0, 0, 0};
    } else {
        // The anchor point, with the minimum size laid out from it inward (centred for CENTER).
        auto place = [&](int lo, int hi, float extent, float parent_extent) {
            float a = _anchor[lo];
            // Differing anchors stretch the axis, and zero offsets put both edges right on the
            // parent's.
            if (_anchor[lo] != _anchor[hi]) {
                _offset[lo] = 0;
                _offset[hi] = 0;
                return;
            }
            // For an extent of 101, anchor 0 gives offsets 0 and 101, anchor 1 gives -101 and 0,
            // and the centre gives -50 and 51. The floor keeps a centred start on a whole offset.
            float start = a == 0.0f ? 0.0f : a == 1.0f ? -extent : -std::floor(extent * 0.5f);
            (void)parent_extent;
            _offset[lo] = start;
            _offset[hi] = start + extent;
        };
        place(0, 2, min.x, parent_rect.size.x);
        place(1, 3, min.y, parent_rect.size.y);
    }
    update_rect_from_anchors();
}

void Control::set_h_grow_direction(GrowDirection grow) {
    _grow[0] = grow;
    update_rect_from_anchors();
}

void Control::set_v_grow_direction(GrowDirection grow) {
    _grow[1] = grow;
    update_rect_from_anchors();
}

// The inverse of the edge sum in update_rect_from_anchors(): offset = edge - (parent origin +
// anchor * parent extent). The anchors must already have their new values.
void Control::offsets_from_rect(const Rect2& r) {
    Rect2 p = parent_anchor_rect();
    _offset[0] = r.position.x - (p.position.x + _anchor[0] * p.size.x);
    _offset[1] = r.position.y - (p.position.y + _anchor[1] * p.size.y);
    _offset[2] = r.end().x - (p.position.x + _anchor[2] * p.size.x);
    _offset[3] = r.end().y - (p.position.y + _anchor[3] * p.size.y);
}

void Control::update_rect_from_anchors() {
    // A placing parent owns this rectangle; working it out from the anchors here would undo its
    // layout.
    if (const Control* p = parent_control(); p != nullptr && p->places_children()) {
        return;
    }
    Rect2 parent_rect = parent_anchor_rect();
    float edges[4];
    for (int i = 0; i < 4; ++i) {
        // Even indexes are the left and right edges, odd ones top and bottom.
        float origin = i % 2 == 0 ? parent_rect.position.x : parent_rect.position.y;
        float extent = i % 2 == 0 ? parent_rect.size.x : parent_rect.size.y;
        edges[i] = origin + _anchor[i] * extent + _offset[i];
    }
    Vec2 min = combined_minimum_size();
    for (int axis = 0; axis < 2; ++axis) {
        float& lo = edges[axis];
        float& hi = edges[axis + 2];
        float need = axis == 0 ? min.x : min.y;
        // A span below the minimum is widened by the grow direction. With edges 10 and 30 and a
        // need of 50, BEGIN gives -20 to 30, END gives 10 to 60 and BOTH gives -5 to 45. The
        // offsets stay as they are, so the control can shrink back once the need falls.
        if (hi - lo >= need) {
            continue;
        }
        switch (_grow[axis]) {
            case GrowDirection::BEGIN:
                lo = hi - need;
                break;
            case GrowDirection::END:
                hi = lo + need;
                break;
            case GrowDirection::BOTH: {
                float middle = (lo + hi) * 0.5f;
                lo = middle - need * 0.5f;
                hi = lo + need;
                break;
            }
        }
    }
    apply_rect({edges[0], edges[1], edges[2] - edges[0], edges[3] - edges[1]});
}

void Control::apply_rect(const Rect2& r) {
    Vec2 old_size = size();
    // The base setters are named outright because this class's own would work out the offsets
    // again and call back into this method.
    CanvasNode::set_position(r.position);
    CanvasNode::set_size(r.size);
    // A mere move ends here: children are placed relative to this control, so their rectangles
    // still hold.
    if (old_size == r.size) {
        return;
    }
    redraw();
    // on_resized() and the listeners of resized may free this control, so the handle is tested
    // after each.
    NodeHandle<Control> self = handle_as<Control>();
    on_resized();
    if (!self) {
        return;
    }
    resized.emit();
    if (!self) {
        return;
    }
    // A placing control leaves its children to the layout pass; otherwise each child control
    // follows its anchors now, and the change runs down the tree from there.
    if (places_children()) {
        queue_layout();
    } else {
        for (int i = 0; i < child_count(); ++i) {
            if (auto* c = dynamic_cast<Control*>(child(i))) {
                c->update_rect_from_anchors();
            }
        }
    }
}

void Control::set_position(Vec2 p) {
    Rect2 r(p, size());
    // Storing the offsets as well keeps the new position when the anchors are next evaluated.
    offsets_from_rect(r);
    apply_rect(r);
}

void Control::set_size(Vec2 s) {
    Vec2 min = combined_minimum_size();
    // A request below the minimum is raised on each axis by itself. The position stays, so the
    // growth goes right and down.
    Rect2 r(position(), {std::max(s.x, min.x), std::max(s.y, min.y)});
    offsets_from_rect(r);
    apply_rect(r);
}

// Takes r as it is, without the clamp of set_size(); fit_child_in_rect() has already applied the
// minimum when it calls this.
void Control::set_rect(const Rect2& r) {
    offsets_from_rect(r);
    apply_rect(r);
}

Rect2 Control::global_rect() const {
    Transform2D t = global_transform();
    // The upright box round the transformed corners in canvas space, so a rotated control reports
    // more than its own area. Focus search measures distances between these boxes.
    Vec2 corners[4] = {t.xform({0, 0}), t.xform({size().x, 0}), t.xform(size()), t.xform({0, size().y})};
    Vec2 lo = corners[0];
    Vec2 hi = corners[0];
    for (const Vec2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo, hi - lo};
}

// Sizes ---------------------------------------------------------------------------------------------------

void Control::set_custom_minimum_size(Vec2 s) {
    if (s != _custom_minimum) {
        _custom_minimum = s;
        update_minimum_size();
    }
}

Vec2 Control::combined_minimum_size() const {
    Vec2 content = content_minimum_size();
    // The larger value wins on each axis: content of 80 by 20 with a custom minimum of 50 by 30
    // gives 80 by 30.
    return {std::max(content.x, _custom_minimum.x), std::max(content.y, _custom_minimum.y)};
}

void Control::update_minimum_size() {
    // Nothing is lost outside the tree, since ENTER_TREE lays the control out.
    if (!is_inside_tree()) {
        return;
    }
    minimum_size_changed.emit();
    Control* p = parent_control();
    // Climbs one placing parent at a time, queueing each, because a child's minimum can alter its
    // container's. The first control without such a parent queues itself and ends the climb.
    if (p != nullptr && p->places_children()) {
        p->queue_layout();
        p->update_minimum_size();
    } else {
        queue_layout();
    }
}

void Control::set_h_size_flags(int flags) {
    if (flags != _size_flags[0]) {
        _size_flags[0] = flags;
        size_flags_changed.emit();
        update_minimum_size();
    }
}

void Control::set_v_size_flags(int flags) {
    if (flags != _size_flags[1]) {
        _size_flags[1] = flags;
        size_flags_changed.emit();
        update_minimum_size();
    }
}

void Control::set_stretch_ratio(float ratio) {
    if (ratio != _stretch_ratio) {
        _stretch_ratio = ratio;
        size_flags_changed.emit();
        update_minimum_size();
    }
}

void Control::update_layout() {
    // The control's own rectangle comes first, as sort_children() divides up its size.
    update_rect_from_anchors();
    if (places_children()) {
        sort_children();
    }
}

// Pointer and visibility --------------------------------------------------------------------------------

bool Control::has_point(Vec2 local_point) const {
    // A hit test, when set, replaces the rectangle test and may accept points outside it.
    if (_hit_test) {
        return _hit_test(local_point);
    }
    return Rect2({}, size()).has_point(local_point);
}

void Control::set_visible(bool visible) {
    // Setting the same value again emits nothing and queues no layout.
    if (visible == is_visible()) {
        return;
    }
    CanvasNode::set_visible(visible);
    if (!visible && is_inside_tree()) {
        // Focus must not stay on a control that can no longer be seen, whether it is this one or
        // one below it.
        if (CanvasNode* focus = tree()->focus_owner(); focus == this || is_ancestor_of(focus)) {
            tree()->set_focus(nullptr);
        }
    }
    visibility_changed.emit();
    // A container passes over hidden children, so either change alters both its arrangement and
    // its minimum size.
    if (Control* p = parent_control(); p != nullptr && p->places_children()) {
        p->queue_layout();
        p->update_minimum_size();
    }
}

void Control::on_pointer_enter() {
    // The flag is set before the signal, so listeners and the next drawing see the new state.
    _hovered = true;
    redraw();
    mouse_entered.emit();
}

void Control::on_pointer_exit() {
    _hovered = false;
    redraw();
    mouse_exited.emit();
}

// Focus ---------------------------------------------------------------------------------------------------

void Control::set_focus_mode(FocusMode mode) {
    _focus_mode = mode;
    // A control that may no longer hold focus gives it up at once.
    if (mode == FocusMode::NONE && has_focus()) {
        release_focus();
    }
}

void Control::grab_focus() {
    if (_focus_mode == FocusMode::NONE || !is_inside_tree()) {
        return;
    }
    tree()->set_focus(this);
}

void Control::release_focus() {
    if (has_focus()) {
        tree()->set_focus(nullptr);
    }
}

bool Control::has_focus() const {
    return is_inside_tree() && tree()->focus_owner() == this;
}

bool Control::can_take_focus() const {
    // Any mode but NONE passes here; the searches by key also demand ALL, so a control with
    // another mode can be focused by an explicit link but is not found by a search.
    return _focus_mode != FocusMode::NONE && is_inside_tree() && is_visible_in_tree() && can_process();
}

void Control::on_pointer_capture_lost() {
    // Without the stored press, later motion cannot start a second drag from it.
    _press_at.reset();
}

void Control::on_focus_enter() {
    redraw();
    focus_entered.emit();
}

void Control::on_focus_exit() {
    redraw();
    focus_exited.emit();
}

void Control::set_focus_neighbor(Side side, Control* neighbor) {
    // A handle, not a pointer, is kept, so a neighbour freed later reads as null. Passing null
    // clears the link.
    _neighbors[index_of(side)] = neighbor ? neighbor->handle_as<Control>() : NodeHandle<Control>{};
}

Control* Control::focus_neighbor(Side side) const {
    return _neighbors[index_of(side)].get();
}

void Control::set_focus_next(Control* next) {
    _focus_next = next ? next->handle_as<Control>() : NodeHandle<Control>{};
}

void Control::set_focus_previous(Control* previous) {
    _focus_previous = previous ? previous->handle_as<Control>() : NodeHandle<Control>{};
}

Control* Control::find_valid_focus_neighbor(Side side) const {
    // An explicit neighbour wins if it can take focus now; otherwise the choice falls to geometry.
    if (Control* explicit_one = focus_neighbor(side); explicit_one != nullptr && explicit_one->can_take_focus()) {
        return explicit_one;
    }
    if (!is_inside_tree()) {
        return nullptr;
    }
    std::vector<Control*> all;
    const Node* scope = focus_scope(this);
    collect_controls(*scope, all);
    // A layer whose one control has the focus (a lone button over the screen) holds no keyboard: the arrows
    // look through the whole tree, as Tab does.
    bool alone = std::none_of(all.begin(), all.end(), [this](Control* c) {
        return c != this && c->_focus_mode == FocusMode::ALL && c->can_take_focus();
    });
    if (alone && scope->parent() != nullptr) {
        const Node* root = scope;
        while (root->parent() != nullptr) {
            root = root->parent();
        }
        // The list is gathered anew from the root, which brings in this layer's controls again
        // along with the rest.
        all.clear();
        collect_controls(*root, all);
    }
    Rect2 mine = global_rect();
    Vec2 dir = direction_of(side);
    Control* best = nullptr;
    float best_score = std::numeric_limits<float>::max();
    for (Control* c : all) {
        if (c == this || c->_focus_mode != FocusMode::ALL || !c->can_take_focus()) {
            continue;
        }
        Rect2 theirs = c->global_rect();
        // Distance along the direction between facing edges, and the sideways gap between the two spans.
        float along;
        float across;
        if (dir.x != 0.0f) {
            along = dir.x > 0 ? theirs.position.x - mine.end().x : mine.position.x - theirs.end().x;
            across = std::max({0.0f, theirs.position.y - mine.end().y, mine.position.y - theirs.end().y});
            // The candidate's centre must lie ahead of this one's; one level with it or behind is
            // out, even if its edges reach further.
            if ((theirs.center().x - mine.center().x) * dir.x <= 0.0f) {
                continue;
            }
        } else {
            along = dir.y > 0 ? theirs.position.y - mine.end().y : mine.position.y - theirs.end().y;
            across = std::max({0.0f, theirs.position.x - mine.end().x, mine.position.x - theirs.end().x});
            if ((theirs.center().y - mine.center().y) * dir.y <= 0.0f) {
                continue;
            }
        }
        // Overlap along the direction counts as distance 0. A candidate 10 ahead and 20 aside
        // scores 10 + 2 * 20 = 50 and beats one 60 straight ahead.
        float score = std::max(along, 0.0f) + ACROSS_WEIGHT * across;
        // The strict comparison leaves a tie to the control that comes first in tree order.
        if (score < best_score) {
            best_score = score;
            best = c;
        }
    }
    return best;
}

namespace {
Control* step_focus_in(const Node& scope, const Control& from, bool forward) {
    std::vector<Control*> all;
    collect_controls(scope, all);
    auto it = std::find(all.begin(), all.end(), &from);
    // collect_controls() leaves out the scope node, so a control that is itself the scope is not
    // found and has no next one here.
    if (it == all.end()) {
        return nullptr;
    }
    auto n = static_cast<std::ptrdiff_t>(all.size());
    std::ptrdiff_t start = it - all.begin();
    // Visits every other control once, wrapping round at the ends, and stops short of from itself.
    for (std::ptrdiff_t k = 1; k < n; ++k) {
        // Adding n keeps the backward index from going negative: with n = 4 and start 0 the first
        // step gives (0 - 1 + 4) % 4 = 3.
        std::ptrdiff_t at = forward ? (start + k) % n : (start - k + n) % n;
        Control* c = all[static_cast<std::size_t>(at)];
        if (c->focus_mode() == FocusMode::ALL && c->can_take_focus()) {
            return c;
        }
    }
    return nullptr;
}

Control* step_focus(const Control& from, bool forward) {
    if (!from.is_inside_tree()) {
        return nullptr;
    }
    const Node* scope = focus_scope(&from);
    if (Control* next = step_focus_in(*scope, from, forward)) {
        return next;
    }
    // A layer whose one control has the focus (a lone button over the screen) is no dialog to stay in:
    // the walk goes on through the whole tree, so the keyboard is never caught on it.
    const Node* root = scope;
    while (root->parent() != nullptr) {
        root = root->parent();
    }
    // When the scope was already the whole tree a second search would find nothing new.
    return root != scope ? step_focus_in(*root, from, forward) : nullptr;
}
}  // namespace

Control* Control::find_next_valid_focus() const {
    // An explicit link is skipped while its target cannot take focus, and tree order decides
    // instead.
    if (Control* n = _focus_next.get(); n != nullptr && n->can_take_focus()) {
        return n;
    }
    return step_focus(*this, true);
}

Control* Control::find_previous_valid_focus() const {
    if (Control* p = _focus_previous.get(); p != nullptr && p->can_take_focus()) {
        return p;
    }
    return step_focus(*this, false);
}

// Picks where the keyboard starts when nothing has focus to step from. The highest layer wins:
// with A on layer 0 and B then C on layer 2, going forward gives B and backward gives C.
Control* Control::first_valid_focus(const Node& root, bool forward) {
    std::vector<Control*> all;
    collect_controls(root, all);
    Control* best = nullptr;
    int best_layer = 0;
    for (Control* c : all) {
        if (c->focus_mode() != FocusMode::ALL || !c->can_take_focus()) {
            continue;
        }
        const auto* layer = focus_scope(c)->as_canvas_layer();
        // Controls outside any canvas layer belong to the main canvas, number 0.
        int at = layer != nullptr ? layer->layer() : 0;
        // True when the two differ in _focus_start_last. The one without the flag then wins
        // whatever its layer, so a flagged control is chosen only if no unflagged one qualifies.
        bool later = best != nullptr && c->_focus_start_last != best->_focus_start_last;
        // Within a layer the first in tree order going forward, the last going backward.
        if (later ? best->_focus_start_last
                  : best == nullptr || at > best_layer || (at == best_layer && !forward)) {
            best = c;
            best_layer = at;
        }
    }
    return best;
}

void Control::navigate(InputEvent& event) {
    // Releases are ignored, so one key stroke moves focus once on its press.
    if (event.type() != InputEvent::Type::KEY || !event.is_pressed()) {
        return;
    }
    Control* to = nullptr;
    const auto& key = static_cast<const KeyEvent&>(event);
    if (event.is_action_pressed(InputMap::UI_FOCUS_NEXT, true)) {
        // Shift reverses the one action, so going backward has no action of its own.
        to = key.shift ? find_previous_valid_focus() : find_next_valid_focus();
    } else if (event.is_action_pressed(InputMap::UI_LEFT, true)) {
        to = find_valid_focus_neighbor(Side::LEFT);
    } else if (event.is_action_pressed(InputMap::UI_RIGHT, true)) {
        to = find_valid_focus_neighbor(Side::RIGHT);
    } else if (event.is_action_pressed(InputMap::UI_UP, true)) {
        to = find_valid_focus_neighbor(Side::TOP);
    } else if (event.is_action_pressed(InputMap::UI_DOWN, true)) {
        to = find_valid_focus_neighbor(Side::BOTTOM);
    } else {
        return;
    }
    // The key is used even at the edge, so that it does not fall through to the screen's own handlers.
    accept_event(event);
    if (to != nullptr) {
        to->grab_focus();
    }
}

// Input ---------------------------------------------------------------------------------------------------

void Control::accept_event(InputEvent& event) {
    event.take();
}

void Control::on_input(InputEvent& event) {
    // Any handler below may free this control; after each one the handle is tested before a member
    // is touched.
    NodeHandle<Control> self = handle_as<Control>();
    if (event.type() == InputEvent::Type::MOUSE_BUTTON && event.is_pressed()) {
        MouseButton button = static_cast<const MouseButtonEvent&>(event).button;
        bool wheel = button == MouseButton::WHEEL_UP || button == MouseButton::WHEEL_DOWN ||
                     button == MouseButton::WHEEL_LEFT || button == MouseButton::WHEEL_RIGHT;
        // Turning the wheel over a control must not steal focus, and neither does a click on one
        // that lets the pointer through.
        if (!wheel && _focus_mode != FocusMode::NONE && pointer_filter() == PointerFilter::STOP) {
            grab_focus();
        }
    }
    if (event.is_pointer()) {
        // Comes before the listeners, so motion that starts a drag is taken and reaches neither
        // them nor gui_input().
        detect_drag(event);
        if (!self || event.is_taken()) {
            return;
        }
    }
    // Listeners come first: a press detector on a button sees the press the button takes, and one that
    // accepts it keeps it from the control's own handling.
    gui_input_received.emit(event);
    if (!self) {
        return;
    }
    if (!event.is_taken()) {
        gui_input(event);
    }
    // Pointer events end here; only the other kinds climb to the enclosing controls.
    if (!self || event.is_taken() || event.is_pointer()) {
        return;
    }
    // Keys and text the focused control leaves go to its enclosing controls (a scroll area pages with the
    // focus inside it), and then move focus.
    std::vector<NodeHandle<Control>> ancestors;
    // The chain is fixed as handles beforehand, because a gui_input() on the way may free or move
    // a control in it.
    for (Control* p = parent_control(); p != nullptr; p = p->parent_control()) {
        ancestors.push_back(p->handle_as<Control>());
    }
    for (auto& handle : ancestors) {
        Control* p = handle.get();
        if (p == nullptr) {
            break;
        }
        // Calls gui_input() directly, so the enclosing control's gui_input_received does not fire
        // for a passed-on key.
        p->gui_input(event);
        if (event.is_taken()) {
            return;
        }
    }
    // Focus may have moved during the calls above; then this control must not move it again.
    if (self && has_focus()) {
        navigate(event);
    }
}

void Control::detect_drag(InputEvent& event) {
    if (event.type() == InputEvent::Type::MOUSE_BUTTON) {
        const auto& button = static_cast<const MouseButtonEvent&>(event);
        if (button.button == MouseButton::LEFT) {
            // A left press is remembered and its release forgotten. The event is not taken, so the
            // press still reaches the normal handling.
            _press_at = button.pressed ? std::optional<Vec2>(button.position) : std::nullopt;
        }
        return;
    }
    if (event.type() != InputEvent::Type::MOUSE_MOTION || !_press_at || !is_inside_tree()) {
        return;
    }
    const auto& motion = static_cast<const MouseMotionEvent&>(event);
    // Motion without the button held means its release was not seen here, so the old press is
    // dropped.
    if ((motion.button_mask & 1) == 0) {
        _press_at.reset();
        return;
    }
    // The pointer must move further than the threshold; a distance equal to it does not start a
    // drag.
    if ((motion.position - *_press_at).length() <= DRAG_THRESHOLD || tree()->is_dragging()) {
        return;
    }
    Vec2 grab_point = *_press_at;
    // Cleared before anyone is asked, so a refused press is not offered again with every further
    // motion.
    _press_at.reset();
    // The control under the press is asked first, then each enclosing control.
    for (Control* c = this; c != nullptr; c = c->parent_control()) {
        // drag_data() may free the control it is called on, and then neither the flag nor the
        // parent link can be read.
        NodeHandle<Control> asked = c->handle_as<Control>();
        // Opens the short span in which set_drag_preview() is accepted; the preview waits in
        // _pending_preview until the answer is known.
        c->_asking_for_drag = true;
        std::optional<std::any> data = c->drag_data(c->to_local(grab_point));
        if (!asked) {
            return;
        }
        c->_asking_for_drag = false;
        if (data) {
            // Ownership of both the data and the preview passes to the tree, with c as the source,
            // which may be an ancestor of the pressed control.
            tree()->start_drag(c, std::move(*data), std::move(c->_pending_preview));
            accept_event(event);
            return;
        }
        // A preview set by a control that then offered no data is destroyed, so it cannot turn up
        // in a later drag.
        c->_pending_preview.reset();
    }
}

std::optional<std::any> Control::drag_data(Vec2 local_point) {
    // Without a forwarding function there is nothing to drag, and the search goes on to the
    // enclosing control.
    if (_forward_drag) {
        return _forward_drag(local_point);
    }
    return std::nullopt;
}

bool Control::can_drop(Vec2 local_point, const std::any& data) const {
    return _forward_can_drop ? _forward_can_drop(local_point, data) : false;
}

void Control::drop(Vec2 local_point, const std::any& data) {
    if (_forward_drop) {
        _forward_drop(local_point, data);
    }
}

void Control::set_drag_forwarding(std::function<std::optional<std::any>(Vec2)> drag,
                                  std::function<bool(Vec2, const std::any&)> can_drop_fn,
                                  std::function<void(Vec2, const std::any&)> drop_fn) {
    // All three are replaced together; an empty function brings back the default of no data, no
    // drop.
    _forward_drag = std::move(drag);
    _forward_can_drop = std::move(can_drop_fn);
    _forward_drop = std::move(drop_fn);
}

void Control::set_drag_preview(std::unique_ptr<CanvasNode> preview) {
    // Outside the asking span the preview is rejected and, being owned by the argument, destroyed
    // on return.
    if (!_asking_for_drag) {
        log::error(CONTROL_OWNER, "a drag preview can only be set while the control is asked for drag data");
        return;
    }
    _pending_preview = std::move(preview);
}

// Theme ---------------------------------------------------------------------------------------------------

void Control::set_theme(std::shared_ptr<Theme> theme) {
    // Compares pointers, so setting the same theme object again after editing it notifies nobody.
    if (theme == _theme) {
        return;
    }
    _theme = std::move(theme);
    propagate_theme_changed();
}

void Control::set_theme_type_variation(std::string variation) {
    if (variation == _variation) {
        return;
    }
    _variation = std::move(variation);
    propagate_theme_changed();
}

void Control::propagate_theme_changed() {
    // Every control below is told, since its lookups may pass through this one. The list is turned
    // into handles first because a theme handler may free controls further on.
    std::vector<Control*> controls{this};
    collect_controls(*this, controls);
    std::vector<NodeHandle<Control>> handles;
    handles.reserve(controls.size());
    for (Control* c : controls) {
        handles.push_back(c->handle_as<Control>());
    }
    for (auto& handle : handles) {
        if (Control* c = handle.get()) {
            c->redraw();
            c->on_theme_changed();
            c->theme_changed.emit();
            c->update_minimum_size();
        }
    }
}

void Control::add_theme_color_override(std::string_view name, Color color) {
    _color_overrides[std::string(name)] = color;
    // A colour cannot change the layout, so unlike the overrides below this asks for redrawing
    // alone.
    redraw();
}

void Control::add_theme_constant_override(std::string_view name, int value) {
    _constant_overrides[std::string(name)] = value;
    redraw();
    update_minimum_size();
}

void Control::add_theme_font_override(std::string_view name, std::shared_ptr<Font> font) {
    _font_overrides[std::string(name)] = std::move(font);
    redraw();
    update_minimum_size();
}

void Control::add_theme_font_size_override(std::string_view name, int size_px) {
    _font_size_overrides[std::string(name)] = size_px;
    redraw();
    update_minimum_size();
}

void Control::add_theme_stylebox_override(std::string_view name, std::shared_ptr<StyleBox> box) {
    _stylebox_overrides[std::string(name)] = std::move(box);
    redraw();
    update_minimum_size();
}

void Control::add_theme_icon_override(std::string_view name, std::shared_ptr<Texture> icon) {
    _icon_overrides[std::string(name)] = std::move(icon);
    redraw();
    update_minimum_size();
}

// One name may be in use for several kinds of item; it is removed from all of them.
void Control::remove_theme_overrides(std::string_view name) {
    auto drop_from = [name](auto& map) {
        // Erases through the iterator because the standard maps accept a string_view key in
        // erase() only from C++23.
        if (auto it = map.find(name); it != map.end()) {
            map.erase(it);
        }
    };
    drop_from(_color_overrides);
    drop_from(_constant_overrides);
    drop_from(_font_overrides);
    drop_from(_font_size_overrides);
    drop_from(_stylebox_overrides);
    drop_from(_icon_overrides);
    redraw();
    update_minimum_size();
}

template <typename T, typename Lookup>
std::optional<T> Control::lookup(std::string_view type, Lookup lookup_in) const {
    std::string_view types[2];
    int count = 0;
    // A named type replaces both the variation and the class; without one the variation is tried
    // before the class.
    if (!type.empty()) {
        types[count++] = type;
    } else {
        if (!_variation.empty()) {
            types[count++] = _variation;
        }
        types[count++] = theme_class();
    }
    std::vector<const Theme*> chain = theme_chain(this);
    chain.push_back(Theme::fallback().get());
    // Themes are the outer loop, so a nearer theme's entry for the class beats a farther theme's
    // entry for the variation.
    for (const Theme* theme : chain) {
        for (int i = 0; i < count; ++i) {
            if (std::optional<T> found = lookup_in(*theme, types[i])) {
                return found;
            }
        }
    }
    return std::nullopt;
}

Color Control::theme_color(std::string_view name, std::string_view type) const {
    if (auto it = _color_overrides.find(name); it != _color_overrides.end()) {
        return it->second;
    }
    auto found = lookup<Color>(type, [name](const Theme& t, std::string_view ty) { return t.color(name, ty); });
    // A missing colour turns out transparent, so what is drawn with it does not show;
    // has_theme_color() tells this from a colour that was set.
    return found.value_or(Color::transparent());
}

bool Control::has_theme_color(std::string_view name, std::string_view type) const {
    if (_color_overrides.find(name) != _color_overrides.end()) {
        return true;
    }
    return lookup<Color>(type, [name](const Theme& t, std::string_view ty) { return t.color(name, ty); }).has_value();
}

int Control::theme_constant(std::string_view name, std::string_view type) const {
    if (auto it = _constant_overrides.find(name); it != _constant_overrides.end()) {
        return it->second;
    }
    return lookup<int>(type, [name](const Theme& t, std::string_view ty) { return t.constant(name, ty); }).value_or(0);
}

template <typename T, typename Item, typename Default>
std::optional<T> Control::lookup_with_default(std::string_view type, Item item, Default default_of) const {
    // An item anywhere on the chain wins over a default font or size; the engine's own theme comes last for
    // both.
    std::vector<const Theme*> chain = theme_chain(this);
    // Unlike lookup(), a named type does not shut out the control's own class, which is tried
    // second in each theme. An empty variation is skipped below.
    std::string_view types[2] = {type.empty() ? std::string_view(_variation) : type, theme_class()};
    auto item_of = [&](const Theme& theme) -> std::optional<T> {
        for (std::string_view ty : types) {
            if (!ty.empty()) {
                if (std::optional<T> found = item(theme, ty)) {
                    return found;
                }
            }
        }
        return std::nullopt;
    };
    // Two passes over the same chain: if the nearest theme has just a default size of 20 and the
    // project's theme has an item of 14, the result is 14.
    for (const Theme* theme : chain) {
        if (std::optional<T> found = item_of(*theme)) {
            return found;
        }
    }
    for (const Theme* theme : chain) {
        if (std::optional<T> found = default_of(*theme)) {
            return found;
        }
    }
    // The fallback theme is kept out of the chain; inside it, its items would beat the project's
    // default font or size.
    if (std::optional<T> found = item_of(*Theme::fallback())) {
        return found;
    }
    return default_of(*Theme::fallback());
}

std::shared_ptr<Font> Control::theme_font(std::string_view name, std::string_view type) const {
    // A null font override counts as not set and the lookup goes on.
    if (auto it = _font_overrides.find(name); it != _font_overrides.end() && it->second) {
        return it->second;
    }
    auto item = [name](const Theme& t, std::string_view ty) -> std::optional<std::shared_ptr<Font>> {
        auto font = t.font(name, ty);
        return font ? std::optional(font) : std::nullopt;
    };
    auto default_font = [](const Theme& t) -> std::optional<std::shared_ptr<Font>> {
        return t.default_font() ? std::optional(t.default_font()) : std::nullopt;
    };
    return lookup_with_default<std::shared_ptr<Font>>(type, item, default_font).value_or(nullptr);
}

int Control::theme_font_size(std::string_view name, std::string_view type) const {
    // Sizes of zero or less count as unset here and in the themes below, so the result falls
    // through to the next source.
    if (auto it = _font_size_overrides.find(name); it != _font_size_overrides.end() && it->second > 0) {
        return it->second;
    }
    auto item = [name](const Theme& t, std::string_view ty) -> std::optional<int> {
        auto size = t.font_size(name, ty);
        return size && *size > 0 ? size : std::nullopt;
    };
    auto default_size = [](const Theme& t) -> std::optional<int> {
        return t.default_font_size() > 0 ? std::optional(t.default_font_size()) : std::nullopt;
    };
    return lookup_with_default<int>(type, item, default_size).value_or(Font::DEFAULT_SIZE_PX);
}

std::shared_ptr<StyleBox> Control::theme_stylebox(std::string_view name, std::string_view type) const {
    // A null override is returned as it is, which lets a control switch off a box its theme
    // supplies. Icons work the same way.
    if (auto it = _stylebox_overrides.find(name); it != _stylebox_overrides.end()) {
        return it->second;
    }
    auto found = lookup<std::shared_ptr<StyleBox>>(
        type, [name](const Theme& t, std::string_view ty) -> std::optional<std::shared_ptr<StyleBox>> {
            auto box = t.stylebox(name, ty);
            return box ? std::optional(box) : std::nullopt;
        });
    return found.value_or(nullptr);
}

std::shared_ptr<Texture> Control::theme_icon(std::string_view name, std::string_view type) const {
    if (auto it = _icon_overrides.find(name); it != _icon_overrides.end()) {
        return it->second;
    }
    auto found = lookup<std::shared_ptr<Texture>>(
        type, [name](const Theme& t, std::string_view ty) -> std::optional<std::shared_ptr<Texture>> {
            auto icon = t.icon(name, ty);
            return icon ? std::optional(icon) : std::nullopt;
        });
    return found.value_or(nullptr);
}

std::shared_ptr<Font> Control::sized_font(std::string_view font_name, std::string_view size_name) const {
    std::shared_ptr<Font> font = theme_font(font_name);
    if (!font) {
        return nullptr;
    }
    int size_px = theme_font_size(size_name);
    // A font already at the wanted size is used directly and takes no cache entry.
    if (font->size() == size_px) {
        return font;
    }
    static std::unordered_map<std::string, std::shared_ptr<Font>> cache;
    // The cache is shared by all controls, so the key joins the font's own key with the size, as
    // in "name@18".
    std::string key = font->key() + "@" + std::to_string(size_px);
    if (auto it = cache.find(key); it != cache.end()) {
        return it->second;
    }
    // Clearing drops the cache's references alone; fonts still held elsewhere live on through
    // their shared pointers.
    if (cache.size() >= SIZED_FONT_CACHE_LIMIT) {
        cache.clear();
    }
    auto sized = font->with_size(size_px);
    cache.emplace(std::move(key), sized);
    return sized;
}

void Control::draw_focus_ring(Canvas& canvas) const {
    if (!has_focus()) {
        return;
    }
    // Without a "focus" box in the overrides or themes no ring is drawn.
    if (auto box = theme_stylebox("focus")) {
        box->draw(canvas, Rect2({}, size()));
    }
}

// Tree ------------------------------------------------------------------------------------------------------

void Control::notification(Notification what) {
    if (what == Notification::ENTER_TREE) {
        // Ancestors' themes come within reach on entering the tree, so the theme hook runs before
        // any measuring.
        on_theme_changed();
        Control* p = parent_control();
        // Under a placing parent the new child also changes that parent's minimum size; elsewhere
        // the anchors can be evaluated at once.
        if (p != nullptr && p->places_children()) {
            p->queue_layout();
            p->update_minimum_size();
        } else {
            update_rect_from_anchors();
        }
        if (places_children()) {
            queue_layout();
        }
    } else if (what == Notification::WM_SIZE_CHANGED) {
        // A control placed on the window itself follows the window's edges.
        if (parent_control() == nullptr) {
            update_rect_from_anchors();
        }
    } else if (what == Notification::EXIT_TREE) {
        // Hover and a started press belong to the old place in the tree and must not be there on a
        // later entry.
        _hovered = false;
        _press_at.reset();
        // If the parent is leaving as well, its layout no longer matters.
        if (Control* p = parent_control(); p != nullptr && p->places_children() && p->is_inside_tree()) {
            p->update_minimum_size();
        }
    }
}

}  // namespace quennor::engine
