/*
 * Checks tips in two layers: the JSON schema first, then the cross-references and text rules that
 * Run applies. The constructor reads the schema and the length limit once and keeps any problems,
 * which each validate_documents call puts at the head of its result. Each call makes its own Run,
 * whose id and section records carry over from one document to the next, so the validator itself
 * does not change. Within a document sections come before entries, since entries are tested
 * against the section ids collected by then.
 */
#include "core/tips/tip_validator.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "core/data/document_field.h"
#include "core/data/flagged_paths.h"
#include "core/data/icon_file.h"
#include "core/data/json_schema_validator.h"
#include "core/data/record_fields.h"
#include "core/investigation/location_action.h"
#include "core/playtest/run_actions.h"
#include "core/tips/tip_text.h"
#include "platform/format.h"

namespace quennor {
namespace {

// SANITY_TRIGGER and ACTION_TRIGGER must equal the kinds that TipTriggerResolver registers; if one
// drifts, the checks tied to it no longer apply to the right entries.
constexpr const char* SANITY_TRIGGER = "sanity_threshold";
constexpr const char* ACTION_TRIGGER = "action";
constexpr const char* SCENE_ACT = "scene_act";

// A brace that survives rendering is one no placeholder accounts for: "{tap} {foo}" leaves "tap
// {foo}", and "{{tap}}" leaves "{tap}", so both count as stray.
bool holds_stray_brace(const std::string& text) {
    // Rendering both ways takes every placeholder out; the sanity value is given as nothing.
    const std::string without = TipText::render(text, true, Json{{"sanity", ""}});
    return without.find_first_of("{}") != std::string::npos;
}

}  // namespace

// One validation: the ids defined so far, the sections and which of them entries use.
class TipValidator::Run {
public:
    Run(const TipValidator& validator, Issues& issues) : _validator(validator), _issues(issues) {}

    void check_document(const std::string& file, const Json& document, const FlaggedPaths& flagged) {
        _file = file;
        const Json& sections = document_field(document, "sections");
        const Json& entries = document_field(document, "entries");
        if (sections.is_array()) {
            for (std::size_t i = 0; i < sections.size(); ++i) {
                const std::string at = format("sections[%d]", i);
                // Items marked by the schema pass get no further checks, and their ids are not
                // recorded.
                if (sections[i].is_object() && !flagged.marks_item(at)) {
                    check_section(sections[i], at);
                }
            }
        }
        if (entries.is_array()) {
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const std::string at = format("entries[%d]", i);
                if (entries[i].is_object() && !flagged.marks_item(at)) {
                    _used_sections.insert(json::string_or(entries[i], "section"));
                    check_entry(entries[i], at);
                }
            }
        }
        // Without both arrays the sections stay queued, and the next document that has both
        // settles them.
        if (sections.is_array() && entries.is_array()) {
            // Each section is looked at once: entries met later cannot use one that is reported now.
            for (const auto& [id, section_file] : _unchecked_sections) {
                if (_used_sections.count(id) == 0) {
                    // Built directly, because error() would attach the id and file of the item
                    // checked last rather than the section's own.
                    _issues.push_back(ValidationIssue::make_error(section_file, id, "id", SECTION_UNUSED));
                }
            }
            _unchecked_sections.clear();
        }
    }

private:
    // Takes the file and id from _file and _id, so check_section and check_entry set _id before
    // their first check.
    void error(const std::string& path, const std::string& message) {
        _issues.push_back(ValidationIssue::make_error(_file, _id, path, message));
    }

    void check_id(const std::string& at) {
        // Sections and entries share this map, so an entry may not reuse a section's id. A failed
        // emplace keeps the first file, which further repeats therefore name as well.
        auto [first, inserted] = _defined_in.emplace(_id, _file);
        if (!inserted) {
            error(at + ".id", format(DUPLICATE_ID, files::without_packaged_prefix(first->second)));
        }
    }

    void check_icon(const Json& item, const std::string& at) {
        const std::string icon = json::string_or(item, "icon");
        if (!has_icon_file(_validator._icon_folder, icon)) {
            error(at + ".icon", format(NO_ICON, icon, files::without_packaged_prefix(_validator._icon_folder)));
        }
    }

    void check_section(const Json& section, const std::string& at) {
        _id = json::string_or(section, "id");
        check_id(at);
        _section_ids.insert(_id);
        _unchecked_sections.emplace_back(_id, _file);
        check_icon(section, at);
    }

    void check_entry(const Json& entry, const std::string& at) {
        _id = json::string_or(entry, "id");
        check_id(at);
        const std::string section = json::string_or(entry, "section");
        if (_section_ids.count(section) == 0) {
            error(at + ".section", format(NOT_A_SECTION, section));
        }
        check_icon(entry, at);
        const Json& trigger = document_field(entry, "trigger");
        const std::string trigger_kind = json::string_or(trigger, "kind");
        check_text(json::string_or(entry, "text"), trigger_kind, at + ".text");
        if (trigger_kind == ACTION_TRIGGER) {
            check_actions(document_field(trigger, "actions"), at + ".trigger.actions");
        }
        check_subject(entry, trigger_kind, at + ".subject");
    }

    void check_text(const std::string& text, const std::string& trigger_kind, const std::string& path) {
        const Json longest = {{"sanity", LONGEST_SANITY}};
        // Both wordings are measured and the longer counts: "{tap} a card" gives 10 characters on
        // touch and 12 as "click a card", so 12 is compared. "{sanity}" counts as the two
        // characters of LONGEST_SANITY.
        std::size_t length = std::max(json::text_length(TipText::render(text, true, longest)),
                                      json::text_length(TipText::render(text, false, longest)));
        // A limit of 0 means none was read, so the length goes unchecked; testing the sign first
        // also keeps a negative value out of the unsigned cast.
        if (_validator._limit > 0 && length > static_cast<std::size_t>(_validator._limit)) {
            error(path, format(TOO_LONG, length, _validator._limit));
        }
        if (holds_stray_brace(text)) {
            error(path, STRAY_BRACE);
        }
        if (text.find(TipText::SANITY) != std::string::npos && trigger_kind != SANITY_TRIGGER) {
            error(path, SANITY_OUT_OF_PLACE);
        }
    }

    // The checks on one action are independent, so it can give several errors, each with its own
    // path, such as entries[2].trigger.actions[0].act.
    void check_actions(const Json& actions, const std::string& at) {
        if (!actions.is_array()) {
            return;
        }
        for (std::size_t i = 0; i < actions.size(); ++i) {
            const Json& action = actions[i];
            if (!action.is_object()) {
                continue;
            }
            const std::string path = format("%s[%d]", at, i);
            const std::string kind = json::string_or(action, "kind");
            if (std::find(RunActions::KINDS.begin(), RunActions::KINDS.end(), kind) == RunActions::KINDS.end()) {
                error(path + ".kind", format(NOT_AN_ACTION_KIND, kind));
            }
            if (!has_field(action, "act")) {
                continue;
            }
            if (kind != SCENE_ACT) {
                error(path + ".act", ACT_NEEDS_SCENE_ACT);
            }
            const std::string act = json::string_or(action, "act");
            if (!LocationAction::kind_named(act)) {
                error(path + ".act", format(NOT_A_LOCATION_ACTION, act));
            }
        }
    }

    void check_subject(const Json& entry, const std::string& trigger_kind, const std::string& path) {
        const std::string subject = json::string_or(entry, "subject");
        if (!json::bool_or(entry, "note", false)) {
            if (!subject.empty()) {
                error(path, SUBJECT_NEEDS_NOTE);
            }
            return;
        }
        // "docked", an empty subject and names not in the table match no row and pass here. "hand"
        // with "madness_in_hand" fits; "hand" with "fight_started" is reported.
        for (const auto& fit : SUBJECT_KINDS) {
            if (fit.subject == subject &&
                std::find(fit.triggers.begin(), fit.triggers.end(), trigger_kind) == fit.triggers.end()) {
                error(path, format(SUBJECT_MISFIT, subject, trigger_kind));
            }
        }
    }

    const TipValidator& _validator;
    // Refers to the list that validate_documents returns, so findings land there in the order they
    // are made, among the schema issues.
    Issues& _issues;
    std::string _file;
    std::string _id;
    std::map<std::string, std::string> _defined_in;              // section or entry id -> file that defined it first
    std::set<std::string> _section_ids;
    // Sections not yet checked for an entry that uses them: id and file, in the order met.
    std::vector<std::pair<std::string, std::string>> _unchecked_sections;
    std::set<std::string> _used_sections;
};

TipValidator::TipValidator(const std::string& schema_path, const std::string& tokens_path,
                           const std::string& icon_folder)
    : _icon_folder(icon_folder) {
    _schema = DataFiles::load_schema(schema_path, _setup_issues);
    auto tokens = DataFiles::read_json(tokens_path, _setup_issues);
    // _limit stays 0 on either early return, which turns the length check off but leaves the
    // others running.
    if (!tokens || !tokens->is_object()) {
        return;
    }
    const Json& tip_note = document_field(document_field(*tokens, "components"), "tip_note");
    if (!document_field(tip_note, "max_chars").is_number()) {
        _setup_issues.push_back(ValidationIssue::make_error(tokens_path, "", LIMIT_PATH, LIMIT_MISSING));
        return;
    }
    _limit = record_fields::truncated(tip_note, "max_chars", 0);
}

Issues TipValidator::validate_documents(const DataFiles::Documents& documents) const {
    Issues issues = _setup_issues;
    if (!_schema) {
        return issues;
    }
    if (documents.size() > 1) {
        issues.push_back(ValidationIssue::make_error(files::packaged(DEFAULT_DIRECTORY), "", "",
                                                     format(ONE_FILE, documents.size())));
    }
    // One Run serves all documents, so that ids repeated across files are found even though having
    // more than one file is already an error.
    Run run(*this, issues);
    for (const auto& [file, document] : documents) {
        // Runs before the object test, so a document that is not an object still goes through the
        // schema.
        auto flagged = FlaggedPaths::check(*_schema, document, file, issues);
        if (document.is_object()) {
            run.check_document(file, document, flagged);
        }
    }
    return issues;
}

}  // namespace quennor
