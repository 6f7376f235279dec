#pragma once
// The fight screen's button for ending the player's turn. A click does nothing: the player holds it down,
// with the pointer or a hold key, for the hold time; the button fills from the left while held and drains
// back when let go early, and only a completed hold emits `confirmed`. A small slip above it warns of energy
// left unspent while it is held. During the enemy turn it shows a waiting face, and once the fight is over
// its caption is struck through. It never takes keyboard focus: the hold keys work wherever the pointer is
// and whatever control has the focus (but a text field). A hold key let go at once is a tap of the accept
// key on the focused control, so Enter and Space still pick cards and press buttons.

#include <optional>
#include <string_view>
#include <vector>

#include "engine/key.h"
#include "engine/node_handle.h"
#include "platform/signal.h"
#include "scenes/common/caption_button.h"

namespace quennor::engine {
class Label;
class KeyEvent;
class PanelContainer;
}  // namespace quennor::engine

namespace quennor {

class EndTurnButton : public CaptionButton {
public:
    static constexpr std::string_view TEXT = "End turn";
    static constexpr std::string_view HINT = "hold";
    static constexpr std::string_view HOLDING_HINT = "keep holding\u2026";
    static constexpr std::string_view WAITING_TEXT = "Enemies' turn";
    static constexpr std::string_view WAITING_HINT = "wait";
    static constexpr std::string_view UNSPENT = "%d Energy unspent";
    // Shown by the fight screen when the button was clicked instead of held.
    static constexpr std::string_view HOLD_HINT = "Hold End turn (or Space or Enter) to end your turn.";
    // A hold key let go before this share of the hold is a tap on the focused control.
    static constexpr double TAP_SHARE = 0.5;
    static constexpr float FOOT_BAR = 6.0f;
    static constexpr float WARNING_TUCK = 4.0f;
    static constexpr engine::Vec2 WARNING_PADDING{12.0f, 6.0f};
    static constexpr float WARNING_ICON = 24.0f;
    static constexpr float WARNING_TURN_DEGREES = -1.0f;
    // Progress at or above 1 less this completes a hold.
    static constexpr double COMPLETE_EPSILON = 0.0001;
    static constexpr float STRIKE_RAISE = 0.35f;

    // The two numbers of "end_turn/size", read once.
    [[nodiscard]] static float FIXED_WIDTH();
    [[nodiscard]] static float FIXED_HEIGHT();

    EndTurnButton();

    Signal<> confirmed;
    // A click let go before the hold completed, or a hold key tapped with nothing focused to take it.
    Signal<> hold_hint_wanted;
    engine::PanelContainer* warning = nullptr;

    [[nodiscard]] bool waiting() const { return _waiting; }
    void set_waiting(bool on);
    void show_energy(int energy);
    void set_width(float width);
    void place_warning(engine::Vec2 offset, float width);
    // The hold keys on or off (off while a pile page is open over the fight).
    void set_keys_enabled(bool on) { set_unhandled_input(on); }

    [[nodiscard]] double progress() const { return _progress; }
    [[nodiscard]] bool holding() const { return _holding; }
    [[nodiscard]] bool fired() const { return _fired; }
    [[nodiscard]] const std::vector<engine::KeyCode>& hold_keys() const { return _keys; }
    [[nodiscard]] std::string warning_text() const;
    [[nodiscard]] bool warning_shown() const;
    // The words drawn on the two lines now; the second is empty when none is drawn.
    [[nodiscard]] std::pair<std::string, std::string> face_words() const;
    [[nodiscard]] bool struck() const { return is_disabled() && !_waiting; }
    // Empties the hold at once, without draining.
    void cancel();

    void process(double delta_seconds) override;
    void notification(engine::Notification what) override;
    void on_pointer_exit() override;

protected:
    void draw(engine::Canvas& canvas) override;
    void gui_input(engine::InputEvent& event) override;
    void on_resized() override;

private:
    void begin_hold();
    void end_hold();
    void advance(double milliseconds);
    void update_warning();
    void place_warning_slip();
    [[nodiscard]] bool is_hold_key(const engine::KeyEvent& key) const;
    // Every key event of the tree, before the focused control sees it.
    void on_key(engine::InputEvent& event);
    void pass_tap(const engine::KeyEvent& key);

    bool _waiting = false;
    double _progress = 0.0;
    bool _holding = false;
    bool _fired = false;
    double _drain_rate = 0.0;
    bool _mouse_down = false;
    bool _key_down = false;
    std::vector<engine::KeyCode> _keys;
    int _energy = 0;
    std::optional<std::pair<engine::Vec2, float>> _warning_place;
    engine::Label* _warning_label = nullptr;
    bool _was_visible = true;
    // The control that had the focus when the hold key went down; a tap goes to it.
    engine::NodeHandle<engine::Control> _tap_target;
    Connection _key_link;
};

}  // namespace quennor
