/*
 * Runs the schema over each cutscene document, then applies the rules that need more than one
 * field or file: unique ids, known art and sounds, recorded story events and panels that always
 * have a line. The constructor loads the schema and manifests once, and validate_documents then
 * only reads them. Paths flagged by the schema check steer the later rules, so one wrong field
 * isn't reported twice.
 */
#include "core/data/cutscene_validator.h"

#include <algorithm>
#include <map>

#include "core/data/art_manifest.h"
#include "core/data/document_field.h"
#include "core/data/flagged_paths.h"
#include "core/data/json_schema_validator.h"
#include "core/data/sound_manifest.h"
#include "platform/format.h"

namespace quennor {

// The loads stand in the body because _setup_issues is declared after the other members and would
// not exist yet while they are initialized.
CutsceneValidator::CutsceneValidator(const std::string& schema_path, const std::string& manifest_path) {
    _schema = DataFiles::load_schema(schema_path, _setup_issues);
    _art = std::make_unique<ArtManifest>(manifest_path, &_setup_issues);
    _sounds = std::make_unique<SoundManifest>(manifest_path);
}

// Defined here, where the manifest types are complete; the header only declares them, and
// unique_ptr needs the full type to delete.
CutsceneValidator::~CutsceneValidator() = default;

Issues CutsceneValidator::validate_documents(const DataFiles::Documents& documents,
                                             const std::vector<std::string>& known_events, bool check_events) const {
    // Starts from a copy, so each call reports the setup problems again and the validator itself
    // stays unchanged.
    Issues issues = _setup_issues;
    // Without a schema there are no flagged paths to steer the other rules, so none of them run.
    if (!_schema) {
        return issues;
    }
    std::map<std::string, std::string> first_files;  // cutscene id -> file that defined it
    auto add = [&issues](std::optional<ValidationIssue> issue) {
        if (issue) {
            issues.push_back(std::move(*issue));
        }
    };
    for (const auto& [file, document] : documents) {
        auto flagged = FlaggedPaths::check(*_schema, document, file, issues);
        if (!document.is_object() || flagged.has("")) {
            continue;
        }
        const Json& id = document_field(document, "id");
        // Issues of a cutscene without a string id carry an empty label; the file still tells
        // where they belong.
        std::string label = id.is_string() ? id.get<std::string>() : "";
        if (id.is_string() && !flagged.has("id")) {
            // emplace leaves an existing entry alone, so with the same id in a.json, b.json and
            // c.json both later files name a.json.
            auto [first, inserted] = first_files.emplace(label, file);
            if (!inserted) {
                issues.push_back(ValidationIssue::make_error(
                    file, label, "id", format(DUPLICATE_ID, files::without_packaged_prefix(first->second))));
            }
        }
        if (!flagged.has("ambience")) {
            add(_sounds->check(document_field(document, "ambience"), file, label, "ambience"));
        }
        const Json& panels = document_field(document, "panels");
        if (!panels.is_array()) {
            continue;
        }
        for (std::size_t p = 0; p < panels.size(); ++p) {
            const Json& panel = panels[p];
            // Paths are built by hand, such as "panels[0].lines[2].text", and must match the
            // spelling of the schema issues or the flagged lookups miss.
            std::string panel_path = format("panels[%d]", p);
            if (!panel.is_object() || flagged.has(panel_path)) {
                continue;
            }
            if (!flagged.has(panel_path + ".art_id")) {
                add(_art->check(document_field(panel, "art_id"), file, label, panel_path + ".art_id"));
            }
            if (!flagged.has(panel_path + ".ambience")) {
                add(_sounds->check(document_field(panel, "ambience"), file, label, panel_path + ".ambience"));
            }
            const Json& lines = document_field(panel, "lines");
            if (!lines.is_array() || flagged.has(panel_path + ".lines")) {
                continue;
            }
            // countable turns false once a line has a schema issue: it can't be told whether that
            // line would always show, so the empty panel rule is dropped for this panel.
            bool countable = true;
            bool unconditional = false;
            for (std::size_t l = 0; l < lines.size(); ++l) {
                const Json& line = lines[l];
                std::string line_path = format("%s.lines[%d]", panel_path, l);
                if (!line.is_object() || flagged.has(line_path) || flagged.has(line_path + ".text") ||
                    flagged.has(line_path + ".story_event")) {
                    countable = false;
                    continue;
                }
                if (!has_field(line, "story_event")) {
                    unconditional = true;
                    // A line without the field needs no event check and is enough to keep the
                    // panel from being empty.
                    continue;
                }
                const Json& event = line["story_event"];
                if (check_events && event.is_string() &&
                    std::find(known_events.begin(), known_events.end(), event.get<std::string>()) ==
                        known_events.end()) {
                    issues.push_back(ValidationIssue::make_error(file, label, line_path + ".story_event",
                                                                 format(EVENT_NOT_RECORDED, event.get<std::string>())));
                }
            }
            // Two lines that both have a story_event leave countable true and unconditional false,
            // which is an error. An empty lines array that the schema didn't flag ends the same
            // way.
            if (countable && !unconditional) {
                issues.push_back(ValidationIssue::make_error(file, label, panel_path + ".lines", EMPTY_PANEL));
            }
        }
    }
    return issues;
}

}  // namespace quennor
