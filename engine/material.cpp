/*
 * Reads shader parameters by name and derives from them and the shader a shape colour and whether
 * the material is animated.
 */
#include "engine/material.h"

#include "engine/shader.h"

namespace quennor::engine {

std::optional<ShaderValue> Material::parameter(std::string_view name) const {
    auto it = _parameters.find(name);
    if (it == _parameters.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::optional<Color> Material::shape_colour() const {
    if (_shape_colour.empty()) {
        return std::nullopt;
    }
    auto value = parameter(_shape_colour);
    // The parameter may be unset or hold another type, for which std::get would throw.
    if (!value || !std::holds_alternative<Color>(*value)) {
        return std::nullopt;
    }
    return std::get<Color>(*value);
}

void Material::set_ambient_speed(float units_per_second) {
    // Zero, negative and NaN speeds all clear the function.
    if (units_per_second > 0.0f) {
        _ambient_speed = [units_per_second](double) { return units_per_second; };
    } else {
        _ambient_speed = nullptr;
    }
}

bool Material::is_animated() const {
    return !_still && _shader != nullptr && _shader->reads_time();
}

}  // namespace quennor::engine
