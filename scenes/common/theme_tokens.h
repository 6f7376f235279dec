#pragma once
// The theme-token document (data/theme_tokens.json): every colour, type style, font, spacing step, corner,
// rule, shadow and component measure of the interface, answered by typed lookups. One shared instance is
// read per process; a lookup that fails prints one "theme tokens: " line and answers a neutral value
// (magenta for a colour, none for a font or token, an empty record for a type style).

#include <array>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"
#include "engine/vec2.h"
#include "platform/json.h"

namespace quennor::engine {
class Font;
}

namespace quennor {

struct FontFiles {
    std::string_view family;
    std::string_view regular;  // empty: none
    std::string_view italic;   // empty: none
};

// A type style resolved for drawing: the font already weighted and tracked.
struct TypeStyle {
    std::shared_ptr<engine::Font> font;
    int size = 0;
    int line = 0;
    bool caps = false;
    int tracking = 0;
    int weight = 0;
    // The empty record of a missing style.
    [[nodiscard]] bool empty() const { return font == nullptr && size == 0; }
};

struct Shadow {
    engine::Vec2 offset;
    int blur = 0;
    engine::Color colour;
};

struct FocusRing {
    int width = 0;
    int offset = 0;
    engine::Color colour;
};

struct DoubleRuleWidths {
    int outer = 0;
    int gap = 0;
    int inner = 0;
};

struct DashPattern {
    float dash = 0.0f;
    float gap = 0.0f;
};

// The accent gradient with its stops read as colours.
struct Accent {
    std::vector<engine::Color> stops;
    float angle_degrees = 0.0f;
    float hue_span = 0.0f;
    float hue_cycle_seconds = 0.0f;
    float drift_seconds = 0.0f;
    Json raw;
};

class ThemeTokens {
public:
    static constexpr std::string_view DEFAULT_PATH = "pkg://data/theme_tokens.json";
    static constexpr int REGULAR_WEIGHT = 400;
    static constexpr std::array<FontFiles, 5> FONT_FILES{{
        {"IM Fell English SC", "assets/fonts/imfellenglishsc/IMFeENsc28P.ttf", ""},
        {"IM Fell English", "", "assets/fonts/imfellenglish/IMFeENit28P.ttf"},
        {"Libre Caslon Text", "assets/fonts/librecaslontext/LibreCaslonText-VF.ttf",
         "assets/fonts/librecaslontext/LibreCaslonText-Italic-VF.ttf"},
        {"Shadows Into Light", "assets/fonts/shadowsintolight/ShadowsIntoLight.ttf", ""},
        {"Special Elite", "assets/fonts/specialelite/SpecialElite-Regular.ttf", ""},
    }};
    static constexpr engine::Color MAGENTA{1.0f, 0.0f, 1.0f, 1.0f};

    // The process-wide instance; null while the document cannot be read (the next call tries again).
    [[nodiscard]] static ThemeTokens* shared();
    // Tests: forget the shared instance so that the next shared() reads the file again.
    static void reset_shared();
    [[nodiscard]] static std::unique_ptr<ThemeTokens> load_from(std::string_view path = DEFAULT_PATH);
    [[nodiscard]] static std::unique_ptr<ThemeTokens> from_json(Json document);

    [[nodiscard]] engine::Color colour(std::string_view name) const;
    [[nodiscard]] engine::Color semantic(std::string_view name) const;
    [[nodiscard]] std::string semantic_reference(std::string_view name) const;
    [[nodiscard]] const TypeStyle& type_style(std::string_view name);
    [[nodiscard]] std::vector<std::string> type_style_names() const;
    [[nodiscard]] std::shared_ptr<engine::Font> font(std::string_view role, int weight = REGULAR_WEIGHT,
                                                     bool italic = false);
    [[nodiscard]] int spacing(std::string_view name) const;
    [[nodiscard]] int corner(std::string_view name) const;
    [[nodiscard]] int rule_width(std::string_view name) const;
    [[nodiscard]] DoubleRuleWidths double_rule() const;
    [[nodiscard]] DashPattern dash_pattern() const;
    [[nodiscard]] FocusRing focus_ring() const;
    [[nodiscard]] std::vector<Shadow> elevation(std::string_view name) const;
    [[nodiscard]] int text_floor() const;
    // The document's own values; null (with a line) when the path is not there.
    [[nodiscard]] const Json* component(std::string_view path) const;
    [[nodiscard]] const Json* value(std::string_view path) const;
    [[nodiscard]] Accent accent() const;

    // Helpers for the kit's readers of component records: a number, a whole number or a text under a
    // record, with a "malformed" line when it is missing or of another kind.
    [[nodiscard]] double number_at(std::string_view path, double fallback = 0.0) const;
    [[nodiscard]] int whole_at(std::string_view path, int fallback = 0) const;
    [[nodiscard]] std::string text_at(std::string_view path) const;
    // A colour named by the text at a component path.
    [[nodiscard]] engine::Color colour_at(std::string_view path) const;

    // "theme tokens: malformed %s", once per path and process.
    static void report_malformed(std::string_view path);
    // A colour code "#rrggbb" or "#rrggbbaa"; nullopt when it does not parse.
    [[nodiscard]] static std::optional<engine::Color> parse_colour(std::string_view code);
    // Whole pixels from a JSON number, fraction cut off (clamped into int range).
    [[nodiscard]] static int whole(const Json& number);

private:
    explicit ThemeTokens(Json document);
    [[nodiscard]] const Json* walk(const Json& start, std::string_view path, std::string_view asked) const;
    [[nodiscard]] const Json* section_entry(std::string_view section, std::string_view name) const;
    [[nodiscard]] std::string rule_text(std::string_view name) const;

    Json _document;
    std::map<std::string, std::shared_ptr<engine::Font>, std::less<>> _fonts;
    std::map<std::string, TypeStyle, std::less<>> _styles;
};

}  // namespace quennor
