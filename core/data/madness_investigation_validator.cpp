/*
 * Validates the Madness investigation document beyond what its schema can express. Each entry is
 * checked in turn: its card id first, then, if it has an illusion object, that card's id, look,
 * clue numbers, texts and art. Ids gathered on the way reveal duplicates and, after the loop, pool
 * cards without an entry. Paths the schema check flagged are left out of most later checks, so
 * that one mistake is not reported twice.
 */
#include "core/data/madness_investigation_validator.h"

#include <map>
#include <set>

#include "core/data/balance_data.h"
#include "core/data/card_database.h"
#include "core/data/card_validator.h"
#include "core/data/data_files.h"
#include "core/data/document_field.h"
#include "core/data/flagged_paths.h"
#include "core/data/json_schema_validator.h"
#include "core/data/location_database.h"
#include "core/data/location_validator.h"
#include "platform/format.h"

namespace quennor {

namespace {

// The looks_like value that selects the clue rules; another unflagged string gets the horror
// rules.
constexpr const char* LOOKS_LIKE_CLUE = "clue";

}  // namespace

MadnessInvestigationValidator::MadnessInvestigationValidator(const std::string& schema_path,
                                                             const std::string& manifest_path)
    : _schema(DataFiles::load_schema(schema_path, _setup_issues,
                                     {files::packaged(LocationValidator::SCHEMA_PATH),
                                      files::packaged(CardValidator::SCHEMA_PATH)})),
      _art(manifest_path, &_setup_issues) {}

Issues MadnessInvestigationValidator::validate_document(const std::string& path, const Json& document,
                                                        const CardDatabase* card_db, const BalanceData* balance,
                                                        const LocationDatabase* locations) const {
    // Starts from a copy of the setup issues, so each call reports them afresh and findings of one
    // document never leak into the next.
    Issues issues = _setup_issues;
    if (!_schema) {
        return issues;
    }
    auto flagged = FlaggedPaths::check(*_schema, document, path, issues);
    const Json& effects = document_field(document, "effects");
    // Without an array there is nothing to walk; what the schema check found is already in issues.
    if (!document.is_object() || !effects.is_array()) {
        return issues;
    }
    auto error = [&](const std::string& at, const std::string& message) {
        issues.push_back(ValidationIssue::make_error(path, "", at, message));
    };
    std::map<std::string, std::size_t> entries;  // Madness card id -> index of its first entry
    std::set<std::string> illusion_ids;
    for (std::size_t i = 0; i < effects.size(); ++i) {
        const Json& entry = effects[i];
        // A skipped element still uses up its index, so the paths of later entries match their
        // places in the file.
        if (!entry.is_object()) {
            continue;
        }
        const std::string entry_path = format("effects[%d]", i);
        const Json& card_id = document_field(entry, "card_id");
        const std::string card_path = entry_path + ".card_id";
        if (card_id.is_string() && !flagged.has(card_path)) {
            const std::string id = card_id.get<std::string>();
            // With the same card id at indexes 0 and 3, the map keeps 0, and the error at
            // effects[3].card_id points back to effects[0].
            auto [first, inserted] = entries.emplace(id, i);
            if (!inserted) {
                error(card_path, format(ALREADY_HAS_ENTRY, id, first->second));
            }
            if (card_db) {
                const CardData* card = card_db->get_card(id);
                if (!card) {
                    error(card_path, format(NO_SUCH_CARD, id));
                } else if (card->card_type() != CardData::CardType::MADNESS) {
                    error(card_path, format(NOT_MADNESS, id));
                }
            }
        }
        const Json& illusion = document_field(entry, "illusion");
        // An entry without an illusion object is finished here, as the remaining checks concern
        // only the illusion card.
        if (!illusion.is_object()) {
            continue;
        }
        const std::string base = entry_path + ".illusion.";
        const Json& illusion_id = document_field(illusion, "id");
        if (illusion_id.is_string() && !flagged.has(base + "id")) {
            const std::string id = illusion_id.get<std::string>();
            // An id repeated within the file is reported as used twice and is not looked up again
            // among the location cards, so each occurrence gets at most one of the two errors.
            if (illusion_ids.count(id) > 0) {
                error(base + "id", format(USED_TWICE, id));
            } else if (locations && locations->get_card(id)) {
                error(base + "id", format(ALREADY_LOCATION_CARD, id));
            }
            // Inserted only after the test above; done earlier, each id would count as its own
            // duplicate.
            illusion_ids.insert(id);
        }
        const Json& looks_like = document_field(illusion, "looks_like");
        if (looks_like.is_string() && !flagged.has(base + "looks_like")) {
            const std::string look = looks_like.get<std::string>();
            // The parameter is auto because the two field lists are arrays of different lengths,
            // and so of different types. Each forbidden field that is present gets its own error.
            auto refuse = [&](const auto& fields) {
                for (const char* field : fields) {
                    if (has_field(illusion, field)) {
                        error(base + field, format(WRONG_LOOK_FIELD, look, field));
                    }
                }
            };
            // Each look refuses the fields of the other: an illusion with the look "clue" that
            // carries face_sanity gets an error at face_sanity, while skim_clues is accepted.
            if (look == LOOKS_LIKE_CLUE) {
                refuse(HORROR_FIELDS);
            } else {
                refuse(CLUE_FIELDS);
            }
        }
        const Json& skim = document_field(illusion, "skim_clues");
        const Json& study = document_field(illusion, "study_clues");
        // Equal values pass: skim 2 with study 2 is accepted, skim 2 with study 1 is an error at
        // study_clues. Both must be numbers before they can be compared.
        if (skim.is_number() && study.is_number() && !flagged.has(base + "study_clues") &&
            study.get<double>() < skim.get<double>()) {
            error(base + "study_clues", format(STUDY_BELOW_SKIM, JsonSchemaValidator::format_value(study),
                                               JsonSchemaValidator::format_value(skim)));
        }
        for (const char* field : {"text", "met_text", "marked_text"}) {
            const Json& text = document_field(illusion, field);
            if (text.is_string() && !flagged.has(base + field)) {
                auto length = json::text_length(text.get_ref<const std::string&>());
                // A text of exactly the limit passes. A longer one brings only a warning, which
                // does not keep the database from loading the file.
                if (length > static_cast<std::size_t>(CardValidator::READABLE_TEXT_LENGTH)) {
                    issues.push_back(ValidationIssue::make_warning(
                        path, "", base + field,
                        format(CardValidator::TEXT_TOO_LONG, length, CardValidator::READABLE_TEXT_LENGTH)));
                }
            }
        }
        if (!flagged.has(base + "art_id")) {
            // The check returns an issue only when it has something to report; an empty result
            // adds nothing.
            if (auto issue = _art.check(document_field(illusion, "art_id"), path, "", base + "art_id")) {
                issues.push_back(std::move(*issue));
            }
        }
    }
    // Must follow the loop, since entries is complete only then. The error is placed at the whole
    // effects list because a lacking entry has no index to point to.
    if (balance) {
        for (const auto& id : balance->madness_pool) {
            if (entries.count(id) == 0) {
                error("effects", format(POOL_WITHOUT_ENTRY, id));
            }
        }
    }
    return issues;
}

}  // namespace quennor
