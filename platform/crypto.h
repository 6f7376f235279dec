#pragma once
// Cryptographic services on OpenSSL. For now the secure random source that install and run ids come from.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quennor::crypto {

// count bytes from the operating system's cryptographic generator; nullopt (with an error line) when the
// generator cannot deliver them.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> random_bytes(std::size_t count);

// Two lower-case hexadecimal digits per byte, in order.
[[nodiscard]] std::string to_hex(const std::vector<std::uint8_t>& bytes);

}  // namespace quennor::crypto
