#pragma once
// The one place where JSON data files are listed and read, and where a set of schemas becomes a validator;
// every problem becomes a ValidationIssue. Stateless, apart from the read cache a load keeps while it runs.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/data/validation_issue.h"
#include "platform/json.h"

namespace quennor {

class JsonSchemaValidator;

class DataFiles {
public:
    static constexpr const char* NO_JSON_FILES = "no JSON files found";
    static constexpr const char* FILE_NOT_FOUND = "file not found";
    // A file that is there but can't be read, with the system's reason ("Permission denied").
    static constexpr const char* CANT_READ = "can't read the file (%s)";
    static constexpr const char* INVALID_JSON = "invalid JSON at line %d: %s";
    // A warning; the last value of the key is the one kept.
    static constexpr const char* REPEATED_KEY = "the key \"%s\" is repeated at line %d; the last value is kept";
    static constexpr const char* SCHEMA_NOT_OBJECT = "schema must be a JSON object";

    // Documents in the order of the paths given; only those read without an issue.
    using Documents = std::vector<std::pair<std::string, Json>>;

    // While one is alive, the data-file layer lists each folder and reads and parses each path once on this
    // thread: a later read of the same path gets the same document (or the same issues again), a folder the same
    // listing, and a schema set already loaded the same validator. The one exception: the first reader of a path
    // through read_json takes the parsed value itself, so a second reader of that path has it parsed once more
    // (and kept). The content loader keeps a cache for each load, so that the validators, each of which builds its
    // own manifests and schemas, share one parse of every file. A cache made while another is in charge on the
    // same thread leaves that one in charge. Files must not change while a cache is alive.
    class ReadCache {
    public:
        ReadCache();
        ~ReadCache();
        ReadCache(const ReadCache&) = delete;
        ReadCache& operator=(const ReadCache&) = delete;

        // Every path read through the cache in charge, in the order first read.
        [[nodiscard]] std::vector<std::string> paths() const;
        // How many times the cache in charge parsed a file: one per path, unless a path was read by value and
        // then read again.
        [[nodiscard]] std::size_t parses() const;

    private:
        friend class DataFiles;
        struct State;
        // The state of the cache in charge on this thread; null when none is alive.
        [[nodiscard]] static State*& in_charge();

        std::unique_ptr<State> _own;  // null when another cache was already in charge
    };

    // Sorted paths of the lower-case ".json" files directly in the folder; "no JSON files found" when none.
    [[nodiscard]] static std::vector<std::string> list_json_files(const std::string& dir_path, Issues& issues);
    // The text parsed as read_json parses a file's: nullopt after the syntax error, a warning for each
    // repeated key.
    [[nodiscard]] static std::optional<Json> parse_text(const std::string& path, std::string_view text, Issues& issues);
    // The parsed value (null is a value), or nullopt after adding an issue.
    [[nodiscard]] static std::optional<Json> read_json(const std::string& path, Issues& issues);
    // The same, shared and read-only, so that readers that only look at a document need no copy of it; null
    // after adding an issue.
    [[nodiscard]] static std::shared_ptr<const Json> read_shared(const std::string& path, Issues& issues);
    [[nodiscard]] static Documents read_documents(const std::vector<std::string>& paths, Issues& issues);
    // A usable validator for the first schema, which may refer to the others by "$id"; null after an issue.
    [[nodiscard]] static std::shared_ptr<const JsonSchemaValidator> load_schema(
        const std::string& path, Issues& issues, const std::vector<std::string>& other_paths = {});

    // What `make` builds from `source` (a file's path, say): while a read cache is in charge, built once and
    // shared by everyone asking for the same kind of result from the same source; otherwise built afresh. Each
    // `kind` names one Result type.
    template <typename Result, typename Make>
    [[nodiscard]] static std::shared_ptr<const Result> built_once(std::string_view kind, const std::string& source,
                                                                  Make&& make) {
        const std::string key = std::string(kind) + '\n' + source;
        if (auto kept = kept_result(key)) {
            return std::static_pointer_cast<const Result>(kept);
        }
        auto result = std::make_shared<const Result>(make());
        keep_result(key, result);
        return result;
    }

private:
    [[nodiscard]] static std::vector<std::string> list_folder(const std::string& dir_path, Issues& issues);
    [[nodiscard]] static std::shared_ptr<const void> kept_result(const std::string& key);
    // Kept only while a read cache is in charge.
    static void keep_result(const std::string& key, std::shared_ptr<const void> result);
};

}  // namespace quennor
