#pragma once
// Plays short presentation steps one at a time, in the order they were queued: a card flying into a pile, a
// hidden card turning over, a card changing, a card greying at a season's end, and the pause that paces each
// enemy's action while the fight screen replays the enemy turn. The rules have already changed everything
// when a step is queued; this only shows it, and runs the owner's callbacks at the start of an enemy step and
// at the end of every step. A left press anywhere skips everything queued; reduced motion makes every step
// instant. The fight screen owns one; the investigation screen owns one for the season-end decay.

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/cards/deck_state.h"
#include "engine/control.h"
#include "engine/vec2.h"
#include "platform/signal.h"

namespace quennor::engine {
class ColorRect;
class InputEvent;
class Tween;
}  // namespace quennor::engine

namespace quennor {

class CardArt;
class CardDatabase;
class CardInstance;

class CombatAnimator : public engine::Control {
public:
    enum class Kind { INSERT_MADNESS, INSERT, REVEAL, TRANSFORM, ENEMY_ACTION, DECAY };
    using Pile = DeckState::Pile;
    using Done = std::function<void()>;
    using Where = std::function<Pile()>;

    // Indexed by Kind.
    static constexpr std::array<double, 6> DURATIONS{0.6, 0.45, 0.5, 0.5, 0.5, 0.6};
    // An enemy step carries its own sound instead.
    static constexpr std::array<std::string_view, 6> SOUNDS{"sting_madness", "sfx_card_draw", "sting_reveal",
                                                            "sfx_transform", "", "sfx_transform"};
    static constexpr engine::Vec2 CARD_SIZE{120.0f, 150.0f};
    // The share of an insert or decay spent waiting before the card moves or fades.
    static constexpr double WAIT_SHARE = 0.4;
    static constexpr float MADNESS_SCALE = 1.2f;
    static constexpr float ARRIVAL_SCALE = 0.3f;
    static constexpr float BACKDROP_ALPHA = 0.5f;

    CombatAnimator();
    ~CombatAnimator() override;

    [[nodiscard]] static double duration(Kind kind) { return DURATIONS[static_cast<std::size_t>(kind)]; }
    [[nodiscard]] static std::string_view sound(Kind kind) { return SOUNDS[static_cast<std::size_t>(kind)]; }

    // In the animator's own coordinates.
    engine::Vec2 draw_point;
    engine::Vec2 discard_point;
    engine::Vec2 hand_point;
    const CardDatabase* db = nullptr;

    // A card step; card is the card as it is now, after the change.
    void queue(Kind kind, const CardInstance& card, Pile pile = Pile::DISCARD, std::string from_card_id = "",
               Done done = nullptr, Where where = nullptr);
    void queue_enemy_action(std::string head, std::string sound, Done apply);
    // Finishes everything queued at once.
    void skip();
    // Removes the enemy steps not yet started and ends a playing one.
    void drop_enemy_steps();
    // Finishes the playing step at once and starts the next.
    void next();
    [[nodiscard]] bool skipped_by_input() const { return _skipped_by_input; }

    Signal<> finished;

    [[nodiscard]] bool is_idle() const { return _steps.empty(); }
    [[nodiscard]] std::size_t queued() const { return _steps.size(); }
    // The playing step's picture and backdrop, or null.
    [[nodiscard]] CardArt* picture() const { return _picture; }
    [[nodiscard]] engine::ColorRect* backdrop() const { return _backdrop; }
    // The point a card step flies to (inserts) or stands at (the others).
    [[nodiscard]] engine::Vec2 target_of(Kind kind, Pile pile) const;

private:
    struct Step {
        Kind kind = Kind::INSERT;
        std::string card_id;
        Pile pile = Pile::DISCARD;
        std::string from_card_id;
        Done done;
        Where where;
        std::string head;
        std::string sound;
        Done apply;
        bool started = false;
    };

    void push(Step step);
    void start_next();
    void finish_step();
    void skip_all(bool by_click);
    void clear_motion();
    void animate(Step& step);
    void show_face(const std::string& card_id);
    void follow_tree();
    void on_pointer(const engine::InputEvent& event);

    std::deque<Step> _steps;
    bool _skipped_by_input = false;
    CardArt* _picture = nullptr;
    engine::ColorRect* _backdrop = nullptr;
    std::shared_ptr<engine::Tween> _tween;
    Connection _pointer_connection;
};

}  // namespace quennor
