/*
 * Changes the case of UTF-8 text through one helper that takes GLib's upper or lower mapping as a
 * function pointer.
 */
#include "engine/text_case.h"

#include <glib.h>

namespace quennor::engine::text_case {

namespace {

std::string mapped(std::string_view text, gchar* (*map)(const gchar*, gssize)) {
    if (text.empty()) {
        return {};
    }
    // GLib's mappings need valid UTF-8: anything else comes back unchanged.
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        return std::string(text);
    }
    // GLib allocates the mapped string, whose byte length may differ from the input's, so it is
    // copied before g_free releases it.
    gchar* changed = map(text.data(), static_cast<gssize>(text.size()));
    std::string result = changed != nullptr ? changed : std::string(text);
    g_free(changed);
    return result;
}

}  // namespace

std::string to_upper(std::string_view text) {
    return mapped(text, g_utf8_strup);
}

std::string to_lower(std::string_view text) {
    return mapped(text, g_utf8_strdown);
}

}  // namespace quennor::engine::text_case
