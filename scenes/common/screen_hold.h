#pragma once
// Holds a screen still under an overlay: its per-frame work and timers stop, and keyboard focus that
// wanders into it is sent back to the overlay. Two holds on one screen released in the reverse order
// restore it.

#include <functional>

#include "engine/node.h"
#include "engine/node_handle.h"
#include "platform/signal.h"

namespace quennor::engine {
class CanvasNode;
class SceneTree;
}

namespace quennor {

class ScreenHold {
public:
    ScreenHold() = default;
    ~ScreenHold();
    ScreenHold(const ScreenHold&) = delete;
    ScreenHold& operator=(const ScreenHold&) = delete;

    void hold(engine::Node* screen, engine::SceneTree* viewport, std::function<void()> refocus = {});
    void release();
    [[nodiscard]] engine::Node* held() const { return _screen.get(); }

private:
    void on_focus(engine::CanvasNode* node);

    engine::NodeHandle<engine::Node> _screen;
    engine::ProcessMode _mode_before = engine::ProcessMode::INHERIT;
    engine::SceneTree* _viewport = nullptr;
    std::function<void()> _refocus;
    Connection _focus_connection;
};

}  // namespace quennor
