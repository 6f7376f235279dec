#include "platform/crypto.h"

#include <openssl/rand.h>

#include <climits>

#include "platform/log.h"

namespace quennor::crypto {

std::optional<std::vector<std::uint8_t>> random_bytes(std::size_t count) {
    if (count > static_cast<std::size_t>(INT_MAX)) {
        log::error("crypto", "too many random bytes asked for");
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(count);
    if (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
        log::error("crypto", "the secure random source gave no bytes");
        return std::nullopt;
    }
    return bytes;
}

std::string to_hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        text += DIGITS[byte >> 4];
        text += DIGITS[byte & 0x0f];
    }
    return text;
}

}  // namespace quennor::crypto
