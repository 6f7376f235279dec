#include "platform/json.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace quennor::json {
namespace {

struct TooDeep {};

// The line on which the first open bracket beyond MAX_DEPTH stands. Only called once the parser has read that
// far without a syntax error, so the bracket count outside strings is exact.
int line_of_excess_depth(std::string_view text) {
    int depth = 0;
    int line = 1;
    bool in_string = false;
    bool escaped = false;
    for (char c : text) {
        if (c == '\n') {
            ++line;
        }
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MAX_DEPTH) {
                return line;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return line;
}

int line_at_byte(std::string_view text, std::size_t byte) {
    // nlohmann counts the byte it stopped on from 1.
    std::size_t end = byte == 0 ? 0 : std::min(byte - 1, text.size());
    int line = 1;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
        }
    }
    return line;
}

// "[json.exception.parse_error.101] parse error at line 3, column 4: syntax error ..." -> "syntax error ...".
std::string plain_message(const std::string& what) {
    std::string message = what;
    if (auto bracket = message.find("] "); bracket != std::string::npos && message.starts_with("[json.")) {
        message = message.substr(bracket + 2);
    }
    if (message.starts_with("parse error")) {
        if (auto colon = message.find(": "); colon != std::string::npos) {
            message = message.substr(colon + 2);
        }
    }
    return message;
}

}  // namespace

std::optional<Json> parse(std::string_view text, ParseError* error) {
    auto guard = [](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            depth >= MAX_DEPTH) {
            throw TooDeep{};
        }
        return true;
    };
    try {
        return Json::parse(text.begin(), text.end(), guard);
    } catch (const TooDeep&) {
        if (error) {
            *error = ParseError{line_of_excess_depth(text), TOO_DEEP_MESSAGE};
        }
    } catch (const Json::parse_error& e) {
        if (error) {
            *error = ParseError{line_at_byte(text, e.byte), plain_message(e.what())};
        }
    } catch (const Json::exception& e) {
        if (error) {
            *error = ParseError{1, plain_message(e.what())};
        }
    }
    return std::nullopt;
}

namespace {
// nlohmann::json (std::map) sorts keys; converting an ordered value through it gives sorted output.
nlohmann::json sorted_copy(const Json& value) {
    return nlohmann::json::parse(value.dump());
}
}  // namespace

std::string print_sorted(const Json& value) {
    return sorted_copy(value).dump(4, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string print_compact(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool is_whole(const Json& value) {
    if (value.is_number_integer()) {
        return true;
    }
    if (value.is_number_float()) {
        double d = value.get<double>();
        return std::isfinite(d) && std::floor(d) == d;
    }
    return false;
}

std::optional<std::int64_t> whole_number(const Json& value, std::int64_t min, std::int64_t max) {
    if (value.is_number_unsigned()) {
        auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX)) {
            return std::nullopt;
        }
        auto i = static_cast<std::int64_t>(u);
        return (i < min || i > max) ? std::nullopt : std::optional<std::int64_t>(i);
    }
    if (value.is_number_integer()) {
        auto i = value.get<std::int64_t>();
        return (i < min || i > max) ? std::nullopt : std::optional<std::int64_t>(i);
    }
    if (value.is_number_float()) {
        double d = value.get<double>();
        if (!std::isfinite(d) || std::floor(d) != d) {
            return std::nullopt;
        }
        // Compare as doubles first: 2^63 itself is not representable as int64.
        if (d < static_cast<double>(min) || d >= 9223372036854775808.0 || d > static_cast<double>(max)) {
            return std::nullopt;
        }
        auto i = static_cast<std::int64_t>(d);
        return (i < min || i > max) ? std::nullopt : std::optional<std::int64_t>(i);
    }
    return std::nullopt;
}

std::optional<int> whole_int(const Json& value) {
    auto n = whole_number(value, INT32_MIN, INT32_MAX);
    return n ? std::optional<int>(static_cast<int>(*n)) : std::nullopt;
}

std::optional<std::int64_t> int64_from_text(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string int64_to_text(std::int64_t value) {
    return std::to_string(value);
}

std::size_t text_length(std::string_view utf8) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        std::size_t width = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 1;
        std::size_t next = i + 1;
        // Only consume continuation bytes that are really there; a broken sequence counts byte by byte.
        while (next < i + width && next < utf8.size() && (static_cast<unsigned char>(utf8[next]) >> 6) == 0x2) {
            ++next;
        }
        i = (next == i + width) ? next : i + 1;
        ++count;
    }
    return count;
}

std::string string_or(const Json& object, std::string_view key, std::string_view fallback) {
    if (object.is_object()) {
        auto it = object.find(key);
        if (it != object.end() && it->is_string()) {
            return it->get<std::string>();
        }
    }
    return std::string(fallback);
}

bool bool_or(const Json& object, std::string_view key, bool fallback) {
    if (object.is_object()) {
        auto it = object.find(key);
        if (it != object.end() && it->is_boolean()) {
            return it->get<bool>();
        }
    }
    return fallback;
}

double number_or(const Json& object, std::string_view key, double fallback) {
    if (object.is_object()) {
        auto it = object.find(key);
        if (it != object.end() && it->is_number()) {
            return it->get<double>();
        }
    }
    return fallback;
}

int int_or(const Json& object, std::string_view key, int fallback) {
    if (object.is_object()) {
        auto it = object.find(key);
        if (it != object.end()) {
            if (auto n = whole_int(*it)) {
                return *n;
            }
        }
    }
    return fallback;
}

}  // namespace quennor::json
