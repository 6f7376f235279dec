/*
 * Wraps PCRE2 patterns: make compiles one, run tests one against a subject, and replace_all
 * substitutes through PCRE2 directly. A Regex gets its searching form when compiled and an
 * anchored form when full_match first needs it. Matching errors aren't reported apart: the tests
 * return false and replace_all returns nullopt.
 */
#include "platform/regex.h"

// Must come before pcre2.h, which uses it to map the generic names to the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <mutex>

namespace quennor {
namespace {
// Enough for any pattern our content uses; bounds the work a hostile subject can cause.
constexpr uint32_t MATCH_LIMIT = 10'000'000;
}  // namespace

// Owns the PCRE2 objects; both free functions accept null, so a half-filled one can be destroyed.
struct Regex::Compiled {
    pcre2_code* code = nullptr;
    pcre2_match_context* context = nullptr;
    ~Compiled() {
        pcre2_match_context_free(context);
        pcre2_code_free(code);
    }
};

struct Regex::Anchored {
    // A once_flag can't be copied or moved, so it lives behind a pointer and not in the Regex
    // itself.
    std::once_flag once;
    std::shared_ptr<const Compiled> compiled;  // null when the anchored form does not compile
};

namespace {

std::shared_ptr<const Regex::Compiled> make(std::string_view pattern, uint32_t extra_options, std::string* error);

}  // namespace

Regex::Regex(std::string pattern, std::shared_ptr<const Compiled> compiled)
    : _pattern(std::move(pattern)), _compiled(std::move(compiled)), _anchored(std::make_shared<Anchored>()) {}

std::optional<Regex> Regex::compile(std::string_view pattern, std::string* error) {
    auto compiled = make(pattern, 0, error);
    if (!compiled) {
        return std::nullopt;
    }
    return Regex(std::string(pattern), std::move(compiled));
}

bool Regex::search(std::string_view subject) const {
    return _compiled && run(*_compiled, subject);
}

// Anchoring at compile time lets the matcher backtrack to a full match: a|ab on "ab" finds just
// "a" when searched, but matches all of "ab" here.
bool Regex::full_match(std::string_view subject) const {
    // Most patterns are only ever searched, so the second compilation waits until it is needed.
    std::call_once(_anchored->once,
                   [this] { _anchored->compiled = make(_pattern, PCRE2_ANCHORED | PCRE2_ENDANCHORED, nullptr); });
    return _anchored->compiled && run(*_anchored->compiled, subject);
}

bool Regex::run(const Compiled& compiled, std::string_view subject) const {
    // Made for each call, so calls from several threads on one pattern don't share result storage.
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(compiled.code, nullptr);
    if (!data) {
        return false;
    }
    int rc = pcre2_match(compiled.code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
                         0, data, compiled.context);
    pcre2_match_data_free(data);
    // Negative codes cover no match as well as errors such as reaching the match limit.
    return rc >= 0;
}

std::optional<std::string> Regex::replace_all(std::string_view subject, std::string_view replacement) const {
    if (!_compiled) {
        return std::nullopt;
    }
    // A first guess at the output size; on overflow PCRE2 says how much it needs and the call runs again.
    PCRE2_SIZE size = subject.size() + subject.size() / 4 + 64;
    // A 100-byte subject starts with 189 bytes; the second round is only for output that didn't
    // fit.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string output(size, '\0');
        PCRE2_SIZE length = size;
        int rc = pcre2_substitute(_compiled->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
                                  PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH, nullptr,
                                  _compiled->context, reinterpret_cast<PCRE2_SPTR>(replacement.data()),
                                  replacement.size(), reinterpret_cast<PCRE2_UCHAR*>(output.data()), &length);
        if (rc >= 0) {
            output.resize(length);
            return output;
        }
        if (rc != PCRE2_ERROR_NOMEMORY) {
            return std::nullopt;
        }
        size = length + 1;
    }
    return std::nullopt;
}

namespace {

std::shared_ptr<const Regex::Compiled> make(std::string_view pattern, uint32_t extra_options, std::string* error) {
    int error_code = 0;
    PCRE2_SIZE error_offset = 0;
    // Invalid UTF-8 in a subject doesn't fail the call, it just never matches; $ matches only at
    // the very end, not before a final newline.
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_DOLLAR_ENDONLY | extra_options, &error_code,
                                     &error_offset, nullptr);
    if (!code) {
        if (error) {
            PCRE2_UCHAR buffer[256];
            pcre2_get_error_message(error_code, buffer, sizeof(buffer));
            *error = reinterpret_cast<const char*>(buffer);
        }
        return nullptr;
    }
    auto compiled = std::make_shared<Regex::Compiled>();
    compiled->code = code;
    // JIT is an optimisation only: a platform without it still matches through the interpreter.
    (void)pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    compiled->context = pcre2_match_context_create(nullptr);
    // A null context is allowed: PCRE2 then uses its default limits.
    if (compiled->context) {
        pcre2_set_match_limit(compiled->context, MATCH_LIMIT);
    }
    return compiled;
}

}  // namespace
}  // namespace quennor
