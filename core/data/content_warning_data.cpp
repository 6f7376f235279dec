/*
 * Builds the page record from one JSON file, filling it only when the loader hands back a document
 * for the given path and schema.
 */
#include "core/data/content_warning_data.h"

#include "core/data/single_file_loader.h"

namespace quennor {

std::shared_ptr<const ContentWarningData> ContentWarningData::load_from_file(const std::string& path,
                                                                             Issues& issues) {
    auto document = SingleFileLoader::load(path, SCHEMA_PATH, issues);
    if (!document) {
        // The caller gets null instead of a record with blank texts.
        return nullptr;
    }
    auto record = std::make_shared<ContentWarningData>();
    record->_title = json::string_or(*document, "title");
    record->_body = json::string_or(*document, "body");
    record->_button = json::string_or(*document, "button");
    return record;
}

}  // namespace quennor
