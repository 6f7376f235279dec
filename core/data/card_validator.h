#pragma once
// Checks the card files before any card record is built: the card schema first, then the rules of each
// card, then every reference from one card to another across all files, then the achievement variants.
// Never stops at the first problem, and skips a rule for a field that already has a schema issue.

#include <memory>
#include <string>

#include "core/data/art_manifest.h"
#include "core/data/data_files.h"
#include "core/data/validation_issue.h"
#include "platform/files.h"
#include "platform/json.h"

namespace quennor {

class JsonSchemaValidator;
class StatusRegistry;

class CardValidator {
public:
    static constexpr const char* SCHEMA_PATH = "data/schemas/card.schema.json";
    static constexpr const char* MANIFEST_PATH = ArtManifest::PATH;
    static constexpr const char* DEFAULT_CARD_DIRECTORY = "data/cards";
    static constexpr int READABLE_TEXT_LENGTH = 80;
    static constexpr const char* FORBIDDEN_KNOWLEDGE_TAG = "forbidden_knowledge";
    static constexpr const char* UNKNOWABLE_TAG = "unknowable";
    static constexpr const char* GREY_TAG = "grey";
    static constexpr const char* CARD_REFERENCE_OPS[] = {"add_card", "transform"};
    static constexpr const char* ACHIEVEMENT_PREFIX = "achievement:";
    static constexpr const char* VARIANT_KEPT_FIELDS[] = {"type", "rarity", "cost", "clue_cost", "sanity_cost"};

    // Messages; the text-length warning is shared with the other validators that check readable texts.
    static constexpr const char* DUPLICATE_ID = "duplicate id, first defined in %s";
    static constexpr const char* SANITY_NEEDS_TAG = "sanity_cost %d requires the \"%s\" tag";
    static constexpr const char* TEXT_TOO_LONG = "text is %d characters; keep it under %d for phone readability";
    static constexpr const char* UNKNOWABLE_NEEDS_REVEALS = "\"unknowable\" needs reveals_as to list the cards it can be";
    static constexpr const char* REVEALS_NEEDS_UNKNOWABLE = "needs the \"unknowable\" tag";
    static constexpr const char* REVEALS_AS_ITSELF = "a card can't reveal as itself";
    static constexpr const char* OWN_CORRUPTED_VARIANT = "a card can't be its own corrupted variant";
    static constexpr const char* OWN_GREY_VARIANT = "a card can't be its own grey variant";
    static constexpr const char* GREY_TURNS_GREY = "a grey card can't turn grey again";
    static constexpr const char* HELD_ENEMY_TARGET = "\"enemy\" has no chosen enemy at end of turn";
    static constexpr const char* ENEMY_NEEDS_CARD_TARGET = "\"enemy\" needs the card's target to be \"enemy\"";
    static constexpr const char* REVEAL_NEEDS_UNKNOWABLE = "\"reveal\" needs the \"unknowable\" tag";
    static constexpr const char* UNKNOWN_STATUS = "\"%s\" is not a known status";
    static constexpr const char* NO_SUCH_CARD = "\"%s\" does not match any card";
    static constexpr const char* ALREADY_GREY_VARIANT = "\"%s\" is already the grey variant of %s";
    static constexpr const char* REVEALS_AS_UNKNOWABLE = "\"%s\" is Unknowable itself";
    static constexpr const char* GREY_WITHOUT_TAG = "\"%s\" has no \"grey\" tag";
    static constexpr const char* TARGET_DIFFERS = "\"%s\" has target \"%s\", but this card has target \"%s\"";
    static constexpr const char* VARIANT_NEEDS_ACHIEVEMENT = "a variant needs an \"%s\" unlock_source";
    static constexpr const char* OWN_VARIANT = "a card can't be its own variant";
    static constexpr const char* VARIANT_OF_VARIANT = "\"%s\" is itself a variant";
    static constexpr const char* VARIANT_FIELD_DIFFERS = "%s is %s, but \"%s\" has %s";

    // The kinds of card-to-card reference.
    enum class Reference { EFFECT, REVEAL, VARIANT, GREY };

    explicit CardValidator(const std::string& schema_path = files::packaged(SCHEMA_PATH),
                           const std::string& manifest_path = files::packaged(MANIFEST_PATH));
    ~CardValidator();

    // `documents` maps each file path to its parsed document, in path order.
    [[nodiscard]] Issues validate_documents(const DataFiles::Documents& documents) const;

private:
    class Run;

    // Problems met while loading the schema and the art manifest; declared first because both fill it.
    Issues _setup_issues;
    std::shared_ptr<const JsonSchemaValidator> _schema;
    ArtManifest _art;
    std::shared_ptr<const StatusRegistry> _statuses;
};

}  // namespace quennor
