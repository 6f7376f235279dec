#pragma once
// The tree's element. A node owns its children; add_child hands back a plain pointer, valid while the
// owner lives (hold a NodeHandle where that is not certain). Connections made on a node's behalf end when
// it is destroyed. Nodes are deleted by their owner or, marked with free_later(), by the tree after the
// frame has been drawn.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/node_handle.h"
#include "engine/notification.h"
#include "platform/metadata.h"
#include "platform/signal.h"

namespace quennor::engine {

class CanvasLayer;
class CanvasNode;
class InputEvent;
class RenderTarget;
class SceneTree;

// Whether process(), timers and tweens run: INHERIT follows the parent, PAUSABLE stops while the tree is
// paused, ALWAYS runs regardless, DISABLED never runs.
enum class ProcessMode { INHERIT, PAUSABLE, ALWAYS, DISABLED };

class Node : public ConnectionOwner {
public:
    Node();
    explicit Node(std::string name);
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    [[nodiscard]] const std::string& name() const { return _name; }
    void set_name(std::string name) { _name = std::move(name); }

    // Takes ownership; null (with an error line) for a null child or one that already has a parent.
    Node* add_child(std::unique_ptr<Node> child);
    template <typename T>
    T* add(std::unique_ptr<T> child) {
        return static_cast<T*>(add_child(std::move(child)));
    }
    template <typename T, typename... Args>
    T* make_child(Args&&... args) {
        return add(std::make_unique<T>(std::forward<Args>(args)...));
    }
    // Hands the child back to the caller; null when it is not a child of this node.
    std::unique_ptr<Node> remove_child(Node* child);
    void move_child(Node* child, int index);

    [[nodiscard]] Node* parent() const { return _parent; }
    [[nodiscard]] int child_count() const { return static_cast<int>(_children.size()); }
    // Null for an index out of range.
    [[nodiscard]] Node* child(int index) const {
        return index >= 0 && index < child_count() ? _children[static_cast<std::size_t>(index)].get() : nullptr;
    }
    [[nodiscard]] int index_in_parent() const;
    // A direct child by name, or a path of names separated by "/"; null when absent.
    [[nodiscard]] Node* find(std::string_view path) const;
    [[nodiscard]] bool is_ancestor_of(const Node* node) const;

    [[nodiscard]] bool is_inside_tree() const { return _tree != nullptr; }
    [[nodiscard]] SceneTree* tree() const { return _tree; }

    [[nodiscard]] ProcessMode process_mode() const { return _process_mode; }
    void set_process_mode(ProcessMode mode) { _process_mode = mode; }
    // Whether process() is called each frame.
    void set_processing(bool on);
    [[nodiscard]] bool is_processing() const { return _processing; }
    // Whether the process mode lets this node run now.
    [[nodiscard]] bool can_process() const;
    void set_unhandled_input(bool on) { _unhandled_input = on; }
    [[nodiscard]] bool is_unhandled_input() const { return _unhandled_input; }

    // Runs fn at the end of this frame's processing, unless this node is gone by then.
    void call_deferred(std::function<void()> fn);
    // Marks the node for deletion after the frame has been drawn. Outside a tree it is deleted when the next
    // frame of any tree ends.
    void free_later();
    [[nodiscard]] bool is_freeing() const { return _freeing; }

    void set_meta(std::string_view name, metadata::Value value);
    [[nodiscard]] std::optional<metadata::Value> meta(std::string_view name) const;
    [[nodiscard]] bool has_meta(std::string_view name) const;
    void remove_meta(std::string_view name);

    [[nodiscard]] NodeHandle<Node> handle() { return {this, _alive}; }
    template <typename T>
    [[nodiscard]] NodeHandle<T> handle_as() {
        return NodeHandle<T>(dynamic_cast<T*>(this), _alive);
    }

    // The kinds the tree's walks tell apart, asked of every node every frame: null unless the node is one.
    [[nodiscard]] virtual CanvasNode* as_canvas_node() { return nullptr; }
    [[nodiscard]] virtual const CanvasNode* as_canvas_node() const { return nullptr; }
    [[nodiscard]] virtual CanvasLayer* as_canvas_layer() { return nullptr; }
    [[nodiscard]] virtual const CanvasLayer* as_canvas_layer() const { return nullptr; }
    [[nodiscard]] virtual RenderTarget* as_render_target() { return nullptr; }
    [[nodiscard]] virtual const RenderTarget* as_render_target() const { return nullptr; }

    Signal<> tree_entered;
    Signal<> tree_exiting;

    // Called by the tree. Overrides call the base where it does something.
    virtual void process(double /*delta_seconds*/) {}
    virtual void notification(Notification /*what*/) {}
    // Input that no control under the pointer or with focus took; take() it to stop it.
    virtual void unhandled_input(InputEvent& /*event*/) {}
    // The layout hook: runs once in the frame after queue_layout().
    virtual void update_layout() {}
    void queue_layout();

    // Sends a notification to this node and every descendant (parents first).
    void propagate_notification(Notification what);

private:
    friend class SceneTree;
    void enter_tree(SceneTree* tree);
    void exit_tree();

    std::string _name;
    Node* _parent = nullptr;
    std::vector<std::unique_ptr<Node>> _children;
    SceneTree* _tree = nullptr;
    ProcessMode _process_mode = ProcessMode::INHERIT;
    bool _processing = false;
    bool _unhandled_input = false;
    bool _freeing = false;
    std::map<std::string, metadata::Value, std::less<>> _meta;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quennor::engine
