#pragma once
// A weak handle to a node: reads as null once the node is destroyed. Hold one wherever the holder can
// outlive the node (listeners, tween targets, deferred calls).

#include <memory>

namespace quennor::engine {

template <typename T>
class NodeHandle {
public:
    NodeHandle() = default;
    NodeHandle(T* node, std::weak_ptr<void> alive) : _node(node), _alive(std::move(alive)) {}

    [[nodiscard]] T* get() const { return _alive.expired() ? nullptr : _node; }
    [[nodiscard]] bool expired() const { return _alive.expired(); }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }

    template <typename U>
    [[nodiscard]] NodeHandle<U> cast() const {
        return NodeHandle<U>(dynamic_cast<U*>(get()), _alive);
    }

private:
    T* _node = nullptr;
    std::weak_ptr<void> _alive;
};

}  // namespace quennor::engine
