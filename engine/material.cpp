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

bool Material::is_animated() const {
    return !_still && _shader != nullptr && _shader->reads_time();
}

}  // namespace quennor::engine
