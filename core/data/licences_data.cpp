/*
 * Builds the licences record from one JSON document and produces the licence texts shown from it.
 * Loading runs the font checks through the single file loader, then copies the document into a
 * record that is handed out read-only. The record keeps only folders and file names: the text
 * methods read the packaged files each time they are called, and give less text, not an error,
 * when a file is missing. Both the checks and the text methods reach files through the same
 * packaged reader, so they agree on what counts as present.
 */
#include "core/data/licences_data.h"

#include <algorithm>
#include <set>

#include "core/data/single_file_loader.h"
#include "platform/files.h"
#include "platform/format.h"

namespace quennor {

namespace {

// Carriage returns go first, from the whole text, so the blanks list need not name them.
std::string stripped(std::string text) {
    std::erase(text, '\r');
    const char* blanks = " \t\n\v\f";
    auto first = text.find_first_not_of(blanks);
    // Nothing but blanks, or an empty text; without this return the length below would be computed
    // from npos.
    if (first == std::string::npos) {
        return "";
    }
    auto last = text.find_last_not_of(blanks);
    // Both ends are inclusive, hence the + 1: in "\n ab \n" first is 2 and last is 3, which gives
    // the two characters "ab".
    return text.substr(first, last - first + 1);
}

// A text file named by content: the folder is read as a packaged path (which cannot climb out of the packaged
// tree) and the name must be a single file name.
std::optional<std::string> read_packaged(const std::string& folder, const std::string& name) {
    // An unsuitable name and a missing file give the same empty result: check_fonts reports it,
    // while the text methods leave the text out.
    if (!files::is_safe_file_name(name)) {
        return std::nullopt;
    }
    std::string path = files::join(files::packaged(folder), name);
    if (!files::is_file(path)) {
        return std::nullopt;
    }
    return files::read_text(path);
}

// "assets/fonts/Foo" gives "Foo" and a path without a slash is returned whole; a path ending in a
// slash gives an empty name.
std::string last_component(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Changes ASCII letters only, so the result does not depend on the locale and the bytes of other
// UTF-8 characters stay as they are.
std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// Values that are not strings are dropped and anything but an array gives an empty list, so
// get<std::string> cannot throw here.
std::vector<std::string> strings_in(const Json& list) {
    std::vector<std::string> values;
    if (list.is_array()) {
        for (const auto& value : list) {
            if (value.is_string()) {
                values.push_back(value.get<std::string>());
            }
        }
    }
    return values;
}

}  // namespace

std::shared_ptr<const LicencesData> LicencesData::load_from_file(const std::string& path, Issues& issues) {
    // The check writes to the issue list the loader passes in, not directly to the caller's.
    auto document = SingleFileLoader::load(path, SCHEMA_PATH, issues, [&](const Json& doc, Issues& own) {
        check_fonts(path, doc, own);
    });
    if (!document) {
        return nullptr;
    }
    auto record = std::make_shared<LicencesData>();
    record->_title = json::string_or(*document, "title");
    record->_intro = json::string_or(*document, "intro");
    // An absent or non-array key gives an empty list. An element that is not an object still takes
    // its place, as a blank entry.
    auto entries = [&](const char* key) {
        std::vector<LicenceEntryData> list;
        auto it = document->find(key);
        if (it != document->end() && it->is_array()) {
            for (const auto& entry : *it) {
                list.push_back(LicenceEntryData::from_dict(entry));
            }
        }
        return list;
    };
    record->_fonts = entries("fonts");
    record->_credits = entries("credits");
    if (auto it = document->find("engine"); it != document->end()) {
        record->_engine = LicenceEntryData::from_dict(*it);
    }
    if (auto it = document->find("components"); it != document->end() && it->is_array()) {
        for (const auto& item : *it) {
            Component component{json::string_or(item, "name"), {}};
            // The key is tested before it is read because operator[] on a const nlohmann value
            // requires the key to exist. A component without a "parts" array keeps its name and
            // has no parts.
            if (item.is_object() && item.contains("parts") && item["parts"].is_array()) {
                for (const auto& part : item["parts"]) {
                    component.parts.push_back(
                        {strings_in(part.is_object() && part.contains("holders") ? part["holders"] : Json()),
                         json::string_or(part, "licence")});
                }
            }
            record->_components.push_back(std::move(component));
        }
    }
    if (auto it = document->find("licence_texts"); it != document->end() && it->is_object()) {
        for (const auto& [name, file] : it->items()) {
            if (file.is_string()) {
                record->_licence_texts.emplace_back(name, file.get<std::string>());
            }
        }
    }
    return record;
}

// Compares content and package in both directions: each listed font must have its licence file,
// and each packaged folder with font files must be listed.
void LicencesData::check_fonts(const std::string& path, const Json& document, Issues& issues) {
    auto error = [&](const std::string& field, const std::string& message) {
        issues.push_back(ValidationIssue::make_error(path, "", field, message));
    };
    std::set<std::string> listed;
    auto fonts = document.find("fonts");
    if (fonts != document.end() && fonts->is_array()) {
        for (std::size_t i = 0; i < fonts->size(); ++i) {
            const Json& font = (*fonts)[i];
            const std::string folder = json::string_or(font, "folder");
            // Only the folder's last component is kept, because the second half compares it with
            // bare directory names; a listed folder must therefore not end in a slash.
            listed.insert(last_component(folder));
            // This fallback must stay equal to LicenceEntryData::DEFAULT_LICENCE_FILE, or the
            // check would test another file than font_licence_text reads.
            const std::string licence_file = json::string_or(font, "licence_file", LICENCE_FILE);
            if (!read_packaged(folder, licence_file)) {
                error(format("fonts[%d].folder", i), format(NO_LICENCE_FILE, folder, licence_file));
            }
        }
    }
    const std::string fonts_folder = files::packaged(FONTS_DIRECTORY);
    // Without the folder there is nothing to compare with the list, so one error stands for the
    // whole second half.
    if (!files::is_dir(fonts_folder)) {
        error("fonts", format(CANNOT_OPEN, fonts_folder));
        return;
    }
    for (const auto& name : files::list_dirs(fonts_folder)) {
        const std::string folder = files::join(fonts_folder, name);
        auto names = files::list_files(folder);
        // The extension may stand anywhere in the lower-cased name: "Foo.TTF" counts, and so does
        // "foo.ttf.bak". Folders without such a file need no entry.
        bool ships_fonts = std::any_of(names.begin(), names.end(), [](const std::string& file) {
            std::string text = lower(file);
            return std::any_of(std::begin(FONT_EXTENSIONS), std::end(FONT_EXTENSIONS),
                               [&](const char* ending) { return text.find(ending) != std::string::npos; });
        });
        if (ships_fonts && !listed.contains(name)) {
            error("fonts", format(NOT_LISTED, folder));
        }
    }
}

std::string LicencesData::font_licence_text(const LicenceEntryData& font) {
    auto text = read_packaged(font.folder(), font.licence_file());
    return text ? stripped(*text) : "";
}

std::string LicencesData::engine_licence_text() const {
    if (_engine.folder().empty()) {
        return "";
    }
    // The engine entry has the same folder and file fields as a font, so the same reader serves
    // both.
    return font_licence_text(_engine);
}

// Brackets and joining words become spaces, then the text is split at spaces. "(FTL or
// GPL-2.0-or-later)" gives "FTL" and "GPL-2.0-or-later".
std::vector<std::string> LicencesData::licence_names(const std::string& expression) {
    std::string text = expression;
    std::replace(text.begin(), text.end(), '(', ' ');
    std::replace(text.begin(), text.end(), ')', ' ');
    // The spaces around each joiner matter: they keep the "-or-" inside "GPL-2.0-or-later" from
    // being taken for a joining word.
    for (const std::string joiner : {" or ", " and "}) {
        for (auto at = text.find(joiner); at != std::string::npos; at = text.find(joiner, at + 1)) {
            text.replace(at, joiner.size(), " ");
        }
    }
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string piece = text.substr(start, end - start);
        // Neighbouring spaces, such as those left by brackets, produce empty pieces, which are
        // dropped here.
        if (!piece.empty() && std::find(names.begin(), names.end(), piece) == names.end()) {
            names.push_back(piece);
        }
        start = end + 1;
    }
    return names;
}

// Works in two passes: the first lists the components and gathers their licence names, the second
// appends each gathered licence's text once, however many components use it.
std::string LicencesData::engine_third_party_text() const {
    std::vector<std::string> lines;
    std::vector<std::string> names;
    for (const auto& component : _components) {
        lines.push_back(component.name);
        for (const auto& part : component.parts) {
            for (const auto& holder : part.holders) {
                lines.push_back("  © " + holder);
            }
            lines.push_back("  " + part.licence);
            for (const auto& name : licence_names(part.licence)) {
                // licence_names removes repeats within one expression only; this test removes them
                // across parts and components, keeping first-seen order.
                if (std::find(names.begin(), names.end(), name) == names.end()) {
                    names.push_back(name);
                }
            }
        }
    }
    for (const auto& name : names) {
        auto entry = std::find_if(_licence_texts.begin(), _licence_texts.end(),
                                  [&](const auto& pair) { return pair.first == name; });
        // A name without a registered or readable text is left out of the second pass; it still
        // shows in its component's licence line.
        if (entry == _licence_texts.end()) {
            continue;
        }
        // The stored value is one path, while read_packaged wants folder and file name apart so
        // that it can check the name.
        auto text = read_packaged(files::parent(entry->second), files::file_name(entry->second));
        if (!text) {
            continue;
        }
        lines.push_back("");
        lines.push_back(name);
        lines.push_back(stripped(*text));
    }
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The break goes before every line but the first, so the text has no trailing newline.
        joined += (i ? "\n" : "") + lines[i];
    }
    return joined;
}

}  // namespace quennor
