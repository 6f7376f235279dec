#pragma once
// The base of every interface element: a rectangle placed by anchors (fractions of the parent's rectangle)
// and offsets (pixels from those anchors), kept at least its minimum size by growing in its grow
// direction; size flags for containers; a pointer filter and an optional hit test; key focus with
// neighbours and keyboard navigation by the "ui_*" actions; theme lookups with per-control overrides;
// drag and drop; an accessible name and a tooltip slot. A control under a node that is not a control
// takes the design canvas (1280×720) as its parent rectangle.

#include <any>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/canvas_node.h"
#include "engine/color.h"
#include "engine/cursor_shape.h"
#include "engine/style_box.h"
#include "platform/signal.h"

namespace quennor::engine {

class Font;
class InputEvent;
class Texture;
class Theme;

// Size flags: bits. Without FILL the child keeps its minimum size inside the space it is given, at the
// begin, centre or end; EXPAND asks for a share of the container's spare room.
namespace size_flags {
constexpr int SHRINK_BEGIN = 0;
constexpr int FILL = 1;
constexpr int EXPAND = 2;
constexpr int EXPAND_FILL = FILL | EXPAND;
constexpr int SHRINK_CENTER = 4;
constexpr int SHRINK_END = 8;
}  // namespace size_flags

enum class GrowDirection { BEGIN, END, BOTH };
enum class FocusMode { NONE, CLICK, ALL };
enum class LayoutPreset { TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT, CENTER, TOP_WIDE, BOTTOM_WIDE, FULL_RECT };

// The interface kit's tooltip fills this slot on a control; the engine only keeps it.
class TooltipHook {
public:
    virtual ~TooltipHook() = default;
};

class Control : public CanvasNode {
public:
    // Pixels a press must travel before the control is asked for drag data.
    static constexpr float DRAG_THRESHOLD = 10.0f;
    static constexpr std::string_view TYPE = "Control";

    Control();
    explicit Control(std::string name);
    ~Control() override;

    // Placement.
    [[nodiscard]] float anchor(Side side) const { return _anchor[static_cast<int>(side)]; }
    // keep_offset: the offsets stay as they are (the rectangle moves); otherwise the rectangle stays.
    void set_anchor(Side side, float value, bool keep_offset = false);
    [[nodiscard]] float offset(Side side) const { return _offset[static_cast<int>(side)]; }
    void set_offset(Side side, float value);
    void set_anchors_preset(LayoutPreset preset);
    // Anchors by preset and offsets that make the rectangle the minimum size at that spot (FULL_RECT: zero).
    void set_anchors_and_offsets_preset(LayoutPreset preset);
    [[nodiscard]] GrowDirection h_grow_direction() const { return _grow[0]; }
    [[nodiscard]] GrowDirection v_grow_direction() const { return _grow[1]; }
    void set_h_grow_direction(GrowDirection grow);
    void set_v_grow_direction(GrowDirection grow);

    void set_position(Vec2 position) override;
    void set_size(Vec2 size) override;
    void set_rect(const Rect2& rect);
    [[nodiscard]] Rect2 rect() const { return {position(), size()}; }
    // The rectangle in canvas coordinates (its transformed bounds).
    [[nodiscard]] Rect2 global_rect() const;
    [[nodiscard]] Transform2D global_transform_inverse() const { return global_transform().inverse(); }
    [[nodiscard]] Vec2 global_position() const { return global_transform().origin(); }
    // The parent's rectangle the anchors refer to, in the parent's space.
    [[nodiscard]] Rect2 parent_anchor_rect() const;

    // Sizes.
    [[nodiscard]] Vec2 custom_minimum_size() const { return _custom_minimum; }
    void set_custom_minimum_size(Vec2 size);
    // The larger of the custom minimum and what the content needs.
    [[nodiscard]] Vec2 combined_minimum_size() const;
    // Tells the parent container (and this control's own placement) that the minimum size may have changed.
    void update_minimum_size();
    [[nodiscard]] int h_size_flags() const { return _size_flags[0]; }
    [[nodiscard]] int v_size_flags() const { return _size_flags[1]; }
    void set_h_size_flags(int flags);
    void set_v_size_flags(int flags);
    [[nodiscard]] float stretch_ratio() const { return _stretch_ratio; }
    void set_stretch_ratio(float ratio);

    // Pointer.
    [[nodiscard]] PointerFilter mouse_filter() const { return pointer_filter(); }
    void set_mouse_filter(PointerFilter filter) { set_pointer_filter(filter); }
    // Replaces the rectangle as the shape that takes the pointer (local coordinates).
    void set_hit_test(std::function<bool(Vec2)> test) { _hit_test = std::move(test); }
    // The pointer's look while it rests on this control.
    [[nodiscard]] CursorShape default_cursor_shape() const { return _cursor_shape; }
    void set_default_cursor_shape(CursorShape shape) { _cursor_shape = shape; }
    [[nodiscard]] bool has_point(Vec2 local_point) const override;
    [[nodiscard]] bool clips_contents() const { return clips_children(); }
    void set_clip_contents(bool clip) { set_clip_children(clip); }
    [[nodiscard]] bool is_hovered() const { return _hovered; }

    void set_visible(bool visible) override;
    void show() { set_visible(true); }
    void hide() { set_visible(false); }

    // Focus.
    [[nodiscard]] FocusMode focus_mode() const { return _focus_mode; }
    void set_focus_mode(FocusMode mode);
    void grab_focus();
    void release_focus();
    [[nodiscard]] bool has_focus() const;
    // An explicit neighbour for a direction (null: found by position).
    void set_focus_neighbor(Side side, Control* neighbor);
    [[nodiscard]] Control* focus_neighbor(Side side) const;
    void set_focus_next(Control* next);
    void set_focus_previous(Control* previous);
    // The control focus moves to from here in a direction, or by Tab order; null when there is none.
    [[nodiscard]] Control* find_valid_focus_neighbor(Side side) const;
    [[nodiscard]] Control* find_next_valid_focus() const;
    [[nodiscard]] Control* find_previous_valid_focus() const;
    // Where keyboard navigation starts when nothing has the focus: the first (or, backward, the last)
    // control under `root` that takes focus by keyboard, in the front-most layer that has one; controls
    // marked to start last (a lone button over every screen) only when no other can take it.
    [[nodiscard]] static Control* first_valid_focus(const Node& root, bool forward = true);
    void set_focus_start_last(bool last) { _focus_start_last = last; }
    [[nodiscard]] bool focus_start_last() const { return _focus_start_last; }
    // Visible in the tree, enabled for input and with a focus mode.
    [[nodiscard]] bool can_take_focus() const;

    // Theme.
    void set_theme(std::shared_ptr<Theme> theme);
    [[nodiscard]] const std::shared_ptr<Theme>& theme() const { return _theme; }
    [[nodiscard]] const std::string& theme_type_variation() const { return _variation; }
    void set_theme_type_variation(std::string variation);
    // The class's own type name in themes ("Button").
    [[nodiscard]] virtual std::string_view theme_class() const { return TYPE; }
    void add_theme_color_override(std::string_view name, Color color);
    void add_theme_constant_override(std::string_view name, int value);
    void add_theme_font_override(std::string_view name, std::shared_ptr<Font> font);
    void add_theme_font_size_override(std::string_view name, int size_px);
    void add_theme_stylebox_override(std::string_view name, std::shared_ptr<StyleBox> box);
    void add_theme_icon_override(std::string_view name, std::shared_ptr<Texture> icon);
    void remove_theme_overrides(std::string_view name);
    // Lookups: override, then the themes of this control and its ancestors, then the project's and the
    // engine's. type empty: this control's variation and class. Neutral values when nothing has the item.
    [[nodiscard]] Color theme_color(std::string_view name, std::string_view type = {}) const;
    [[nodiscard]] int theme_constant(std::string_view name, std::string_view type = {}) const;
    [[nodiscard]] std::shared_ptr<Font> theme_font(std::string_view name = "font", std::string_view type = {}) const;
    [[nodiscard]] int theme_font_size(std::string_view name = "font_size", std::string_view type = {}) const;
    [[nodiscard]] std::shared_ptr<StyleBox> theme_stylebox(std::string_view name, std::string_view type = {}) const;
    [[nodiscard]] std::shared_ptr<Texture> theme_icon(std::string_view name, std::string_view type = {}) const;
    [[nodiscard]] bool has_theme_color(std::string_view name, std::string_view type = {}) const;
    // The theme font at the theme font size: what text is drawn with.
    [[nodiscard]] std::shared_ptr<Font> sized_font(std::string_view font_name = "font",
                                                   std::string_view size_name = "font_size") const;

    // Drag and drop. The source side: data for a press that moved past the threshold (none: no drag), with
    // an optional preview. The target side: whether data may drop at a point, and taking it. Controls
    // override the virtuals or forward them to callbacks.
    [[nodiscard]] virtual std::optional<std::any> drag_data(Vec2 local_point);
    [[nodiscard]] bool can_drop(Vec2 local_point, const std::any& data) const override;
    void drop(Vec2 local_point, const std::any& data) override;
    void set_drag_forwarding(std::function<std::optional<std::any>(Vec2)> drag,
                             std::function<bool(Vec2, const std::any&)> can_drop,
                             std::function<void(Vec2, const std::any&)> drop);
    // Only while drag_data() runs: the picture that follows the pointer; its position is its offset from it.
    void set_drag_preview(std::unique_ptr<CanvasNode> preview);

    // Words for assistive technology.
    [[nodiscard]] const std::string& accessible_name() const { return _accessible_name; }
    void set_accessible_name(std::string name) { _accessible_name = std::move(name); }
    [[nodiscard]] const std::string& accessible_description() const { return _accessible_description; }
    void set_accessible_description(std::string text) { _accessible_description = std::move(text); }

    [[nodiscard]] const std::string& tooltip_text() const { return _tooltip_text; }
    void set_tooltip_text(std::string text) { _tooltip_text = std::move(text); }
    [[nodiscard]] TooltipHook* tooltip_hook() const { return _tooltip_hook.get(); }
    void set_tooltip_hook(std::unique_ptr<TooltipHook> hook) { _tooltip_hook = std::move(hook); }

    // Marks an event as used: no other control or listener sees it.
    static void accept_event(InputEvent& event);

    Signal<> resized;
    Signal<> minimum_size_changed;
    Signal<> size_flags_changed;
    Signal<> theme_changed;
    Signal<> visibility_changed;
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    Signal<> focus_entered;
    Signal<> focus_exited;
    // Every event the control is offered, before gui_input(); a handler that accepts it keeps it from the
    // control's own handling.
    Signal<InputEvent&> gui_input_received;

    // The tree's side.
    void on_input(InputEvent& event) override;
    void on_pointer_enter() override;
    void on_pointer_exit() override;
    void on_focus_enter() override;
    void on_focus_exit() override;
    void on_pointer_capture_lost() override;
    void notification(Notification what) override;
    // Places this control from its anchors in the parent's current rectangle.
    void update_rect_from_anchors();
    // The layout pass: placement from the anchors, then the children of a control that places them.
    void update_layout() override;

protected:
    // What the content needs (text, style box margins); the custom minimum is applied on top.
    [[nodiscard]] virtual Vec2 content_minimum_size() const { return {}; }
    // Events offered to the control: pointer events over it (or while it holds a press) and key and text
    // events while it (or a focused descendant) has focus. Call accept_event() to take one.
    virtual void gui_input(InputEvent& /*event*/) {}
    // After the size changed; containers place their children here.
    virtual void on_resized() {}
    virtual void on_theme_changed() {}
    // True when this control places its children itself (they are not placed by their anchors).
    [[nodiscard]] virtual bool places_children() const { return false; }
    // Where a control that places its children does so; runs in the layout pass.
    virtual void sort_children() {}
    // Draws the theme's "focus" box over the rectangle while focused.
    void draw_focus_ring(Canvas& canvas) const;

private:
    void apply_rect(const Rect2& rect);
    void offsets_from_rect(const Rect2& rect);
    void propagate_theme_changed();
    void navigate(InputEvent& event);
    void detect_drag(InputEvent& event);
    [[nodiscard]] Control* parent_control() const;
    template <typename T, typename Lookup>
    [[nodiscard]] std::optional<T> lookup(std::string_view type, Lookup lookup_in) const;
    template <typename T, typename Item, typename Default>
    [[nodiscard]] std::optional<T> lookup_with_default(std::string_view type, Item item, Default default_of) const;

    std::array<float, 4> _anchor{0, 0, 0, 0};
    std::array<float, 4> _offset{0, 0, 0, 0};
    std::array<GrowDirection, 2> _grow{GrowDirection::END, GrowDirection::END};
    Vec2 _custom_minimum;
    CursorShape _cursor_shape = CursorShape::ARROW;
    std::array<int, 2> _size_flags{size_flags::FILL, size_flags::FILL};
    float _stretch_ratio = 1.0f;
    std::function<bool(Vec2)> _hit_test;
    bool _hovered = false;
    bool _placing = false;

    FocusMode _focus_mode = FocusMode::NONE;
    std::array<NodeHandle<Control>, 4> _neighbors;
    NodeHandle<Control> _focus_next;
    NodeHandle<Control> _focus_previous;
    bool _focus_start_last = false;

    std::shared_ptr<Theme> _theme;
    std::string _variation;
    std::map<std::string, Color, std::less<>> _color_overrides;
    std::map<std::string, int, std::less<>> _constant_overrides;
    std::map<std::string, std::shared_ptr<Font>, std::less<>> _font_overrides;
    std::map<std::string, int, std::less<>> _font_size_overrides;
    std::map<std::string, std::shared_ptr<StyleBox>, std::less<>> _stylebox_overrides;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> _icon_overrides;

    std::function<std::optional<std::any>(Vec2)> _forward_drag;
    std::function<bool(Vec2, const std::any&)> _forward_can_drop;
    std::function<void(Vec2, const std::any&)> _forward_drop;
    std::optional<Vec2> _press_at;
    std::unique_ptr<CanvasNode> _pending_preview;
    bool _asking_for_drag = false;

    std::string _accessible_name;
    std::string _accessible_description;
    std::string _tooltip_text;
    std::unique_ptr<TooltipHook> _tooltip_hook;
};

}  // namespace quennor::engine
