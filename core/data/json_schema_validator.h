#pragma once
// Checks JSON values against the subset of JSON Schema our schemas use (27 keywords, 7 type names) and
// refuses schemas that use anything else. Built by DataFiles::load_schema; read-only once built, apart from
// its cache of compiled patterns.

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/data/validation_issue.h"
#include "platform/json.h"
#include "platform/regex.h"

namespace quennor {

class JsonSchemaValidator {
public:
    // A schema whose references repeat the same checks at every level (an "allOf" naming the next definition
    // twice, say) makes the work grow exponentially with the depth. Validation does at most WORK_PER_VALUE
    // schema checks for each value of the document (and never fewer than MIN_WORK in all); past that it stops
    // with this one error instead, about the schema: its file (see set_file) and, in the message, the place in
    // the schema where the checks were repeating. The packaged files need at most 5 per value and 900 in all.
    static constexpr std::size_t WORK_PER_VALUE = 200;
    static constexpr std::size_t MIN_WORK = 100000;
    static constexpr const char* WORK_EXHAUSTED =
        "validation stopped after %d schema checks: the schema repeats the same checks over and over at %s";

    explicit JsonSchemaValidator(Json root, std::vector<Json> others = {});
    // The same over documents shared with others, such as the parsed files of a load; none may be null.
    JsonSchemaValidator(std::shared_ptr<const Json> root, std::vector<std::shared_ptr<const Json>> others);

    [[nodiscard]] const std::vector<std::string>& schema_errors() const { return _schema_errors; }
    // The schema file the validator was read from, the file of the work limit's error (empty by default).
    void set_file(std::string path) { _file = std::move(path); }
    // Errors with empty file and card; the caller stamps the file.
    [[nodiscard]] Issues validate(const Json& value) const;

    // The formatting of values in messages: strings quoted, whole reals as whole numbers, the rest as JSON.
    [[nodiscard]] static std::string format_value(const Json& value);
    // Type test of one of the seven type names.
    [[nodiscard]] static bool is_of_type(const Json& value, const std::string& type_name);
    // Numbers equal by value (1 == 1.0); other kinds by kind and content.
    [[nodiscard]] static bool values_equal(const Json& a, const Json& b);

private:
    static constexpr std::size_t KEYWORD_COUNT = 27;
    // The members of one schema object, one place for each supported keyword (null where absent), so that
    // validating a value looks each keyword up without searching the schema's members.
    using Keywords = std::array<const Json*, KEYWORD_COUNT>;

    struct Resolved {
        const Json* schema = nullptr;
        const Json* document = nullptr;
    };

    void examine(const Json& schema, const Json& document, const std::string& location, int depth);
    [[nodiscard]] std::optional<Resolved> resolve(const std::string& reference, const Json& document) const;
    // Adds every failure to `issues`; with null issues it only probes, stopping at the first failure. True
    // when the value passes.
    // Where a value lies in the document validated: "cards[2].cost". Written out only for a failure, so that
    // validating a clean document builds no path text.
    struct Path {
        const Path* parent = nullptr;      // null at the top
        const std::string* key = nullptr;  // the member's name, or null for an array element
        std::size_t index = 0;

        [[nodiscard]] std::string text() const;
    };

    // The schema checks one validation may still do.
    struct Work {
        std::size_t left = 0;
        bool exhausted = false;
        const Json* at = nullptr;  // the schema object being checked when the work ran out
    };

    bool check(const Json& value, const Json& schema, const Json& document, const Path& path, Issues* issues,
               int ref_chain, Work& work) const;
    [[nodiscard]] const Regex* pattern(const std::string& text) const;
    // The keywords of a schema object examined at construction, or else those found in `scratch`.
    [[nodiscard]] const Keywords& keywords(const Json& schema, Keywords& scratch) const;

    std::shared_ptr<const Json> _root;
    std::vector<std::shared_ptr<const Json>> _others;
    std::map<std::string, const Json*> _documents;  // by "$id"
    std::vector<std::string> _schema_errors;
    // Filled while examining, read-only afterwards: the schema documents never change, so their nodes stay put.
    std::unordered_map<const Json*, Keywords> _keywords;                   // of every schema object examined
    std::unordered_map<const Json*, std::string> _locations;              // "#/$defs/x" of each one examined
    std::string _file;
    std::unordered_map<const Json*, std::optional<Resolved>> _references;  // the target of every "$ref" examined
    mutable std::map<std::string, std::optional<Regex>> _patterns;  // a failed pattern is remembered as nullopt
};

}  // namespace quennor
