/*
 * Reads JSON numbers as int: truncated fetches the field and leaves the conversion to
 * truncated_value, which gives the fallback for anything but a finite number.
 */
#include "core/data/record_fields.h"

#include <nlohmann/json.hpp>

namespace quennor::record_fields {

int truncated(const Json& object, std::string_view key, int fallback) {
    return truncated_value(document_field(object, key), fallback);
}

int truncated_value(const Json& value, int fallback) {
    if (!value.is_number()) {
        return fallback;
    }
    double number = std::trunc(value.get<double>());
    if (!std::isfinite(number)) {
        return fallback;
    }
    // Clamped while still a double, because casting an out-of-range double to int is undefined:
    // 2.9 gives 2, -2.9 gives -2 and 3e9 gives 2147483647.
    return static_cast<int>(std::clamp(number, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

}  // namespace quennor::record_fields
