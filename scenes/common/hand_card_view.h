#pragma once
// A player card face the player can touch: taps, details on a rest or a long press, and, for a playable
// card instance, a drag that carries the instance, with a tilted copy of the card under the pointer and a
// dashed ghost where the card lay. Every card the player touches is one (the fight hand, the deck chooser,
// the card reward, the shop, the deck page).

#include <any>
#include <memory>
#include <optional>

#include "core/cards/card_instance.h"
#include "platform/signal.h"
#include "scenes/common/player_card_view.h"

namespace quennor::engine {
class StyleBoxFlat;
}

namespace quennor {

class DrawnControl;
class PressDetector;

// What a hand card's drag carries; drop targets take a dragged thing only when it is one of these.
struct HandCardDrag {
    static constexpr std::string_view KEY = "hand_card";
    CardRef hand_card;
};

class HandCardView : public PlayerCardView {
public:
    HandCardView();
    ~HandCardView() override;

    Signal<HandCardView*> tapped;
    Signal<HandCardView*, bool> details_requested;
    Signal<HandCardView*> details_dismissed;
    Signal<HandCardView*> drag_refused;
    Signal<HandCardView*> drag_started;

    // The instance shown; only a view with one can be dragged.
    CardRef card;
    float drag_tilt_degrees = 0.0f;

    void setup(CardRef instance, const CardDatabase& db, bool playable);
    [[nodiscard]] PressDetector& detector() const { return *_detector; }

    [[nodiscard]] bool bracketed() const { return _bracketed; }
    void set_bracketed(bool on);
    [[nodiscard]] bool brackets_shown() const override { return selected() || _bracketed; }

    void set_ghost(bool on);
    [[nodiscard]] bool is_ghost() const { return _ghost; }
    [[nodiscard]] DrawnControl& ghost_layer() const { return *_ghost_layer; }
    // The focus ring shows while the view has the keyboard focus; owners on the dark desk lighten it.
    void set_focus_ring_colour(engine::Color colour);

    // The payload while playable with an instance, else none.
    [[nodiscard]] std::optional<HandCardDrag> drag_payload() const;
    [[nodiscard]] std::unique_ptr<engine::Control> make_drag_holder(engine::Vec2 grab) const;
    [[nodiscard]] std::unique_ptr<PlayerCardView> make_drag_preview(float tilt_degrees = 0.0f) const;
    // The upright canvas rectangle around the view's four corners after its whole transform.
    [[nodiscard]] engine::Rect2 bounds() const;

    [[nodiscard]] bool has_point(engine::Vec2 local_point) const override;
    [[nodiscard]] std::optional<std::any> drag_data(engine::Vec2 local_point) override;

    // How many times the view's own drawing was asked for (tests: a redraw that need not happen).
    [[nodiscard]] int own_redraws() const { return _own_redraws; }

protected:
    void draw(engine::Canvas& canvas) override;

private:
    void draw_ghost(engine::Canvas& canvas, engine::Vec2 size) const;

    PressDetector* _detector = nullptr;
    DrawnControl* _ghost_layer = nullptr;
    std::shared_ptr<engine::StyleBoxFlat> _focus_ring;
    bool _bracketed = false;
    bool _ghost = false;
    int _own_redraws = 0;
};

}  // namespace quennor
