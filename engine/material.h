#pragma once
// A shader with its parameter values, set on a drawn node. Materials are shared: changing a parameter shows
// on every node that holds the material.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/color.h"
#include "engine/vec2.h"

namespace quennor::engine {

class Shader;

struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
    bool operator==(const Vec4&) const = default;
};

using ShaderValue = std::variant<int, float, Vec2, Vec4, bool, Color>;

class Material {
public:
    explicit Material(std::shared_ptr<Shader> shader) : _shader(std::move(shader)) {}

    [[nodiscard]] static std::shared_ptr<Material> make(std::shared_ptr<Shader> shader) {
        return std::make_shared<Material>(std::move(shader));
    }

    [[nodiscard]] const std::shared_ptr<Shader>& shader() const { return _shader; }
    void set_parameter(std::string_view name, ShaderValue value) {
        _parameters[std::string(name)] = value;
        ++_serial;
    }
    [[nodiscard]] std::optional<ShaderValue> parameter(std::string_view name) const;
    [[nodiscard]] const std::map<std::string, ShaderValue, std::less<>>& parameters() const { return _parameters; }
    // Moves on with every parameter set.
    [[nodiscard]] std::uint64_t serial() const { return _serial; }
    // Whether the picture changes with the time alone: the shader reads TIME and the material is not held
    // still. A drawn animated material keeps the frames coming.
    [[nodiscard]] bool is_animated() const;
    void set_still(bool still) { _still = still; }
    // A shader that only paints the picture's shape (its coverage) in the colour of one parameter: the
    // renderer then draws it with its own program, that colour in the vertices, so that such materials in
    // any colour join one batch. Empty (the default): drawn with the shader.
    void set_shape_colour_parameter(std::string name) { _shape_colour = std::move(name); }
    [[nodiscard]] const std::string& shape_colour_parameter() const { return _shape_colour; }
    // The colour it paints, when it is such a material and that parameter holds a colour.
    [[nodiscard]] std::optional<Color> shape_colour() const;

    // An animated material whose motion is slow and endless (ambient): how fast the fastest point of its
    // picture moves at a time (seconds of the shader's TIME), in the node's units a second. The loop draws it
    // only as often as that moves one physical pixel, not at the display's rate, and only where it lies.
    // None (the default): it moves at the display's rate.
    using AmbientSpeed = std::function<float(double seconds)>;
    void set_ambient_speed(AmbientSpeed speed) { _ambient_speed = std::move(speed); }
    void set_ambient_speed(float units_per_second);
    [[nodiscard]] bool is_ambient() const { return static_cast<bool>(_ambient_speed); }
    // 0 when not ambient.
    [[nodiscard]] float ambient_speed(double seconds = 0.0) const { return _ambient_speed ? _ambient_speed(seconds) : 0.0f; }

private:
    std::shared_ptr<Shader> _shader;
    std::map<std::string, ShaderValue, std::less<>> _parameters;
    std::uint64_t _serial = 0;
    bool _still = false;
    std::string _shape_colour;
    AmbientSpeed _ambient_speed;
};

}  // namespace quennor::engine
