/*
 * Reads a manifest in one strict pass: Reader collects a text for each deviation it finds, and
 * read hands out a manifest only when there are none. UpdateManifest::parse and
 * UpdateManifest::problems share that pass, the one keeping the manifest and the other the texts,
 * so they can't disagree. Missing fields are reported by check_fields, or by a test of their own
 * as with "page", and the methods that read values stay silent about them. After a problem,
 * reading goes on with a neutral or the actual value, so one pass can report several problems.
 */
#include "core/update/update_manifest.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/format.h"
#include "platform/json.h"
#include "platform/regex.h"

namespace quennor {
namespace {

const Regex& pattern(const char* text) {
    // Each pattern is compiled once and kept under its text. References into a std::map survive
    // later insertions, so the returned one stays valid. The map has no lock, so calls must not
    // overlap between threads.
    static std::map<std::string, Regex, std::less<>> compiled;
    auto found = compiled.find(text);
    if (found == compiled.end()) {
        // The result of compile is dereferenced untested, so only valid patterns may be passed in.
        found = compiled.emplace(text, *Regex::compile(text)).first;
    }
    return found->second;
}

template <std::size_t N>
bool listed(const std::array<const char*, N>& names, std::string_view name) {
    // Compares contents, not pointers, because name is a string_view.
    return std::any_of(names.begin(), names.end(), [&](const char* listed) { return name == listed; });
}

// One strict pass over a document; every deviation becomes a problem text.
class Reader {
public:
    std::vector<std::string> problems;

    void add(std::string text) { problems.push_back(std::move(text)); }

    template <std::size_t N>
    void check_fields(const Json& object, const std::string& prefix, const std::array<const char*, N>& fields) {
        // A misspelt field gives two texts: "buld" is reported as unknown, and "build" as missing
        // by the loop below.
        for (const auto& [key, value] : object.items()) {
            if (!listed(fields, key)) {
                add(format(UpdateManifest::UNKNOWN_FIELD, prefix, key));
            }
        }
        for (const char* field : fields) {
            if (!object.contains(field)) {
                add(format(UpdateManifest::MISSING, prefix, field));
            }
        }
    }

    // A whole number of at most MAX_INT in magnitude; 0 when it is none. Absent adds nothing.
    std::int64_t whole(const Json& object, const std::string& prefix, const char* field, std::int64_t minimum) {
        auto found = object.find(field);
        if (found == object.end()) {
            return 0;
        }
        auto value = json::whole_number(*found, -UpdateManifest::MAX_INT, UpdateManifest::MAX_INT);
        if (!value) {
            add(format(UpdateManifest::NOT_INTEGER, prefix, field));
            return 0;
        }
        if (*value < minimum) {
            // The value is still returned, so that later comparisons, such as min_base_build
            // against build, work with the real number.
            add(format(UpdateManifest::BELOW_MINIMUM, prefix, field, minimum));
        }
        return *value;
    }

    // A non-empty string, matching the pattern when one is given; empty when it is none.
    std::string text(const Json& object, const std::string& prefix, const char* field, const char* form = nullptr) {
        auto found = object.find(field);
        if (found == object.end()) {
            return "";
        }
        if (!found->is_string() || found->get_ref<const std::string&>().empty()) {
            add(format(UpdateManifest::NOT_STRING, prefix, field));
            return "";
        }
        const auto& value = found->get_ref<const std::string&>();
        // The whole string has to match, so extra characters around a fitting part are a problem
        // too.
        if (form != nullptr && !pattern(form).full_match(value)) {
            add(format(UpdateManifest::WRONG_FORM, prefix, field));
        }
        return value;
    }

    std::string address(const Json& object, const std::string& prefix, const char* field) {
        std::string value = text(object, prefix, field);
        // An empty value is either absent or already reported by text, so it gets no second
        // problem here.
        if (!value.empty() && !UpdateManifest::is_https(value)) {
            add(format(UpdateManifest::NOT_HTTPS, prefix, field));
        }
        return value;
    }

    // An entry under "pck" (signed) or "full"; stored only when it added no problem.
    template <typename Entry>
    std::optional<Entry> entry(const Json& value, const std::string& prefix) {
        // Only problems added from here on count against this entry; earlier ones elsewhere don't.
        std::size_t before = problems.size();
        if (!value.is_object()) {
            // The prefix ends in a dot, which is cut off for the message: "pck.name." becomes
            // "pck.name". It must therefore not be empty.
            add(format(UpdateManifest::NOT_AN_OBJECT, prefix.substr(0, prefix.size() - 1)));
            return std::nullopt;
        }
        // Chosen at compile time: a pack entry needs a signature and a size of at least 1, while a
        // full-build file has no signature member and may have size 0.
        constexpr bool SIGNED = std::is_same_v<Entry, UpdateManifest::PackEntry>;
        if constexpr (SIGNED) {
            check_fields(value, prefix, UpdateManifest::PCK_FIELDS);
        } else {
            check_fields(value, prefix, UpdateManifest::FILE_FIELDS);
        }
        Entry entry;
        entry.url = address(value, prefix, "url");
        entry.size = whole(value, prefix, "size", SIGNED ? 1 : 0);
        entry.sha256 = text(value, prefix, "sha256", UpdateManifest::SHA256_PATTERN);
        if constexpr (SIGNED) {
            entry.signature = text(value, prefix, "signature", UpdateManifest::BASE64_PATTERN);
        }
        if (problems.size() != before) {
            return std::nullopt;
        }
        return entry;
    }
};

std::optional<UpdateManifest> read(std::string_view bytes, std::vector<std::string>& problems) {
    Reader reader;
    // Empty input counts as invalid JSON without a call of the parser.
    auto document = bytes.empty() ? std::nullopt : json::parse(bytes);
    if (!document) {
        problems.push_back(UpdateManifest::NOT_JSON);
        return std::nullopt;
    }
    if (!document->is_object()) {
        problems.push_back(UpdateManifest::NOT_OBJECT);
        return std::nullopt;
    }
    const Json& top = *document;
    const std::string none;
    reader.check_fields(top, none, UpdateManifest::TOP_FIELDS);

    UpdateManifest manifest;
    // The clamp keeps the narrowing to int from wrapping a large number into a valid one: 7
    // becomes 2 and -5 becomes -1. FORMAT has to lie strictly between -1 and 2, or clamped numbers
    // would pass as it.
    manifest.format = static_cast<int>(std::clamp<std::int64_t>(reader.whole(top, none, "format", 1), -1, 2));
    if (top.contains("format") && manifest.format != UpdateManifest::FORMAT) {
        reader.add(format(UpdateManifest::WRONG_FORMAT, UpdateManifest::FORMAT));
    }
    manifest.channel = reader.text(top, none, "channel");
    // The test for presence keeps an absent channel from being reported as wrong besides missing.
    if (top.contains("channel") && !listed(UpdateManifest::CHANNELS, manifest.channel)) {
        reader.add(format(UpdateManifest::WRONG_CHANNEL,
                          std::string(UpdateManifest::CHANNELS[0]) + ", " + UpdateManifest::CHANNELS[1]));
    }
    manifest.version = reader.text(top, none, "version", UpdateManifest::VERSION_PATTERN);
    manifest.build = reader.whole(top, none, "build", 1);
    manifest.min_base_build = reader.whole(top, none, "min_base_build", 1);
    // Equal numbers are allowed; a minimum of 5 with build 3 is not. An absent build reads as 0,
    // so this text can come on top of the one for the missing field.
    if (top.contains("min_base_build") && manifest.min_base_build > manifest.build) {
        reader.add(UpdateManifest::MIN_ABOVE_BUILD);
    }
    manifest.engine = reader.text(top, none, "engine", UpdateManifest::ENGINE_PATTERN);
    manifest.published = reader.text(top, none, "published", UpdateManifest::PUBLISHED_PATTERN);

    if (auto pck = top.find("pck"); pck != top.end()) {
        if (!pck->is_object()) {
            reader.add(format(UpdateManifest::NOT_AN_OBJECT, "pck"));
        } else {
            // An object without entries is a problem of its own, since the loop below would find
            // nothing to report in it.
            if (pck->empty()) {
                reader.add(UpdateManifest::NO_PLATFORM);
            }
            // Goes by the known platforms, so other keys inside "pck" are passed over without a
            // text, unlike unknown fields at the top level. The same holds for "full".
            for (const char* platform : UpdateManifest::PLATFORMS) {
                if (auto entry = pck->find(platform); entry != pck->end()) {
                    auto read = reader.entry<UpdateManifest::PackEntry>(*entry, std::string("pck.") + platform + ".");
                    if (read) {
                        manifest.pck.emplace(platform, std::move(*read));
                    }
                }
            }
        }
    }
    if (auto full = top.find("full"); full != top.end()) {
        if (!full->is_object()) {
            reader.add(format(UpdateManifest::NOT_AN_OBJECT, "full"));
        } else {
            // No check_fields runs over "full" itself, so the missing page has to be reported
            // here.
            if (!full->contains("page")) {
                reader.add(UpdateManifest::NO_PAGE);
            }
            manifest.full_page = reader.address(*full, "full.", "page");
            for (const char* platform : UpdateManifest::PLATFORMS) {
                if (auto entry = full->find(platform); entry != full->end()) {
                    auto read = reader.entry<UpdateManifest::FileEntry>(*entry, std::string("full.") + platform + ".");
                    if (read) {
                        manifest.full.emplace(platform, std::move(*read));
                    }
                }
            }
        }
    }
    problems = std::move(reader.problems);
    // One problem anywhere refuses the whole manifest, so a partly filled one never leaves this
    // function.
    if (!problems.empty()) {
        return std::nullopt;
    }
    return manifest;
}

}  // namespace

std::optional<UpdateManifest> UpdateManifest::parse(std::string_view bytes) {
    std::vector<std::string> found;
    return read(bytes, found);
}

std::vector<std::string> UpdateManifest::problems(std::string_view bytes) {
    std::vector<std::string> found;
    (void)read(bytes, found);
    return found;
}

std::optional<UpdateManifest::PackEntry> UpdateManifest::pck_for(const std::string& platform) const {
    auto found = pck.find(platform);
    // Returns a copy, so the entry doesn't depend on the manifest's lifetime. A platform without a
    // pack gives an empty optional.
    return found == pck.end() ? std::nullopt : std::optional(found->second);
}

std::optional<UpdateManifest::FileEntry> UpdateManifest::full_for(const std::string& platform) const {
    auto found = full.find(platform);
    return found == full.end() ? std::nullopt : std::optional(found->second);
}

bool UpdateManifest::is_https(std::string_view text) {
    std::string_view prefix = URL_PREFIX;
    // The text must be longer than the prefix, so the bare prefix is refused. The prefix is
    // compared with exact case.
    return text.size() > prefix.size() && text.starts_with(prefix);
}

}  // namespace quennor
