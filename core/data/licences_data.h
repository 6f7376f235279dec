#pragma once
// The licences page: the font families with their licence files, the engine, the libraries built into the
// game with their rights holders and licence texts, and the credits. Loading checks that every packaged
// font family is listed and that each listed family ships its licence file.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/data/licence_entry_data.h"
#include "core/data/validation_issue.h"

namespace quennor {

class LicencesData {
public:
    static constexpr const char* PATH = "data/licences.json";
    static constexpr const char* SCHEMA_PATH = "data/schemas/licences.schema.json";
    static constexpr const char* FONTS_DIRECTORY = "assets/fonts";
    static constexpr const char* LICENCE_FILE = "OFL.txt";
    static constexpr const char* FONT_EXTENSIONS[] = {".ttf", ".otf"};

    static constexpr const char* NO_LICENCE_FILE = "%s has no %s";
    static constexpr const char* CANNOT_OPEN = "cannot open %s";
    static constexpr const char* NOT_LISTED = "%s ships fonts but isn't listed";

    // A library built into the game: its name and its parts, each with rights holders and a licence
    // expression such as "FTL or GPL-2.0-or-later".
    struct ComponentPart {
        std::vector<std::string> holders;
        std::string licence;
    };
    struct Component {
        std::string name;
        std::vector<ComponentPart> parts;
    };

    [[nodiscard]] static std::shared_ptr<const LicencesData> load_from_file(const std::string& path, Issues& issues);

    // The font's licence file, carriage returns removed and outer white space stripped; empty when unreadable.
    [[nodiscard]] static std::string font_licence_text(const LicenceEntryData& font);
    // The engine's own licence text: its licence file when the engine entry names a folder, else empty.
    [[nodiscard]] std::string engine_licence_text() const;
    // Every component with its holders and licence, then the full text of each licence named.
    [[nodiscard]] std::string engine_third_party_text() const;
    // The licence names of an expression, in first-seen order, without repeats.
    [[nodiscard]] static std::vector<std::string> licence_names(const std::string& expression);

    [[nodiscard]] const std::string& title() const { return _title; }
    [[nodiscard]] const std::string& intro() const { return _intro; }
    [[nodiscard]] const std::vector<LicenceEntryData>& fonts() const { return _fonts; }
    [[nodiscard]] const LicenceEntryData& engine() const { return _engine; }
    [[nodiscard]] const std::vector<LicenceEntryData>& credits() const { return _credits; }
    [[nodiscard]] const std::vector<Component>& components() const { return _components; }
    // Licence name to the packaged path of its full text.
    [[nodiscard]] const std::vector<std::pair<std::string, std::string>>& licence_texts() const {
        return _licence_texts;
    }

private:
    static void check_fonts(const std::string& path, const Json& document, Issues& issues);

    std::string _title;
    std::string _intro;
    std::vector<LicenceEntryData> _fonts;
    LicenceEntryData _engine;
    std::vector<LicenceEntryData> _credits;
    std::vector<Component> _components;
    std::vector<std::pair<std::string, std::string>> _licence_texts;
};

}  // namespace quennor
