#pragma once
// Checks the Madness investigation file: its schema (which refers to the location and card schemas), one
// entry per Madness card, the illusion cards, and that every card of the balance's Madness pool has an entry.

#include <memory>
#include <string>

#include "core/data/art_manifest.h"
#include "core/data/validation_issue.h"
#include "platform/files.h"
#include "platform/json.h"

namespace quennor {

class BalanceData;
class CardDatabase;
class JsonSchemaValidator;
class LocationDatabase;

class MadnessInvestigationValidator {
public:
    static constexpr const char* SCHEMA_PATH = "data/schemas/madness_investigation.schema.json";
    static constexpr const char* DEFAULT_PATH = "data/madness/madness_investigation.json";
    static constexpr const char* CLUE_FIELDS[] = {"skim_clues", "study_clues", "study_sanity", "marked_text"};
    static constexpr const char* HORROR_FIELDS[] = {"face_sanity", "horror_damage"};

    static constexpr const char* ALREADY_HAS_ENTRY = "\"%s\" already has an entry (effects[%d])";
    static constexpr const char* NO_SUCH_CARD = "\"%s\" does not match any card";
    static constexpr const char* NOT_MADNESS = "\"%s\" is not a Madness card";
    static constexpr const char* POOL_WITHOUT_ENTRY = "\"%s\" is in the madness_pool but has no entry";
    static constexpr const char* USED_TWICE = "\"%s\" is used twice";
    static constexpr const char* ALREADY_LOCATION_CARD = "\"%s\" is already a location card";
    static constexpr const char* WRONG_LOOK_FIELD = "an illusion that looks like a %s has no %s";
    static constexpr const char* STUDY_BELOW_SKIM = "%d is below skim_clues %d";

    explicit MadnessInvestigationValidator(const std::string& schema_path = files::packaged(SCHEMA_PATH),
                                           const std::string& manifest_path = files::packaged(ArtManifest::PATH));

    // Without a card database, balance or location database the checks that need it are skipped.
    [[nodiscard]] Issues validate_document(const std::string& path, const Json& document, const CardDatabase* card_db,
                                           const BalanceData* balance, const LocationDatabase* locations) const;

private:
    Issues _setup_issues;  // first: the members below report into it as they are built
    std::shared_ptr<const JsonSchemaValidator> _schema;
    ArtManifest _art;
};

}  // namespace quennor
