#pragma once
// The art half of the asset manifest: which art ids exist and where their images lie. A missing picture
// never stops the game, so an unknown art id is only a warning.

#include <memory>
#include <optional>
#include <string>

#include "core/data/validation_issue.h"
#include "platform/files.h"
#include "platform/json.h"

namespace quennor {

class ArtManifest {
public:
    static constexpr const char* PATH = "assets/manifest.json";
    static constexpr const char* NOT_AN_ASSETS_OBJECT = "expected an object with an \"assets\" object";
    static constexpr const char* NOT_IN_MANIFEST = "\"%s\" is not in %s";

    // Reading problems go to `issues` when given, else they are dropped.
    explicit ArtManifest(const std::string& path = files::packaged(PATH), Issues* issues = nullptr);

    [[nodiscard]] const std::string& path() const { return _path; }
    // The entry's "path", empty when the id is unknown or its entry has no string "path".
    [[nodiscard]] std::string image_path(const std::string& art_id) const;
    [[nodiscard]] bool has_art(const std::string& art_id) const;
    // Whether the entry says its picture stands in for art still to come ("placeholder": true).
    [[nodiscard]] bool is_placeholder(const std::string& art_id) const;
    // Nothing for a value that is no string or a known art id; otherwise a warning at the given place.
    [[nodiscard]] std::optional<ValidationIssue> check(const Json& art_id, const std::string& file,
                                                       const std::string& card, const std::string& path) const;

private:
    std::string _path;
    std::shared_ptr<const Json> _assets;  // the "assets" object; null when unreadable or wrongly shaped
};

}  // namespace quennor
