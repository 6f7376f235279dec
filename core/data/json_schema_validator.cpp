/*
 * Turns a schema into lookup tables once and then walks values against them. The constructor
 * registers the documents under their "$id" and runs examine over each schema object, which fills
 * the keyword, location and reference maps and collects schema errors. validate starts one
 * recursive check at the root, and check descends through "$ref", "properties", "items", "allOf"
 * and "if"/"then", drawing on a work budget shared by the whole walk. The maps are keyed by the
 * address of a JSON node, so the documents must stay alive and unchanged for as long as the
 * validator does.
 */
#include "core/data/json_schema_validator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <set>
#include <string_view>
#include <unordered_map>

#include "core/data/data_files.h"
#include "platform/format.h"

namespace quennor {
namespace {

// The position of a word here is its index in each Keywords table, so both the size and
// KEYWORD_COUNT have to follow when a word is added. Listing a word only makes examine accept it:
// "title" or "default" are accepted and then play no part in check.
constexpr std::array<std::string_view, 27> KEYWORDS = {
    "$schema",   "$id",       "title",      "description", "default",  "$defs",      "$ref",
    "type",      "enum",      "const",      "pattern",     "minLength", "maxLength", "minimum",
    "maximum",   "properties", "required",  "additionalProperties", "minProperties", "maxProperties",
    "items",     "uniqueItems", "minItems", "maxItems",    "allOf",    "if",         "then",
};

// These names have to match the branches of is_of_type. A name added only here would pass examine
// and then match no value.
constexpr std::array<std::string_view, 7> JSON_TYPE_NAMES = {"string", "integer", "number", "boolean",
                                                         "object", "array",   "null"};

// A schema that keeps referring on (through "$ref", "allOf", "if" and "then") without descending into the
// value is a loop; validation stops following such a chain after this many steps.
constexpr int MAX_REF_CHAIN = 64;

// Gives the same index as slot, but for names that are known only when a schema is read. The map
// is built on the first call, and its keys view the literals in KEYWORDS, so they never dangle.
std::optional<std::size_t> keyword_index(std::string_view key) {
    static const std::unordered_map<std::string_view, std::size_t> places = [] {
        std::unordered_map<std::string_view, std::size_t> all;
        for (std::size_t i = 0; i < KEYWORDS.size(); ++i) {
            all.emplace(KEYWORDS[i], i);
        }
        return all;
    }();
    auto found = places.find(key);
    return found == places.end() ? std::nullopt : std::optional<std::size_t>(found->second);
}

// The place of a keyword in a schema's keyword table, worked out while compiling.
consteval std::size_t slot(std::string_view keyword) {
    // For example "$ref" is the seventh entry, so slot("$ref") is the constant 6 and check reads
    // it with a plain array access.
    for (std::size_t i = 0; i < KEYWORDS.size(); ++i) {
        if (KEYWORDS[i] == keyword) {
            return i;
        }
    }
    // Reaching a throw in a consteval function stops the build, so a misspelt keyword in a slot
    // call is found by the compiler and not at run time.
    throw "not a supported keyword";
}

bool is_type_name(std::string_view name) {
    for (auto type_name : JSON_TYPE_NAMES) {
        if (type_name == name) {
            return true;
        }
    }
    return false;
}

// A non-object and a missing member both give null, so callers can pass any node without testing
// its kind first. The pointer leads into the document itself and lasts only as long as that does.
const Json* schema_member(const Json& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Bounds and counts in messages are written the way values are.
std::string bound_text(const Json& bound) {
    return JsonSchemaValidator::format_value(bound);
}

long double as_long_double(const Json& number) {
    // Unsigned has to be tested first, because is_number_integer is true for unsigned numbers as
    // well. Read as int64, 18446744073709551615 would come out as -1.
    if (number.is_number_unsigned()) {
        return static_cast<long double>(number.get<std::uint64_t>());
    }
    if (number.is_number_integer()) {
        return static_cast<long double>(number.get<std::int64_t>());
    }
    return static_cast<long double>(number.get<double>());
}

// One pointer step with "~1" read as "/" and "~0" as "~", in a single pass over the step's own text, so that
// what one escape produced is never read as part of another ("~01" names "~1", "~00" names "~0").
std::string unescaped_step(std::string_view step) {
    std::string name;
    name.reserve(step.size());
    for (std::size_t i = 0; i < step.size(); ++i) {
        // A "~" that is last in the step, or that is followed by anything but 0 or 1, is kept as
        // it stands, so "a~2" names "a~2".
        if (step[i] == '~' && i + 1 < step.size() && (step[i + 1] == '0' || step[i + 1] == '1')) {
            name += step[i + 1] == '1' ? '/' : '~';
            ++i;
        } else {
            name += step[i];
        }
    }
    return name;
}

// A total order that agrees with values_equal (0 exactly when equal): numbers by value whatever their form, then
// by kind, then by content; object members are compared in key order.
int compare_values(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        long double x = as_long_double(a);
        long double y = as_long_double(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // Integers, unsigned numbers and reals have different type() values, so they share the rank -1
    // and sort before all other kinds. Two numbers never get this far, so equal ranks below mean
    // the same non-number kind.
    auto rank = [](const Json& v) { return v.is_number() ? -1 : static_cast<int>(v.type()); };
    if (rank(a) != rank(b)) {
        return rank(a) < rank(b) ? -1 : 1;
    }
    if (a.is_string()) {
        int order = a.get_ref<const std::string&>().compare(b.get_ref<const std::string&>());
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    if (a.is_boolean()) {
        return a.get<bool>() == b.get<bool>() ? 0 : a.get<bool>() ? 1 : -1;
    }
    if (a.is_array()) {
        // The first differing element decides, and length counts only when one array begins with
        // the whole of the other: [1, 9] comes before [2], and [1] before [1, 0].
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
            if (int order = compare_values(a[i], b[i])) {
                return order;
            }
        }
        return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
    }
    if (a.is_object()) {
        // Size comes first, then all names, then values. Equal sizes are also what lets the loops
        // below index both member lists with the length of the left one.
        if (a.size() != b.size()) {
            return a.size() < b.size() ? -1 : 1;
        }
        auto sorted_members = [](const Json& object) {
            // Holds pointers to names and values, so sorting copies no JSON. The order in which an
            // object holds its members then has no effect on the result.
            std::vector<std::pair<const std::string*, const Json*>> members;
            for (auto it = object.begin(); it != object.end(); ++it) {
                members.emplace_back(&it.key(), &it.value());
            }
            std::sort(members.begin(), members.end(), [](const auto& x, const auto& y) { return *x.first < *y.first; });
            return members;
        };
        auto left = sorted_members(a);
        auto right = sorted_members(b);
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (*left[i].first != *right[i].first) {
                return *left[i].first < *right[i].first ? -1 : 1;
            }
        }
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (int order = compare_values(*left[i].second, *right[i].second)) {
                return order;
            }
        }
        return 0;
    }
    return a == b ? 0 : a < b ? -1 : 1;  // null, and binary values that JSON text never holds
}

}  // namespace

namespace {

// Takes the documents by value and moves each into its own heap object. This has to happen before
// anything is examined, since the lookup maps remember node addresses.
std::vector<std::shared_ptr<const Json>> shared(std::vector<Json> documents) {
    std::vector<std::shared_ptr<const Json>> all;
    all.reserve(documents.size());
    for (auto& document : documents) {
        all.push_back(std::make_shared<const Json>(std::move(document)));
    }
    return all;
}

}  // namespace

JsonSchemaValidator::JsonSchemaValidator(Json root, std::vector<Json> others)
    : JsonSchemaValidator(std::make_shared<const Json>(std::move(root)), shared(std::move(others))) {}

JsonSchemaValidator::JsonSchemaValidator(std::shared_ptr<const Json> root,
                                         std::vector<std::shared_ptr<const Json>> others)
    : _root(std::move(root)), _others(std::move(others)) {
    // emplace keeps the first entry for an "$id". With the root registered first, a later document
    // that repeats its id is never the target of a reference by that id.
    auto register_document = [this](const Json& document) {
        if (const Json* id = schema_member(document, "$id"); id && id->is_string()) {
            _documents.emplace(id->get<std::string>(), &document);
        }
    };
    // Every document is registered before any is examined, because examine resolves each "$ref" as
    // it meets it, and a reference may name a document that comes later in the list.
    register_document(*_root);
    for (const auto& other : _others) {
        register_document(*other);
    }
    examine(*_root, *_root, "#", 0);
    for (const auto& other : _others) {
        const Json* id = schema_member(*other, "$id");
        // Without an id nothing could refer to this document, so it yields one error and its
        // content is not examined.
        if (!id || !id->is_string()) {
            _schema_errors.emplace_back("other schemas need an $id");
            continue;
        }
        examine(*other, *other, id->get<std::string>() + "#", 0);
    }
}

// Records one schema object and recurses into the schemas it holds. Errors are collected and the
// walk goes on, so one pass lists the problems of the whole schema. The document is passed along
// unchanged, as references starting with "#" are resolved against it.
void JsonSchemaValidator::examine(const Json& schema, const Json& document, const std::string& location,
                                  int depth) {
    if (!schema.is_object()) {
        _schema_errors.push_back(format("%s: schema must be an object", location));
        return;
    }
    if (depth > json::MAX_DEPTH) {
        return;  // the parser never hands out deeper documents
    }
    _locations.try_emplace(&schema, location);
    // The recursive calls below insert into this same map while the table is still being filled.
    // That works because rehashing an unordered_map leaves references to its elements valid.
    Keywords& table = _keywords.try_emplace(&schema).first->second;
    table.fill(nullptr);
    for (auto it = schema.begin(); it != schema.end(); ++it) {
        const std::string& key = it.key();
        const Json& argument = it.value();
        const auto keyword = keyword_index(key);
        // The argument is stored before its shape is tested, so a table can hold, say, a
        // "required" that is no array. This is why check tests the kind of an argument again
        // before using it.
        if (keyword) {
            table[*keyword] = &argument;
        }
        if (!keyword) {
            _schema_errors.push_back(format("%s: unsupported keyword \"%s\"", location, key));
        } else if (*keyword == slot("$defs") || *keyword == slot("properties")) {
            if (!argument.is_object()) {
                _schema_errors.push_back(format("%s/%s: schema must be an object", location, key));
                continue;
            }
            for (auto sub = argument.begin(); sub != argument.end(); ++sub) {
                examine(sub.value(), document, location + "/" + key + "/" + sub.key(), depth + 1);
            }
        } else if (*keyword == slot("items") || *keyword == slot("if") || *keyword == slot("then")) {
            examine(argument, document, location + "/" + key, depth + 1);
        } else if (*keyword == slot("allOf")) {
            if (!argument.is_array()) {
                _schema_errors.push_back(format("%s/allOf: schema must be an object", location));
                continue;
            }
            for (std::size_t i = 0; i < argument.size(); ++i) {
                examine(argument[i], document, location + "/allOf/" + std::to_string(i), depth + 1);
            }
        } else if (*keyword == slot("additionalProperties")) {
            if (!argument.is_boolean()) {
                _schema_errors.push_back(format("%s: only boolean additionalProperties is supported", location));
            }
        } else if (*keyword == slot("type")) {
            bool usable = false;
            if (argument.is_string()) {
                usable = is_type_name(argument.get<std::string>());
            } else if (argument.is_array() && !argument.empty()) {
                // A list is usable only when it is not empty and each entry is a known name:
                // ["string", "null"] passes, while ["string", "text"] is reported.
                usable = true;
                for (const auto& name : argument) {
                    usable = usable && name.is_string() && is_type_name(name.get<std::string>());
                }
            }
            if (!usable) {
                _schema_errors.push_back(format("%s: unsupported type %s", location, json::print_compact(argument)));
            }
        } else if (*keyword == slot("$ref")) {
            std::string reference = argument.is_string() ? argument.get<std::string>() : json::print_compact(argument);
            auto resolved = argument.is_string() ? resolve(reference, document) : std::nullopt;
            // Stored under the address of the "$ref" text, so check finds the target without
            // walking the pointer again. A failed lookup is stored too, as nullopt, and check then
            // skips the reference.
            _references.try_emplace(&argument, resolved);
            if (!resolved) {
                _schema_errors.push_back(format("%s: cannot resolve $ref \"%s\"", location, reference));
                continue;
            }
            // Follow the chain of schemas this one reaches without looking inside the value; reaching itself
            // again means validation would never end.
            std::vector<Resolved> pending{*resolved};
            // Schemas already followed. Without this set, a loop that does not pass through the
            // schema being examined would keep the walk going forever: from a to b, b to c and c
            // back to b.
            std::set<const Json*> seen;
            bool loops = false;
            while (!pending.empty() && !loops) {
                Resolved next = pending.back();
                pending.pop_back();
                // Compares addresses, so this asks for the very same schema object and not one
                // with equal content. If a refers to b and b back to a, examining a takes b first,
                // then a, and stops here.
                if (next.schema == &schema) {
                    loops = true;
                    break;
                }
                if (!next.schema->is_object() || !seen.insert(next.schema).second) {
                    continue;
                }
                if (const Json* ref = schema_member(*next.schema, "$ref"); ref && ref->is_string()) {
                    // Resolved against the document that holds this reference, which may differ
                    // from the one being examined. A "#/..." pointer would otherwise be looked up
                    // in the wrong file.
                    if (auto target = resolve(ref->get<std::string>(), *next.document)) {
                        pending.push_back(*target);
                    }
                }
                if (const Json* all = schema_member(*next.schema, "allOf"); all && all->is_array()) {
                    for (const auto& sub : *all) {
                        pending.push_back({&sub, next.document});
                    }
                }
                // "properties" and "items" are left out on purpose of the rule: they move to a
                // smaller part of the value, and so they end. A tree node whose "child" property
                // refers to the node itself is therefore no loop.
                for (const char* name : {"if", "then"}) {
                    if (const Json* sub = schema_member(*next.schema, name)) {
                        pending.push_back({sub, next.document});
                    }
                }
            }
            if (loops) {
                _schema_errors.push_back(
                    format("%s: $ref \"%s\" leads back here without reaching into the value", location, reference));
            }
        } else if (*keyword == slot("pattern")) {
            std::string text = argument.is_string() ? argument.get<std::string>() : json::print_compact(argument);
            // pattern also fills the cache, so examining a schema compiles its patterns ahead of
            // the first value.
            if (!argument.is_string() || !pattern(text)) {
                _schema_errors.push_back(format("%s: invalid pattern \"%s\"", location, text));
            }
        }
    }
}

// Splits a reference at its first "#" into a document id and a pointer. "common.json#/$defs/id"
// gives "common.json" and "/$defs/id"; without an id the pointer is read in the given document.
// The result carries the document found as well, since references inside the target are relative
// to that one.
std::optional<JsonSchemaValidator::Resolved> JsonSchemaValidator::resolve(const std::string& reference,
                                                                          const Json& document) const {
    auto hash = reference.find('#');
    std::string id = hash == std::string::npos ? reference : reference.substr(0, hash);
    std::string pointer = hash == std::string::npos ? std::string() : reference.substr(hash + 1);

    const Json* target_document = &document;
    if (!id.empty()) {
        auto found = _documents.find(id);
        // An id that is not registered as written is tried again beside the referring document:
        // from "schemas/card.json", the id "common.json" becomes "schemas/common.json". The exact
        // id wins when both exist.
        if (found == _documents.end()) {
            const Json* own_id = schema_member(document, "$id");
            if (own_id && own_id->is_string()) {
                const std::string& own = own_id->get_ref<const std::string&>();
                auto slash = own.rfind('/');
                if (slash != std::string::npos) {
                    found = _documents.find(own.substr(0, slash + 1) + id);
                }
            }
        }
        if (found == _documents.end()) {
            return std::nullopt;
        }
        target_document = found->second;
    }
    // "common.json" and "common.json#" both mean the whole document, and "#" the current one.
    if (pointer.empty()) {
        return Resolved{target_document, target_document};
    }
    // Only pointers that start at the root are supported; a named anchor such as "#name" does not
    // resolve.
    if (pointer.front() != '/') {
        return std::nullopt;
    }
    const Json* current = target_document;
    // Starts behind the leading slash. For "/$defs/id" the first step runs from 1 to the slash at
    // 6 and gives "$defs"; the next starts at 7 and gives "id", with no slash after it, which ends
    // the loop.
    std::size_t start = 1;
    while (true) {
        auto end = pointer.find('/', start);
        std::string_view step = std::string_view(pointer).substr(start, end == std::string::npos ? std::string::npos : end - start);
        // schema_member finds nothing in an array, so a pointer that goes through a list, such as
        // "#/allOf/0", does not resolve.
        current = schema_member(*current, unescaped_step(step));
        if (!current) {
            return std::nullopt;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return Resolved{current, target_document};
}

// Null means that the pattern does not compile. Other results point into the map, whose nodes do
// not move when more patterns are added, so they stay valid for the life of the validator.
const Regex* JsonSchemaValidator::pattern(const std::string& text) const {
    auto it = _patterns.find(text);
    if (it == _patterns.end()) {
        // Schemas loaded together share their id patterns; each is compiled once per load.
        auto compiled =
            DataFiles::built_once<std::optional<Regex>>("pattern", text, [&] { return Regex::compile(text); });
        it = _patterns.emplace(text, *compiled).first;
    }
    return it->second ? &*it->second : nullptr;
}

// The result may refer to `scratch`, so the caller has to keep that alive while it uses the table.
// The fallback is needed because a "$ref" can lead to an object that examine never visited as a
// schema, for example one under "default".
const JsonSchemaValidator::Keywords& JsonSchemaValidator::keywords(const Json& schema, Keywords& scratch) const {
    // KEYWORDS is not visible in the header, so its size is repeated there by hand; this ties the
    // two numbers together.
    static_assert(KEYWORDS.size() == KEYWORD_COUNT);
    if (auto known = _keywords.find(&schema); known != _keywords.end()) {
        return known->second;
    }
    scratch.fill(nullptr);
    for (auto it = schema.begin(); it != schema.end(); ++it) {
        if (auto index = keyword_index(it.key())) {
            scratch[*index] = &it.value();
        }
    }
    return scratch;
}

namespace {

// The number of values in a document, itself included.
std::size_t value_count(const Json& value) {
    // {"a": [1, 2]} counts 4: the object, the array and the two numbers. Member names are not
    // counted.
    std::size_t count = 1;
    if (value.is_structured()) {
        for (const auto& element : value) {
            count += value_count(element);
        }
    }
    return count;
}

}  // namespace

Issues JsonSchemaValidator::validate(const Json& value) const {
    Issues issues;
    // Up to 500 values the fixed minimum applies, since 500 * 200 is 100000; a document of 1000
    // values gets 200000 checks.
    Work work{std::max(MIN_WORK, WORK_PER_VALUE * value_count(value))};
    const std::size_t budget = work.left;
    check(value, *_root, *_root, Path{}, &issues, 0, work);
    if (work.exhausted) {
        // Whatever was found so far is mostly the same failures again; the one error says why it stopped, and
        // it is the schema's: every document it checks this way gets the same issue, which a load lists once.
        issues.clear();
        // A schema reached only through a reference may have no recorded location, and the message
        // then names the root, "#".
        auto where = work.at ? _locations.find(work.at) : _locations.end();
        issues.push_back(ValidationIssue::make_error(
            _file, "", "", format(WORK_EXHAUSTED, budget, where != _locations.end() ? where->second : "#")));
    }
    return issues;
}

// Builds the text from the top down by asking the parent first: "" for the root, then "cards",
// "cards[2]" and "cards[2].cost". The dot is left out after an empty parent, so a top-level member
// has none in front.
std::string JsonSchemaValidator::Path::text() const {
    if (!parent) {
        return "";
    }
    std::string above = parent->text();
    if (!key) {
        return above + "[" + std::to_string(index) + "]";
    }
    return above.empty() ? *key : above + "." + *key;
}

// Applies one schema object to one value and calls itself for nested schemas and values.
// `ref_chain` counts the steps taken on the same value and returns to 0 on entering a member or
// element. All calls share `work`, including the probes made for "if".
bool JsonSchemaValidator::check(const Json& value, const Json& schema, const Json& document, const Path& path,
                                Issues* issues, int ref_chain, Work& work) const {
    // These cases count as passed so that the callers simply unwind. After exhaustion the result
    // does not matter, because validate replaces all issues with a single error.
    if (!schema.is_object() || ref_chain > MAX_REF_CHAIN || work.exhausted) {
        return true;
    }
    // Only the first call to find the budget empty records its schema; later ones leave through
    // the test above. A budget of 1 still allows one full check.
    if (work.left == 0) {
        work.exhausted = true;
        work.at = &schema;
        return true;
    }
    --work.left;
    bool passed = true;
    // The message is only written when someone keeps it; a probe stops at the first failure.
    auto fail = [&](auto&& message) {
        passed = false;
        if (issues) {
            issues->push_back(ValidationIssue::make_error("", "", path.text(), message()));
        }
    };
    // Tested after each group of keywords. While issues are being collected it is always false, so
    // the remaining groups still run and add their own failures.
    auto probe_failed = [&] { return !passed && !issues; };
    Keywords scratch;
    const Keywords& k = keywords(schema, scratch);

    if (const Json* ref = k[slot("$ref")]; ref && ref->is_string()) {
        // References that examine recorded are looked up by address; one inside an object it never
        // visited is resolved here on each use.
        auto known = _references.find(ref);
        auto target = known != _references.end() ? known->second : resolve(ref->get<std::string>(), document);
        if (target && target->schema->is_object()) {
            // The call stands to the left of && so that it runs even when `passed` is already
            // false. The other way round, its issues would be lost after an earlier failure. The
            // target's own document goes along, and the keywords beside the "$ref" are still
            // applied afterwards.
            passed = check(value, *target->schema, *target->document, path, issues, ref_chain + 1, work) && passed;
        }
    }
    if (probe_failed()) {
        return false;
    }

    if (const Json* type = k[slot("type")]) {
        // One type name or a list of them; an entry that is no text matches nothing.
        auto names = [&](auto&& visit) {
            if (type->is_array()) {
                std::for_each(type->begin(), type->end(), visit);
            } else {
                visit(*type);
            }
        };
        bool matches = false;
        names([&](const Json& name) {
            matches = matches || (name.is_string() && is_of_type(value, name.get_ref<const std::string&>()));
        });
        if (!matches) {
            std::string joined;
            names([&](const Json& name) {
                if (name.is_string()) {
                    joined += (joined.empty() ? "" : " or ") + name.get<std::string>();
                }
            });
            fail([&] { return format("expected %s, got %s", joined, format_value(value)); });
            // A wrong type ends this schema even while issues are collected, since complaints
            // about its range or choices would only repeat that the value is of the wrong kind.
            return false;
        }
    }

    if (const Json* constant = k[slot("const")]; constant && !values_equal(value, *constant)) {
        fail([&] { return format("%s must be %s", format_value(value), format_value(*constant)); });
    }
    if (probe_failed()) {
        return false;
    }

    if (const Json* choices = k[slot("enum")]; choices && choices->is_array()) {
        const bool found = std::any_of(choices->begin(), choices->end(),
                                       [&](const Json& choice) { return values_equal(value, choice); });
        if (!found) {
            std::string listed;
            // Choices that are strings are listed without quotes, while the value keeps them:
            // "fire" is not one of: ice, wind.
            for (const auto& choice : *choices) {
                listed += (listed.empty() ? "" : ", ") +
                          (choice.is_string() ? choice.get<std::string>() : format_value(choice));
            }
            fail([&] { return format("%s is not one of: %s", format_value(value), listed); });
        }
    }
    if (probe_failed()) {
        return false;
    }

    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (const Json* p = k[slot("pattern")]; p && p->is_string()) {
            // A pattern that does not compile gives null and demands nothing of the value; examine
            // reports it as a schema error.
            if (const Regex* regex = pattern(p->get_ref<const std::string&>()); regex && !regex->search(text)) {
                fail(
                    [&] { return format("%s does not match pattern %s", format_value(value), p->get<std::string>()); });
            }
        }
        const Json* min = k[slot("minLength")];
        const Json* max = k[slot("maxLength")];
        // The text is measured only when a numeric bound needs it, and once for both bounds.
        if ((min && min->is_number()) || (max && max->is_number())) {
            const std::size_t count = json::text_length(text);
            const auto length = static_cast<long double>(count);
            if (min && min->is_number() && length < as_long_double(*min)) {
                fail([&] { return format("length %d is below the minimum of %s", count, bound_text(*min)); });
            }
            if (max && max->is_number() && length > as_long_double(*max)) {
                fail([&] { return format("length %d is above the maximum of %s", count, bound_text(*max)); });
            }
        }
    }
    if (probe_failed()) {
        return false;
    }

    if (value.is_number()) {
        long double number = as_long_double(value);
        // Both bounds are inclusive: with a minimum of 0, 0 passes and -1 fails. Comparing as long
        // double lets whole numbers and reals be mixed.
        if (const Json* min = k[slot("minimum")]; min && min->is_number() && number < as_long_double(*min)) {
            fail([&] { return format("%s is below the minimum of %s", format_value(value), bound_text(*min)); });
        }
        if (const Json* max = k[slot("maximum")]; max && max->is_number() && number > as_long_double(*max)) {
            fail([&] { return format("%s is above the maximum of %s", format_value(value), bound_text(*max)); });
        }
    }
    if (probe_failed()) {
        return false;
    }

    if (value.is_object()) {
        const Json* properties = k[slot("properties")];
        if (const Json* required = k[slot("required")]; required && required->is_array()) {
            for (const auto& name : *required) {
                // Only presence counts here, so a member set to null satisfies "required"; whether
                // null is allowed is up to its own schema.
                if (name.is_string() && !value.contains(name.get_ref<const std::string&>())) {
                    fail([&] { return format("missing required field \"%s\"", name.get<std::string>()); });
                }
            }
        }
        if (const Json* extra = k[slot("additionalProperties")]; extra && extra->is_boolean() && !extra->get<bool>()) {
            for (auto it = value.begin(); it != value.end(); ++it) {
                // Only the "properties" of this same schema object make a name known. Members
                // described through "$ref" or "allOf" are still reported, and without any
                // "properties" every member is.
                if (!properties || !properties->is_object() || !properties->contains(it.key())) {
                    fail([&] { return format("unknown field \"%s\"", it.key()); });
                }
            }
        }
        auto count = static_cast<long double>(value.size());
        if (const Json* min = k[slot("minProperties")]; min && min->is_number() && count < as_long_double(*min)) {
            fail([&] { return format("has %d fields, minimum is %s", value.size(), bound_text(*min)); });
        }
        if (const Json* max = k[slot("maxProperties")]; max && max->is_number() && count > as_long_double(*max)) {
            fail([&] { return format("has %d fields, maximum is %s", value.size(), bound_text(*max)); });
        }
        if (properties && properties->is_object()) {
            // Walks the schema's properties and not the value's members, so issues come in the
            // order of the schema and absent members are skipped.
            for (auto it = properties->begin(); it != properties->end(); ++it) {
                auto found = value.find(it.key());
                if (found != value.end()) {
                    // The new Path lives on the stack and points at its parent and at the member's
                    // name. This holds because no callee keeps it beyond the call.
                    passed = check(*found, it.value(), document, Path{&path, &it.key()}, issues, 0, work) && passed;
                    if (probe_failed()) {
                        return false;
                    }
                }
            }
        }
    }
    if (probe_failed()) {
        return false;
    }

    if (value.is_array()) {
        auto count = static_cast<long double>(value.size());
        if (const Json* min = k[slot("minItems")]; min && min->is_number() && count < as_long_double(*min)) {
            fail([&] { return format("has %d items, minimum is %s", value.size(), bound_text(*min)); });
        }
        if (const Json* max = k[slot("maxItems")]; max && max->is_number() && count > as_long_double(*max)) {
            fail([&] { return format("has %d items, maximum is %s", value.size(), bound_text(*max)); });
        }
        if (const Json* unique = k[slot("uniqueItems")]; unique && unique->is_boolean() && unique->get<bool>()) {
            // Sorted, so that a long list costs n log n comparisons rather than one per pair; equal elements
            // keep their order, and every one after the first of its kind is reported, in list order.
            std::vector<std::size_t> order(value.size());
            std::iota(order.begin(), order.end(), std::size_t{0});
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t i, std::size_t j) { return compare_values(value[i], value[j]) < 0; });
            std::vector<std::size_t> duplicates;
            // Equal elements are neighbours after sorting, so comparing each with the one before
            // finds all repeats. For [3, 1, 3, 3] the order is 1, 0, 2, 3, and indexes 2 and 3 are
            // kept as duplicates. This `k` hides the keyword table inside the loop.
            for (std::size_t k = 1; k < order.size(); ++k) {
                if (compare_values(value[order[k]], value[order[k - 1]]) == 0) {
                    duplicates.push_back(order[k]);
                }
            }
            // Sorting by value mixed up the positions: for ["b", "a", "b", "a"] the loop finds 3
            // before 2, and this puts them back in list order.
            std::sort(duplicates.begin(), duplicates.end());
            for (std::size_t i : duplicates) {
                fail([&] { return format("duplicate item %s", format_value(value[i])); });
            }
        }
        if (const Json* items = k[slot("items")]) {
            for (std::size_t i = 0; i < value.size(); ++i) {
                passed = check(value[i], *items, document, Path{&path, nullptr, i}, issues, 0, work) && passed;
                if (probe_failed()) {
                    return false;
                }
            }
        }
    }
    if (probe_failed()) {
        return false;
    }

    // Each part looks at the same value at the same path, so the chain count goes up instead of
    // starting again.
    if (const Json* all = k[slot("allOf")]; all && all->is_array()) {
        for (const auto& sub : *all) {
            passed = check(value, sub, document, path, issues, ref_chain + 1, work) && passed;
            if (probe_failed()) {
                return false;
            }
        }
    }

    const Json* if_schema = k[slot("if")];
    const Json* then_schema = k[slot("then")];
    // The condition runs as a probe with null issues, because a value that does not meet "if" has
    // not failed; "then" is just skipped. Either keyword without the other has no effect.
    if (if_schema && then_schema && check(value, *if_schema, document, path, nullptr, ref_chain + 1, work)) {
        passed = check(value, *then_schema, document, path, issues, ref_chain + 1, work) && passed;
    }
    return passed;
}

std::string JsonSchemaValidator::format_value(const Json& value) {
    if (value.is_string()) {
        return "\"" + json::message_text(value.get_ref<const Json::string_t&>()) + "\"";
    }
    if (value.is_number_float()) {
        double d = value.get<double>();
        // 3.0 is written as 3, while 2.5 falls through to the JSON form. The limit of 1e15 keeps
        // the cast well inside the range of int64, and the finite test keeps infinities and NaN
        // away from it.
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 1e15) {
            return std::to_string(static_cast<std::int64_t>(d));
        }
    }
    return json::message_text(json::print_compact(value));
}

// The types overlap: a whole number also passes "number". An unknown name matches nothing.
bool JsonSchemaValidator::is_of_type(const Json& value, const std::string& type_name) {
    if (type_name == "string") {
        return value.is_string();
    }
    if (type_name == "integer") {
        return json::is_whole(value);
    }
    if (type_name == "number") {
        return value.is_number();
    }
    if (type_name == "boolean") {
        return value.is_boolean();
    }
    if (type_name == "object") {
        return value.is_object();
    }
    if (type_name == "array") {
        return value.is_array();
    }
    if (type_name == "null") {
        return value.is_null();
    }
    return false;
}

bool JsonSchemaValidator::values_equal(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        // Integers are kept apart from the conversion below so that large ones cannot be rounded
        // into equality. The conversion is for pairs with a real in them, such as 1 and 1.0.
        if (a.is_number_integer() && b.is_number_integer()) {
            // Signed and unsigned integers compare exactly; nlohmann's operator== does so across the two.
            return a == b;
        }
        return as_long_double(a) == as_long_double(b);
    }
    // Placed after the number case because 1 and 1.0 differ in type() and would be told apart
    // here. Beyond numbers, nothing is converted: "1" is not 1, and null is not false.
    if (a.type() != b.type()) {
        return false;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!values_equal(a[i], b[i])) {
                return false;
            }
        }
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) {
            return false;
        }
        // With equal sizes and unique names, finding each member of `a` in `b` is enough; `b`
        // cannot hold another. The recursion applies the number rule to nested values too, so
        // {"x": 1} equals {"x": 1.0}.
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            if (other == b.end() || !values_equal(it.value(), *other)) {
                return false;
            }
        }
        return true;
    }
    return a == b;
}

}  // namespace quennor
