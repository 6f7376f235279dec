#pragma once
// Checks the tips file: the tips schema, ids unique over sections and entries, sections and icons that
// exist, note texts within the tip note's length limit with only the known placeholders, the action kinds
// that action triggers name, and subjects that fit their triggers. Holds the schema, the icon folder and the
// length limit read when it is made; never stops at the first problem.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/data_files.h"
#include "core/data/validation_issue.h"
#include "platform/files.h"

namespace quennor {

class JsonSchemaValidator;

class TipValidator {
public:
    static constexpr const char* SCHEMA_PATH = "data/schemas/tips.schema.json";
    static constexpr const char* DEFAULT_DIRECTORY = "data/tips/";
    static constexpr const char* TOKENS_PATH = "data/theme_tokens.json";
    static constexpr const char* ICON_FOLDER = "assets/ui/icons/";
    static constexpr const char* LIMIT_PATH = "components.tip_note.max_chars";
    // The sanity text assumed when a text's length is measured.
    static constexpr const char* LONGEST_SANITY = "40";

    static constexpr const char* LIMIT_MISSING = "missing";
    static constexpr const char* ONE_FILE = "there is one tips file, not %d";
    static constexpr const char* DUPLICATE_ID = "duplicate id, first defined in %s";
    static constexpr const char* NO_ICON = "icon \"%s\" is not in %s";
    static constexpr const char* NOT_A_SECTION = "\"%s\" is not a section";
    static constexpr const char* SECTION_UNUSED = "section has no entry";
    static constexpr const char* TOO_LONG = "%d characters, over the note's %d";
    static constexpr const char* STRAY_BRACE = "a brace that is not {tap}, {Tap} or {sanity}";
    static constexpr const char* SANITY_OUT_OF_PLACE = "{sanity} only belongs in a sanity_threshold entry";
    static constexpr const char* NOT_AN_ACTION_KIND = "\"%s\" is not a RunActions kind";
    static constexpr const char* ACT_NEEDS_SCENE_ACT = "only a scene_act names an act";
    static constexpr const char* NOT_A_LOCATION_ACTION = "\"%s\" is not a LocationAction kind";
    static constexpr const char* SUBJECT_NEEDS_NOTE = "only a note has a subject";
    static constexpr const char* SUBJECT_MISFIT = "subject \"%s\" does not fit trigger \"%s\"";

    // The triggers each declared subject fits (unused places are empty); "docked", and no subject, fit
    // every trigger.
    struct SubjectFit {
        std::string_view subject;
        std::array<std::string_view, 5> triggers;
    };
    static constexpr SubjectFit SUBJECT_KINDS[] = {
        {"row", {"clue_on_row", "clue_going_cold", "horror_on_row", "summoned_on_row", "consumable_on_row"}},
        {"hand", {"madness_in_hand"}},
        {"enemy", {"fight_started"}},
        {"leave", {"leave_locked"}},
    };

    explicit TipValidator(const std::string& schema_path = files::packaged(SCHEMA_PATH),
                          const std::string& tokens_path = files::packaged(TOKENS_PATH),
                          const std::string& icon_folder = files::packaged(ICON_FOLDER));

    // `documents` holds each file's path and parsed JSON, in path order.
    [[nodiscard]] Issues validate_documents(const DataFiles::Documents& documents) const;

    // The note length limit in characters; 0 when the token file gave none.
    [[nodiscard]] int limit() const { return _limit; }

private:
    class Run;

    std::shared_ptr<const JsonSchemaValidator> _schema;
    std::string _icon_folder;
    int _limit = 0;
    Issues _setup_issues;
};

}  // namespace quennor
