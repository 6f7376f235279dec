#pragma once
// Issues as the lines a test compares: "error: " or "warning: " and the issue's text form.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/data/validation_issue.h"

namespace quennor::testing {

inline std::vector<std::string> issue_lines(const Issues& issues) {
    std::vector<std::string> lines;
    for (const auto& issue : issues) {
        lines.push_back((issue.is_error() ? "error: " : "warning: ") + issue.describe());
    }
    return lines;
}

// The non-empty lines of a fixture's expected-issues file.
inline std::vector<std::string> expected_lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

}  // namespace quennor::testing
