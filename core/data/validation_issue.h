#pragma once
// One problem found in a packaged data file, a schema, a save, the profile or a configuration file.
// Loaders and validators append these to lists and carry on; nobody throws.

#include <ostream>
#include <string>
#include <vector>

namespace quennor {

class ValidationIssue {
public:
    enum class Severity { ERROR, WARNING };

    Severity severity = Severity::ERROR;
    std::string file;     // the path as held at run time, with its virtual prefix
    std::string card;     // the id or label of the entry concerned
    std::string path;     // dotted field path with [i] indices; empty for the whole document
    std::string message;

    [[nodiscard]] static ValidationIssue make_error(std::string file, std::string card, std::string path,
                                                    std::string message);
    [[nodiscard]] static ValidationIssue make_warning(std::string file, std::string card, std::string path,
                                                      std::string message);
    [[nodiscard]] static bool has_errors(const std::vector<ValidationIssue>& issues);
    [[nodiscard]] static std::vector<ValidationIssue> errors_in(const std::vector<ValidationIssue>& issues);

    [[nodiscard]] bool is_error() const { return severity == Severity::ERROR; }
    // The most code points of a described issue: however long its parts, one issue is one short line.
    static constexpr std::size_t LINE_LIMIT = 960;

    // File (packaged prefix removed), card, path and message, the empty ones left out, joined with ": ". Each
    // part is written as a value into a message (control characters escaped; file, card and path cut after
    // 200 code points), and the message takes what is left of LINE_LIMIT.
    [[nodiscard]] std::string describe() const;

    bool operator==(const ValidationIssue&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ValidationIssue& issue);

using Issues = std::vector<ValidationIssue>;

}  // namespace quennor
