#pragma once
// The drawn seal of one achievement: a filled disc with a solid inner ring once earned, a dashed outline
// with a dashed inner ring while locked, and a dashed outline alone while it is secret.

#include "engine/control.h"

namespace quennor {

class AchievementData;
class PlayerProfile;

class AchievementSeal : public engine::Control {
public:
    enum class State { EARNED, LOCKED, SECRET };
    static constexpr int ARC_POINTS = 64;

    explicit AchievementSeal(State state = State::EARNED, float size_px = 0.0f);

    [[nodiscard]] State state() const { return _state; }
    void set_state(State state);
    // Pixels from the outer edge to the inner ring, and the ring's width (the theme's unless overwritten).
    float ring_inset = 0.0f;
    float ring_width = 0.0f;

    // EARNED only with a profile that holds it; else SECRET for a secret achievement, else LOCKED.
    [[nodiscard]] static State state_for(const AchievementData& achievement, const PlayerProfile* profile);

protected:
    void draw(engine::Canvas& canvas) override;

private:
    State _state;
};

}  // namespace quennor
