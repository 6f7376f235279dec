/*
 * Opens font files as paired FreeType and HarfBuzz objects and picks the variant that suits a
 * weight. A load goes through open, which looks in a cache of weak pointers and on a miss reads
 * the bytes, makes the FreeType face, sets its weight axis, builds the HarfBuzz font and stores
 * the result. for_weight comes back through open or load, so variants share that cache. The size
 * is state of the shared face: set it before each use, because another user may have left a
 * different one.
 */
#include "engine/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor::engine {

namespace {

constexpr const char* FONT_FACE_OWNER = "FontFace";
constexpr int BOLD_THRESHOLD = 500;

// The lambda runs once per process, so a failed start is not tried again; open tests for null
// before it uses the library.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            log::error(FONT_FACE_OWNER, "FreeType does not start");
        }
        return l;
    }();
    return lib;
}

// Weak pointers let a face die with its last user. The key stays behind, and open replaces the
// expired entry on the next load.
std::map<std::string, std::weak_ptr<FontFace>, std::less<>>& face_cache() {
    static std::map<std::string, std::weak_ptr<FontFace>, std::less<>> faces;
    return faces;
}

std::uint32_t next_id() {
    static std::uint32_t id = 0;
    return ++id;
}

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The Bold file in the same folder: the one whose name holds "bold" and agrees with this face on "italic".
std::string bold_sibling(const std::string& path) {
    std::string folder = files::parent(path);
    std::string name = lower(files::file_name(path));
    bool italic = name.find("italic") != std::string::npos;
    for (const auto& candidate : files::list_files(folder)) {
        std::string low = lower(candidate);
        bool is_font = low.ends_with(".ttf") || low.ends_with(".otf");
        // Excluding the file's own name keeps a bold face from finding itself. Beside
        // "serif-italic.ttf", "serif-bolditalic.ttf" passes and "serif-bold.ttf" does not.
        if (is_font && low.find("bold") != std::string::npos &&
            (low.find("italic") != std::string::npos) == italic && low != name) {
            return files::join(folder, candidate);
        }
    }
    return {};
}

}  // namespace

std::shared_ptr<FontFace> FontFace::load(std::string_view path) {
    return open(path, 400);
}

std::shared_ptr<FontFace> FontFace::fallback() {
    static std::shared_ptr<FontFace> face = load(FALLBACK_PATH);
    return face;
}

std::shared_ptr<FontFace> FontFace::open(std::string_view path, int weight) {
    // The weight is part of the key because one variable font file yields a separate face for each
    // weight asked of it.
    std::string key = format("%s|%d", std::string(path), weight);
    if (auto it = face_cache().find(key); it != face_cache().end()) {
        if (auto face = it->second.lock()) {
            return face;
        }
    }
    auto bytes = files::read_text(path);
    // Failures return before the cache is written, so a later call reads the file again.
    if (!bytes || bytes->empty()) {
        log::error(FONT_FACE_OWNER, format("cannot read %s", std::string(path)));
        return nullptr;
    }
    std::shared_ptr<FontFace> face(new FontFace());
    face->_path = std::string(path);
    // FreeType reads from this buffer without copying it, so the bytes must stay in the object,
    // unchanged, until the face is released.
    face->_bytes = std::move(*bytes);
    if (library() == nullptr ||
        FT_New_Memory_Face(library(), reinterpret_cast<const FT_Byte*>(face->_bytes.data()),
                           static_cast<FT_Long>(face->_bytes.size()), 0, &face->_face) != 0) {
        log::error(FONT_FACE_OWNER, format("%s is not a font file", std::string(path)));
        face->_face = nullptr;
        return nullptr;
    }
    face->_id = next_id();
    face->_weight = weight;
    FT_MM_Var* mm = nullptr;
    if (FT_HAS_MULTIPLE_MASTERS(face->_face) && FT_Get_MM_Var(face->_face, &mm) == 0) {
        std::vector<FT_Fixed> coords(mm->num_axis);
        for (FT_UInt i = 0; i < mm->num_axis; ++i) {
            coords[i] = mm->axis[i].def;
            if (mm->axis[i].tag == FT_MAKE_TAG('w', 'g', 'h', 't')) {
                face->_has_weight_axis = true;
                FT_Fixed wanted = static_cast<FT_Fixed>(weight) << 16;
                // Design coordinates are 16.16 fixed point: 700 becomes 700 × 65536 = 45875200. On
                // an axis that ends at 600 it is clamped to 600, while _weight still holds 700.
                coords[i] = std::clamp(wanted, mm->axis[i].minimum, mm->axis[i].maximum);
            }
        }
        if (face->_has_weight_axis) {
            FT_Set_Var_Design_Coordinates(face->_face, mm->num_axis, coords.data());
        }
        FT_Done_MM_Var(library(), mm);
    }
    // The HarfBuzz font takes its own reference to the FreeType face, so the destructor releases
    // both.
    face->_hb_font = hb_ft_font_create_referenced(face->_face);
    // Unhinted outlines and advances: what is measured at one size is what is drawn at that size.
    hb_ft_font_set_load_flags(face->_hb_font, FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING);
    face->_self = face;
    // Has to follow the creation of _hb_font, which is told about the new size.
    face->set_pixel_size(16);
    face_cache()[key] = face;
    return face;
}

FontFace::~FontFace() {
    if (_hb_font != nullptr) {
        hb_font_destroy(_hb_font);
    }
    if (_face != nullptr) {
        FT_Done_Face(_face);
    }
}

bool FontFace::has_code_point(char32_t code_point) const {
    return _face != nullptr && FT_Get_Char_Index(_face, code_point) != 0;
}

std::shared_ptr<FontFace> FontFace::for_weight(int weight) {
    auto self = _self.lock();
    if (_has_weight_axis) {
        // _weight is the weight asked for, not the clamped one, so the same request finds this
        // face again.
        return weight == _weight ? self : open(_path, weight);
    }
    if (weight > BOLD_THRESHOLD) {
        std::string bold = bold_sibling(_path);
        if (!bold.empty()) {
            if (auto face = load(bold)) {
                return face;
            }
        }
    }
    return self;
}

bool FontFace::has_feature(std::string_view tag) const {
    if (_hb_font == nullptr || tag.size() != 4) {
        return false;
    }
    hb_face_t* face = hb_font_get_face(_hb_font);
    hb_tag_t wanted = hb_tag_from_string(tag.data(), 4);
    for (hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
        // Without a buffer the call returns just the total; the second call fills a vector of that
        // size.
        unsigned count = hb_ot_layout_table_get_feature_tags(face, table, 0, nullptr, nullptr);
        std::vector<hb_tag_t> tags(count);
        hb_ot_layout_table_get_feature_tags(face, table, 0, &count, tags.data());
        if (std::find(tags.begin(), tags.end(), wanted) != tags.end()) {
            return true;
        }
    }
    return false;
}

void FontFace::set_pixel_size(int size_px) {
    set_size_64ths(static_cast<long>(size_px) * 64);
}

void FontFace::set_size_64ths(long size_64ths) {
    // Zero and negative sizes leave the last one in force. 16 whole pixels arrive here as 1024.
    if (_face == nullptr || size_64ths == _size_64ths || size_64ths <= 0) {
        return;
    }
    _size_64ths = size_64ths;
    // The same request FT_Set_Pixel_Sizes makes for whole pixels.
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
    request.width = size_64ths;
    request.height = size_64ths;
    FT_Request_Size(_face, &request);
    // HarfBuzz keeps a scale taken from the face, so without this call shaping would go on using
    // the old size.
    hb_ft_font_changed(_hb_font);
}

}  // namespace quennor::engine
