/*
 * Lists, reads and parses JSON files and builds schema validators, reporting problems as issues.
 * While a ReadCache lives on the thread, its State remembers listings, reads, schemas and results
 * kept by key; without one each call does the work afresh. Kept issues are added again for each
 * caller, so a repeated request reports the same as the first. read_json hands out a value the
 * caller owns, read_shared a shared document, and both go through the same entry per path.
 * load_schema builds on read_shared, and read_documents on read_json.
 */
#include "core/data/data_files.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "core/data/json_schema_validator.h"
#include "platform/files.h"
#include "platform/format.h"

namespace quennor {

// Belongs to the outermost ReadCache of a thread; there is no locking, as other threads have their
// own pointer.
struct DataFiles::ReadCache::State {
    struct Read {
        std::shared_ptr<const Json> document;  // null when the read gave issues or the document was handed over
        Issues issues;
        bool handed_over = false;  // the only parse so far went to a reader that took the value
    };
    // A result made once, and the issues making it gave.
    template <typename Value>
    struct Made {
        Value value;
        Issues issues;
    };
    using Listing = Made<std::vector<std::string>>;
    using Schema = Made<std::shared_ptr<const JsonSchemaValidator>>;

    // The result kept under the key, made by `make` (which reports into the issues it is given) the first time;
    // every caller gets the issues too.
    template <typename Value, typename Key, typename Make>
    static const Value& made_once(std::map<Key, Made<Value>>& kept, const Key& key, Issues& issues, Make&& make) {
        // The iterator stays valid even if make adds other keys, because std::map doesn't move its
        // entries.
        auto [made, first] = kept.try_emplace(key);
        if (first) {
            made->second.value = make(made->second.issues);
        }
        issues.insert(issues.end(), made->second.issues.begin(), made->second.issues.end());
        return made->second.value;
    }

    // The entry of a path and whether this call made it, noting the order of first reads.
    std::pair<Read&, bool> entry(const std::string& path) {
        // The returned reference survives later reads: an unordered_map may rehash, but its
        // elements stay where they are. Reading a, b, a gives the order a, b.
        auto [read, first] = reads.try_emplace(path);
        if (first) {
            order.push_back(path);
        }
        return {read->second, first};
    }
    // Parses the file into the entry, to keep.
    void keep(const std::string& path, Read& read);

    std::unordered_map<std::string, Read> reads;
    std::vector<std::string> order;
    // Counts attempts made through the cache, including files that can't be read or parsed.
    std::size_t parses = 0;
    std::map<std::string, Listing> listings;                             // by folder
    std::map<std::vector<std::string>, Schema> schemas;                  // by the schema's path followed by the others
    // The shared pointer to void still deletes the object as its real type, but whoever takes it
    // out must cast it to the type that was put in.
    std::unordered_map<std::string, std::shared_ptr<const void>> built;  // by kind and source
};

// Returns a reference to the pointer so that the constructor and destructor can set it. Null means
// that no cache is active on this thread.
DataFiles::ReadCache::State*& DataFiles::ReadCache::in_charge() {
    static thread_local State* state = nullptr;
    return state;
}

DataFiles::ReadCache::ReadCache() {
    // A cache made while another is active owns nothing and works on the outer one's state, so
    // nested loads share their reads.
    if (!in_charge()) {
        _own = std::make_unique<State>();
        in_charge() = _own.get();
    }
}

DataFiles::ReadCache::~ReadCache() {
    // Only the owner resets the pointer, so the end of a nested cache leaves the outer one active.
    // The owner must end on the thread that made it and after the nested ones, which would
    // otherwise lose their state.
    if (_own) {
        in_charge() = nullptr;
    }
}

std::vector<std::string> DataFiles::ReadCache::paths() const {
    // A nested cache reports the outer state, including the reads made before it was created.
    const State* state = _own ? _own.get() : in_charge();
    return state ? state->order : std::vector<std::string>{};
}

std::size_t DataFiles::ReadCache::parses() const {
    const State* state = _own ? _own.get() : in_charge();
    return state ? state->parses : 0;
}

namespace {

// Whether an error was added after the first `before` issues (a warning leaves the read good).
bool has_error_since(const Issues& issues, std::size_t before) {
    // With 2 issues before and one warning added, only the third is looked at and the result is
    // false.
    return std::any_of(issues.begin() + static_cast<std::ptrdiff_t>(before), issues.end(),
                       [](const ValidationIssue& issue) { return issue.is_error(); });
}

std::optional<Json> parse_file(const std::string& path, Issues& issues) {
    auto read = files::read_file(path);
    // Only CANT_READ carries a reason into the message; any other failure is reported as a file
    // not found.
    if (!read.text) {
        issues.push_back(ValidationIssue::make_error(path, "", "",
                                                     read.failure == ReadFailure::CANT_READ
                                                         ? format(DataFiles::CANT_READ, read.reason)
                                                         : std::string(DataFiles::FILE_NOT_FOUND)));
        return std::nullopt;
    }
    return DataFiles::parse_text(path, *read.text, issues);
}

// load_schema's work without the cache: the first path is the root schema.
std::shared_ptr<const JsonSchemaValidator> build_schema(const std::vector<std::string>& all, Issues& issues) {
    const std::string& path = all.front();
    std::vector<std::shared_ptr<const Json>> schemas;
    // The loop goes on after a bad file, so one call reports the problems of all the schema files.
    bool complete = true;
    for (const auto& schema_path : all) {
        std::size_t before = issues.size();
        auto schema = DataFiles::read_shared(schema_path, issues);
        if (schema && schema->is_object()) {
            schemas.push_back(std::move(schema));
            continue;
        }
        complete = false;
        if (schema && !has_error_since(issues, before)) {
            // For a document that was read but isn't an object; when nothing came back,
            // read_shared has already reported why.
            issues.push_back(ValidationIssue::make_error(schema_path, "", "", DataFiles::SCHEMA_NOT_OBJECT));
        }
    }
    if (!complete) {
        return nullptr;
    }
    // The root is taken out first, so the list passed as the second argument holds only the other
    // schemas.
    auto root = std::move(schemas.front());
    schemas.erase(schemas.begin());
    auto validator = std::make_shared<JsonSchemaValidator>(std::move(root), std::move(schemas));
    validator->set_file(path);
    for (const auto& error : validator->schema_errors()) {
        issues.push_back(ValidationIssue::make_error(path, "", "", error));
    }
    // A schema with errors of its own is never handed out: the caller gets null and the errors are
    // in issues. The test runs before the move, so the validator is still there to ask.
    return validator->schema_errors().empty() ? std::shared_ptr<const JsonSchemaValidator>(std::move(validator))
                                              : nullptr;
}

}  // namespace

std::vector<std::string> DataFiles::list_json_files(const std::string& dir_path, Issues& issues) {
    ReadCache::State* cache = ReadCache::in_charge();
    if (!cache) {
        return list_folder(dir_path, issues);
    }
    // A folder is listed once per cache; files added to it later don't show until that cache has
    // ended.
    return ReadCache::State::made_once(cache->listings, dir_path, issues,
                                       [&](Issues& own) { return list_folder(dir_path, own); });
}

std::vector<std::string> DataFiles::list_folder(const std::string& dir_path, Issues& issues) {
    std::vector<std::string> paths;
    if (files::is_dir(dir_path)) {
        for (const auto& name : files::list_files(dir_path)) {
            // Only the part after the last dot counts, and case matters: "a.b.json" is taken,
            // "a.JSON" is not.
            auto dot = name.rfind('.');
            if (dot != std::string::npos && name.substr(dot + 1) == "json") {
                paths.push_back(files::join(dir_path, name));
            }
        }
    }
    // Gives a fixed order whatever the file system returns; checks that name the first file with
    // an id depend on it.
    std::sort(paths.begin(), paths.end());
    // A missing folder and one without JSON files end in the same issue.
    if (paths.empty()) {
        issues.push_back(ValidationIssue::make_error(dir_path, "", "", NO_JSON_FILES));
    }
    return paths;
}

void DataFiles::ReadCache::State::keep(const std::string& path, Read& read) {
    ++parses;
    read.handed_over = false;
    // The entry may still hold the issues of the handed-over parse; without clearing, the second
    // parse would add them twice.
    read.issues.clear();
    // When the parse fails the document stays null and the issues tell why.
    if (auto value = parse_file(path, read.issues)) {
        read.document = std::make_shared<const Json>(std::move(*value));
    }
}

std::optional<Json> DataFiles::parse_text(const std::string& path, std::string_view text, Issues& issues) {
    json::ParseError error;
    std::vector<json::RepeatedKey> repeated;
    auto value = json::parse(text, &error, &repeated);
    if (!value) {
        issues.push_back(ValidationIssue::make_error(path, "", "", format(INVALID_JSON, error.line, error.message)));
        return std::nullopt;
    }
    // Repeated keys give warnings only, so the document is still returned and counts as good.
    for (const auto& key : repeated) {
        issues.push_back(ValidationIssue::make_warning(path, "", "", format(REPEATED_KEY, json::message_text(key.key), key.line)));
    }
    return value;
}

std::optional<Json> DataFiles::read_json(const std::string& path, Issues& issues) {
    ReadCache::State* cache = ReadCache::in_charge();
    if (!cache) {
        return parse_file(path, issues);
    }
    auto [read, first] = cache->entry(path);
    if (first) {
        // Most files have a single reader that takes the value: it gets the parse itself rather than a copy.
        // Should another reader come, the file is parsed again and kept from then on.
        ++cache->parses;
        auto value = parse_file(path, read.issues);
        // False after a failed parse, so later readers get the stored issues and no document,
        // without another attempt.
        read.handed_over = value.has_value();
        issues.insert(issues.end(), read.issues.begin(), read.issues.end());
        return value;
    }
    // One reader costs 1 parse and two cost 2; a third still costs 2, because the second parse was
    // kept.
    if (read.handed_over) {
        cache->keep(path, read);
    }
    issues.insert(issues.end(), read.issues.begin(), read.issues.end());
    // A copy, so the caller may change or move its value without touching the kept document.
    return read.document ? std::optional<Json>(*read.document) : std::nullopt;
}

std::shared_ptr<const Json> DataFiles::read_shared(const std::string& path, Issues& issues) {
    ReadCache::State* cache = ReadCache::in_charge();
    if (!cache) {
        auto value = parse_file(path, issues);
        return value ? std::make_shared<const Json>(std::move(*value)) : nullptr;
    }
    auto [read, first] = cache->entry(path);
    // A first shared read keeps its parse at once, so further readers add none. After a read_json
    // that took the value, one more parse is needed.
    if (first || read.handed_over) {
        cache->keep(path, read);
    }
    issues.insert(issues.end(), read.issues.begin(), read.issues.end());
    return read.document;
}

DataFiles::Documents DataFiles::read_documents(const std::vector<std::string>& paths, Issues& issues) {
    Documents documents;
    std::unordered_set<std::string> kept;  // a path given twice is read once, without comparing every pair
    for (const auto& path : paths) {
        // Marks where this file's issues begin, so an error from an earlier file doesn't drop this
        // document.
        std::size_t before = issues.size();
        auto document = read_json(path, issues);
        if (!document || has_error_since(issues, before)) {
            continue;
        }
        // Inserting into the set decides before the document is moved, so a repeated path adds no
        // second entry.
        if (kept.insert(path).second) {
            documents.emplace_back(path, std::move(*document));
        }
    }
    return documents;
}

std::shared_ptr<const JsonSchemaValidator> DataFiles::load_schema(const std::string& path, Issues& issues,
                                                                  const std::vector<std::string>& other_paths) {
    // The whole ordered list is the cache key: a with b and b with a are separate entries, since
    // the first path is the root.
    std::vector<std::string> all{path};
    all.insert(all.end(), other_paths.begin(), other_paths.end());
    ReadCache::State* cache = ReadCache::in_charge();
    if (!cache) {
        return build_schema(all, issues);
    }
    return ReadCache::State::made_once(cache->schemas, all, issues,
                                       [&](Issues& own) { return build_schema(all, own); });
}

// Null means either that no cache is active or that nothing is kept under the key; in both cases
// the caller has to make the result itself.
std::shared_ptr<const void> DataFiles::kept_result(const std::string& key) {
    const ReadCache::State* cache = ReadCache::in_charge();
    if (!cache) {
        return nullptr;
    }
    auto kept = cache->built.find(key);
    return kept == cache->built.end() ? nullptr : kept->second;
}

void DataFiles::keep_result(const std::string& key, std::shared_ptr<const void> result) {
    if (ReadCache::State* cache = ReadCache::in_charge()) {
        // emplace keeps the first result under a key and ignores later ones. Without a cache the
        // result is simply let go, so callers need no check of their own.
        cache->built.emplace(key, std::move(result));
    }
}

}  // namespace quennor
