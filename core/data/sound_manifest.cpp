/*
 * Turns the sound manifest into a map of usable sounds and a list of reading problems, then
 * answers lookups from the two. The constructor gets the contents through DataFiles::built_once(),
 * read() walks the document, and check_entry() either stores one complete sound or reports why it
 * can't. The lookups treat an unknown id and a dropped entry alike, and check() builds on them to
 * judge the ids that other data files mention.
 */
#include "core/data/sound_manifest.h"

#include <algorithm>
#include <iterator>

#include "core/data/data_files.h"
#include "platform/format.h"
#include "platform/regex.h"

namespace quennor {

namespace {
// Compiled at the first call and kept for later ones. The result is dereferenced without a test,
// so ID_PATTERN has to stay a valid expression.
const Regex& id_pattern() {
    static const Regex pattern = *Regex::compile(SoundManifest::ID_PATTERN);
    return pattern;
}

const Regex& file_pattern() {
    static const Regex pattern = *Regex::compile(SoundManifest::FILE_PATTERN);
    return pattern;
}

// The separator is added only once there is text before it: "a" and "b" with ", " give "a, b", and
// an empty list gives "".
std::string joined_parts(const std::vector<std::string>& parts, const char* separator) {
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty()) {
            text += separator;
        }
        text += part;
    }
    return text;
}
}  // namespace

SoundManifest::SoundManifest(const std::string& path, Issues* issues)
    : _path(path), _contents(DataFiles::built_once<Contents>("sound manifest", path, [&] { return read(path); })) {
    // The problems are kept in the contents, so a manifest that shares an earlier reading still
    // hands them to its own caller.
    if (issues) {
        issues->insert(issues->end(), _contents->issues.begin(), _contents->issues.end());
    }
}

SoundManifest::Contents SoundManifest::read(const std::string& path) {
    Contents contents;
    // Set before the read, so file_paths() has a folder to join with when the document can't be
    // read or gives no "sound_directory" string.
    contents.sound_directory = files::packaged(SHIP_DIRECTORY);
    auto document = DataFiles::read_shared(path, contents.issues);
    if (document && document->is_object()) {
        if (auto directory = document->find("sound_directory");
            directory != document->end() && directory->is_string()) {
            // A packaged folder: files under it can't be reached outside the packaged tree.
            contents.sound_directory = files::packaged(directory->get<std::string>());
        }
        auto sounds = document->find("sounds");
        // A manifest without "sounds" is accepted and has no sounds; only a value of the wrong
        // type is reported.
        if (sounds != document->end()) {
            if (!sounds->is_object()) {
                contents.issues.push_back(ValidationIssue::make_error(path, "", "sounds", EXPECTED_OBJECT));
            } else {
                for (const auto& [id, entry] : sounds->items()) {
                    check_entry(path, id, entry, contents);
                }
            }
        }
    }
    return contents;
}

void SoundManifest::check_entry(const std::string& path, const std::string& id, const Json& entry, Contents& contents) {
    Issues& issues = contents.issues;
    // Every problem found below adds an issue, so comparing the size at the end tells whether this
    // one entry was clean, whatever earlier entries left in the list.
    const std::size_t before = issues.size();
    const std::string at = "sounds." + id;
    auto error = [&](const std::string& field, const std::string& message) {
        issues.push_back(ValidationIssue::make_error(path, "", field, message));
    };
    if (!id_pattern().search(id)) {
        error(at, BAD_ID);
    }
    if (!entry.is_object()) {
        error(at, EXPECTED_OBJECT);
        // The field checks below need an object to search, so this problem ends the entry at once;
        // the others are gathered, so that one load reports them together.
        return;
    }
    for (const auto& item : entry.items()) {
        const std::string& key = item.key();
        if (std::find_if(std::begin(FIELDS), std::end(FIELDS), [&](const char* f) { return key == f; }) ==
            std::end(FIELDS)) {
            error(at, format(UNKNOWN_FIELD, key));
        }
    }
    auto file = entry.find("file");
    auto files_list = entry.find("files");
    const bool has_file = file != entry.end();
    const bool has_files = files_list != entry.end();
    // Equal flags mean that both fields are there or neither is; exactly one of them passes.
    if (has_file == has_files) {
        error(at, FILE_OR_FILES);
    }
    if (has_file && !file->is_string()) {
        error(at + ".file", EXPECTED_STRING);
    }
    const bool files_usable = has_files && files_list->is_array() && !files_list->empty();
    if (has_files && !files_usable) {
        error(at + ".files", EXPECTED_FILE_LIST);
    }
    // Pointers into the entry, valid for the length of this call. Both forms feed one list, so a
    // single "file" and each element of "files" go through the same name check.
    std::vector<const Json*> names;
    if (has_file && file->is_string()) {
        names.push_back(&*file);
    }
    if (files_usable) {
        for (const auto& name : *files_list) {
            names.push_back(&name);
        }
    }
    Sound sound;
    for (const Json* name : names) {
        if (!name->is_string() || !file_pattern().search(name->get<std::string>())) {
            // A value that isn't a string can't be read as one, so the message shows its JSON text
            // instead.
            std::string text = name->is_string() ? name->get<std::string>() : json::print_compact(*name);
            error(at, format(BAD_FILE_NAME, text));
        } else {
            sound.files.push_back(name->get<std::string>());
        }
    }
    auto bus = entry.find("bus");
    const bool bus_known = bus != entry.end() && bus->is_string() &&
                           std::find_if(std::begin(BUSES), std::end(BUSES),
                                        [&](const char* b) { return bus->get<std::string>() == b; }) != std::end(BUSES);
    // A missing bus, one of another type and an unknown name all end in the same message, which
    // lists the allowed names.
    if (!bus_known) {
        error(at + ".bus", format(BAD_BUS, joined_parts({std::begin(BUSES), std::end(BUSES)}, ", ")));
    }
    auto loop = entry.find("loop");
    if (loop == entry.end() || !loop->is_boolean()) {
        error(at + ".loop", EXPECTED_BOOLEAN);
    }
    // Optional, unlike "loop", and only its type is checked: the value isn't stored in the sound.
    if (auto placeholder = entry.find("placeholder"); placeholder != entry.end() && !placeholder->is_boolean()) {
        error(at + ".placeholder", EXPECTED_BOOLEAN);
    }
    // Past this point "bus" is a known string and "loop" a boolean, which the reads below rely on.
    // One bad file name is enough to drop the whole entry.
    if (issues.size() != before) {
        return;
    }
    sound.bus = bus->get<std::string>();
    sound.loop = loop->get<bool>();
    contents.sounds[id] = std::move(sound);
}

bool SoundManifest::has_sound(const std::string& id) const {
    return _contents->sounds.contains(id);
}

// An unknown id gives "", which is never the bus of a kept sound, since a kept bus is one of
// BUSES.
std::string SoundManifest::bus(const std::string& id) const {
    auto it = _contents->sounds.find(id);
    return it == _contents->sounds.end() ? "" : it->second.bus;
}

std::vector<std::string> SoundManifest::file_paths(const std::string& id) const {
    std::vector<std::string> paths;
    auto it = _contents->sounds.find(id);
    if (it == _contents->sounds.end()) {
        return paths;
    }
    for (const auto& name : it->second.files) {
        paths.push_back(files::join(_contents->sound_directory, name));
    }
    return paths;
}

bool SoundManifest::is_loop(const std::string& id) const {
    auto it = _contents->sounds.find(id);
    return it != _contents->sounds.end() && it->second.loop;
}

std::optional<ValidationIssue> SoundManifest::check(const Json& id, const std::string& file, const std::string& card,
                                                    const std::string& path) const {
    if (!id.is_string()) {
        return std::nullopt;
    }
    const std::string sound = id.get<std::string>();
    if (!has_sound(sound)) {
        return ValidationIssue::make_error(file, card, path,
                                           format(NOT_A_SOUND, sound, files::without_packaged_prefix(_path)));
    }
    // All absent files go into one warning: if two of three are missing, the message names those
    // two, separated by a comma.
    std::vector<std::string> missing;
    for (const auto& file_path : file_paths(sound)) {
        if (!files::exists(file_path)) {
            missing.push_back(files::without_packaged_prefix(file_path));
        }
    }
    if (missing.empty()) {
        return std::nullopt;
    }
    return ValidationIssue::make_warning(file, card, path, format(MISSING_FILES, sound, joined_parts(missing, ", ")));
}

}  // namespace quennor
