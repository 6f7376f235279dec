#pragma once
// An enemy's health as an ink bar on a paper track, ticked every fifth, with a hatched band for the damage
// that the card being chosen would deal. It only shows what its plate gives it; its row stretches it.

#include <vector>

#include "engine/color.h"
#include "engine/control.h"

namespace quennor {

class HealthBar : public engine::Control {
public:
    static constexpr float TICK_STEP = 0.2f;
    static constexpr float HEIGHT = 20.0f;
    static constexpr float HATCH_WIDTH = 2.0f;
    static constexpr float HATCH_STEP = 5.0f;
    static constexpr float TICK_ALPHA = 0.6f;
    // The opacity of a tick over the bare track.
    static constexpr float TRACK_TICK_ALPHA = 0.45f;

    HealthBar();

    // Health is kept at 0 or more, the maximum at 1 or more, the bite between 0 and the health.
    void show_health(int health, int max_health, int bite = 0);

    [[nodiscard]] std::vector<float> tick_fractions() const;
    [[nodiscard]] float fill_fraction() const;
    [[nodiscard]] int health() const { return _health; }
    [[nodiscard]] int max_health() const { return _max_health; }
    [[nodiscard]] int bite() const { return _bite; }
    [[nodiscard]] bool bite_hatched() const { return _bite > 0; }
    // (health − bite, health) over the maximum.
    [[nodiscard]] std::pair<float, float> bite_range() const;
    // The end of the ink: the health left after the bite, over the maximum.
    [[nodiscard]] float ink_fraction() const { return bite_range().first; }
    [[nodiscard]] static engine::Color fill_colour();
    [[nodiscard]] static engine::Color track_colour();
    // Whether the tick at a fraction lies over the ink (paper-coloured) or over the track (ink).
    [[nodiscard]] bool tick_on_ink(float fraction) const;

protected:
    void draw(engine::Canvas& canvas) override;

private:
    int _health = 0;
    int _max_health = 1;
    int _bite = 0;
};

}  // namespace quennor
