#include "scenes/shell/achievement_seal.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/achievements/achievement_data.h"
#include "core/profile/player_profile.h"
#include "engine/canvas.h"
#include "scenes/common/card_art.h"
#include "scenes/common/theme_tokens.h"

namespace quennor {

namespace {

constexpr const char* COMPONENT = "achievement_seal/";

double achievement_seal_number(const char* key, double fallback) {
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? tokens->number_at(std::string(COMPONENT) + key, fallback) : fallback;
}

engine::Color seal_colour(const char* key) {
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? tokens->colour_at(std::string(COMPONENT) + key) : ThemeTokens::MAGENTA;
}

engine::Vec2 seal_dash() {
    ThemeTokens* tokens = ThemeTokens::shared();
    const Json* dash = tokens ? tokens->component(std::string(COMPONENT) + "dash") : nullptr;
    if (!dash || !dash->is_array() || dash->size() != 2 || !(*dash)[0].is_number() || !(*dash)[1].is_number()) {
        return {0.0f, 0.0f};
    }
    return {(*dash)[0].get<float>(), (*dash)[1].get<float>()};
}

// A closed circle of 65 points (64 equal steps), the last point on the first.
std::vector<engine::Vec2> circle_points(engine::Vec2 centre, float radius) {
    std::vector<engine::Vec2> points;
    points.reserve(AchievementSeal::ARC_POINTS + 1);
    for (int i = 0; i <= AchievementSeal::ARC_POINTS; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / AchievementSeal::ARC_POINTS;
        points.push_back({centre.x + radius * static_cast<float>(std::cos(angle)),
                          centre.y + radius * static_cast<float>(std::sin(angle))});
    }
    return points;
}

}  // namespace

AchievementSeal::AchievementSeal(State state, float size_px) : engine::Control("AchievementSeal"), _state(state) {
    set_mouse_filter(engine::PointerFilter::IGNORE);
    set_focus_mode(engine::FocusMode::NONE);
    ring_inset = static_cast<float>(achievement_seal_number("ring_inset", 4.0));
    ring_width = static_cast<float>(achievement_seal_number("ring_width", 1.5));
    const float side = size_px > 0.0f ? size_px : static_cast<float>(achievement_seal_number("size", 28.0));
    set_custom_minimum_size({side, side});
    set_v_size_flags(engine::size_flags::SHRINK_BEGIN);
}

void AchievementSeal::set_state(State state) {
    _state = state;
    redraw();
}

AchievementSeal::State AchievementSeal::state_for(const AchievementData& achievement, const PlayerProfile* profile) {
    if (profile && profile->has_achievement(achievement.id)) {
        return State::EARNED;
    }
    return achievement.secret ? State::SECRET : State::LOCKED;
}

void AchievementSeal::draw(engine::Canvas& canvas) {
    const float d = std::min(size().x, size().y);
    const engine::Vec2 c = size() * 0.5f;
    const float r = d * 0.5f;
    if (_state == State::EARNED) {
        canvas.draw_circle(c, r, seal_colour("fill"));
        canvas.draw_arc(c, r - ring_inset, 0.0f, static_cast<float>(2.0 * std::numbers::pi), ARC_POINTS,
                        seal_colour("ring"), ring_width, true);
        return;
    }
    const engine::Color edge = seal_colour("edge");
    const auto edge_width = static_cast<float>(achievement_seal_number("edge_width", 1.5));
    const engine::Vec2 dash = seal_dash();
    CardArt::draw_dashes(canvas, circle_points(c, r - edge_width * 0.5f), edge, edge_width, dash);
    if (_state == State::LOCKED) {
        CardArt::draw_dashes(canvas, circle_points(c, r - ring_inset), edge, ring_width, dash);
    }
}

}  // namespace quennor
