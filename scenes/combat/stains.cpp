/*
 * Paints stains as textured polygons. draw() reads the fade and both stain tokens on each call;
 * draw_one() turns a stain into an ellipse, clips it to the paper and lays a picture from
 * picture() over it. The pictures are the only state kept between calls.
 */
#include "scenes/combat/stains.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "engine/image.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/shape_math.h"
#include "scenes/common/theme_tokens.h"

namespace quennor {

using engine::Vec2;

namespace {

constexpr int ELLIPSE_STEPS = 32;

// The key is the exact pair of opacity and fade, and entries are never dropped. The sepia colour
// is not part of the key; it is read when a picture is made.
std::map<std::pair<float, float>, std::shared_ptr<engine::Texture>>& pictures() {
    static std::map<std::pair<float, float>, std::shared_ptr<engine::Texture>> kept;
    return kept;
}

}  // namespace

// A missing token gives a zero stain silently, while one of the wrong shape is also reported.
// draw_one() skips zero stains, so callers need no check.
Stains::Stain Stains::read(std::string_view key) {
    std::string path = "combat/enemy/" + std::string(key);
    ThemeTokens* tokens = ThemeTokens::shared();
    const Json* found = tokens ? tokens->component(path) : nullptr;
    if (found == nullptr) {
        return {};
    }
    if (!found->is_array() || found->size() != 3 || !(*found)[0].is_number() || !(*found)[1].is_number() ||
        !(*found)[2].is_number()) {
        ThemeTokens::report_malformed("components/" + path);
        return {};
    }
    return {(*found)[0].get<float>(), (*found)[1].get<float>(), (*found)[2].get<float>()};
}

std::shared_ptr<engine::Texture> Stains::picture(float opacity, float fade) {
    auto& kept = pictures();
    auto found = kept.find({opacity, fade});
    if (found != kept.end()) {
        return found->second;
    }
    engine::Color sepia = kit::colour("sepia-500");
    engine::Image image(PICTURE_SIDE, PICTURE_SIDE);
    float half = static_cast<float>(PICTURE_SIDE) / 2.0f;
    for (int y = 0; y < PICTURE_SIDE; ++y) {
        for (int x = 0; x < PICTURE_SIDE; ++x) {
            // Samples the pixel's middle, scaled so the picture's edge is at 1: x = 0 gives (0.5 -
            // 32) / 32, about -0.98.
            float dx = (static_cast<float>(x) + 0.5f - half) / half;
            float dy = (static_cast<float>(y) + 0.5f - half) / half;
            float t = std::sqrt(dx * dx + dy * dy);
            // Falls evenly to zero at `fade`: opacity 0.2 and fade 0.8 give 0.1 at t = 0.4.
            // Testing fade first avoids a division by zero.
            float alpha = fade > 0.0f && t < fade ? opacity * (1.0f - t / fade) : 0.0f;
            image.set_pixel(x, y, sepia.with_alpha(alpha));
        }
    }
    auto texture = engine::Texture::from_image(std::move(image));
    kept[{opacity, fade}] = texture;
    return texture;
}

void Stains::draw(engine::Canvas& canvas, const engine::Rect2& rect) {
    float fade = kit::measure("combat/enemy/stain_fade");
    draw_one(canvas, rect, rect.position, read("stain_top_left"), fade);
    draw_one(canvas, rect, rect.end(), read("stain_bottom_right"), fade);
}

void Stains::draw_one(engine::Canvas& canvas, const engine::Rect2& rect, Vec2 centre, const Stain& stain,
                      float fade) {
    Vec2 radius{stain.x_fraction * rect.size.x, stain.y_fraction * rect.size.y};
    if (radius.x <= 0.0f || radius.y <= 0.0f || stain.opacity <= 0.0f) {
        return;
    }
    std::vector<Vec2> ellipse;
    for (int i = 0; i < ELLIPSE_STEPS; ++i) {
        float a = static_cast<float>(i) * 2.0f * static_cast<float>(M_PI) / static_cast<float>(ELLIPSE_STEPS);
        ellipse.push_back(centre + Vec2{radius.x * std::cos(a), radius.y * std::sin(a)});
    }
    Vec2 end = rect.end();
    std::vector<Vec2> paper{rect.position, {end.x, rect.position.y}, end, {rect.position.x, end.y}};
    // The centre is a corner of the paper, so much of the ellipse lies outside and is cut away
    // here.
    std::vector<Vec2> clipped = shape_math::clip_convex(ellipse, paper);
    if (clipped.size() < 3) {
        return;
    }
    std::vector<Vec2> uvs;
    for (Vec2 point : clipped) {
        // Measured from the whole ellipse, not the clipped shape, so the corner keeps the
        // picture's middle (0.5, 0.5) and the fade is not stretched.
        uvs.push_back({0.5f + (point.x - centre.x) / (2.0f * radius.x), 0.5f + (point.y - centre.y) / (2.0f * radius.y)});
    }
    canvas.draw_colored_polygon(clipped, engine::Color::white(), uvs, picture(stain.opacity, fade));
}

}  // namespace quennor
