#pragma once
// Standard Base64 with padding (RFC 4648, section 4).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quennor::base64 {

[[nodiscard]] std::string encode(const std::vector<std::uint8_t>& bytes);
// The number of bytes that padded Base64 text stands for (its length less what the padding makes up).
[[nodiscard]] std::size_t decoded_size(const std::string& text);

}  // namespace quennor::base64
