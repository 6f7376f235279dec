#pragma once
// The field paths of one document that already have a schema issue. Rule checks skip those fields, so
// that one fault is reported once.

#include <set>
#include <string>

#include "core/data/validation_issue.h"
#include "platform/json.h"

namespace quennor {

class JsonSchemaValidator;

class FlaggedPaths {
public:
    // Validates the document, gives each schema issue the file and card, appends them and notes their paths.
    [[nodiscard]] static FlaggedPaths check(const JsonSchemaValidator& schema, const Json& document,
                                            const std::string& file, Issues& issues, const std::string& card = "");

    void add(std::string path) {
        auto end = path.find(']');
        if (end != std::string::npos) {
            _items.insert(path.substr(0, end + 1));
        }
        _paths.insert(std::move(path));
    }
    [[nodiscard]] bool has(const std::string& path) const { return _paths.count(path) > 0; }
    // A flagged path that is this one or lies under it ("map", "map.rows", "map[0]"; not "mapping").
    [[nodiscard]] bool has_within(const std::string& path) const;
    [[nodiscard]] bool empty() const { return _paths.empty(); }
    // True when some flagged path begins with this list item ("entries[2]"): the path up to its first "]".
    [[nodiscard]] bool marks_item(const std::string& item) const { return _items.count(item) > 0; }

private:
    std::set<std::string> _paths;
    std::set<std::string> _items;
};

}  // namespace quennor
