#pragma once
// Pixels in memory: 8-bit RGBA, straight alpha, rows from the top. Loaded from PNG or SVG files, made in
// code, or read back from a drawn picture; saved as PNG.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"

namespace quennor::engine {

class Image {
public:
    Image() = default;
    Image(int width, int height, Color fill = Color::transparent());

    [[nodiscard]] static std::optional<Image> load_png(std::string_view path);
    [[nodiscard]] static std::optional<Image> from_png_bytes(std::string_view bytes);
    // An SVG file rasterised to fit width × height pixels, keeping its aspect ratio, centred.
    [[nodiscard]] static std::optional<Image> load_svg(std::string_view path, int width, int height);
    [[nodiscard]] static std::optional<Image> from_svg_bytes(std::string_view bytes, int width, int height);
    [[nodiscard]] bool save_png(std::string_view path) const;
    [[nodiscard]] std::string png_bytes() const;

    [[nodiscard]] int width() const { return _width; }
    [[nodiscard]] int height() const { return _height; }
    [[nodiscard]] bool empty() const { return _width == 0 || _height == 0; }
    [[nodiscard]] const std::vector<std::uint8_t>& pixels() const { return _pixels; }
    [[nodiscard]] std::vector<std::uint8_t>& pixels() { return _pixels; }

    // Out-of-range reads give transparent black; out-of-range writes are ignored.
    [[nodiscard]] Color pixel(int x, int y) const;
    void set_pixel(int x, int y, Color color);
    void fill(Color color);
    void flip_vertically();
    // Straight alpha from premultiplied (what an off-screen picture holds).
    void unpremultiply();

private:
    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _pixels;
};

}  // namespace quennor::engine
