/*
 * Reads and writes content packs held in memory. Reading walks the index once with a
 * bounds-checked cursor, checks each path and length as it comes, and computes data offsets after
 * the whole index has passed. Writing applies the same path and duplicate rules, so both
 * directions share is_allowed_path.
 */
#include "core/update/update_pack.h"

#include <algorithm>
#include <unordered_set>

namespace quennor {
namespace {

// Walks a view it doesn't own, so the bytes must outlive it. A read that doesn't fit returns
// nullopt and leaves the position where it was.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : _bytes(bytes) {}

    std::size_t left() const { return _bytes.size() - _at; }
    std::size_t at() const { return _at; }

    template <typename T>
    std::optional<T> number() {
        if (left() < sizeof(T)) {
            return std::nullopt;
        }
        T value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            // Lowest byte first, whatever the machine's own byte order: 0x2C then 0x01 gives 0x2C
            // + (0x01 << 8) = 300. T must be unsigned.
            value |= static_cast<T>(static_cast<std::uint8_t>(_bytes[_at + i])) << (8 * i);
        }
        _at += sizeof(T);
        return value;
    }

    std::optional<std::string_view> take(std::size_t count) {
        if (left() < count) {
            return std::nullopt;
        }
        auto piece = _bytes.substr(_at, count);
        _at += count;
        return piece;
    }

private:
    std::string_view _bytes;
    std::size_t _at = 0;
};

template <typename T>
void put(std::string& out, T value) {
    // The inverse of Cursor::number: 300 as a u16 goes out as 0x2C, 0x01.
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    }
}

bool fail(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
    return false;
}

}  // namespace

bool UpdatePack::is_allowed_path(std::string_view path) {
    if (path.empty() || path.size() > MAX_PATH_BYTES) {
        return false;
    }
    for (char c : path) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the test below; as
        // unsigned they pass, which lets UTF-8 names through.
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '\\') {
            return false;
        }
    }
    std::size_t segments = 0;
    std::size_t start = 0;
    // The bound includes path.size() so that a trailing slash is seen: "data/" has size 5, the
    // second round starts at 5, finds an empty segment and refuses the path.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") {
            return false;
        }
        if (segments == 0 && std::find(ROOTS.begin(), ROOTS.end(), segment) == ROOTS.end()) {
            return false;
        }
        ++segments;
        start = end + 1;
    }
    // A root alone, such as "data", names no file.
    return segments >= 2;
}

std::optional<std::vector<UpdatePack::Entry>> UpdatePack::read(std::string_view bytes, std::string* error) {
    Cursor cursor(bytes);
    auto magic = cursor.take(MAGIC.size());
    if (!magic || *magic != MAGIC) {
        fail(error, "not a content pack");
        return std::nullopt;
    }
    auto count = cursor.number<std::uint32_t>();
    if (!count) {
        fail(error, "the pack's index is cut short");
        return std::nullopt;
    }
    // Each index entry takes at least 11 bytes, so a count the pack cannot hold is refused before any
    // allocation follows it.
    constexpr std::size_t MIN_ENTRY_BYTES = 2 + 1 + 8;
    // With 25 bytes left, for example, a count above 2 is refused.
    if (*count > cursor.left() / MIN_ENTRY_BYTES) {
        fail(error, "the pack's index is cut short");
        return std::nullopt;
    }
    std::vector<Entry> entries;
    entries.reserve(*count);
    // The views point into `bytes`, not into `entries`, so they stay valid while the vector is
    // filled.
    std::unordered_set<std::string_view> seen;
    std::uint64_t data_bytes = 0;
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto path_length = cursor.number<std::uint16_t>();
        // Each field is read only if the one before it was there, so the single test of `length`
        // covers all three.
        auto path = path_length ? cursor.take(*path_length) : std::nullopt;
        auto length = path ? cursor.number<std::uint64_t>() : std::nullopt;
        if (!length) {
            fail(error, "the pack's index is cut short");
            return std::nullopt;
        }
        if (!is_allowed_path(*path)) {
            fail(error, "the pack holds a path outside data/ and assets/: " + std::string(*path));
            return std::nullopt;
        }
        if (!seen.insert(*path).second) {
            fail(error, "the pack holds a path twice: " + std::string(*path));
            return std::nullopt;
        }
        // The first test bounds the length by the pack's size, which keeps the sum in the second
        // from wrapping around.
        if (*length > bytes.size() || data_bytes + *length > bytes.size()) {
            fail(error, "the pack's data is cut short");
            return std::nullopt;
        }
        data_bytes += *length;
        entries.push_back({std::string(*path), 0, static_cast<std::size_t>(*length)});
    }
    if (data_bytes != cursor.left()) {
        fail(error, data_bytes > cursor.left() ? "the pack's data is cut short" : "the pack has bytes after its data");
        return std::nullopt;
    }
    // Data begins where the index ends. For a single entry "data/a" that is 8 + 4 + 2 + 6 + 8 =
    // 28, counted from the pack's first byte.
    std::size_t offset = cursor.at();
    for (auto& entry : entries) {
        entry.offset = offset;
        offset += entry.length;
    }
    return entries;
}

std::optional<std::string> UpdatePack::write(const std::vector<std::pair<std::string, std::string>>& files,
                                             std::string* error) {
    std::unordered_set<std::string_view> seen;
    std::string out(MAGIC);
    put(out, static_cast<std::uint32_t>(files.size()));
    for (const auto& [path, contents] : files) {
        if (!is_allowed_path(path)) {
            fail(error, "not a path under data/ or assets/: " + path);
            return std::nullopt;
        }
        if (!seen.insert(path).second) {
            fail(error, "listed twice: " + path);
            return std::nullopt;
        }
        // An allowed path has at most MAX_PATH_BYTES (1024) bytes, so its length fits a u16.
        put(out, static_cast<std::uint16_t>(path.size()));
        out += path;
        put(out, static_cast<std::uint64_t>(contents.size()));
    }
    // The data must follow in index order, since a reader derives the offsets from the lengths
    // alone.
    for (const auto& [path, contents] : files) {
        out += contents;
    }
    return out;
}

}  // namespace quennor
