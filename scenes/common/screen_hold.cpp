#include "scenes/common/screen_hold.h"

#include "engine/canvas_node.h"
#include "engine/scene_tree.h"

namespace quennor {

ScreenHold::~ScreenHold() { release(); }

void ScreenHold::hold(engine::Node* screen, engine::SceneTree* viewport, std::function<void()> refocus) {
    release();
    if (screen == nullptr || screen->is_freeing()) {
        return;
    }
    _screen = screen->handle();
    _mode_before = screen->process_mode();
    screen->set_process_mode(engine::ProcessMode::DISABLED);
    _refocus = std::move(refocus);
    _viewport = viewport;
    if (viewport != nullptr) {
        _focus_connection = viewport->focus_changed.connect([this](engine::CanvasNode* node) { on_focus(node); });
    }
}

void ScreenHold::release() {
    if (engine::Node* screen = _screen.get()) {
        screen->set_process_mode(_mode_before);
    }
    _screen = {};
    _refocus = nullptr;
    _focus_connection.disconnect();
    _viewport = nullptr;
}

void ScreenHold::on_focus(engine::CanvasNode* node) {
    engine::Node* screen = _screen.get();
    if (screen == nullptr || node == nullptr || !_refocus || _viewport == nullptr) {
        return;
    }
    if (node != screen && !screen->is_ancestor_of(node)) {
        return;
    }
    std::function<void()> refocus = _refocus;
    engine::NodeHandle<engine::Node> still = _screen;
    _viewport->call_deferred([refocus, still] {
        if (still.get() != nullptr) {
            refocus();
        }
    });
}

}  // namespace quennor
