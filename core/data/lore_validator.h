#pragma once
// Checks the lore files: the lore schema, ids unique over all files and, once the locations are known,
// that every lore id a Clue card names exists and that every entry is given by something.

#include <memory>
#include <string>
#include <vector>

#include "core/data/clue_lore_ref.h"
#include "core/data/data_files.h"
#include "core/data/validation_issue.h"
#include "platform/files.h"

namespace quennor {

class JsonSchemaValidator;

class LoreValidator {
public:
    static constexpr const char* SCHEMA_PATH = "data/schemas/lore.schema.json";
    static constexpr const char* DEFAULT_DIRECTORY = "data/lore/";

    static constexpr const char* DUPLICATE_ID = "duplicate id, first defined in %s";
    static constexpr const char* NOT_A_LORE_ENTRY = "\"%s\" is not a lore entry";
    static constexpr const char* NOTHING_GIVES_IT = "nothing gives it: no Clue card or achievement names it";

    explicit LoreValidator(const std::string& schema_path = files::packaged(SCHEMA_PATH));

    // References (Clue cards and achievements) are checked only when check_refs is true.
    [[nodiscard]] Issues validate_documents(const DataFiles::Documents& documents,
                                            const std::vector<ClueLoreRef>& clue_refs,
                                            const std::vector<std::string>& achievement_ids,
                                            bool check_refs) const;

private:
    std::shared_ptr<const JsonSchemaValidator> _schema;
    Issues _setup_issues;
};

}  // namespace quennor
