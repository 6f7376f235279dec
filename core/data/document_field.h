#pragma once
// Reading one member of a document that may lack it, without inserting anything.

#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"

namespace quennor {

// The member, or a null value when the document is no object or has no such member.
[[nodiscard]] const Json& document_field(const Json& object, std::string_view key);
[[nodiscard]] bool has_field(const Json& object, std::string_view key);
// The string elements of an array, in order; anything else gives an empty list.
[[nodiscard]] std::vector<std::string> document_strings(const Json& values);

}  // namespace quennor
