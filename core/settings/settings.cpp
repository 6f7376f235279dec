/*
 * Reads the settings leniently, member by member, over a set of defaults, and writes them back as
 * one whole document. What went wrong in load_from is held in _refusal, and save checks that
 * before it touches the disk, so the protection of a file lasts only as long as the object that
 * was loaded from it.
 */
#include "core/settings/settings.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/user_file.h"

namespace quennor {
namespace {

// The volume fields, in VOLUMES order.
constexpr std::array<double Settings::*, Settings::VOLUMES.size()> VOLUME_FIELDS{
    &Settings::volume_music, &Settings::volume_ambience, &Settings::volume_effects, &Settings::volume_interface};

// The pointer leads into the document and is good only while that lives.
const Json* find_member(const Json& document, const char* key) {
    auto it = document.find(key);
    return it == document.end() ? nullptr : &*it;
}

// The field keeps its default for a missing member or another type; a number 1 is not taken as
// true.
void read_bool(const Json& document, const char* key, bool& field) {
    if (const Json* value = find_member(document, key); value && value->is_boolean()) {
        field = value->get<bool>();
    }
}

}  // namespace

Settings Settings::load_from(const std::string& path) {
    Settings settings;
    auto text = UserFile::read(path, UNREADABLE_LINE, settings._refusal);
    if (!text) {
        return settings;
    }
    auto document = json::parse(*text);
    if (!document || !document->is_object()) {
        // Kept under a name of its own before the defaults take its place.
        UserFile::set_aside(path, SET_ASIDE_LINE, settings._refusal);
        return settings;
    }
    // Compared as a double, so 1.5 already counts as newer than 1. The values are still read and
    // usable; only saving is refused. A missing or non-numeric version passes as current.
    if (const Json* version = find_member(*document, "version"); version && version->is_number()) {
        double number = version->get<double>();
        if (std::isfinite(number) && number > VERSION) {
            settings._refusal = WriteError::UNAVAILABLE;
        }
    }
    read_bool(*document, "content_warning_seen", settings.content_warning_seen);
    read_bool(*document, "reduced_motion", settings.reduced_motion);
    read_bool(*document, "check_updates", settings.check_updates);
    read_bool(*document, "show_tips", settings.show_tips);
    if (const Json* consent = find_member(*document, "recording_consent");
        consent && consent->is_string() && RecordingConsent::is_answer(consent->get_ref<const std::string&>())) {
        settings.recording_consent = consent->get<std::string>();
    }
    if (const Json* id = find_member(*document, "install_id");
        id && id->is_string() && RecordingConsent::is_install_id(id->get_ref<const std::string&>())) {
        settings.install_id = id->get<std::string>();
    }
    read_bool(*document, "local_recording", settings.local_recording);
    // The index pairs a key with its field, so VOLUMES and VOLUME_FIELDS must keep the same order.
    // A stored 1.7 becomes 1.0, while a string "0.5" leaves the default.
    for (std::size_t i = 0; i < VOLUMES.size(); ++i) {
        if (const Json* value = find_member(*document, VOLUMES[i]); value && value->is_number()) {
            settings.*VOLUME_FIELDS[i] = std::clamp(value->get<double>(), 0.0, 1.0);
        }
    }
    return settings;
}

WriteError Settings::save(const std::string& path) const {
    if (_refusal != WriteError::OK) {
        return _refusal;
    }
    return UserFile::write_document(path, to_document());
}

// Built from nothing, so members of the old file that load_from doesn't know are dropped at the
// next save.
Json Settings::to_document() const {
    Json document = Json::object();
    document["version"] = VERSION;
    document["content_warning_seen"] = content_warning_seen;
    for (std::size_t i = 0; i < VOLUMES.size(); ++i) {
        document[VOLUMES[i]] = this->*VOLUME_FIELDS[i];
    }
    document["reduced_motion"] = reduced_motion;
    document["check_updates"] = check_updates;
    document["show_tips"] = show_tips;
    document["recording_consent"] = recording_consent;
    document["install_id"] = install_id;
    document["local_recording"] = local_recording;
    return document;
}

}  // namespace quennor
