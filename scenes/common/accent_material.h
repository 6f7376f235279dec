#pragma once
// The animated accent: a four-colour gradient band that drifts back and forth across the controls that carry
// it (the madness track's fill, card edges, cutscene art), and the game-wide reduced-motion switch that
// freezes it and that every animation of the game consults. All static.

#include <memory>
#include <vector>

#include "engine/color.h"
#include "engine/rect2.h"
#include "platform/signal.h"

namespace quennor::engine {
class Control;
class Material;
}  // namespace quennor::engine

namespace quennor {

class Settings;
class ThemeTokens;
struct Accent;

class AccentMaterial {
public:
    static constexpr int STOP_COUNT = 4;
    static constexpr std::string_view SHADER = "accent";

    struct Notifier {
        Signal<bool> reduced_motion_changed;
    };
    static inline bool reduced_motion = false;
    [[nodiscard]] static Notifier& notifier();

    static void configure(const Settings& settings);
    static void set_reduced_motion(bool on);

    // A new accent material from the tokens (the shared ones when null). A token accent with fewer than
    // four stops or no positive drift time gives a frozen material at its first stop (magenta without
    // stops) and one "malformed" line.
    [[nodiscard]] static std::shared_ptr<engine::Material> make(ThemeTokens* tokens = nullptr);
    // A new material set on the control, its "surface_size" following the control's size.
    static std::shared_ptr<engine::Material> apply(engine::Control& control);
    [[nodiscard]] static bool is_accent(const std::shared_ptr<engine::Material>& material);
    // The strips along the edges of a surface of this size, depth deep, and its corners, corner deep (each a
    // unit beyond its edges): the motion areas of an accent layer whose middle a face covers, so that only its
    // rim is drawn as it drifts.
    [[nodiscard]] static std::vector<engine::Rect2> edge_strips(engine::Vec2 size, float depth, float corner);
    // Accent materials alive now.
    [[nodiscard]] static std::size_t live_count();

    // The visible colour at a point (along: 0..1 across the control in the gradient's direction) at time t,
    // as the shader draws it.
    [[nodiscard]] static engine::Color colour_at(const std::vector<engine::Color>& stops, float hue_span,
                                                 float drift_seconds, float along, float t_seconds, bool frozen);
    // Where the visible window starts at time t: 0 at the start of the gradient, 1 − hue_span at its end.
    [[nodiscard]] static float drift_offset(float t_seconds, float drift_seconds, float hue_span);
    [[nodiscard]] static engine::Color gradient_at(const std::vector<engine::Color>& stops, float g);

private:
    static void prune();
    static inline std::vector<std::weak_ptr<engine::Material>> _materials;
};

}  // namespace quennor
