#pragma once
// Resizing pictures with a separable Lanczos-3 filter (stb's resizer offers none): each output pixel is a
// normalised weighted sum of the source pixels within three of its own widths, clamped to 0..255.

#include "engine/image.h"

namespace quennor::engine {

// The picture at width × height; an empty picture, or a size below 1, gives an empty one.
[[nodiscard]] Image resized_lanczos(const Image& source, int width, int height);

}  // namespace quennor::engine
