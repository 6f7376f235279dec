#pragma once
// The store of the run in progress: one JSON document form (version 15) for story and Expedition runs, written
// whole from a StoryRunner after every action and read back into a new one. Static operations only. Reading
// is one pipeline: parse, version, kind, migration, retirement, schema, consistency checks, rebuilding; its
// outcome is a SaveLoadResult. Loading never changes, moves or deletes the file: setting a bad file aside and
// retiring an old Expedition are the caller's own calls once it has seen the status.

#include <cstdint>
#include <memory>
#include <string>

#include "core/data/validation_issue.h"
#include "core/save/save_load_result.h"
#include "platform/json.h"
#include "platform/write_error.h"

namespace quennor {

class GameData;
class LocationDatabase;
class StoryRunner;

class SaveManager {
public:
    enum class Kind { ANY, STORY, EXPEDITION };

    static constexpr int VERSION = 15;
    static constexpr const char* DEFAULT_PATH = "user://save/run.json";
    static constexpr const char* EXPEDITION_PATH = "user://save/expedition.json";
    static constexpr const char* SCHEMA_PATH = "pkg://data/schemas/save.schema.json";
    static constexpr const char* CORRUPT_SUFFIX = ".corrupt.json";
    static constexpr const char* RETIRED_SUFFIX = ".retired.json";

    static constexpr const char* OTHER_KIND = "this save holds the other kind of run";
    static constexpr const char* NOT_AN_OBJECT = "not a save: expected a JSON object";
    static constexpr const char* NO_VERSION = "the save has no version";
    static constexpr const char* NOT_A_VERSION = "%s is not a save version";
    static constexpr const char* NEWER_VERSION =
        "made by a newer version of the game (save version %d; this version reads up to %d)";
    static constexpr const char* NEWER_BUILD = "made by a newer version of the game (build %d; this is build %d)";
    static constexpr const char* STORY_WITHOUT_SCENE = "a story save holds its scene";
    // The first line the title and the archive print for a save that could not be read (its path).
    static constexpr const char* UNREADABLE_LINE = "Save couldn't be read; it stays at %s:";

    // Where main and the Expedition screens take their Expedition save path from when they are made.
    static inline std::string expedition_default_path = EXPEDITION_PATH;

    SaveManager() = delete;

    // The document of the runner's state, the version and this build; nothing else, so equal states give
    // equal documents.
    [[nodiscard]] static Json to_save(const StoryRunner& runner);
    // Writes the document whole over the path (files::write_whole): OK or the first failed step's code.
    // A save a newer version wrote is replaced like any other.
    [[nodiscard]] static WriteError save(const StoryRunner& runner, const std::string& path = DEFAULT_PATH);
    [[nodiscard]] static bool has_save(const std::string& path = DEFAULT_PATH);
    static void delete_save(const std::string& path = DEFAULT_PATH);
    // The file parses to an object whose "version" is a whole number above VERSION; the build is not read.
    [[nodiscard]] static bool is_newer_save(const std::string& path = DEFAULT_PATH);

    [[nodiscard]] static SaveLoadResult load_save(const std::string& path, const GameData& data, Kind kind = Kind::ANY);
    // The pipeline after the read, on a parsed document; `path` becomes the file of every issue.
    [[nodiscard]] static SaveLoadResult load_document(const Json& document, const std::string& path,
                                                      const GameData& data, Kind kind = Kind::ANY);

    // Moves the file to the first free "<base>.corrupt.json", "<base>.corrupt.2.json"…; that name, or ""
    // when the move failed (the file stays where it was).
    [[nodiscard]] static std::string set_aside(const std::string& path = DEFAULT_PATH);
    // Moves the file to the first free "<base>.retired.json", "<base>.retired.2.json"…; the move's code.
    [[nodiscard]] static WriteError retire(const std::string& path = EXPEDITION_PATH);

    [[nodiscard]] static Kind kind_of(const Json& document);
    // A migrated deep copy of a document that passed the version test; the argument is unchanged.
    [[nodiscard]] static Json migrate(const Json& document);
    // At most one version error: missing, not a whole number, or newer than VERSION.
    static void check_version(const Json& document, Issues& issues);
    // Among the regions of the stories that own any of the locations, that of the lowest story id; "" for none.
    [[nodiscard]] static std::string region_for_saved(const Json& locations, const GameData& data);

    // The save schema is read at the first load that needs it and held; a failed read is tried again.
    static void forget_schema();

private:
    [[nodiscard]] static SaveLoadResult verdict(const Json& document, Issues issues, const std::string& path);
    [[nodiscard]] static std::unique_ptr<StoryRunner> rebuild(const Json& document, const GameData& data);
};

}  // namespace quennor
