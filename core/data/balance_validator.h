/*
 * Declares a checker that is set up once from a schema path and can then be run over balance
 * files, each call handing back an Issues list.
 */
#pragma once
// Checks the balance file: its schema, the order of the Madness thresholds and the Madness pool.

#include <memory>
#include <string>

#include "core/data/validation_issue.h"
#include "platform/files.h"

namespace quennor {

class CardDatabase;
class JsonSchemaValidator;

class BalanceValidator {
public:
    static constexpr const char* SCHEMA_PATH = "data/schemas/balance.schema.json";
    static constexpr const char* BALANCE_PATH = "data/balance.json";

    static constexpr const char* NOT_DESCENDING = "must be in descending order";
    static constexpr const char* EMPTY_POOL = "must not be empty";
    static constexpr const char* NO_SUCH_CARD = "\"%s\" does not match any card";
    static constexpr const char* NOT_MADNESS = "\"%s\" is not a Madness card";

    explicit BalanceValidator(const std::string& schema_path = files::packaged(SCHEMA_PATH));

    [[nodiscard]] Issues validate_file(const std::string& path, const CardDatabase* card_db) const;

private:
    // Declared before _schema because members are initialised in declaration order, so this list
    // already exists when _schema is set.
    Issues _setup_issues;
    std::shared_ptr<const JsonSchemaValidator> _schema;
};

}  // namespace quennor
