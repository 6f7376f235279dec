/*
 * Turns a stored tip text into display text by plain substring replacement, the tap words first
 * and the sanity value last. TipValidator measures and checks texts through the same render calls,
 * so a change here also shifts what it accepts.
 */
#include "core/tips/tip_text.h"

#include <nlohmann/json.hpp>

#include "platform/os.h"

namespace quennor {
namespace {

// Built in one pass, so that a text with many placeholders costs linear time.
std::string replaced(const std::string& text, std::string_view from, std::string_view to) {
    std::string result;
    result.reserve(text.size());
    std::size_t done = 0;
    // The search resumes in the source text after each match, so inserted text is never searched
    // again. `from` must not be empty, or `done` would not advance.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, done)) {
        result.append(text, done, at - done);
        result.append(to);
        done = at + from.size();
    }
    result.append(text, done, std::string::npos);
    return result;
}

}  // namespace

std::string TipText::render(const std::string& text, bool touch) {
    std::string rendered = replaced(text, TAP_CAPITAL, touch ? "Tap" : "Click");
    return replaced(rendered, TAP, touch ? "tap" : "click");
}

std::string TipText::render(const std::string& text, bool touch, const Json& values) {
    std::string rendered = render(text, touch);
    if (values.is_object()) {
        auto sanity = values.find("sanity");
        if (sanity != values.end()) {
            // A string is taken as it is because dump() would put quotes around it; the number 12
            // becomes "12" through dump().
            std::string value = sanity->is_string() ? sanity->get<std::string>() : sanity->dump();
            rendered = replaced(rendered, SANITY, value);
        }
    }
    return rendered;
}

std::optional<bool> TipText::_touch_override;

bool TipText::touch() {
    return _touch_override ? *_touch_override : os::has_feature("mobile");
}

void TipText::set_touch_override(std::optional<bool> touch) { _touch_override = touch; }

}  // namespace quennor
