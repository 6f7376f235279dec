#pragma once
// Runs the frame: poll events → input dispatch → process → timers and tweens → deferred calls (until none
// are left) → layout of queued nodes → drawing (off-screen targets asked for, then the screen) → present →
// frame_drawn → deletion of nodes marked by free_later(). The tree owns the root node, the window (none
// for logic-only tests, which still see every step but drawing) and the clock it reads (injectable).
//
// The picture is drawn only when it can differ from the one presented last: each drawn node's transform,
// tint, clip, commands and material are summed up each frame, beside the textures and the window's size,
// and unchanged sums draw nothing. When only some nodes changed (a hover, a tooltip, a caret, an ambient
// motion) and the rest stands in the same order, only the boxes they covered before and cover now are drawn
// again, over the last picture, which the window keeps; anything else draws the whole picture. In such a box,
// what lies under the first piece that changed or moves with the time is put back as an earlier frame kept it.
// Ambient motion (a material or node marked so: an endless slow drift or pulse) is drawn only as often as it
// needs, each piece at its own pace, and alone, and with at most a small share of one core: where its frames
// cost more than that allows (a software rasteriser on a large window), they come further apart. Between frames
// the loop rests: while something else moves (a tween, an animated material, a picture that just changed, input
// just handled) until one refresh interval after the last frame began, whether or not the swap waited for the
// display; otherwise until an event arrives, a timer runs out, a wake asked for or the next ambient frame comes
// due, or, while nodes process, a short beat.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/canvas_node.h"
#include "engine/clock.h"
#include "engine/cursor_shape.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/node_handle.h"
#include "engine/renderer.h"
#include "engine/tween.h"
#include "platform/signal.h"

namespace quennor::engine {

class InputEvent;
class RenderTarget;
struct CanvasItem;
class Timer;
class Window;

class SceneTree {
public:
    // The canvas layer of a drag preview: above every layer the game uses.
    static constexpr int DRAG_LAYER = 1024;

    // window may be null (nothing is drawn); clock null uses the system clock.
    explicit SceneTree(std::unique_ptr<Window> window = nullptr, std::shared_ptr<Clock> clock = nullptr);
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    // The live tree (the last one made that still exists), for code that has no node at hand.
    [[nodiscard]] static SceneTree* current();

    [[nodiscard]] Node* root() const { return _root.get(); }
    [[nodiscard]] Window* window() const { return _window.get(); }
    [[nodiscard]] Clock& clock() const { return *_clock; }
    // The window's canvas in design pixels (the design size without a window).
    [[nodiscard]] Vec2 canvas_size() const;

    // The scene is the root's child that screens replace; the swap happens with the deferred calls of this
    // frame, and the old scene is deleted then.
    void change_scene(std::unique_ptr<Node> scene);
    [[nodiscard]] Node* current_scene() const { return _current_scene.get(); }

    // One frame. False once quitting was asked for (os::quit).
    bool iteration();
    // The rest before the next frame (see above); a fake clock moves on instead of blocking.
    void wait_for_next_frame();
    // Frames and rests until quitting; returns the exit status.
    int run();
    // The next frame draws even when nothing in the sum changed (a picture rendered off-screen, an
    // uncovered window).
    void request_draw() { _draw_requested = true; }
    // A frame runs at the latest this many seconds from now (a sound or a hold due then).
    void wake_in(double seconds);

    [[nodiscard]] bool is_paused() const { return _paused; }
    void set_paused(bool paused) { _paused = paused; }

    void call_deferred(std::function<void()> fn);
    [[nodiscard]] std::shared_ptr<Tween> create_tween();
    void queue_layout(Node* node);

    // Synthetic input, dispatched in the next frame as if it came from the window.
    void push_input(std::unique_ptr<InputEvent> event);
    // Dispatches at once (input step semantics).
    void dispatch_input(InputEvent& event);
    // Sends a window notification to every node (what the window reports; tests send their own).
    void notify(Notification what);
    // Mouse events made from touches (marked emulated_from_touch).
    void set_emulate_mouse_from_touch(bool on) { _emulate_mouse = on; }
    [[nodiscard]] bool emulates_mouse_from_touch() const { return _emulate_mouse; }
    // A close request quits at once unless turned off (then nodes decide).
    void set_auto_accept_quit(bool on) { _auto_accept_quit = on; }
    [[nodiscard]] bool auto_accepts_quit() const { return _auto_accept_quit; }

    // The node that key and text events reach first. Changing it tells both nodes and emits focus_changed.
    void set_focus(CanvasNode* node);
    [[nodiscard]] CanvasNode* focus_owner() const { return _focus.get(); }
    // The front-most node under the pointer that does not ignore it (none once the pointer left the window).
    [[nodiscard]] CanvasNode* hovered() const { return _hovered.get(); }
    // The pointer's look now: that of the hovered control, else the arrow.
    [[nodiscard]] CursorShape cursor_shape() const { return _cursor_shape; }
    [[nodiscard]] Vec2 pointer_position() const { return _pointer; }

    // Drag and drop. A drag carries data from its source until the left button is let go; the preview (may
    // be null) is shown above everything with its position kept relative to the pointer. The release offers
    // the data to the controls under the pointer, front first; drag_ended tells whether one took it.
    void start_drag(CanvasNode* source, std::any data, std::unique_ptr<CanvasNode> preview);
    void cancel_drag();
    [[nodiscard]] bool is_dragging() const { return _drag.active; }
    [[nodiscard]] const std::any& drag_data() const { return _drag.data; }
    [[nodiscard]] CanvasNode* drag_source() const { return _drag.source.get(); }
    [[nodiscard]] CanvasNode* drag_preview() const { return _drag.preview.get(); }

    // The picture presented last; empty without a window.
    [[nodiscard]] Image capture_screen() const;
    [[nodiscard]] std::int64_t frame_count() const { return _frames; }
    // Frames whose picture was drawn and presented.
    [[nodiscard]] std::int64_t drawn_frame_count() const { return _drawn_frames; }
    [[nodiscard]] double time_seconds() const { return _time_seconds; }
    [[nodiscard]] const DrawStats& last_frame_stats() const { return _last_stats; }
    void set_clear_color(Color color) { _clear_color = color; }

    // After present (also without a window). Handlers may ask a target to render in the next frame or
    // capture the picture just presented.
    Signal<> frame_drawn;
    // At the start of each frame's processing, after input.
    Signal<double> process_frame;
    // Every pointer event (a mouse event made from a touch too) before any node sees it; for overlays that
    // watch presses without taking them or the hover.
    Signal<const InputEvent&> pointer_seen;
    // Every key event before the focused control sees it; a listener that takes it keeps it from every
    // control and unhandled-input listener (keys that must work whatever has the focus).
    Signal<InputEvent&> key_seen;
    Signal<Notification> window_notified;
    // The new focus owner (null when focus was released).
    Signal<CanvasNode*> focus_changed;
    Signal<bool> drag_ended;

    // The nodes' side.
    void node_entered(Node* node);
    void node_exiting(Node* node);
    // A node in the tree started or stopped processing, or children in the tree were reordered.
    void processing_changed() { _processing_stale = true; }
    void queue_free(Node* node);
    // The pointer's hover ends, with the node told, when the hovered node is subtree or lies inside it.
    void end_hover_within(const Node* subtree);

private:
    void poll_window();
    void process_nodes(double delta);
    void advance_timers_and_tweens(double delta);
    void flush_deferred();
    void run_layout();
    // Whether the picture was drawn.
    bool draw();
    void delete_freed();
    // What a drawn node showed in a picture: the sum of what it draws (see above), the box of frame pixels
    // it covered, and the frames a second its motion needs (0: it stands; negative: the display's rate).
    struct DrawnItem {
        const CanvasNode* node = nullptr;
        std::uint64_t sum = 0;
        Rect2 box;
        float motion_hz = 0.0f;
        bool ambient_node = false;
        // Whether its picture moves with the time alone (an animated material); an ambient node's moves only
        // when it records new commands, which draws it again anyway.
        bool moves_alone = false;
        // Where its motion shows, in frame pixels (the node's motion areas boxed); empty: its whole box.
        std::vector<Rect2> motion_boxes;
        // Where it is known to cover whatever lies beneath it wholly: its opaque areas, in its own units
        // (from_frame maps frame pixels there), within its clip's box of frame pixels, if any.
        std::vector<Rect2> opaque_areas;
        Transform2D from_frame;
        std::optional<Rect2> opaque_clip;
        // An ambient motion's next frame is due then (negative: now); each is paced at its own rate.
        std::int64_t next_usec = -1;
        // Set while the damage is found: whether this frame draws it at this moment, and whether what it draws
        // changed since the last picture (or it is new there).
        bool redrawn = false;
        bool changed = false;
        // An ambient node that recorded anew while ambient frames are held back: it keeps the sum and box of the
        // picture it shows, so that the change is still seen once the hold ends (fresh_sum is the new one).
        bool held = false;
        std::uint64_t fresh_sum = 0;
    };
    // The boxes of frame pixels where the moving node drawn j-th shows its picture change (within its box): those
    // wholly under an opaque piece drawn after it are left out.
    [[nodiscard]] static std::vector<Rect2> moving_boxes(const std::vector<DrawnItem>& drawn, std::size_t j,
                                                         const std::vector<std::size_t>& covering);
    // Whether a box of frame pixels lies wholly under one of a piece's opaque areas.
    [[nodiscard]] static bool covers(const DrawnItem& entry, const Rect2& box);
    // The sum of what the whole picture depends on besides its nodes.
    [[nodiscard]] std::uint64_t frame_sum() const;
    [[nodiscard]] std::vector<DrawnItem> describe(const std::vector<CanvasItem>& items) const;
    // The boxes to draw again for the nodes now drawn against the last picture's, at now_usec; false when the
    // nodes' order changed (all must be drawn). other_change tells whether anything but ambient motion changed.
    bool damage_of(std::vector<DrawnItem>& now, const std::vector<CanvasItem>& items, std::int64_t now_usec,
                   std::vector<Rect2>& damage, bool& other_change);
    // The pace of what moves on screen after a frame at now_usec (whole: everything was drawn): ambient motion
    // each at its own rate, other animation at the display's.
    void pace_motion(std::vector<DrawnItem>& drawn, std::int64_t now_usec, bool whole);
    // A place of this size for a kept box in the renderer's texture of room's size (none when it cannot hold it).
    std::optional<Vec2> kept_slot(Vec2 size, Vec2 room);
    // Seconds until the first running timer runs out (negative when none runs).
    [[nodiscard]] double next_timer_seconds() const;
    // Pointer events from the mouse or made from a touch: hover, then an active drag, then the controls.
    void route_pointer(InputEvent& event);
    void dispatch_pointer(InputEvent& event);
    void deliver_unhandled(InputEvent& event);
    // A navigation key that no one took while nothing has the focus gives it to the first control.
    void focus_from_nothing(InputEvent& event);
    void collect_processing(Node& node, std::vector<NodeHandle<Node>>& out) const;
    void collect_unhandled(Node& node, std::vector<NodeHandle<Node>>& out) const;
    void collect_targets(Node& node, std::vector<NodeHandle<RenderTarget>>& out) const;
    void update_hover(Vec2 canvas_point, bool inside);
    // Gives the window the hovered control's cursor when it changed.
    void show_cursor();
    bool route_drag(InputEvent& event);
    void end_drag(bool successful);

    std::unique_ptr<Window> _window;
    std::shared_ptr<Clock> _clock;
    std::unique_ptr<Node> _root;
    NodeHandle<Node> _current_scene;
    std::vector<std::unique_ptr<InputEvent>> _pending_input;
    std::vector<std::function<void()>> _deferred;
    std::vector<NodeHandle<Node>> _layout_queue;
    std::vector<NodeHandle<Node>> _free_queue;
    std::vector<NodeHandle<Timer>> _timers;
    std::vector<std::shared_ptr<Tween>> _tweens;
    NodeHandle<CanvasNode> _focus;
    NodeHandle<CanvasNode> _pointer_capture;
    NodeHandle<CanvasNode> _hovered;
    CursorShape _cursor_shape = CursorShape::ARROW;
    Vec2 _pointer;
    struct DragState {
        bool active = false;
        std::any data;
        NodeHandle<CanvasNode> source;
        NodeHandle<CanvasNode> preview;
        NodeHandle<Node> layer;
        Vec2 preview_offset;
    };
    DragState _drag;
    bool _paused = false;
    bool _emulate_mouse = true;
    bool _auto_accept_quit = true;
    // Set while the tree takes itself apart: nodes are told of nothing more.
    bool _closing = false;
    std::int64_t _frames = 0;
    std::int64_t _drawn_frames = 0;
    std::int64_t _last_usec = -1;
    std::int64_t _frame_started_usec = 0;
    // A frame due by then at the latest (negative: none asked for).
    std::int64_t _wake_at_usec = -1;
    std::uint64_t _last_frame_sum = 0;
    std::vector<DrawnItem> _drawn;
    // Boxes of the picture set aside as they were under the first piece that changed in them (the renderer
    // keeps them), with the sum of what lay under it there; a box drawn again with the same sum puts it back
    // instead of drawing those pieces again.
    struct KeptBox {
        Rect2 box;
        std::uint64_t under = 0;
        // Where the renderer keeps it: laid out in rows along the kept texture, all let go when it is full.
        Vec2 slot;
    };
    std::vector<KeptBox> _kept_boxes;
    Vec2 _kept_next;
    float _kept_row_height = 0.0f;
    // When the next ambient motion's frame is due (negative: none moves).
    std::int64_t _next_ambient_usec = -1;
    // Ambient motion is not drawn again before then: when the last frame drawn for it alone began, plus the
    // processor time that frame took (all threads) over the share of a core ambient motion may take.
    std::int64_t _ambient_held_until_usec = -1;
    // Whether the last picture drawn changed for ambient motion alone (it then sets no display-rate pace).
    bool _ambient_only = false;
    bool _draw_requested = true;
    // Set by each frame: whether the next one follows at the refresh rate.
    bool _busy = true;
    // Whether the rest just taken was an idle one: its whole length then passes to timers and processing.
    bool _rested = false;
    bool _animated = false;
    // The processing nodes in tree order, gathered again in the first frame after the tree changed.
    std::vector<NodeHandle<Node>> _processing;
    bool _processing_stale = true;
    std::size_t _processing_count = 0;
    // Render targets in the tree: none, and drawing looks for none.
    int _render_target_count = 0;
    Vec2 _canvas_size;
    double _time_seconds = 0.0;
    DrawStats _last_stats;
    Color _clear_color{0, 0, 0, 1};
    SceneTree* _previous_current = nullptr;
};

}  // namespace quennor::engine
