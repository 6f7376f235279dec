#pragma once
// The build pipeline's check mode: `quennor --check-data [--expect FILE] [--absent FILE]` loads and validates
// all packaged content without a window, GPU or audio device, prints every issue and a verdict, and checks the
// optional lists of files that must, or must not, be in the build.

#include <optional>
#include <string>
#include <vector>

namespace quennor {

class GameData;

class CheckMode {
public:
    static constexpr const char* CHECK_DATA_ARG = "--check-data";
    static constexpr const char* EXPECT_ARG = "--expect";
    static constexpr const char* ABSENT_ARG = "--absent";

    static constexpr const char* CANNOT_READ_EXPECTED = "ERROR   cannot read the expected file list ";
    static constexpr const char* CANNOT_READ_ABSENT = "ERROR   cannot read the absent file list ";
    static constexpr const char* MISSING_LINE = "ERROR   missing from this build: ";
    static constexpr const char* PRESENT_LINE = "ERROR   must not be in this build: ";
    static constexpr const char* EXPECTED_SUMMARY = "Expected files: %d of %d present.";
    static constexpr const char* ABSENT_SUMMARY = "Absent files: %d of %d absent.";

    [[nodiscard]] static bool requested(const std::vector<std::string>& args);
    // The argument after `flag`, taken unchanged (an empty one too); nullopt when the flag is missing or last.
    [[nodiscard]] static std::optional<std::string> argument_after(const std::vector<std::string>& args,
                                                                   const std::string& flag);

    // The name and version line, every issue line (errors to standard error) and the summary.
    static void print_content_log(const GameData& data);
    // Each returns the number of failures it counted.
    static int check_expected(const std::string& list_path);
    static int check_absent(const std::string& list_path);
    // A packaged path ("data/cards/a.json") that names a file in the packaged tree or its overlay.
    [[nodiscard]] static bool in_build(const std::string& path);

    // Loads the content, prints, checks the lists and answers the exit status (1 on any data error or failure).
    [[nodiscard]] static int run(const std::vector<std::string>& args);
};

}  // namespace quennor
