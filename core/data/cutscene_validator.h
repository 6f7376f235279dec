#pragma once
// Checks the cutscene files before any cutscene record is built: the cutscene schema, unique ids, art and
// sound ids, the story events that conditional lines wait for, and panels that could show no line at all.

#include <memory>
#include <string>
#include <vector>

#include "core/data/data_files.h"
#include "core/data/validation_issue.h"
#include "platform/files.h"

namespace quennor {

class ArtManifest;
class JsonSchemaValidator;
class SoundManifest;

class CutsceneValidator {
public:
    static constexpr const char* SCHEMA_PATH = "data/schemas/cutscene.schema.json";
    static constexpr const char* DEFAULT_DIRECTORY = "data/cutscenes/";
    static constexpr const char* MANIFEST_PATH = "assets/manifest.json";

    static constexpr const char* DUPLICATE_ID = "duplicate id, first defined in %s";
    static constexpr const char* EVENT_NOT_RECORDED = "\"%s\" is not recorded by any Whisper choice";
    static constexpr const char* EMPTY_PANEL = "every line is conditional; this would show an empty panel";

    explicit CutsceneValidator(const std::string& schema_path = files::packaged(SCHEMA_PATH),
                               const std::string& manifest_path = files::packaged(MANIFEST_PATH));
    ~CutsceneValidator();

    // Story events are checked against the known events only when check_events is true.
    [[nodiscard]] Issues validate_documents(const DataFiles::Documents& documents,
                                            const std::vector<std::string>& known_events, bool check_events) const;

private:
    std::shared_ptr<const JsonSchemaValidator> _schema;
    std::unique_ptr<ArtManifest> _art;
    std::unique_ptr<SoundManifest> _sounds;
    Issues _setup_issues;
};

}  // namespace quennor
