#pragma once
// Regular expressions on PCRE2: UTF mode, JIT where available, and a match limit so that no pattern and no
// input can run away. Never std::regex: its matcher recurses per character and overflows on long strings.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quennor {

// "$" matches only at the very end of the subject, as in JSON Schema's (ECMA-262) patterns: "^[a-z]+$" does
// not accept "abc\n".
class Regex {
public:
    // nullopt when the pattern does not compile; `error` then says why.
    [[nodiscard]] static std::optional<Regex> compile(std::string_view pattern, std::string* error = nullptr);

    // True when the subject contains a match anywhere (not anchored). A match that hits the limit is no match.
    [[nodiscard]] bool search(std::string_view subject) const;
    // True when the whole subject matches.
    [[nodiscard]] bool full_match(std::string_view subject) const;
    // The subject with every match replaced ("$1" names a group, "$$" is a dollar sign); nullopt when
    // matching fails for any reason (the match limit among them), so a caller can refuse rather than keep
    // the subject unchanged.
    [[nodiscard]] std::optional<std::string> replace_all(std::string_view subject, std::string_view replacement) const;

    [[nodiscard]] const std::string& pattern() const { return _pattern; }

    struct Compiled;  // the compiled PCRE2 code, shared between copies
    struct Anchored;  // the whole-subject form, compiled on the first full_match and shared between copies

private:
    Regex(std::string pattern, std::shared_ptr<const Compiled> compiled);
    bool run(const Compiled& compiled, std::string_view subject) const;

    std::string _pattern;
    std::shared_ptr<const Compiled> _compiled;
    std::shared_ptr<Anchored> _anchored;
};

}  // namespace quennor
