#pragma once
// Holds a screen still under an overlay: its per-frame work and timers stop, and keyboard focus that
// wanders into it is sent back to the overlay. Two holds on one screen released in the reverse order
// restore it.
//
// A page that is a child of the screen it covers (results, reward, rest, deck and detail pages) holds the
// screen's other children instead (`hold_under`, or `follow` to hold whenever the page shows): they stop,
// the page's primary control takes the focus at the end of the frame, focus that moves to a control of the
// screen outside the page goes back to it, and the control that had the focus before the page showed gets
// it back when the page goes.

#include <functional>
#include <utility>
#include <vector>

#include "engine/node.h"
#include "engine/node_handle.h"
#include "platform/signal.h"

namespace quennor::engine {
class CanvasNode;
class Control;
class SceneTree;
}

namespace quennor {

class ScreenHold {
public:
    ScreenHold() = default;
    ~ScreenHold();
    ScreenHold(const ScreenHold&) = delete;
    ScreenHold& operator=(const ScreenHold&) = delete;

    using Primary = std::function<engine::Control*()>;
    using Kept = std::function<std::vector<engine::Node*>()>;

    void hold(engine::Node* screen, engine::SceneTree* viewport, std::function<void()> refocus = {});
    // Holds the page's parent under the page; `kept` names further children that go on working (the
    // cutscene player, a detail page over the page).
    void hold_under(engine::Control* page, Primary primary, Kept kept = {});
    void release();
    [[nodiscard]] engine::Node* held() const { return _screen.get(); }
    [[nodiscard]] engine::Control* page() const;

    // Makes `page` hold its screen from every showing to its hiding (or its leaving the tree).
    static void follow(engine::Control& page, Primary primary, Kept kept = {});

private:
    void on_focus(engine::CanvasNode* node);
    static void give_primary_focus(const engine::NodeHandle<engine::Node>& page, const Primary& primary);

    engine::NodeHandle<engine::Node> _screen;
    engine::ProcessMode _mode_before = engine::ProcessMode::INHERIT;
    engine::SceneTree* _viewport = nullptr;
    std::function<void()> _refocus;
    Connection _focus_connection;
    // Under a page: the page, its primary, the screen's children held with their modes, and the opener.
    engine::NodeHandle<engine::Node> _page;
    Primary _primary;
    Kept _kept;
    std::vector<std::pair<engine::NodeHandle<engine::Node>, const engine::Node*>> _children;
    engine::NodeHandle<engine::Node> _opener;
};

}  // namespace quennor
