#pragma once
// Checks the investigator files: the investigator schema, unique ids, the card ids of starting decks and
// art ids. Unlike the enemy checks, a document with a schema issue at its root still gets the rule checks.

#include <memory>
#include <string>

#include "core/data/art_manifest.h"
#include "core/data/data_files.h"
#include "core/data/validation_issue.h"
#include "platform/files.h"

namespace quennor {

class CardDatabase;
class JsonSchemaValidator;

class InvestigatorValidator {
public:
    static constexpr const char* SCHEMA_PATH = "data/schemas/investigator.schema.json";
    static constexpr const char* DEFAULT_DIRECTORY = "data/investigators";

    static constexpr const char* DUPLICATE_ID = "duplicate id, first defined in %s";
    static constexpr const char* NO_SUCH_CARD = "\"%s\" does not match any card";

    explicit InvestigatorValidator(const std::string& schema_path = files::packaged(SCHEMA_PATH),
                                   const std::string& manifest_path = files::packaged(ArtManifest::PATH));

    [[nodiscard]] Issues validate_documents(const DataFiles::Documents& documents, const CardDatabase* card_db) const;

private:
    Issues _setup_issues;  // first: the members below report into it as they are built
    std::shared_ptr<const JsonSchemaValidator> _schema;
    ArtManifest _art;
};

}  // namespace quennor
