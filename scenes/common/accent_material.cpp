/*
 * Makes the materials of the drifting gradient and keeps a weak list of them, so that one switch
 * can freeze or release them all. A material gets its colours and timing in make; apply also puts
 * it on a control and keeps its size and redraw pace in step with that control. The functions at
 * the end work out the same drift in plain code, from time to window offset to colour. All state
 * is static and shared by every user of the class.
 */
#include "scenes/common/accent_material.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>
#include <nlohmann/json.hpp>

#include "core/settings/settings.h"
#include "engine/control.h"
#include "engine/material.h"
#include "engine/shader.h"
#include "scenes/common/theme_tokens.h"

namespace quennor {

// Created at the first call, so it is ready however early a caller asks.
AccentMaterial::Notifier& AccentMaterial::notifier() {
    static Notifier instance;
    return instance;
}

void AccentMaterial::configure(const Settings& settings) { set_reduced_motion(settings.reduced_motion); }

// The list does not keep materials alive; entries of dead ones stay until this runs.
void AccentMaterial::prune() {
    std::erase_if(_materials, [](const std::weak_ptr<engine::Material>& m) { return m.expired(); });
}

// The materials are brought into line even when the value is the same, but the signal goes out
// only on a change, and after they have been updated, so listeners find the new state in place.
void AccentMaterial::set_reduced_motion(bool on) {
    bool changed = on != reduced_motion;
    reduced_motion = on;
    prune();
    for (const auto& weak : _materials) {
        if (auto material = weak.lock()) {
            // Only the parameter's presence counts. Only make sets it here, and only for a broken
            // accent.
            bool broken = material->parameter("broken").has_value();
            material->set_parameter("frozen", on || broken);
            material->set_still(on || broken);
        }
    }
    if (changed) {
        notifier().reduced_motion_changed.emit(on);
    }
}

std::shared_ptr<engine::Material> AccentMaterial::make(ThemeTokens* tokens) {
    if (!tokens) {
        tokens = ThemeTokens::shared();
    }
    Accent accent = tokens ? tokens->accent() : Accent{};
    auto material = engine::Material::make(engine::Shader::load(SHADER));
    // Written as a negated comparison so that a drift time that is not a number counts as broken
    // too.
    bool broken = accent.stops.size() < static_cast<std::size_t>(STOP_COUNT) || !(accent.drift_seconds > 0.0f);
    if (broken) {
        ThemeTokens::report_malformed("accent_quennor");
        // Remembered so that turning reduced motion off leaves a broken accent still.
        material->set_parameter("broken", true);
    }
    // Missing stops are filled with the first one: two stops A and B give A, B, A, A. With none,
    // all four are magenta.
    for (int i = 0; i < STOP_COUNT; ++i) {
        engine::Color stop = accent.stops.empty() ? ThemeTokens::MAGENTA
                             : static_cast<std::size_t>(i) < accent.stops.size()
                                 ? accent.stops[static_cast<std::size_t>(i)]
                                 : accent.stops.front();
        material->set_parameter("stop_" + std::to_string(i), stop);
    }
    material->set_parameter("angle_degrees", accent.angle_degrees);
    material->set_parameter("hue_span", accent.hue_span);
    material->set_parameter("hue_cycle_seconds", accent.hue_cycle_seconds);
    // A broken accent is frozen anyway; the 1 keeps a zero or negative time out of the shader.
    material->set_parameter("drift_seconds", broken ? 1.0f : accent.drift_seconds);
    material->set_parameter("frozen", reduced_motion || broken);
    material->set_still(reduced_motion || broken);
    // Stays zero unless the caller sets it or the material comes through apply.
    material->set_parameter("surface_size", engine::Vec2{});
    prune();
    _materials.push_back(material);
    return material;
}

namespace {

// The surface's size, and the drift's pace on it: a point of the gradient crosses the surface's extent along the
// gradient, stretched by 1 / hue_span, as the window moves by 1 − hue_span in drift_seconds, eased by the
// smoothstep (its slope, 6x(1 − x), is 0 at the turns and 1.5 times the mean half-way). The loop draws the drift
// as often as that moves a pixel.
void fit(engine::Material& material, engine::Vec2 size) {
    material.set_parameter("surface_size", size);
    // A parameter that is missing or not a float reads as 0, which the test below turns into a
    // pace of 0.
    auto number = [&material](std::string_view name) {
        auto value = material.parameter(name);
        return value && std::holds_alternative<float>(*value) ? std::get<float>(*value) : 0.0f;
    };
    float drift = number("drift_seconds");
    float span = number("hue_span");
    float radians = number("angle_degrees") * std::numbers::pi_v<float> / 180.0f;
    // The surface's length measured along the gradient: 300 by 40 gives 300 at 0 degrees and 40 at
    // 90.
    float extent = std::fabs(std::cos(radians)) * size.x + std::fabs(std::sin(radians)) * size.y;
    if (!(drift > 0.0f && span > 0.0f && extent > 0.0f)) {
        material.set_ambient_speed(0.0f);
        return;
    }
    // In pixels per second: an extent of 300, a span of 0.5 and a drift of 6 seconds give a mean
    // of 50 and a peak of 75 half-way. A span of 1 or more leaves nothing to drift, so the pace is
    // 0.
    float mean = extent * std::max(0.0f, 1.0f - span) / span / drift;
    material.set_ambient_speed([mean, drift](double seconds) {
        // One leg is one crossing: 0 to 1 goes out, 1 to 2 comes back. With a drift of 6 seconds,
        // second 9 is leg 1.5, folded to x = 0.5.
        double leg = std::fmod(seconds, 2.0 * drift) / drift;
        leg = leg < 0.0 ? leg + 2.0 : leg;
        double x = leg < 1.0 ? leg : 2.0 - leg;
        return static_cast<float>(mean * 6.0 * x * (1.0 - x));
    });
}

}  // namespace

std::shared_ptr<engine::Material> AccentMaterial::apply(engine::Control& control) {
    auto material = make();
    control.set_material(material);
    fit(*material, control.size());
    std::weak_ptr<engine::Material> weak = material;
    engine::Control* target = &control;
    // Holding the material weakly lets it die once the control takes another, instead of living on
    // in the connection. The target is a bare pointer, so the connection must not outlast the
    // control.
    control.resized.connect(control, [weak, target] {
        if (auto m = weak.lock()) {
            fit(*m, target->size());
        }
    });
    return material;
}

bool AccentMaterial::is_accent(const std::shared_ptr<engine::Material>& material) {
    return material && material->shader() && material->shader()->name() == SHADER;
}

// Eight areas that do not overlap. For 100 by 60 with a depth of 4 and a corner of 10, the outer
// size is 102 by 62, the corners are 11 by 11 and the top strip is 80 by 5, starting at x = 10.
std::vector<engine::Rect2> AccentMaterial::edge_strips(engine::Vec2 size, float depth, float corner) {
    constexpr float BEYOND = 1.0f;
    float w = size.x + 2 * BEYOND;
    float h = size.y + 2 * BEYOND;
    float half = std::min(w, h) / 2.0f;
    // Half the shorter side is the limit, so opposite strips meet at most. The corner is never
    // smaller than the strip's depth, or gaps would open between them.
    float d = std::clamp(depth + BEYOND, 0.0f, half);
    float c = std::clamp(std::max(corner, depth) + BEYOND, d, half);
    if (!(d > 0.0f)) {
        return {};
    }
    float x0 = -BEYOND;
    float y0 = -BEYOND;
    float x1 = x0 + w;
    float y1 = y0 + h;
    return {// The corners.
            {x0, y0, c, c},
            {x1 - c, y0, c, c},
            {x0, y1 - c, c, c},
            {x1 - c, y1 - c, c, c},
            // The sides between them.
            {x0 + c, y0, w - 2 * c, d},
            {x0 + c, y1 - d, w - 2 * c, d},
            {x0, y0 + c, d, h - 2 * c},
            {x1 - d, y0 + c, d, h - 2 * c}};
}

std::size_t AccentMaterial::live_count() {
    prune();
    return _materials.size();
}

// The stops lie at 0, 0.25, 0.5 and 0.75, and the gradient returns to the first at 1. For g = 0.6,
// at is 2.4: 0.4 of the way from stop 2 to stop 3. The fours here are written out, so a new
// STOP_COUNT means changing them too.
engine::Color AccentMaterial::gradient_at(const std::vector<engine::Color>& stops, float g) {
    if (stops.size() < static_cast<std::size_t>(STOP_COUNT)) {
        return stops.empty() ? ThemeTokens::MAGENTA : stops.front();
    }
    float at = 4.0f * std::clamp(g, 0.0f, 1.0f);
    if (at >= 4.0f) {
        return stops[0];
    }
    int i = std::min(static_cast<int>(std::floor(at)), 3);
    return stops[static_cast<std::size_t>(i)].lerp(stops[static_cast<std::size_t>((i + 1) % 4)],
                                                   at - static_cast<float>(i));
}

// Eased with the smoothstep whose slope sets the pace in fit, so the two must change together.
// With a drift of 8 seconds and a span of 0.4, the offset is 0.3 at second 4, 0.6 at 8, 0.3 again
// at 12 and 0 at 16.
float AccentMaterial::drift_offset(float t_seconds, float drift_seconds, float hue_span) {
    if (!(drift_seconds > 0.0f)) {
        return 0.0f;
    }
    float leg = std::fmod(t_seconds, 2.0f * drift_seconds) / drift_seconds;
    // fmod keeps the sign of its first argument, so a time before 0 is moved up into the 0 to 2
    // range.
    if (leg < 0.0f) {
        leg += 2.0f;
    }
    float x = leg < 1.0f ? leg : 2.0f - leg;
    return x * x * (3.0f - 2.0f * x) * (1.0f - hue_span);
}

engine::Color AccentMaterial::colour_at(const std::vector<engine::Color>& stops, float hue_span, float drift_seconds,
                                        float along, float t_seconds, bool frozen) {
    // A frozen accent is one flat colour, its first stop, wherever along the control the point
    // lies.
    if (frozen || stops.size() < static_cast<std::size_t>(STOP_COUNT) || !(drift_seconds > 0.0f)) {
        return stops.empty() ? ThemeTokens::MAGENTA : stops.front();
    }
    float offset = drift_offset(t_seconds, drift_seconds, hue_span);
    // The offset is at most 1 − hue_span, so for a span between 0 and 1 the window ends at 1 at
    // the latest and does not run off the gradient.
    return gradient_at(stops, offset + std::clamp(along, 0.0f, 1.0f) * hue_span);
}

}  // namespace quennor
