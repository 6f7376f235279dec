/*
 * Turns text and a font into placed glyphs on lines, and caches the results. TextLayout::get()
 * looks for a finished layout under a key made of everything that shapes it; on a miss it builds
 * one. build() splits the text at line feeds, shape() turns each paragraph into clusters with
 * HarfBuzz, and make_line() places a range of clusters on a line. Clusters carry byte offsets in
 * their paragraph, which make_line() shifts to offsets in the whole text.
 */
#include "engine/text_layout.h"

#include <hb.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/font.h"
#include "engine/font_face.h"
#include "engine/text_metrics.h"
#include "platform/format.h"

namespace quennor::engine {

namespace {

// A function-local static, so the map is created at first use and does not depend on the order in
// which other statics start.
std::unordered_map<std::string, std::shared_ptr<const TextLayout>>& layout_cache() {
    static std::unordered_map<std::string, std::shared_ptr<const TextLayout>> layouts;
    return layouts;
}

// Decodes one UTF-8 code point at i and moves i past it; a malformed byte reads as U+FFFD.
char32_t next_code_point(std::string_view text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b0 = byte(i);
    int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xe ? 2 : (b0 >> 3) == 0x1e ? 3 : -1;
    // A sequence cut off by the text's end is malformed: a lead byte for two at the last position
    // gives i + 1 >= size. Stepping one byte lets decoding resume at the very next one.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return 0xfffd;
    }
    char32_t cp = extra == 0 ? b0 : extra == 1 ? (b0 & 0x1f) : extra == 2 ? (b0 & 0x0f) : (b0 & 0x07);
    for (int k = 1; k <= extra; ++k) {
        unsigned char b = byte(i + static_cast<std::size_t>(k));
        if ((b >> 6) != 0x2) {
            ++i;
            return 0xfffd;
        }
        // Each continuation byte adds six bits: c3 a9 gives 3, then 3 * 64 + 41 = 233, which is
        // "é".
        cp = (cp << 6) | (b & 0x3f);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// The smallest piece a line can be broken between: the glyphs that HarfBuzz reports under one byte
// offset. A ligature is one cluster that begins at its first letter.
struct Cluster {
    std::size_t begin = 0;  // byte in the paragraph
    float advance = 0.0f;
    bool space = false;
    // A tab draws nothing and moves the pen on to the next tab stop.
    bool tab = false;
    std::vector<PlacedGlyph> glyphs;  // positions from the cluster's start
};

// The pen's advance over a cluster that starts at pen on its line.
float advance_at(const Cluster& cluster, float pen, float tab_stop) {
    if (!cluster.tab) {
        return cluster.advance;
    }
    // Goes to the next stop, never staying on the present one: with stops each 32, pen 10 advances
    // 22 and pen 32 advances 32. The small addend makes a pen just short of a stop, through
    // rounding, count as on it. tab_stop must be above zero.
    return (std::floor(pen / tab_stop + 1e-4f) + 1.0f) * tab_stop - pen;
}

// Shapes one paragraph (no line feeds), face by face: runs of code points the font's face has, and runs it
// lacks that the fallback face has.
std::vector<Cluster> shape(std::string_view paragraph, const Font& font) {
    std::vector<Cluster> clusters;
    if (paragraph.empty()) {
        return clusters;
    }
    FontFace& primary = *font.face();
    std::shared_ptr<FontFace> fallback = FontFace::fallback();
    std::vector<hb_feature_t> features;
    for (const auto& tag : font.features()) {
        hb_feature_t feature{};
        // Feature strings that HarfBuzz cannot parse are left out, and shaping goes on with the
        // others.
        if (hb_feature_from_string(tag.c_str(), static_cast<int>(tag.size()), &feature)) {
            features.push_back(feature);
        }
    }

    struct Run {
        std::size_t begin;
        std::size_t end;
        FontFace* face;
    };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < paragraph.size();) {
        std::size_t start = i;
        char32_t cp = next_code_point(paragraph, i);
        FontFace* face = &primary;
        // Control characters and the zero-width space stay with the primary face and are not
        // looked up in the fallback.
        bool control = cp < 0x20 || cp == 0x200b;
        if (!control && !primary.has_code_point(cp) && fallback && fallback->has_code_point(cp)) {
            face = fallback.get();
        }
        // Neighbours with the same face share a run, so kerning and ligatures can work across
        // them.
        if (!runs.empty() && runs.back().face == face) {
            runs.back().end = i;
        } else {
            runs.push_back({start, i, face});
        }
    }

    hb_buffer_t* buffer = hb_buffer_create();
    for (const Run& run : runs) {
        // A face has one size at a time, so it is set to this font's size before each run is
        // shaped.
        run.face->set_pixel_size(font.size());
        hb_buffer_clear_contents(buffer);
        // Gets the whole paragraph with the run as a range in it, so HarfBuzz sees the
        // neighbouring text and reports clusters as byte offsets in the paragraph, not in the run.
        hb_buffer_add_utf8(buffer, paragraph.data(), static_cast<int>(paragraph.size()), static_cast<unsigned>(run.begin),
                           static_cast<int>(run.end - run.begin));
        // Set before the guess, which fills in what is still unset. Left to right, the cluster
        // offsets rise, and both the grouping below and the line ranges rely on that order.
        hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
        hb_buffer_guess_segment_properties(buffer);
        hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
        hb_shape(run.face->hb_font(), buffer, features.data(), static_cast<unsigned>(features.size()));
        unsigned count = 0;
        hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        for (unsigned g = 0; g < count; ++g) {
            std::size_t cluster_begin = infos[g].cluster;
            if (clusters.empty() || clusters.back().begin != cluster_begin) {
                Cluster cluster;
                cluster.begin = cluster_begin;
                cluster.tab = paragraph[cluster_begin] == '\t';
                cluster.space = paragraph[cluster_begin] == ' ' || cluster.tab;
                clusters.push_back(std::move(cluster));
            }
            Cluster& cluster = clusters.back();
            // The tab's glyph is dropped. Its width depends on the pen, which is not known until
            // the line is laid out, so advance_at() works it out there.
            if (cluster.tab) {
                continue;
            }
            PlacedGlyph placed;
            placed.face = run.face;
            placed.glyph = infos[g].codepoint;
            // HarfBuzz positions are in 1/64 pixel here, with y upwards; the canvas has y
            // downwards, hence the minus.
            placed.position = {cluster.advance + static_cast<float>(positions[g].x_offset) / 64.0f,
                               -static_cast<float>(positions[g].y_offset) / 64.0f};
            cluster.glyphs.push_back(placed);
            cluster.advance += static_cast<float>(positions[g].x_advance) / 64.0f;
        }
    }
    hb_buffer_destroy(buffer);
    // Tracking goes after every cluster, so ligatures and marks keep together.
    if (font.glyph_spacing() != 0) {
        for (auto& cluster : clusters) {
            cluster.advance += static_cast<float>(font.glyph_spacing());
        }
    }
    return clusters;
}

// Places clusters from up to, not including, to. Tabs are measured from the line's own start, so a
// cluster range gives other positions when its line begins elsewhere.
TextLine make_line(const std::vector<Cluster>& clusters, std::size_t from, std::size_t to, std::size_t paragraph_offset,
                   std::size_t paragraph_end, float tab_stop) {
    TextLine line;
    float pen = 0.0f;
    float width = 0.0f;
    for (std::size_t c = from; c < to; ++c) {
        for (const PlacedGlyph& g : clusters[c].glyphs) {
            PlacedGlyph placed = g;
            placed.position.x += pen;
            line.glyphs.push_back(placed);
        }
        pen += advance_at(clusters[c], pen, tab_stop);
        // Spaces and tabs move the pen, but the width ends at the last cluster that is neither:
        // "ab " with 10 for each is 20 wide.
        if (!clusters[c].space) {
            width = pen;
        }
    }
    line.width = width;
    line.begin = paragraph_offset + (from < clusters.size() ? clusters[from].begin : paragraph_end - paragraph_offset);
    // A wrapped line ends exactly where the next begins, trailing spaces included. After a line
    // feed the next begins later. Callers tell the two kinds of break apart by this.
    line.end = paragraph_offset + (to < clusters.size() ? clusters[to].begin : paragraph_end - paragraph_offset);
    return line;
}

}  // namespace

std::shared_ptr<const TextLayout> TextLayout::get(std::string_view text, std::shared_ptr<const Font> font, float width,
                                                  float tab_stop) {
    if (!font) {
        return std::shared_ptr<const TextLayout>(new TextLayout());
    }
    width = std::max(width, 0.0f);
    tab_stop = std::max(tab_stop, 0.0f);
    // Lengths go in as whole 1/64 pixels, so 100.5 becomes 6432 and tiny float differences share
    // an entry. The text comes last, after the separators, since it may hold any bytes.
    std::string key = format("%s\x1f%d\x1f%d\x1f", font->key(), static_cast<int>(std::lround(width * 64.0f)),
                             static_cast<int>(std::lround(tab_stop * 64.0f)));
    key.append(text);
    auto& layouts = layout_cache();
    if (auto it = layouts.find(key); it != layouts.end()) {
        return it->second;
    }
    std::shared_ptr<TextLayout> layout(new TextLayout());
    layout->_text = std::string(text);
    layout->_font = std::move(font);
    layout->_width = width;
    layout->_tab_stop = tab_stop;
    layout->build();
    if (layouts.size() >= CACHE_LIMIT) {
        // A full cache is emptied as a whole. Layouts still in use live on through their callers'
        // shared pointers.
        layouts.clear();
    }
    layouts.emplace(std::move(key), layout);
    return layout;
}

std::size_t TextLayout::cache_size() {
    return layout_cache().size();
}

void TextLayout::clear_cache() {
    layout_cache().clear();
}

void TextLayout::build() {
    // Empty text has no lines and a zero size, so callers must check the line count before taking
    // a line.
    if (_text.empty()) {
        return;
    }
    float tab_stop = _tab_stop;
    if (tab_stop <= 0.0f && _text.find('\t') != std::string::npos) {
        tab_stop = DEFAULT_TAB_SPACES * text_metrics::space_width(*_font);
    }
    // At least one pixel, because advance_at() divides by it.
    tab_stop = std::max(tab_stop, 1.0f);
    std::size_t start = 0;
    while (true) {
        // Text that ends in a line feed gets one more, empty line: "a\n" gives lines at 0 to 1 and
        // 2 to 2, so a caret has a place after the feed.
        std::size_t feed = _text.find('\n', start);
        std::size_t end = feed == std::string::npos ? _text.size() : feed;
        // The carriage return of a CR LF pair belongs to no line.
        std::size_t content_end = end > start && _text[end - 1] == '\r' ? end - 1 : end;
        std::string_view paragraph(_text.data() + start, content_end - start);
        std::vector<Cluster> clusters = shape(paragraph, *_font);
        if (clusters.empty()) {
            TextLine empty;
            empty.begin = start;
            empty.end = content_end;
            _lines.push_back(std::move(empty));
        } else if (_width <= 0.0f) {
            _lines.push_back(make_line(clusters, 0, clusters.size(), start, content_end, tab_stop));
        } else {
            // Greedy fill: break after the last space that fits; a word wider than the line breaks where it
            // overflows. Spaces may hang past the edge.
            std::size_t line_start = 0;
            std::size_t break_at = 0;  // first cluster after the last space on this line (0: none yet)
            float pen = 0.0f;
            std::size_t c = 0;
            while (c < clusters.size()) {
                const Cluster& cluster = clusters[c];
                float advance = advance_at(cluster, pen, tab_stop);
                // Spaces never start a wrap. At least one cluster goes on each line, so a width
                // smaller than a glyph still ends the loop. With width 50 and 10 for each letter,
                // "ab cdef" overflows at "e": the cut falls back to 3, giving "ab " and "cdef".
                if (!cluster.space && c > line_start && pen + advance > _width) {
                    std::size_t cut = break_at > line_start ? break_at : c;
                    _lines.push_back(make_line(clusters, line_start, cut, start, content_end, tab_stop));
                    line_start = cut;
                    break_at = 0;
                    pen = 0.0f;
                    // Goes back to the cut, as the clusters after it must be measured again from
                    // the new line's start.
                    c = cut;
                    continue;
                }
                pen += advance;
                ++c;
                // Set after the last of several spaces, so that all of them stay on the line
                // before the break.
                if (cluster.space && (c >= clusters.size() || !clusters[c].space)) {
                    break_at = c;
                }
            }
            if (line_start < clusters.size()) {
                _lines.push_back(make_line(clusters, line_start, clusters.size(), start, content_end, tab_stop));
            }
        }
        if (feed == std::string::npos) {
            break;
        }
        start = feed + 1;
    }
    float widest = 0.0f;
    for (const auto& line : _lines) {
        widest = std::max(widest, line.width);
    }
    _size = {widest, static_cast<float>(_lines.size()) * _font->height()};
}

}  // namespace quennor::engine
