#pragma once
// Reading the whole numbers and record lists of story and region records.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/data/document_field.h"
#include "platform/json.h"

namespace quennor::record_fields {

// Whole numbers are read by truncation; a value out of int range is clamped, never converted unchecked.
[[nodiscard]] int truncated(const Json& object, std::string_view key, int fallback);
// The same for a value itself; anything but a number gives the fallback.
[[nodiscard]] int truncated_value(const Json& value, int fallback);

// One record per element of an array (none for anything else), each built by Record::from_dict.
template <typename Record>
[[nodiscard]] std::vector<Record> records_of(const Json& values) {
    std::vector<Record> records;
    if (values.is_array()) {
        for (const auto& value : values) {
            records.push_back(Record::from_dict(value));
        }
    }
    return records;
}

}  // namespace quennor::record_fields
