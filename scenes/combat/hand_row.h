#pragma once
// The fight screen's layer that holds the hand's card views: it fans them out by the fight table's poses,
// slides them to their new places when the hand changes, and answers which card lies on top at a point, so
// that where the fanned cards overlap only the topmost one takes a press. It fills the screen and ignores
// the pointer itself.

#include <memory>
#include <optional>
#include <vector>

#include "engine/control.h"
#include "engine/node_handle.h"
#include "engine/rect2.h"
#include "engine/tween.h"
#include "engine/vec2.h"

namespace quennor {

class CombatLayout;
class HandCardView;

class HandRow : public engine::Control {
public:
    // How near a card must stand to its target to count as there already.
    static constexpr float AT_TARGET = 0.01f;

    HandRow();
    ~HandRow() override;

    // The fight screen, whose coordinates the table's geometry speaks in; none: the row's own.
    engine::NodeHandle<engine::Control> screen;

    // Places every shown card at its pose, sliding when asked and motion is not reduced.
    void layout(bool animate = true);
    // The upright canvas bounds of the card at its target pose (or where it stands, without one).
    [[nodiscard]] engine::Rect2 target_bounds(const HandCardView& view) const;
    // Among the shown hand card views, the one whose own rectangle holds the canvas point (its turn counts):
    // the highest drawing layer, and the later child among equal layers; null when none is there.
    [[nodiscard]] HandCardView* card_at(engine::Vec2 canvas_point) const;

    // The shown card faces, in child order.
    [[nodiscard]] std::vector<HandCardView*> cards() const;
    [[nodiscard]] CombatLayout combat_layout() const;
    [[nodiscard]] bool reflow_running() const;
    // Layouts asked for by a change of the children and not yet run.
    [[nodiscard]] bool layout_pending() const { return _pending; }

    void process(double delta_seconds) override;
    void notification(engine::Notification what) override;

protected:
    void on_resized() override;

private:
    struct Target {
        engine::NodeHandle<HandCardView> view;
        engine::Vec2 position;
        float rotation = 0.0f;
        bool operator==(const Target& other) const {
            return view.get() == other.view.get() && position == other.position && rotation == other.rotation;
        }
    };
    [[nodiscard]] const Target* target_of(const HandCardView& view) const;
    [[nodiscard]] std::vector<const engine::Node*> child_signature() const;

    std::vector<Target> _targets;
    std::shared_ptr<engine::Tween> _reflow;
    bool _pending = false;
    std::vector<const engine::Node*> _children_seen;
    std::optional<engine::Transform2D> _transform_seen;
};

}  // namespace quennor
