#pragma once
// One font file: a FreeType face with its HarfBuzz font. Faces are loaded once per file (and per weight on
// a face with a "wght" axis) and shared by every Font that uses them. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct FT_FaceRec_;
struct hb_font_t;

namespace quennor::engine {

class FontFace {
public:
    // The face drawn for code points the chosen face lacks.
    static constexpr std::string_view FALLBACK_PATH = "pkg://assets/fonts/fallback/DejaVuSerif.ttf";

    // nullptr with an error line when the file is missing or not a font.
    [[nodiscard]] static std::shared_ptr<FontFace> load(std::string_view path);
    [[nodiscard]] static std::shared_ptr<FontFace> fallback();
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    [[nodiscard]] const std::string& path() const { return _path; }
    [[nodiscard]] std::uint32_t id() const { return _id; }
    [[nodiscard]] bool has_code_point(char32_t code_point) const;
    [[nodiscard]] bool has_weight_axis() const { return _has_weight_axis; }
    // The face for a weight: on a "wght" axis the face set to that weight (clamped to the axis); else the
    // Bold file beside this one for weights above 500 when there is one, otherwise this face.
    [[nodiscard]] std::shared_ptr<FontFace> for_weight(int weight);
    [[nodiscard]] bool has_feature(std::string_view tag) const;

    // The text layer's side: the face set to a pixel size, whole or in 1/64 pixels (glyphs rasterised for
    // a scaled drawing ask for sizes between whole pixels).
    void set_pixel_size(int size_px);
    void set_size_64ths(long size_64ths);
    [[nodiscard]] FT_FaceRec_* ft_face() const { return _face; }
    [[nodiscard]] hb_font_t* hb_font() const { return _hb_font; }

private:
    FontFace() = default;
    [[nodiscard]] static std::shared_ptr<FontFace> open(std::string_view path, int weight);

    std::string _path;
    std::string _bytes;
    FT_FaceRec_* _face = nullptr;
    hb_font_t* _hb_font = nullptr;
    std::uint32_t _id = 0;
    long _size_64ths = 0;
    int _weight = 400;
    bool _has_weight_axis = false;
    std::weak_ptr<FontFace> _self;
};

}  // namespace quennor::engine
