#pragma once
// The one JSON helper: parsing with line numbers and a nesting limit, printing, whole numbers and text lengths.
// Values are nlohmann's ordered_json so that objects keep the key order of the file they came from.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quennor {

using Json = nlohmann::ordered_json;

namespace json {

// Deeper documents are refused so that no recursive walk (copy, compare, dump, validation) can exhaust the stack.
inline constexpr int MAX_DEPTH = 256;
inline constexpr const char* TOO_DEEP_MESSAGE = "nesting deeper than 256 levels";
inline constexpr const char* NUL_BYTE_MESSAGE = "syntax error: a raw NUL byte is not allowed in JSON text";

struct ParseError {
    int line = 1;         // 1-based line of the syntax error
    std::string message;  // the parser's description, without its own position prefix
};

// A key met again in the same object: the last value is kept, in the first one's place.
struct RepeatedKey {
    std::string key;
    int line = 1;  // 1-based line of the repeat
};

// Parses the whole text (a NUL byte does not end it) in time linear in its length. On failure returns nullopt
// and fills `error` when given; `repeated`, when given, gets every repeated key of a parsed document in order.
[[nodiscard]] std::optional<Json> parse(std::string_view text, ParseError* error = nullptr,
                                        std::vector<RepeatedKey>* repeated = nullptr);

// Indented (4 spaces) with the keys of every object sorted; the form user data files are written in.
[[nodiscard]] std::string print_sorted(const Json& value);
// Compact (no spaces) with the keys of every object sorted; one line of a recording.
[[nodiscard]] std::string print_sorted_compact(const Json& value);
// Compact, keys in their own order; the form used in messages.
[[nodiscard]] std::string print_compact(const Json& value);

// A number with no fractional part: integers, and finite reals such as 2.0 (2.5 is not whole).
[[nodiscard]] bool is_whole(const Json& value);
// The whole number as int64 when it lies within [min, max]; nullopt for anything else.
// Range-checked before any conversion, so outside input can never overflow.
[[nodiscard]] std::optional<std::int64_t> whole_number(const Json& value, std::int64_t min = INT64_MIN,
                                                       std::int64_t max = INT64_MAX);
// Whole number within the range of int.
[[nodiscard]] std::optional<int> whole_int(const Json& value);

// 64-bit numbers travel as decimal text ("-42"); nullopt unless the whole text is such a number in range.
[[nodiscard]] std::optional<std::int64_t> int64_from_text(std::string_view text);
[[nodiscard]] std::string int64_to_text(std::int64_t value);

// The text with every byte that is not part of a valid UTF-8 sequence written as a \xFF escape; valid text unchanged.
[[nodiscard]] std::string escape_invalid_utf8(std::string_view text);

// Longest run of code points a value keeps when it is written into a message.
inline constexpr std::size_t MESSAGE_VALUE_LIMIT = 200;
inline constexpr const char* CUT_MARK = "\u2026";  // "…", after a value that was cut
// Text as it is written into a message, so that one message stays one line and content can't drive a
// terminal: control characters (C0, DEL, C1) escaped ("\n", "\t", "\r", "\u001b"), invalid UTF-8 as by
// escape_invalid_utf8, and the written form cut after `limit` code points with CUT_MARK (an escape is never
// cut in two).
[[nodiscard]] std::string message_text(std::string_view text, std::size_t limit = MESSAGE_VALUE_LIMIT);

// Number of Unicode code points of UTF-8 text (a stray byte counts as one).
[[nodiscard]] std::size_t text_length(std::string_view utf8);

// Typed reads with a fallback for a missing member or a member of another kind.
[[nodiscard]] std::string string_or(const Json& object, std::string_view key, std::string_view fallback = "");
[[nodiscard]] bool bool_or(const Json& object, std::string_view key, bool fallback = false);
[[nodiscard]] double number_or(const Json& object, std::string_view key, double fallback = 0.0);
[[nodiscard]] int int_or(const Json& object, std::string_view key, int fallback = 0);

}  // namespace json
}  // namespace quennor
