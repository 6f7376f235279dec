#pragma once
// The two faint sepia stains on the corners of the fight table's paper (the enemy mounts and the narration
// slip): ellipses centred on the top-left and bottom-right corners, filled with a radial fade and clipped
// to the paper. The fade pictures are made once per opacity and kept for the process.

#include <map>
#include <memory>

#include "engine/canvas.h"
#include "engine/texture.h"

namespace quennor {

class Stains {
public:
    static constexpr int PICTURE_SIDE = 64;

    struct Stain {
        float x_fraction = 0.0f;
        float y_fraction = 0.0f;
        float opacity = 0.0f;
    };

    // The stains of the "combat/enemy" tokens over a rectangle.
    static void draw(engine::Canvas& canvas, const engine::Rect2& rect);
    // A stain token [x fraction, y fraction, opacity]; a broken one reads as no stain, with its line.
    [[nodiscard]] static Stain read(std::string_view key);
    // The 64 × 64 radial fade: sepia at the opacity in the middle, clear from `fade` of the radius out.
    [[nodiscard]] static std::shared_ptr<engine::Texture> picture(float opacity, float fade);

private:
    static void draw_one(engine::Canvas& canvas, const engine::Rect2& rect, engine::Vec2 centre, const Stain& stain,
                         float fade);
};

}  // namespace quennor
