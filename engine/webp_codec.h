#pragma once
// WebP pictures on libwebp: lossy encoding of an RGBA picture and decoding back.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/image.h"

namespace quennor::engine {

// Lossy WebP at quality 0..1; empty for an empty picture or when encoding fails.
[[nodiscard]] std::vector<std::uint8_t> encode_webp(const Image& image, double quality);
[[nodiscard]] std::optional<Image> decode_webp(const std::vector<std::uint8_t>& bytes);

}  // namespace quennor::engine
