/*
 * Converts between Image and WebP bytes through libwebp, copying each result out of the library's
 * buffer before freeing it.
 */
#include "engine/webp_codec.h"

#include <webp/decode.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstring>

namespace quennor::engine {

std::vector<std::uint8_t> encode_webp(const Image& image, double quality) {
    if (image.empty()) {
        return {};
    }
    std::uint8_t* output = nullptr;
    // libwebp takes 0 to 100, so 0.8 becomes 80; values outside 0..1 are clamped first.
    float q = static_cast<float>(std::clamp(quality, 0.0, 1.0) * 100.0);
    std::size_t size = WebPEncodeRGBA(image.pixels().data(), image.width(), image.height(), image.width() * 4, q,
                                      &output);
    std::vector<std::uint8_t> bytes;
    if (size > 0 && output != nullptr) {
        bytes.assign(output, output + size);
    }
    // Also reached when encoding failed; WebPFree accepts null.
    WebPFree(output);
    return bytes;
}

std::optional<Image> decode_webp(const std::vector<std::uint8_t>& bytes) {
    int width = 0;
    int height = 0;
    std::uint8_t* rgba = WebPDecodeRGBA(bytes.data(), bytes.size(), &width, &height);
    if (rgba == nullptr || width < 1 || height < 1) {
        WebPFree(rgba);
        return std::nullopt;
    }
    Image image(width, height);
    // The cast comes first, so the byte count is multiplied as size_t and not as int.
    std::memcpy(image.pixels().data(), rgba, static_cast<std::size_t>(width) * height * 4);
    WebPFree(rgba);
    return image;
}

}  // namespace quennor::engine
