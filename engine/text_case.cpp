#include "engine/text_case.h"

#include <glib.h>

namespace quennor::engine::text_case {

std::string to_upper(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    // g_utf8_strup needs valid UTF-8: anything else comes back unchanged.
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        return std::string(text);
    }
    gchar* upper = g_utf8_strup(text.data(), static_cast<gssize>(text.size()));
    std::string result = upper != nullptr ? upper : std::string(text);
    g_free(upper);
    return result;
}

}  // namespace quennor::engine::text_case
