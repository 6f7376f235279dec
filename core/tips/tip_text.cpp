#include "core/tips/tip_text.h"

#include <nlohmann/json.hpp>

#include "platform/os.h"

namespace quennor {
namespace {

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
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
            std::string value = sanity->is_string() ? sanity->get<std::string>() : sanity->dump();
            rendered = replaced(rendered, SANITY, value);
        }
    }
    return rendered;
}

bool TipText::touch() {
    return os::has_feature("mobile");
}

}  // namespace quennor
