/*
 * Reads the manifest once, in the constructor, and keeps a pointer to its "assets" object for the
 * lookups. When that object could not be had, the pointer stays null and the lookups act as if no
 * art were known, so callers need no check of their own.
 */
#include "core/data/art_manifest.h"

#include "core/data/data_files.h"
#include "platform/format.h"

namespace quennor {

ArtManifest::ArtManifest(const std::string& path, Issues* issues) : _path(path) {
    Issues own;
    auto document = DataFiles::read_shared(path, own);
    if (document && document->is_object()) {
        auto assets = document->find("assets");
        if (assets != document->end() && assets->is_object()) {
            // The aliasing constructor points at the inner object while owning a share of the
            // whole document, which therefore stays alive as long as the manifest needs it.
            _assets = std::shared_ptr<const Json>(document, &*assets);  // shares the document rather than copying
        }
    }
    // The shape error is for a document that was read; a failed read does not get it on top.
    if (document && !_assets) {
        own.push_back(ValidationIssue::make_error(path, "", "", NOT_AN_ASSETS_OBJECT));
    }
    if (issues) {
        issues->insert(issues->end(), own.begin(), own.end());
    }
}

bool ArtManifest::has_art(const std::string& art_id) const {
    return _assets && _assets->contains(art_id);
}

// The flag must be a real boolean true; a string "true" or a number 1 counts as no placeholder.
bool ArtManifest::is_placeholder(const std::string& art_id) const {
    if (!_assets) {
        return false;
    }
    auto entry = _assets->find(art_id);
    if (entry == _assets->end() || !entry->is_object()) {
        return false;
    }
    auto flag = entry->find("placeholder");
    return flag != entry->end() && flag->is_boolean() && flag->get<bool>();
}

std::string ArtManifest::image_path(const std::string& art_id) const {
    if (!_assets) {
        return "";
    }
    auto entry = _assets->find(art_id);
    if (entry == _assets->end()) {
        return "";
    }
    return json::string_or(*entry, "path");
}

// With an unusable manifest no id is known, so a string id passed here gets a warning. The warning
// is placed at the referring file and names the manifest without its packaged prefix.
std::optional<ValidationIssue> ArtManifest::check(const Json& art_id, const std::string& file,
                                                  const std::string& card, const std::string& path) const {
    if (!art_id.is_string() || has_art(art_id.get<std::string>())) {
        return std::nullopt;
    }
    return ValidationIssue::make_warning(
        file, card, path, format(NOT_IN_MANIFEST, art_id.get<std::string>(), files::without_packaged_prefix(_path)));
}

}  // namespace quennor
