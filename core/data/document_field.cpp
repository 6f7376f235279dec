/*
 * Looks members up with a const find and answers absence with a shared null value.
 */
#include "core/data/document_field.h"

namespace quennor {

const Json& document_field(const Json& object, std::string_view key) {
    // One static null outlives the calls, so the returned reference is never to a temporary; a
    // found member lives only as long as its document.
    static const Json NONE;
    if (!object.is_object()) {
        return NONE;
    }
    auto it = object.find(key);
    return it == object.end() ? NONE : *it;
}

bool has_field(const Json& object, std::string_view key) {
    return object.is_object() && object.find(key) != object.end();
}

std::vector<std::string> document_strings(const Json& values) {
    std::vector<std::string> texts;
    if (values.is_array()) {
        for (const auto& value : values) {
            if (value.is_string()) {
                texts.push_back(value.get<std::string>());
            }
        }
    }
    return texts;
}

}  // namespace quennor
