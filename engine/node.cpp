/*
 * Keeps the ownership and traversal rules of the node hierarchy. Attaching a child to a node
 * inside a tree runs enter_tree down the new branch, parents before children; removing it runs
 * exit_tree, children before parents, while the branch is still linked to its parent. Deferred
 * calls and deletions are passed to the SceneTree, found through _tree or, for a detached node,
 * SceneTree::current(). Handlers run in the middle of these walks and may change the hierarchy, so
 * remove_child looks its child up again and propagate_notification works through NodeHandles.
 */
#include "engine/node.h"

#include <algorithm>

#include "engine/scene_tree.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor::engine {

namespace {
constexpr const char* NODE_OWNER = "Node";
}  // namespace

Node::Node() = default;

Node::Node(std::string name) : _name(std::move(name)) {}

Node::~Node() {
    // Children go first, while this node is still whole; they are out of the tree by now.
    _children.clear();
}

Node* Node::add_child(std::unique_ptr<Node> child) {
    if (!child) {
        log::error(NODE_OWNER, "cannot add a null child");
        return nullptr;
    }
    if (child->_parent != nullptr) {
        log::error(NODE_OWNER, format("%s already has a parent", child->_name));
        return nullptr;
    }
    // Taken before the move below, which leaves child empty. The parent link and the list entry
    // are both in place before enter_tree, so handlers already find the node where it belongs.
    Node* raw = child.get();
    raw->_parent = this;
    _children.push_back(std::move(child));
    if (_tree != nullptr) {
        raw->enter_tree(_tree);
    }
    return raw;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    auto it = std::find_if(_children.begin(), _children.end(), [&](const auto& c) { return c.get() == child; });
    if (it == _children.end()) {
        log::error(NODE_OWNER, "cannot remove a node that is not a child");
        return nullptr;
    }
    // Leaves the tree while still owned and linked, so that exit handlers can reach its parent and
    // siblings.
    if (child->_tree != nullptr) {
        child->exit_tree();
    }
    // exit handlers may have reordered the children: look again.
    it = std::find_if(_children.begin(), _children.end(), [&](const auto& c) { return c.get() == child; });
    // An exit handler has already taken the child out; this gives null without an error line.
    if (it == _children.end()) {
        return nullptr;
    }
    std::unique_ptr<Node> owned = std::move(*it);
    _children.erase(it);
    owned->_parent = nullptr;
    return owned;
}

void Node::move_child(Node* child, int index) {
    auto it = std::find_if(_children.begin(), _children.end(), [&](const auto& c) { return c.get() == child; });
    if (it == _children.end()) {
        log::error(NODE_OWNER, "cannot move a node that is not a child");
        return;
    }
    std::unique_ptr<Node> owned = std::move(*it);
    _children.erase(it);
    // The index counts places after the child has been taken out, and a negative one means last.
    // With A, B, C, moving A to 1 gives B, A, C; moving it to 9 is clamped to 2 and gives B, C, A.
    int clamped = std::clamp(index < 0 ? static_cast<int>(_children.size()) : index, 0,
                             static_cast<int>(_children.size()));
    _children.insert(_children.begin() + clamped, std::move(owned));
    if (_tree != nullptr) {
        _tree->processing_changed();
    }
}

void Node::set_processing(bool on) {
    if (on != _processing && _tree != nullptr) {
        _tree->processing_changed();
    }
    _processing = on;
}

int Node::index_in_parent() const {
    if (_parent == nullptr) {
        return -1;
    }
    const auto& siblings = _parent->_children;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

Node* Node::find(std::string_view path) const {
    const Node* at = this;
    // Each turn cuts one name off the front and goes one level down: "a/b" looks for a among this
    // node's children, then for b among those of a. Among children of the same name the first
    // wins. A trailing slash changes nothing, but a leading one looks for a child with an empty
    // name.
    while (!path.empty() && at != nullptr) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Node* next = nullptr;
        for (const auto& c : at->_children) {
            if (c->_name == part) {
                next = c.get();
                break;
            }
        }
        at = next;
    }
    // An empty path never leaves this node, which counts as not found.
    return const_cast<Node*>(at == this ? nullptr : at);
}

bool Node::is_ancestor_of(const Node* node) const {
    // Starts at the parent, so a node is not its own ancestor; null gives false.
    for (const Node* p = node ? node->_parent : nullptr; p != nullptr; p = p->_parent) {
        if (p == this) {
            return true;
        }
    }
    return false;
}

bool Node::can_process() const {
    const Node* at = this;
    // The nearest node with a mode of its own decides. If the climb passes the topmost node
    // without finding one, PAUSABLE applies.
    while (at != nullptr && at->_process_mode == ProcessMode::INHERIT) {
        at = at->_parent;
    }
    ProcessMode mode = at == nullptr ? ProcessMode::PAUSABLE : at->_process_mode;
    switch (mode) {
        case ProcessMode::ALWAYS:
            return true;
        case ProcessMode::DISABLED:
            return false;
        default:
            // Only PAUSABLE gets here, and outside a tree there is no pause to obey.
            return _tree == nullptr || !_tree->is_paused();
    }
}

void Node::call_deferred(std::function<void()> fn) {
    SceneTree* tree = _tree != nullptr ? _tree : SceneTree::current();
    if (tree == nullptr) {
        log::error(NODE_OWNER, "call_deferred needs a scene tree");
        return;
    }
    NodeHandle<Node> self = handle();
    tree->call_deferred([self, fn = std::move(fn)] {
        if (self.get() != nullptr) {
            fn();
        }
    });
}

void Node::free_later() {
    // Later calls do nothing, so a node is queued for deletion once.
    if (_freeing) {
        return;
    }
    SceneTree* tree = _tree != nullptr ? _tree : SceneTree::current();
    // A node without a parent is refused unless it is the root of the tree found above.
    if (_parent == nullptr && (tree == nullptr || tree->root() != this)) {
        log::error(NODE_OWNER, format("cannot free %s: it has no parent to remove it from", _name));
        return;
    }
    if (tree == nullptr) {
        log::error(NODE_OWNER, format("cannot free %s: no scene tree", _name));
        return;
    }
    _freeing = true;
    tree->queue_free(this);
}

void Node::set_meta(std::string_view name, metadata::Value value) {
    _meta[std::string(name)] = std::move(value);
}

std::optional<metadata::Value> Node::meta(std::string_view name) const {
    auto it = _meta.find(name);
    if (it == _meta.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool Node::has_meta(std::string_view name) const {
    return _meta.find(name) != _meta.end();
}

void Node::remove_meta(std::string_view name) {
    if (auto it = _meta.find(name); it != _meta.end()) {
        _meta.erase(it);
    }
}

// Outside a tree the request is dropped, not remembered for a later entry.
void Node::queue_layout() {
    if (_tree != nullptr) {
        _tree->queue_layout(this);
    }
}

void Node::propagate_notification(Notification what) {
    // The handler may destroy this node, so the handle is checked before any member is touched
    // again.
    NodeHandle<Node> self = handle();
    notification(what);
    if (self.get() == nullptr) {
        return;
    }
    // Handlers may add, remove or delete children during the walk, which would upset a loop over
    // _children itself. Children added meanwhile are not told by this walk, and destroyed ones are
    // skipped.
    std::vector<NodeHandle<Node>> kids;
    kids.reserve(_children.size());
    for (auto& c : _children) {
        kids.push_back(c->handle());
    }
    for (auto& k : kids) {
        if (Node* n = k.get()) {
            n->propagate_notification(what);
        }
    }
}

void Node::enter_tree(SceneTree* tree) {
    // Set and registered with the tree first, so that ENTER_TREE handlers and tree_entered
    // listeners can already use tree().
    _tree = tree;
    tree->node_entered(this);
    notification(Notification::ENTER_TREE);
    tree_entered.emit();
    for (std::size_t i = 0; i < _children.size(); ++i) {
        _children[i]->enter_tree(tree);
    }
}

void Node::exit_tree() {
    for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
        if ((*it)->_tree != nullptr) {
            (*it)->exit_tree();
        }
    }
    // Listeners and the EXIT_TREE handler still see tree(), because _tree is cleared last.
    tree_exiting.emit();
    notification(Notification::EXIT_TREE);
    if (_tree != nullptr) {
        _tree->node_exiting(this);
    }
    _tree = nullptr;
}

}  // namespace quennor::engine
