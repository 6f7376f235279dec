/*
 * Puts the survey map's prefix before each path and reads the value from the shared theme tokens.
 * Single numbers and colours are passed on to the kit helpers, while lists are checked and copied
 * here.
 */
#include "scenes/expedition/survey_tokens.h"

#include <nlohmann/json.hpp>
#include <string>

#include "scenes/common/kit_tokens.h"
#include "scenes/common/theme_tokens.h"

namespace quennor::survey_tokens {

namespace {

std::string full(std::string_view path) { return "survey_map/" + std::string(path); }

}  // namespace

double number(std::string_view path) { return kit::number(full(path)); }

std::vector<double> numbers(std::string_view path) {
    ThemeTokens* tokens = ThemeTokens::shared();
    std::string at = full(path);
    const Json* found = tokens ? tokens->component(at) : nullptr;
    std::vector<double> result;
    if (!found) {
        return result;
    }
    bool fine = found->is_array();
    // One entry that is no number makes the whole list malformed. Skipping just that entry would
    // move the later ones to a wrong index.
    for (std::size_t i = 0; fine && i < found->size(); ++i) {
        fine = (*found)[i].is_number();
    }
    if (!fine) {
        ThemeTokens::report_malformed("components/" + at);
        return result;
    }
    for (const Json& value : *found) {
        result.push_back(value.get<double>());
    }
    return result;
}

// For a list of two, index 2 gives 0.0.
double entry(std::string_view path, std::size_t index) {
    std::vector<double> list = numbers(path);
    return index < list.size() ? list[index] : 0.0;
}

engine::Color colour(std::string_view path) { return kit::colour_at(full(path)); }

}  // namespace quennor::survey_tokens
