#pragma once
// Four corner brackets around a chosen control, outside it by an offset, following it as it moves,
// scrolls or resizes. Fills its parent and takes no pointer input.

#include <optional>

#include "engine/control.h"
#include "engine/node_handle.h"
#include "engine/rect2.h"

namespace quennor {

struct BracketShape {
    float offset = 0.0f;
    float length = 0.0f;
    float width = 0.0f;
    // The token record player_card/bracket.
    [[nodiscard]] static BracketShape from_tokens();
};

class SelectionMarks : public engine::Control {
public:
    SelectionMarks();

    // None: the token record.
    [[nodiscard]] const std::optional<BracketShape>& bracket() const { return _bracket; }
    void set_bracket(std::optional<BracketShape> bracket);
    [[nodiscard]] engine::Control* target() const { return _target.get(); }
    // None hides the marks.
    void set_target(engine::Control* target);
    // The target's rectangle in the marks' own space as last drawn (empty when nothing is drawn).
    [[nodiscard]] engine::Rect2 drawn_rect() const { return _drawn; }

    void process(double delta_seconds) override;

protected:
    void draw(engine::Canvas& canvas) override;

private:
    [[nodiscard]] engine::Rect2 target_rect() const;

    std::optional<BracketShape> _bracket;
    engine::NodeHandle<engine::Control> _target;
    engine::Rect2 _drawn;
};

}  // namespace quennor
