#include "engine/material.h"

namespace quennor::engine {

std::optional<ShaderValue> Material::parameter(std::string_view name) const {
    auto it = _parameters.find(name);
    if (it == _parameters.end()) {
        return std::nullopt;
    }
    return it->second;
}

}  // namespace quennor::engine
