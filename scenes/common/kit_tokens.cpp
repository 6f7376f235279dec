/*
 * Fetches the shared ThemeTokens anew on each read, asks it for one value and narrows the answer
 * to the float, vector or colour that drawing code takes. Without a shared document a read gives
 * its neutral value, or in number the caller's fallback, and reports nothing itself. pair and
 * top_level work on raw JSON, so they check its shape here; the other reads leave that to
 * ThemeTokens.
 */
#include "scenes/common/kit_tokens.h"

#include <nlohmann/json.hpp>

#include "scenes/common/theme_tokens.h"

namespace quennor::kit {

double number(std::string_view path, double fallback) {
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? tokens->number_at(path, fallback) : fallback;
}

float measure(std::string_view path) {
    return static_cast<float>(number(path));
}

engine::Vec2 pair(std::string_view path) {
    ThemeTokens* tokens = ThemeTokens::shared();
    const Json* found = tokens ? tokens->component(path) : nullptr;
    if (!found) {
        return {};
    }
    // The size is tested before the elements are indexed, so [4, 6] gives (4, 6), while [4] or a
    // plain number is reported under its full path and read as the neutral pair.
    if (!found->is_array() || found->size() != 2 || !(*found)[0].is_number() || !(*found)[1].is_number()) {
        ThemeTokens::report_malformed("components/" + std::string(path));
        return {};
    }
    return {(*found)[0].get<float>(), (*found)[1].get<float>()};
}

engine::Color colour_at(std::string_view path) {
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? tokens->colour_at(path) : ThemeTokens::MAGENTA;
}

engine::Color colour(std::string_view name) {
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? tokens->colour(name) : ThemeTokens::MAGENTA;
}

engine::Color semantic(std::string_view name) {
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? tokens->semantic(name) : ThemeTokens::MAGENTA;
}

float spacing(std::string_view name) {
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? static_cast<float>(tokens->spacing(name)) : 0.0f;
}

float rule(std::string_view name) {
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? static_cast<float>(tokens->rule_width(name)) : 0.0f;
}

float top_level(std::string_view path) {
    ThemeTokens* tokens = ThemeTokens::shared();
    const Json* found = tokens ? tokens->value(path) : nullptr;
    if (!found) {
        return 0.0f;
    }
    if (!found->is_number()) {
        ThemeTokens::report_malformed(path);
        return 0.0f;
    }
    return found->get<float>();
}

const TypeStyle& style(std::string_view name) {
    // Static because a reference is returned: the empty record has to outlive the call.
    static const TypeStyle EMPTY;
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? tokens->type_style(name) : EMPTY;
}

FocusRing focus_ring() {
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? tokens->focus_ring() : FocusRing{};
}

}  // namespace quennor::kit
