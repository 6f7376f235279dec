#pragma once
// A shaped paragraph: lines of positioned glyphs, wrapped at a width by words, then inside words too long
// for a line, and always at line feeds; a tab moves on to the next tab stop. Drawing uses these very
// positions, so the measured size and line count are what is drawn. Layouts are cached by text, font, width
// and tab stop.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/vec2.h"

namespace quennor::engine {

class Font;
class FontFace;

struct PlacedGlyph {
    FontFace* face = nullptr;
    std::uint32_t glyph = 0;
    // The pen position on the line's baseline, from the line's left end.
    Vec2 position;
};

struct TextLine {
    std::vector<PlacedGlyph> glyphs;
    // Without trailing spaces.
    float width = 0.0f;
    // The line's bytes in the text (the line feed excluded).
    std::size_t begin = 0;
    std::size_t end = 0;
};

class TextLayout {
public:
    // Layouts kept at most; the cache starts over past this.
    static constexpr std::size_t CACHE_LIMIT = 4096;

    // Tab stops fall every DEFAULT_TAB_SPACES spaces unless a distance is given.
    static constexpr int DEFAULT_TAB_SPACES = 4;

    // width ≤ 0: no wrapping (line feeds still break). tab_stop ≤ 0: the default distance between tab stops.
    [[nodiscard]] static std::shared_ptr<const TextLayout> get(std::string_view text, std::shared_ptr<const Font> font,
                                                               float width, float tab_stop = 0.0f);
    [[nodiscard]] static std::size_t cache_size();
    static void clear_cache();

    [[nodiscard]] const std::vector<TextLine>& lines() const { return _lines; }
    // 0 for an empty text.
    [[nodiscard]] int line_count() const { return static_cast<int>(_lines.size()); }
    // The widest line by the number of lines times the font's height.
    [[nodiscard]] Vec2 size() const { return _size; }
    [[nodiscard]] float wrap_width() const { return _width; }
    [[nodiscard]] const std::shared_ptr<const Font>& font() const { return _font; }
    [[nodiscard]] const std::string& text() const { return _text; }

private:
    TextLayout() = default;
    void build();

    std::string _text;
    std::shared_ptr<const Font> _font;
    float _width = 0.0f;
    float _tab_stop = 0.0f;
    std::vector<TextLine> _lines;
    Vec2 _size;
};

}  // namespace quennor::engine
