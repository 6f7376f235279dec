#include "platform/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <vector>

namespace quennor::json {
namespace {

// Walks JSON text a byte at a time, telling the bytes of strings (their quotes included) from the rest.
class StringScan {
public:
    enum class Part { OUTSIDE, OPENS, INSIDE, CLOSES };

    Part next(char c) {
        if (!_in_string) {
            _in_string = c == '"';
            return _in_string ? Part::OPENS : Part::OUTSIDE;
        }
        if (_escaped) {
            _escaped = false;
        } else if (c == '\\') {
            _escaped = true;
        } else if (c == '"') {
            _in_string = false;
            return Part::CLOSES;
        }
        return Part::INSIDE;
    }

private:
    bool _in_string = false;
    bool _escaped = false;
};

// The line on which the first open bracket beyond MAX_DEPTH stands. Only called once the parser has read that
// far without a syntax error, so the bracket count outside strings is exact.
int line_of_excess_depth(std::string_view text) {
    int depth = 0;
    int line = 1;
    StringScan scan;
    for (char c : text) {
        if (c == '\n') {
            ++line;
        }
        if (scan.next(c) != StringScan::Part::OUTSIDE) {
            continue;
        }
        if (c == '[' || c == '{') {
            if (++depth > MAX_DEPTH) {
                return line;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return line;
}

// The line of the byte at a zero-based offset.
int line_at_offset(std::string_view text, std::size_t offset) {
    auto end = text.begin() + static_cast<std::ptrdiff_t>(std::min(offset, text.size()));
    return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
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

// Builds the document from the parser's events. It refuses to open a container beyond MAX_DEPTH at the
// moment the bracket is read, and it finds the members of large objects through an index: ordered_json's own
// insertion looks every key up linearly, which makes one object of n members cost n² comparisons.
class DocumentBuilder {
public:
    explicit DocumentBuilder(Json& root) : _root(root) {}

    bool null() { return put(nullptr); }
    bool boolean(bool value) { return put(value); }
    bool number_integer(Json::number_integer_t value) { return put(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return put(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& /*text*/) { return put(value); }
    bool string(Json::string_t& value) { return put(std::move(value)); }
    bool binary(Json::binary_t& value) { return put(Json::binary(std::move(value))); }
    bool start_object(std::size_t /*size*/) { return open(Json::object()); }
    bool start_array(std::size_t /*size*/) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(Json::string_t& name) {
        ++_keys;
        Frame& frame = _frames.back();
        auto& members = frame.container->get_ref<Json::object_t&>();
        auto& list = static_cast<Json::object_t::Container&>(members);
        if (frame.index.empty() && list.size() < INDEX_FROM) {
            for (auto& member : list) {
                if (member.first == name) {
                    _member = &member.second;  // a repeated key keeps its first place and takes the last value
                    note_repeat(name);
                    return true;
                }
            }
        } else {
            if (frame.index.empty()) {
                for (std::size_t i = 0; i < list.size(); ++i) {
                    frame.index.emplace(list[i].first, i);
                }
            }
            auto [found, inserted] = frame.index.try_emplace(name, list.size());
            if (!inserted) {
                _member = &list[found->second].second;
                note_repeat(name);
                return true;
            }
        }
        list.emplace_back(std::move(name), nullptr);
        _member = &list.back().second;
        return true;
    }

    bool parse_error(std::size_t position, const std::string& /*last_token*/, const Json::exception& error) {
        _error_position = position;
        _error_message = plain_message(error.what());
        return false;
    }

    [[nodiscard]] bool too_deep() const { return _too_deep; }
    // The repeated keys, each with the 1-based count of keys read up to it.
    [[nodiscard]] const std::vector<std::pair<std::string, std::size_t>>& repeats() const { return _repeats; }
    // The parser's count of bytes read when it stopped, and its message.
    [[nodiscard]] std::size_t error_position() const { return _error_position; }
    [[nodiscard]] const std::string& error_message() const { return _error_message; }

private:
    static constexpr std::size_t INDEX_FROM = 16;

    struct Frame {
        Json* container = nullptr;
        std::unordered_map<std::string, std::size_t> index;  // built once the object has INDEX_FROM members
    };

    // The place the next value goes: the root, the end of the open array, or the member just named.
    template <typename Value>
    Json* place(Value&& value) {
        if (_frames.empty()) {
            _root = Json(std::forward<Value>(value));
            return &_root;
        }
        Json& container = *_frames.back().container;
        if (container.is_array()) {
            auto& elements = container.get_ref<Json::array_t&>();
            elements.emplace_back(std::forward<Value>(value));
            return &elements.back();
        }
        *_member = Json(std::forward<Value>(value));
        return _member;
    }

    template <typename Value>
    bool put(Value&& value) {
        place(std::forward<Value>(value));
        return true;
    }

    bool open(Json empty) {
        if (_frames.size() >= static_cast<std::size_t>(MAX_DEPTH)) {
            _too_deep = true;
            return false;
        }
        _frames.push_back(Frame{place(std::move(empty)), {}});
        return true;
    }

    bool close() {
        _frames.pop_back();
        return true;
    }

    void note_repeat(const std::string& name) { _repeats.emplace_back(name, _keys); }

    Json& _root;
    std::vector<Frame> _frames;
    std::size_t _keys = 0;
    std::vector<std::pair<std::string, std::size_t>> _repeats;
    Json* _member = nullptr;
    bool _too_deep = false;
    std::size_t _error_position = 0;
    std::string _error_message;
};

// The line of each of the keys counted (1-based, ascending) in a text the parser read whole: a key is a string
// followed by a colon outside any string. One pass over the text.
std::vector<int> key_lines(std::string_view text, const std::vector<std::size_t>& wanted) {
    std::vector<int> lines;
    std::size_t keys = 0;
    int line = 1;
    int string_line = 1;
    bool after_string = false;
    StringScan scan;
    for (std::size_t i = 0; i < text.size() && lines.size() < wanted.size(); ++i) {
        const char c = text[i];
        const StringScan::Part part = scan.next(c);
        if (c == '\n') {
            ++line;
        }
        if (part == StringScan::Part::OPENS) {
            string_line = line;
        } else if (part == StringScan::Part::CLOSES) {
            after_string = true;
        } else if (part == StringScan::Part::OUTSIDE) {
            if (c == ':' && after_string) {
                ++keys;
                while (lines.size() < wanted.size() && wanted[lines.size()] == keys) {
                    lines.push_back(string_line);
                }
            }
            after_string = after_string && (c == ' ' || c == '\t' || c == '\n' || c == '\r');
        }
    }
    lines.resize(wanted.size(), line);
    return lines;
}

}  // namespace

std::optional<Json> parse(std::string_view text, ParseError* error, std::vector<RepeatedKey>* repeated) {
    Json result;
    DocumentBuilder builder(result);
    const bool parsed = Json::sax_parse(text.data(), text.data() + text.size(), &builder,
                                        nlohmann::detail::input_format_t::json, true, false);
    // The parser takes a NUL byte for the end of the text, so a document followed by a NUL and anything at
    // all would read as complete. A raw NUL is never valid JSON: it is the error unless the parser failed
    // before reaching it.
    const std::size_t nul = text.find('\0');
    const bool stopped_at_nul =
        nul != std::string_view::npos && (parsed || (!builder.too_deep() && builder.error_position() > nul));
    if (parsed && !stopped_at_nul) {
        if (repeated && !builder.repeats().empty()) {
            std::vector<std::size_t> counts;
            for (const auto& entry : builder.repeats()) {
                counts.push_back(entry.second);
            }
            std::vector<int> lines = key_lines(text, counts);
            for (std::size_t i = 0; i < counts.size(); ++i) {
                repeated->push_back(RepeatedKey{builder.repeats()[i].first, lines[i]});
            }
        }
        return result;
    }
    if (error) {
        if (stopped_at_nul) {
            *error = ParseError{line_at_offset(text, nul), NUL_BYTE_MESSAGE};
        } else if (builder.too_deep()) {
            *error = ParseError{line_of_excess_depth(text), TOO_DEEP_MESSAGE};
        } else {
            // The parser counts the byte it stopped on from 1.
            std::size_t position = builder.error_position();
            // The parser's message shows the text it last read, which can be the whole file.
            *error = ParseError{line_at_offset(text, position == 0 ? 0 : position - 1),
                                message_text(builder.error_message())};
        }
    }
    return std::nullopt;
}

namespace {
// A valid UTF-8 sequence's length at `at`, or 0 when the byte there starts none (stray continuation bytes,
// overlong forms, surrogates and code points beyond U+10FFFF included).
std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u) {
            return 0;
        }
    }
    return length;
}
}  // namespace

std::string escape_invalid_utf8(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (std::size_t length = utf8_sequence_length(text, i)) {
            escaped.append(text.substr(i, length));
            i += length;
        } else {
            static constexpr char HEX[] = "0123456789ABCDEF";
            auto b = static_cast<unsigned char>(text[i]);
            escaped += "\\x";
            escaped += HEX[b >> 4];
            escaped += HEX[b & 0xF];
            ++i;
        }
    }
    return escaped;
}

namespace {
// nlohmann::json (std::map) sorts keys; converting an ordered value through it gives sorted output.
// Text that is not valid UTF-8 is printed with replacement characters rather than refused.
nlohmann::json sorted_copy(const Json& value) {
    return nlohmann::json::parse(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}
}  // namespace

std::string print_sorted(const Json& value) {
    return sorted_copy(value).dump(4, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string print_sorted_compact(const Json& value) {
    return sorted_copy(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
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

std::string message_text(std::string_view text, std::size_t limit) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string written;
    std::size_t points = 0;
    auto put = [&](std::string_view piece, std::size_t piece_points) {
        if (points + piece_points > limit) {
            return false;
        }
        written += piece;
        points += piece_points;
        return true;
    };
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        std::size_t length = utf8_sequence_length(text, at);
        std::string piece;
        if (length == 0) {
            piece = escape_invalid_utf8(text.substr(at, 1));
            length = 1;
        } else if (byte == '\n') {
            piece = "\\n";
        } else if (byte == '\t') {
            piece = "\\t";
        } else if (byte == '\r') {
            piece = "\\r";
        } else if (byte < 0x20 || byte == 0x7f || (byte == 0xc2 && static_cast<unsigned char>(text[at + 1]) < 0xa0)) {
            // C0 and DEL are one byte; a C1 control is U+0080 to U+009F, two bytes.
            unsigned code = byte == 0xc2 ? static_cast<unsigned char>(text[at + 1]) : byte;
            piece = std::string("\\u00") + HEX[code >> 4] + HEX[code & 0xf];
        } else {
            piece = std::string(text.substr(at, length));
        }
        const std::size_t piece_points = length > 1 && piece.size() == length ? 1 : piece.size();
        if (!put(piece, piece_points)) {
            written += CUT_MARK;
            return written;
        }
        at += length;
    }
    return written;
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
