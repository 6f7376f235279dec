#pragma once
// Checks the enemy files before any enemy record is built: the enemy schema, unique ids, readable texts,
// the weights and references of intents, art ids, and that a summoned enemy exists and summons nothing.

#include <memory>
#include <string>

#include "core/data/art_manifest.h"
#include "core/data/data_files.h"
#include "core/data/validation_issue.h"
#include "platform/files.h"

namespace quennor {

class CardDatabase;
class JsonSchemaValidator;
class StatusRegistry;

class EnemyValidator {
public:
    static constexpr const char* SCHEMA_PATH = "data/schemas/enemy.schema.json";
    static constexpr const char* DEFAULT_DIRECTORY = "data/enemies";
    static constexpr int READABLE_TEXT_LENGTH = 80;

    static constexpr const char* DUPLICATE_ID = "duplicate id, first defined in %s";
    static constexpr const char* WEIGHT_NEEDED = "weighted intents need a weight";
    static constexpr const char* WEIGHT_NOT_ALLOWED = "only weighted intents have a weight";
    static constexpr const char* NO_INTENTS = "an enemy needs at least one intent";
    static constexpr const char* NO_WEIGHT_TOTAL = "weighted intents need a total weight above 0";
    static constexpr const char* UNKNOWN_STATUS = "\"%s\" is not a known status";
    static constexpr const char* NO_SUCH_CARD = "\"%s\" does not match any card";
    static constexpr const char* NO_SUCH_ENEMY = "\"%s\" does not match any enemy";
    static constexpr const char* SUMMONER_SUMMONED = "%s summons, so it can't be summoned";

    explicit EnemyValidator(const std::string& schema_path = files::packaged(SCHEMA_PATH),
                            const std::string& manifest_path = files::packaged(ArtManifest::PATH));
    ~EnemyValidator();

    // Without a card database the card ids of intents are not checked.
    [[nodiscard]] Issues validate_documents(const DataFiles::Documents& documents, const CardDatabase* card_db) const;

private:
    Issues _setup_issues;  // first: the members below report into it as they are built
    std::shared_ptr<const JsonSchemaValidator> _schema;
    ArtManifest _art;
    std::shared_ptr<const StatusRegistry> _statuses;
};

}  // namespace quennor
