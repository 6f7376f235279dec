#pragma once
// A stable string hash: the same value on every start, build and system (FNV-1a over the UTF-8 bytes,
// top bit cleared so that it is never negative).

#include <cstdint>
#include <string_view>

namespace quennor {

[[nodiscard]] constexpr std::int64_t stable_hash(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (char c : text) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 0x100000001b3ULL;
    }
    return static_cast<std::int64_t>(hash & 0x7fffffffffffffffULL);
}

}  // namespace quennor
