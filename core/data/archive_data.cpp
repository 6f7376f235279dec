/*
 * Loads the account count through the shared single-file loader and its schema. Comparing it with
 * the number of stories is a separate step, which the caller makes with check_stories().
 */
#include "core/data/archive_data.h"

#include "core/data/single_file_loader.h"
#include "platform/files.h"
#include "platform/format.h"

namespace quennor {

std::shared_ptr<const ArchiveData> ArchiveData::load_from_file(const std::string& path, Issues& issues) {
    auto document = SingleFileLoader::load(path, SCHEMA_PATH, issues);
    if (!document) {
        return nullptr;
    }
    auto record = std::make_shared<ArchiveData>();
    record->_accounts = json::int_or(*document, "accounts", 0);
    return record;
}

// Equal counts pass; 5 accounts for 6 stories give one error. It names the packaged file, since
// the record does not keep the path it was loaded from.
Issues ArchiveData::check_stories(int story_count) const {
    Issues issues;
    if (_accounts < story_count) {
        issues.push_back(ValidationIssue::make_error(files::packaged(PATH), CARD, "accounts",
                                                     format(TOO_FEW_ACCOUNTS, _accounts, story_count)));
    }
    return issues;
}

}  // namespace quennor
