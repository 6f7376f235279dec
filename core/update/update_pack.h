#pragma once
// The content pack: a data-only archive of our own. Little-endian:
//   "QNRPCK01"                      8 bytes, the magic
//   entry count                     u32
//   per entry: path length (u16), path (UTF-8), data length (u64)
//   the data of every entry, in index order, and nothing after it
// Paths lie under data/ or assets/: relative, "/"-separated, no empty, "." or ".." segment, no backslash or
// control character, no path twice. Any other entry refuses the whole pack. Nothing in a pack is executed.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quennor {

class UpdatePack {
public:
    static constexpr std::string_view MAGIC = "QNRPCK01";
    static constexpr std::size_t MAX_PATH_BYTES = 1024;
    static constexpr std::array<std::string_view, 2> ROOTS{"data", "assets"};

    struct Entry {
        std::string path;
        std::size_t offset = 0;
        std::size_t length = 0;
    };

    // The index of a pack held in memory; nullopt (with the reason in `error`) for anything but a whole,
    // well-formed pack whose every path is allowed.
    [[nodiscard]] static std::optional<std::vector<Entry>> read(std::string_view bytes, std::string* error = nullptr);
    // A pack of the files given (path, contents), in that order; nullopt when a path is not allowed or is
    // listed twice.
    [[nodiscard]] static std::optional<std::string> write(const std::vector<std::pair<std::string, std::string>>& files,
                                                          std::string* error = nullptr);
    [[nodiscard]] static bool is_allowed_path(std::string_view path);
};

}  // namespace quennor
