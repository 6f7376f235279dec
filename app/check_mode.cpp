/*
 * Checks the packaged content and turns the findings into an exit status. run() has
 * Boot::apply_update store the base build and the key, then loads the content, prints its log and
 * checks whichever of the two lists the arguments name. Both list checks read their file through
 * read_list, look each path up through in_build, print one error line per failing entry and a
 * closing tally, and hand their failure count back to run(). An unreadable list counts as one
 * failure, so a mistyped list path can't pass as an empty list.
 */
#include "app/check_mode.h"

#include <algorithm>

#include "app/boot.h"
#include "core/data/game_data.h"
#include "core/update/update_store.h"
#include "core/version/game_version.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/metadata.h"
#include "platform/os.h"

namespace quennor {
namespace {

// The non-empty, trimmed lines of a list file; nullopt when it can't be read or its text is empty. A file of
// blank lines is readable and lists nothing.
std::optional<std::vector<std::string>> read_list(const std::string& list_path) {
    auto text = files::read_text(list_path);
    if (!text || text->empty()) {
        return std::nullopt;
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The bound is inclusive: after a final newline start equals the size, which find and substr
    // both accept, and the empty last line is then dropped like a blank one.
    while (start <= text->size()) {
        auto end = text->find('\n', start);
        std::string line = text->substr(start, end == std::string::npos ? std::string::npos : end - start);
        auto first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos) {
            auto last = line.find_last_not_of(" \t\r");
            // Trimming "\r" too lets a list with Windows line ends match. For "  a.json\r" first
            // is 2 and last is 7, so 6 characters are kept.
            lines.push_back(line.substr(first, last - first + 1));
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

// Lists may name a file by its packaged path or by the short form; a path that is already packaged
// must not get the prefix twice.
std::string packaged_form(const std::string& path) {
    return files::is_packaged(path) ? path : files::packaged(path);
}

}  // namespace

bool CheckMode::requested(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), CHECK_DATA_ARG) != args.end();
}

std::optional<std::string> CheckMode::argument_after(const std::vector<std::string>& args,
                                                     const std::string& flag) {
    auto it = std::find(args.begin(), args.end(), flag);
    if (it == args.end() || std::next(it) == args.end()) {
        return std::nullopt;
    }
    return *std::next(it);
}

void CheckMode::print_content_log(const GameData& data) {
    log::print(std::string(os::app_name()) + " " + GameVersion::display());
    for (const auto& line : data.issue_lines()) {
        if (line.starts_with(GameData::ERROR_PREFIX)) {
            log::print_error(line);
        } else {
            log::print(line);
        }
    }
    log::print(data.summary());
}

bool CheckMode::in_build(const std::string& path) {
    return files::is_file(packaged_form(path));
}

int CheckMode::check_expected(const std::string& list_path) {
    auto paths = read_list(list_path);
    if (!paths) {
        log::print_error(CANNOT_READ_EXPECTED + list_path);
        return 1;
    }
    int missing = 0;
    for (const auto& path : *paths) {
        if (!in_build(path)) {
            log::print_error(MISSING_LINE + path);
            ++missing;
        }
    }
    // Counts entries, not distinct paths: a path listed twice counts twice here and, if it is
    // missing, twice among the failures.
    auto expected = static_cast<int>(paths->size());
    log::print(format(EXPECTED_SUMMARY, expected - missing, expected));
    return missing;
}

int CheckMode::check_absent(const std::string& list_path) {
    auto paths = read_list(list_path);
    if (!paths) {
        log::print_error(CANNOT_READ_ABSENT + list_path);
        return 1;
    }
    int present = 0;
    for (const auto& path : *paths) {
        // An asset's import record means the asset itself went into the build.
        if (in_build(path) || files::is_file(packaged_form(path) + ".import")) {
            log::print_error(PRESENT_LINE + path);
            ++present;
        }
    }
    auto listed = static_cast<int>(paths->size());
    log::print(format(ABSENT_SUMMARY, listed - present, listed));
    return present;
}

int CheckMode::run(const std::vector<std::string>& args) {
    // Start-up stores the base build and the update key in every mode; check mode turns every update step off.
    Boot::apply_update(Boot::update_features(args));
    auto data = GameData::load_all();
    print_content_log(*data);
    int failures = 0;
    if (auto expect = argument_after(args, EXPECT_ARG)) {
        failures += check_expected(*expect);
    }
    if (auto absent = argument_after(args, ABSENT_ARG)) {
        failures += check_absent(*absent);
    }
    // The count is folded to 1 because a process's exit status keeps only its low 8 bits: 256
    // failures returned as they are would read as success.
    return data->has_errors() || failures > 0 ? 1 : 0;
}

}  // namespace quennor
