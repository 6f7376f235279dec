/*
 * Turns a JSON document of design values into colours, fonts, measures and shadows by name. A
 * document enters through load_from or from_json, which both insist on an object at the root, and
 * shared() loads one into a process-wide slot on first use. Named entries are found by
 * section_entry, slash-separated paths by walk, and both hand out pointers into the document. Type
 * styles and fonts are built on demand and kept for the life of the instance, which is why those
 * two lookups are not const.
 */
#include "scenes/common/theme_tokens.h"

#include <cmath>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/font.h"
#include "platform/files.h"
#include "platform/log.h"

namespace quennor {

namespace {

constexpr std::string_view PREFIX = "theme tokens: ";

void report(std::string_view what, std::string_view subject) {
    log::print_error(std::string(PREFIX) + std::string(what) + std::string(subject));
}

std::unique_ptr<ThemeTokens>& shared_slot() {
    static std::unique_ptr<ThemeTokens> instance;
    return instance;
}

// Every blank ends a word, so two blanks in a row give an empty word and an empty text gives one
// empty word. The result is therefore not empty, and rule_width can take front() without a check.
// The views point into the caller's text, which must outlive them.
std::vector<std::string_view> split_words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t blank = text.find(' ', start);
        if (blank == std::string_view::npos) {
            blank = text.size();
        }
        words.push_back(text.substr(start, blank - start));
        start = blank + 1;
    }
    return words;
}

// A whole number written in a word ("12", "-3"); nullopt for anything else.
std::optional<int> word_number(std::string_view word) {
    if (word.empty()) {
        return std::nullopt;
    }
    std::size_t i = word[0] == '-' ? 1 : 0;
    // At most nine digits: 999999999 fits a 32-bit int, so the sum below cannot overflow. A lone
    // minus sign is refused here too.
    if (i == word.size() || word.size() - i > 9) {
        return std::nullopt;
    }
    int value = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (word[i] - '0');
    }
    return word[0] == '-' ? -value : value;
}

// Reads an optionally negative run of digits at pos; advances pos past it.
std::optional<int> read_number(std::string_view text, std::size_t& pos) {
    std::size_t start = pos;
    if (pos < text.size() && text[pos] == '-') {
        ++pos;
    }
    std::size_t digits = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        ++pos;
    }
    if (pos == digits) {
        pos = start;
        return std::nullopt;
    }
    return word_number(text.substr(start, pos - start));
}

std::optional<double> read_real(std::string_view text) {
    std::size_t a = text.find_first_not_of(' ');
    std::size_t b = text.find_last_not_of(' ');
    if (a == std::string_view::npos) {
        return std::nullopt;
    }
    std::string part(text.substr(a, b - a + 1));
    char* end = nullptr;
    double value = std::strtod(part.c_str(), &end);
    // The whole part must be consumed, so "0.5x" fails, and the finite check refuses "inf" and
    // "nan", which strtod accepts.
    if (end != part.c_str() + part.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// One shadow starting at pos: "x y blur rgba(r,g,b,a)".
std::optional<Shadow> shadow_at(std::string_view text, std::size_t pos) {
    std::array<int, 3> numbers{};
    for (int i = 0; i < 3; ++i) {
        auto n = read_number(text, pos);
        // Exactly one blank must follow each number, so "0 2 8 rgba(" passes and "0px 2px" does
        // not.
        if (!n || pos >= text.size() || text[pos] != ' ') {
            return std::nullopt;
        }
        numbers[static_cast<std::size_t>(i)] = *n;
        ++pos;
    }
    constexpr std::string_view RGBA = "rgba(";
    if (text.substr(pos, RGBA.size()) != RGBA) {
        return std::nullopt;
    }
    pos += RGBA.size();
    std::size_t close = text.find(')', pos);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view inside = text.substr(pos, close - pos);
    std::array<double, 4> parts{};
    std::size_t count = 0;
    std::size_t start = 0;
    while (count < 4) {
        std::size_t comma = inside.find(',', start);
        auto part = read_real(inside.substr(start, comma == std::string_view::npos ? inside.size() - start
                                                                                    : comma - start));
        if (!part) {
            return std::nullopt;
        }
        parts[count++] = *part;
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    if (count != 4) {
        return std::nullopt;
    }
    Shadow shadow;
    shadow.offset = {static_cast<float>(numbers[0]), static_cast<float>(numbers[1])};
    shadow.blur = numbers[2];
    // Red, green and blue are written 0 to 255 and scaled down, while alpha is already a fraction:
    // rgba(255,0,0,0.5) becomes (1, 0, 0, 0.5).
    shadow.colour = {static_cast<float>(parts[0] / 255.0), static_cast<float>(parts[1] / 255.0),
                     static_cast<float>(parts[2] / 255.0), static_cast<float>(parts[3])};
    return shadow;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

// Parentheses matter: brace initialisation of this JSON type can wrap the value in a one-element
// array.
ThemeTokens::ThemeTokens(Json document) : _document(std::move(document)) {}

ThemeTokens* ThemeTokens::shared() {
    auto& slot = shared_slot();
    if (!slot) {
        slot = load_from(DEFAULT_PATH);
    }
    return slot.get();
}

// Destroys the instance, so pointers from shared() and references from type_style() must not be
// used afterwards.
void ThemeTokens::reset_shared() { shared_slot().reset(); }

std::unique_ptr<ThemeTokens> ThemeTokens::load_from(std::string_view path) {
    if (!files::is_file(path)) {
        report("no file at ", path);
        return nullptr;
    }
    auto text = files::read_text(path);
    // An unreadable file, a text that does not parse and a root of another kind share the message
    // below; a path with no file has its own.
    std::optional<Json> document = text ? json::parse(*text) : std::nullopt;
    if (!document || !document->is_object()) {
        log::print_error(std::string(PREFIX) + std::string(path) + " is not a JSON object");
        return nullptr;
    }
    return from_json(std::move(*document));
}

std::unique_ptr<ThemeTokens> ThemeTokens::from_json(Json document) {
    if (!document.is_object()) {
        return nullptr;
    }
    return std::unique_ptr<ThemeTokens>(new ThemeTokens(std::move(document)));
}

// The set is shared by all instances and outlives reset_shared(), so a path reported once stays
// quiet for the rest of the process. The lock covers both the insertion and the print.
void ThemeTokens::report_malformed(std::string_view path) {
    static std::mutex lock;
    static std::set<std::string, std::less<>> reported;
    std::lock_guard guard(lock);
    if (reported.insert(std::string(path)).second) {
        report("malformed ", path);
    }
}

std::optional<engine::Color> ThemeTokens::parse_colour(std::string_view code) {
    if ((code.size() != 7 && code.size() != 9) || code[0] != '#') {
        return std::nullopt;
    }
    std::array<int, 4> channels{0, 0, 0, 255};
    // The +1 skips the '#': "#ff8000" gives pairs at i = 0, 2 and 4, hence channels 255, 128 and
    // 0, with alpha left at 255. The size check above guarantees that code[i + 2] exists.
    for (std::size_t i = 0; i + 1 < code.size(); i += 2) {
        int hi = hex_digit(code[i + 1]);
        int lo = hex_digit(code[i + 2]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        channels[i / 2] = hi * 16 + lo;
    }
    return engine::Color::rgba8(channels[0], channels[1], channels[2], channels[3]);
}

int ThemeTokens::whole(const Json& number) {
    if (!number.is_number()) {
        return 0;
    }
    double value = number.get<double>();
    if (!std::isfinite(value)) {
        return 0;
    }
    constexpr double LIMIT = std::numeric_limits<int>::max();
    // Clamped before the cast because converting a double outside the int range is undefined. -3.7
    // becomes -3 and 1e12 becomes 2147483647.
    return static_cast<int>(std::trunc(std::clamp(value, -LIMIT, LIMIT)));
}

// Prints nothing, so that each caller can choose its own message. Null covers a missing section, a
// section that is not an object and a missing name; a JSON null entry still gives a pointer, so
// callers test the kind.
const Json* ThemeTokens::section_entry(std::string_view section, std::string_view name) const {
    auto group = _document.find(section);
    if (group == _document.end() || !group->is_object()) {
        return nullptr;
    }
    auto entry = group->find(name);
    return entry == group->end() ? nullptr : &*entry;
}

engine::Color ThemeTokens::colour(std::string_view name) const {
    const Json* entry = section_entry("colours", name);
    if (!entry) {
        report("unknown colour ", name);
        return MAGENTA;
    }
    auto parsed = entry->is_string() ? parse_colour(entry->get<std::string>()) : std::nullopt;
    if (!parsed) {
        // An unknown name is printed on every call, but an entry that is there and cannot be read
        // is printed once.
        report_malformed("colours/" + std::string(name));
        return MAGENTA;
    }
    return *parsed;
}

// Takes two steps: the semantic entry holds a palette name, which colour() then resolves. A
// reference to another semantic name is not followed, because the second lookup goes to "colours"
// alone.
engine::Color ThemeTokens::semantic(std::string_view name) const {
    const Json* entry = section_entry("semantic", name);
    if (!entry) {
        report("unknown semantic colour ", name);
        return MAGENTA;
    }
    return colour(entry->is_string() ? entry->get<std::string>() : std::string());
}

std::string ThemeTokens::semantic_reference(std::string_view name) const {
    const Json* entry = section_entry("semantic", name);
    return entry && entry->is_string() ? entry->get<std::string>() : std::string();
}

// Builds a style on first request and answers from _styles afterwards. The reference stays valid
// while more styles are added, because std::map does not move its elements. A missing style is not
// cached, so each request for it prints again.
const TypeStyle& ThemeTokens::type_style(std::string_view name) {
    static const TypeStyle EMPTY;
    if (auto cached = _styles.find(name); cached != _styles.end()) {
        return cached->second;
    }
    const Json* entry = section_entry("type_scale", name);
    if (!entry || !entry->is_object()) {
        report("unknown type style ", name);
        return EMPTY;
    }
    TypeStyle style;
    style.size = whole(entry->value("size", Json(0)));
    style.weight = entry->contains("weight") ? whole((*entry)["weight"]) : REGULAR_WEIGHT;
    double tracking_em = json::number_or(*entry, "tracking_em", 0.0);
    // Tracking is given in em, so the size has to be read first: 0.05 em at size 20 is 1 pixel,
    // while 0.02 em is 0.4 and rounds to none.
    style.tracking = static_cast<int>(std::round(tracking_em * style.size));
    style.line = whole(entry->value("line", Json(0)));
    style.caps = json::bool_or(*entry, "caps", false);
    // A failed font does not stop the style. It is cached with a null font, and empty() is false
    // if its size is not 0, so users must check the font as well.
    style.font = font(json::string_or(*entry, "font"), style.weight);
    if (style.font && style.tracking != 0) {
        // with_spacing keeps the face and weight of a weighted font, so the two combine.
        style.font = style.font->with_spacing(style.tracking);
    }
    return _styles.emplace(std::string(name), std::move(style)).first->second;
}

std::vector<std::string> ThemeTokens::type_style_names() const {
    std::vector<std::string> names;
    auto group = _document.find("type_scale");
    if (group != _document.end() && group->is_object()) {
        for (const auto& [key, unused] : group->items()) {
            names.push_back(key);
        }
    }
    return names;
}

// Resolves the role to a family, the family to a packaged file and the file to a font of the asked
// weight. Failures are not stored, so the next call tries again.
std::shared_ptr<engine::Font> ThemeTokens::font(std::string_view role, int weight, bool italic) {
    std::string key = std::string(role) + "/" + std::to_string(weight) + "/" + (italic ? "true" : "false");
    if (auto cached = _fonts.find(key); cached != _fonts.end()) {
        return cached->second;
    }
    const Json* entry = section_entry("fonts", role);
    if (!entry || !entry->is_object()) {
        report("unknown font role ", role);
        return nullptr;
    }
    std::string family = json::string_or(*entry, "family");
    bool want_italic = italic || json::string_or(*entry, "style") == "italic";
    std::string_view file;
    for (const FontFiles& row : FONT_FILES) {
        if (row.family == family) {
            std::string_view wanted = want_italic ? row.italic : row.regular;
            // Falls back to the face the family has: "IM Fell English" lists only an italic, so an
            // upright request gets that file too.
            file = !wanted.empty() ? wanted : (!row.regular.empty() ? row.regular : row.italic);
        }
    }
    if (file.empty()) {
        report("no font file for ", family);
        return nullptr;
    }
    auto loaded = engine::Font::load(files::packaged(file));
    if (!loaded) {
        return nullptr;
    }
    if (weight != REGULAR_WEIGHT) {
        loaded = loaded->with_weight(weight);
    }
    _fonts.emplace(std::move(key), loaded);
    return loaded;
}

std::string ThemeTokens::rule_text(std::string_view name) const {
    const Json* entry = section_entry("rules", name);
    if (!entry || !entry->is_string()) {
        report_malformed("rules/" + std::string(name));
        return {};
    }
    return entry->get<std::string>();
}

int ThemeTokens::spacing(std::string_view name) const {
    const Json* entry = section_entry("spacing", name);
    if (!entry || !entry->is_number()) {
        report_malformed("spacing/" + std::string(name));
        return 0;
    }
    return whole(*entry);
}

int ThemeTokens::corner(std::string_view name) const {
    const Json* entry = section_entry("corners", name);
    if (!entry || !entry->is_number()) {
        report_malformed("corners/" + std::string(name));
        return 0;
    }
    return whole(*entry);
}

int ThemeTokens::rule_width(std::string_view name) const {
    std::string text = rule_text(name);
    if (text.empty()) {
        return 0;
    }
    // The width is the first word and must be a bare number: "2 solid" gives 2, while "2px solid"
    // is malformed and gives 0.
    auto width = word_number(split_words(text).front());
    if (!width) {
        report_malformed("rules/" + std::string(name));
        return 0;
    }
    return *width;
}

DoubleRuleWidths ThemeTokens::double_rule() const {
    std::string text = rule_text("double");
    auto words = split_words(text);
    if (words.size() < 6) {
        if (!text.empty()) {
            report_malformed("rules/double");
        }
        return {};
    }
    // The widths stand at fixed word positions, so "3 a 2 b c 1" gives outer 3, gap 2 and inner 1.
    // Rewording the token can shift them.
    auto outer = word_number(words[0]);
    auto gap = word_number(words[2]);
    auto inner = word_number(words[5]);
    if (!outer || !gap || !inner) {
        report_malformed("rules/double");
        return {};
    }
    return {*outer, *gap, *inner};
}

DashPattern ThemeTokens::dash_pattern() const {
    std::string text = rule_text("dashed");
    auto words = split_words(text);
    // Finds the pattern anywhere in the text: "1 dash 6 gap 4" matches at i = 1 and gives 6 and 4.
    // With no match both lengths stay 0.
    for (std::size_t i = 0; i + 3 < words.size(); ++i) {
        if (words[i] == "dash" && words[i + 2] == "gap") {
            auto dash = word_number(words[i + 1]);
            auto gap = word_number(words[i + 3]);
            if (dash && gap) {
                return {static_cast<float>(*dash), static_cast<float>(*gap)};
            }
        }
    }
    return {};
}

FocusRing ThemeTokens::focus_ring() const {
    auto group = _document.find("focus_ring");
    if (group == _document.end() || !group->is_object()) {
        report_malformed("focus_ring");
        return {0, 0, MAGENTA};
    }
    return {whole(group->value("width", Json(0))), whole(group->value("offset", Json(0))),
            semantic(json::string_or(*group, "colour"))};
}

std::vector<Shadow> ThemeTokens::elevation(std::string_view name) const {
    const Json* entry = section_entry("elevation", name);
    if (!entry || !entry->is_string()) {
        report_malformed("elevation/" + std::string(name));
        return {};
    }
    // get_ref gives the string inside _document; a view of the temporary from get<std::string>()
    // would dangle.
    std::string_view text = entry->get_ref<const std::string&>();
    std::vector<Shadow> shadows;
    std::size_t pos = 0;
    // Scans for starts because splitting at commas would also cut through rgba(...). A start that
    // does not parse moves on by one character: in "0 0 2 4 rgba(0,0,0,1)" the try at the first 0
    // fails on the 4, and the try at the second reads 0, 2 and 4.
    while (pos < text.size()) {
        // A shadow starts at a number that follows the start or a non-number character.
        bool starts = (text[pos] == '-' || (text[pos] >= '0' && text[pos] <= '9')) &&
                      (pos == 0 || (!(text[pos - 1] >= '0' && text[pos - 1] <= '9') && text[pos - 1] != '-'));
        if (starts) {
            if (auto shadow = shadow_at(text, pos)) {
                shadows.push_back(*shadow);
                // shadow_at works on its own copy of pos, so the scan jumps here, past the numbers
                // inside rgba(...). The bracket exists because the shadow parsed.
                pos = text.find(')', pos);
                continue;
            }
        }
        ++pos;
    }
    return shadows;
}

int ThemeTokens::text_floor() const {
    auto entry = _document.find("text_floor_px");
    if (entry == _document.end() || !entry->is_number()) {
        report_malformed("text_floor_px");
        return 0;
    }
    return whole(*entry);
}

// Follows the path one key at a time: "touch/min_height" steps into "touch", then takes
// "min_height". Values on the way must be objects, but the last may be of any kind. A miss at any
// level prints one line with the path in asked.
const Json* ThemeTokens::walk(const Json& start, std::string_view path, std::string_view asked) const {
    const Json* current = &start;
    std::size_t from = 0;
    while (true) {
        std::size_t slash = path.find('/', from);
        std::string_view key = path.substr(from, slash == std::string_view::npos ? path.size() - from : slash - from);
        if (!current->is_object()) {
            current = nullptr;
            break;
        }
        auto next = current->find(key);
        if (next == current->end()) {
            current = nullptr;
            break;
        }
        current = &*next;
        if (slash == std::string_view::npos) {
            break;
        }
        from = slash + 1;
    }
    if (!current) {
        report("no token at ", asked);
    }
    return current;
}

const Json* ThemeTokens::component(std::string_view path) const {
    auto components = _document.find("components");
    if (components == _document.end()) {
        report("no token at ", path);
        return nullptr;
    }
    return walk(*components, path, path);
}

const Json* ThemeTokens::value(std::string_view path) const { return walk(_document, path, path); }

// The fallback covers both a missing path, printed on every call by component(), and a value of
// another kind, printed once. Unlike whole_at, this keeps the fraction.
double ThemeTokens::number_at(std::string_view path, double fallback) const {
    const Json* found = component(path);
    if (!found) {
        return fallback;
    }
    if (!found->is_number()) {
        report_malformed("components/" + std::string(path));
        return fallback;
    }
    return found->get<double>();
}

int ThemeTokens::whole_at(std::string_view path, int fallback) const {
    const Json* found = component(path);
    if (!found) {
        return fallback;
    }
    if (!found->is_number()) {
        report_malformed("components/" + std::string(path));
        return fallback;
    }
    return whole(*found);
}

std::string ThemeTokens::text_at(std::string_view path) const {
    const Json* found = component(path);
    if (!found) {
        return {};
    }
    if (!found->is_string()) {
        report_malformed("components/" + std::string(path));
        return {};
    }
    return found->get<std::string>();
}

// The text names an entry of "colours", not a semantic colour. An empty name is not looked up,
// since text_at has already reported a missing or wrong value.
engine::Color ThemeTokens::colour_at(std::string_view path) const {
    std::string name = text_at(path);
    return name.empty() ? MAGENTA : colour(name);
}

Accent ThemeTokens::accent() const {
    Accent result;
    auto entry = _document.find("accent_quennor");
    if (entry == _document.end() || !entry->is_object()) {
        report_malformed("accent_quennor");
        return result;
    }
    result.raw = *entry;
    Json colours = Json::array();
    if (auto stops = entry->find("stops"); stops != entry->end() && stops->is_array()) {
        for (const Json& stop : *stops) {
            auto parsed = stop.is_string() ? parse_colour(stop.get<std::string>()) : std::nullopt;
            // A stop that does not parse becomes magenta and is not dropped, so the number and
            // order of stops match the document.
            engine::Color c = parsed.value_or(MAGENTA);
            result.stops.push_back(c);
            colours.push_back(Json::array({c.r, c.g, c.b, c.a}));
        }
    }
    // In raw, which is a copy, the colour codes give way to [r, g, b, a] lists that match
    // result.stops; _document keeps the codes.
    result.raw["stops"] = colours;
    result.angle_degrees = static_cast<float>(json::number_or(*entry, "gradient_angle_degrees", 0.0));
    result.hue_span = static_cast<float>(json::number_or(*entry, "hue_span_fraction", 0.0));
    result.hue_cycle_seconds = static_cast<float>(json::number_or(*entry, "hue_cycle_seconds", 0.0));
    result.drift_seconds = static_cast<float>(json::number_or(*entry, "drift_seconds", 0.0));
    return result;
}

}  // namespace quennor
