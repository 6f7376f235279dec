/*
 * Converts PNG and SVG data to RGBA pixels, encodes pixels as PNG and edits them in place. The
 * loaders that take a path read the file, pass its bytes to the matching decoder and log a
 * failure; stb_image decodes PNG, while librsvg draws SVG on a cairo surface whose pixels are then
 * converted. The buffer holds width × height × 4 bytes in R, G, B, A order. All index arithmetic
 * here relies on that length, so code changing the pixels through the accessor must not resize
 * them.
 */
#include "engine/image.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor::engine {

namespace {

constexpr const char* IMAGE_OWNER = "Image";

// Rounds to the nearest step after clamping: 0.5 becomes 127.5 and then 128, and 1.2 becomes 255.
std::uint8_t to_byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

// Negative sizes become 0. The buffer's length is computed from the clamped members, which works
// because they are declared, and so initialised, before it.
Image::Image(int width, int height, Color fill_color)
    : _width(std::max(0, width)),
      _height(std::max(0, height)),
      _pixels(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4) {
    fill(fill_color);
}

std::optional<Image> Image::load_png(std::string_view path) {
    auto bytes = files::read_text(path);
    if (!bytes) {
        log::error(IMAGE_OWNER, format("cannot read %s", std::string(path)));
        return std::nullopt;
    }
    auto image = from_png_bytes(*bytes);
    if (!image) {
        log::error(IMAGE_OWNER, format("%s is not a PNG image", std::string(path)));
    }
    return image;
}

std::optional<Image> Image::from_png_bytes(std::string_view bytes) {
    // stb takes the length as an int, so a larger input is refused before the cast could narrow
    // it.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        return std::nullopt;
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count
    // and is not used.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (data == nullptr) {
        return std::nullopt;
    }
    Image image;
    image._width = w;
    image._height = h;
    // Copied into the image's own storage, since stb's buffer has to go back through
    // stbi_image_free().
    image._pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return image;
}

std::optional<Image> Image::load_svg(std::string_view path, int width, int height) {
    auto bytes = files::read_text(path);
    if (!bytes) {
        log::error(IMAGE_OWNER, format("cannot read %s", std::string(path)));
        return std::nullopt;
    }
    auto image = from_svg_bytes(*bytes, width, height);
    if (!image) {
        log::error(IMAGE_OWNER, format("%s is not a readable SVG image", std::string(path)));
    }
    return image;
}

std::optional<Image> Image::from_svg_bytes(std::string_view bytes, int width, int height) {
    // The bound keeps the surface to at most 8192 × 8192 × 4 bytes, which is 256 MiB.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        log::error(IMAGE_OWNER, format("SVG size out of range (%dx%d)", width, height));
        return std::nullopt;
    }
    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(bytes.data()), bytes.size(), &error);
    if (handle == nullptr) {
        if (error != nullptr) {
            g_error_free(error);
        }
        return std::nullopt;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    // A failed drawing does not return at once: it leaves the result empty and still reaches the
    // releases at the end.
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error) != 0;
    if (error != nullptr) {
        g_error_free(error);
    }
    cairo_destroy(cr);
    // Cairo requires a flush before the surface's memory is read directly.
    cairo_surface_flush(surface);
    std::optional<Image> result;
    if (ok) {
        Image image(width, height);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        // Cairo decides the length of a row in bytes, so rows are stepped by its stride and not by
        // width × 4.
        int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint32_t argb;
                std::memcpy(&argb, data + y * stride + x * 4, 4);
                // Cairo stores premultiplied native-endian ARGB.
                std::uint8_t a = (argb >> 24) & 0xff;
                // Adding a / 2 rounds to nearest: with alpha 128 a stored 64 gives (64 × 255 + 64)
                // / 128 = 128. Alpha 0 holds no colour and would divide by zero, so it gives 0.
                auto unpremul = [a](std::uint32_t c) -> std::uint8_t {
                    return a == 0 ? 0 : static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
                };
                std::uint8_t* p = &image._pixels[(static_cast<std::size_t>(y) * width + x) * 4];
                p[0] = unpremul((argb >> 16) & 0xff);
                p[1] = unpremul((argb >> 8) & 0xff);
                p[2] = unpremul(argb & 0xff);
                p[3] = a;
            }
        }
        result = std::move(image);
    }
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return result;
}

std::string Image::png_bytes() const {
    std::string out;
    if (empty()) {
        return out;
    }
    // stb hands over the encoded data through the callback, which appends it to the string passed
    // as context. The last argument is the row length in bytes.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &out, _width, _height, 4, _pixels.data(), _width * 4);
    return out;
}

bool Image::save_png(std::string_view path) const {
    if (empty()) {
        log::error(IMAGE_OWNER, "cannot save an empty image");
        return false;
    }
    if (!files::write_atomic(path, png_bytes())) {
        log::error(IMAGE_OWNER, format("cannot write %s", std::string(path)));
        return false;
    }
    return true;
}

Color Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return Color::transparent();
    }
    const std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
    return Color::rgba8(p[0], p[1], p[2], p[3]);
}

void Image::set_pixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return;
    }
    std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
    p[0] = to_byte(color.r);
    p[1] = to_byte(color.g);
    p[2] = to_byte(color.b);
    p[3] = to_byte(color.a);
}

void Image::fill(Color color) {
    const std::uint8_t c[4] = {to_byte(color.r), to_byte(color.g), to_byte(color.b), to_byte(color.a)};
    for (std::size_t i = 0; i < _pixels.size(); i += 4) {
        std::memcpy(&_pixels[i], c, 4);
    }
}

void Image::flip_vertically() {
    const std::size_t row = static_cast<std::size_t>(_width) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from the outside in. With a height of 5, rows 0 and 4 and rows 1 and 3 change
    // places and row 2 stays.
    for (int y = 0; y < _height / 2; ++y) {
        std::uint8_t* top = &_pixels[y * row];
        std::uint8_t* bottom = &_pixels[(_height - 1 - y) * row];
        std::memcpy(tmp.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, tmp.data(), row);
    }
}

// Run this once per picture, as nothing records that it was done. At alpha 128 a stored 64 becomes
// 128, and a second run would turn that into 255.
void Image::unpremultiply() {
    for (std::size_t i = 0; i < _pixels.size(); i += 4) {
        // Alpha is read once before the colours and is itself left unchanged.
        std::uint32_t a = _pixels[i + 3];
        for (int k = 0; k < 3; ++k) {
            _pixels[i + k] =
                a == 0 ? 0 : static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (_pixels[i + k] * 255u + a / 2) / a));
        }
    }
}

}  // namespace quennor::engine
