/*
 * Checks a whole set of enemy documents and returns the issues found. Each document first goes
 * through the schema, which yields the flagged paths; the later checks skip those paths, so one
 * mistake isn't reported twice. Ids and summons are gathered along the way and compared only after
 * the last document, since a summon may point to a later file. The constructor loads the schema,
 * art manifest and statuses once, and validation changes none of them.
 */
#include "core/data/enemy_validator.h"

#include <map>
#include <set>

#include "core/combat/status_registry.h"
#include "core/data/card_database.h"
#include "core/data/card_validator.h"
#include "core/data/document_field.h"
#include "core/data/flagged_paths.h"
#include "core/data/json_schema_validator.h"
#include "platform/format.h"

namespace quennor {

namespace {

constexpr const char* WEIGHTED = "weighted";
constexpr const char* SUMMON = "summon";

// A summon kept until all ids are known. The card member holds the label of the summoning enemy.
struct Summon {
    std::string file;
    std::string card;
    std::string path;
    std::string enemy_id;
};

}  // namespace

EnemyValidator::EnemyValidator(const std::string& schema_path, const std::string& manifest_path)
    : _schema(DataFiles::load_schema(schema_path, _setup_issues)),
      _art(manifest_path, &_setup_issues),
      _statuses(StatusRegistry::shared_default()) {}

EnemyValidator::~EnemyValidator() = default;

Issues EnemyValidator::validate_documents(const DataFiles::Documents& documents, const CardDatabase* card_db) const {
    // Starts from a copy of the setup issues, so each call reports them again, and a missing
    // schema ends the check with its own reason.
    Issues issues = _setup_issues;
    if (!_schema) {
        return issues;
    }
    std::map<std::string, std::string> first_files;  // enemy id -> file that defined it
    std::set<std::string> summoners;
    std::vector<Summon> summons;
    for (const auto& [file, document] : documents) {
        const Json& id = document_field(document, "id");
        const std::string label = id.is_string() ? id.get<std::string>() : "";
        auto flagged = FlaggedPaths::check(*_schema, document, file, issues, label);
        // A document flagged at its root is dropped before its id is recorded, so a summon of that
        // enemy is reported as well.
        if (!document.is_object() || flagged.has("")) {
            continue;
        }
        auto error = [&issues, &file = file, &label](const std::string& path, const std::string& message) {
            issues.push_back(ValidationIssue::make_error(file, label, path, message));
        };
        if (id.is_string() && !flagged.has("id")) {
            // emplace keeps the first file: if two files share an id, the second gets the error
            // and it names the first.
            auto [first, inserted] = first_files.emplace(label, file);
            if (!inserted) {
                error("id", format(DUPLICATE_ID, files::without_packaged_prefix(first->second)));
            }
        }
        const Json& text = document_field(document, "text");
        if (text.is_string() && !flagged.has("text")) {
            auto length = json::text_length(text.get<std::string>());
            // A length of 80 passes and 81 gives a warning, which doesn't count as an error.
            if (length > static_cast<std::size_t>(READABLE_TEXT_LENGTH)) {
                issues.push_back(ValidationIssue::make_warning(
                    file, label, "text", format(CardValidator::TEXT_TOO_LONG, length, READABLE_TEXT_LENGTH)));
            }
        }
        const Json& intents = document_field(document, "intents");
        const Json& order = document_field(document, "intent_order");
        const bool order_known = order.is_string() && !flagged.has("intent_order");
        const bool weighted = order_known && order.get<std::string>() == WEIGHTED;
        if (intents.is_array()) {
            // The total is judged only if each intent gave a usable weight; otherwise a missing
            // weight would bring a second, misleading error about the sum.
            bool weights_complete = true;
            double weight_total = 0;
            for (std::size_t i = 0; i < intents.size(); ++i) {
                const Json& intent = intents[i];
                const std::string path = format("intents[%d]", i);
                if (!intent.is_object() || flagged.has(path)) {
                    weights_complete = false;
                    continue;
                }
                const bool has_weight = has_field(intent, "weight");
                // With an unknown or flagged order neither rule can be applied, so both are
                // skipped.
                if (order_known && !flagged.has(path + ".weight")) {
                    if (weighted && !has_weight) {
                        error(path + ".weight", WEIGHT_NEEDED);
                    } else if (!weighted && has_weight) {
                        error(path + ".weight", WEIGHT_NOT_ALLOWED);
                    }
                }
                const Json& weight = document_field(intent, "weight");
                if (weight.is_number() && !flagged.has(path + ".weight")) {
                    weight_total += weight.get<double>();
                } else {
                    weights_complete = false;
                }
                const Json& status = document_field(intent, "status");
                if (status.is_string() && !flagged.has(path + ".status") &&
                    !_statuses->has_status(status.get<std::string>())) {
                    error(path + ".status", format(UNKNOWN_STATUS, status.get<std::string>()));
                }
                const Json& card_id = document_field(intent, "card_id");
                if (card_db && card_id.is_string() && !flagged.has(path + ".card_id") &&
                    !card_db->has_card(card_id.get<std::string>())) {
                    error(path + ".card_id", format(NO_SUCH_CARD, card_id.get<std::string>()));
                }
                const Json& enemy_id = document_field(intent, "enemy_id");
                // The summoner is noted by label even if the enemy it names turns out not to
                // exist.
                if (json::string_or(intent, "type") == SUMMON && enemy_id.is_string() &&
                    !flagged.has(path + ".enemy_id")) {
                    summoners.insert(label);
                    summons.push_back({file, label, path + ".enemy_id", enemy_id.get<std::string>()});
                }
            }
            // A fight could never choose a move for such an enemy, so it is refused here rather than in play.
            if (!flagged.has("intents")) {
                if (intents.empty()) {
                    error("intents", NO_INTENTS);
                } else if (weighted && weights_complete && weight_total <= 0) {
                    error("intents", NO_WEIGHT_TOTAL);
                }
            }
        }
        if (!flagged.has("art_id")) {
            if (auto issue = _art.check(document_field(document, "art_id"), file, label, "art_id")) {
                issues.push_back(std::move(*issue));
            }
        }
    }
    // If A summons B and B summons C, the error lands on A's intent, because B is itself a
    // summoner; B's own summon of C is fine. An enemy that summons itself is caught the same way.
    // An id that no document defined is reported as missing instead.
    for (const auto& summon : summons) {
        if (first_files.count(summon.enemy_id) == 0) {
            issues.push_back(
                ValidationIssue::make_error(summon.file, summon.card, summon.path, format(NO_SUCH_ENEMY, summon.enemy_id)));
        } else if (summoners.count(summon.enemy_id) > 0) {
            issues.push_back(ValidationIssue::make_error(summon.file, summon.card, summon.path,
                                                         format(SUMMONER_SUMMONED, summon.enemy_id)));
        }
    }
    return issues;
}

}  // namespace quennor
