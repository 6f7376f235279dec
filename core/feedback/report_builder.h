#pragma once
// Builds the feedback report document (format 4) from a ReportInput, and holds the text rules of every
// report and recording: cleaning (valid UTF-8, no control sequences), trimming, cutting by code points.
// A holder of static operations; never instantiated.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json.h"

namespace quennor {

class CardDatabase;
class DeckState;
class GameData;
class StoryRunner;
struct ReportInput;

class ReportBuilder {
public:
    static constexpr int FORMAT = 4;
    static constexpr const char* SCHEMA_PATH = "data/schemas/report.schema.json";
    static constexpr std::array<const char*, 2> KINDS = {"bug", "feedback"};
    static constexpr std::array<char32_t, 21> UNICODE_SPACES = {
        0x0020, 0x0085, 0x00A0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006,
        0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000, 0xFEFF};
    static constexpr int MAX_PROFILE_IDS = 64;
    static constexpr const char* ACHIEVEMENT_PATTERN = "^ach_[a-z0-9_]+$";
    static constexpr const char* LORE_PATTERN = "^lore_[a-z0-9_]+$";
    static constexpr std::array<std::pair<const char*, const char*>, 7> PLATFORMS = {{{"windows", "Windows"},
                                                                                     {"android", "Android"},
                                                                                     {"linux", "Linux"},
                                                                                     {"macos", "macOS"},
                                                                                     {"ios", "iOS"},
                                                                                     {"web", "Web"},
                                                                                     {"other", "Other"}}};
    static constexpr int MAX_LOG_LINES = 100;
    static constexpr int MAX_LOG_LINE = 300;
    static constexpr int MAX_DESCRIPTION = 2000;
    static constexpr int MAX_DEVICE_TEXT = 100;
    static constexpr int MAX_GPU_TEXT = 200;
    static constexpr int MAX_DETAIL = 200;
    static constexpr int MAX_NAME = 100;

    ReportBuilder() = delete;

    [[nodiscard]] static Json build(const ReportInput& input);

    // Valid UTF-8 (each invalid byte becomes U+FFFD) without escape sequences or control characters but tab
    // and line feed.
    [[nodiscard]] static std::string clean_text(std::string_view text);
    // Every invalid byte replaced by U+FFFD; valid text unchanged.
    [[nodiscard]] static std::string valid_utf8(std::string_view text);
    // The first `count` code points of valid UTF-8 text.
    [[nodiscard]] static std::string cut(std::string_view text, int count);
    [[nodiscard]] static std::string trimmed(std::string_view text);
    [[nodiscard]] static bool is_blank(std::string_view text);

    [[nodiscard]] static Json game_section();
    // Null without a runner.
    [[nodiscard]] static Json run_section(const StoryRunner* runner, const GameData* data);
    [[nodiscard]] static Json deck_section(const DeckState& deck, const GameData* data);
    [[nodiscard]] static Json profile_section(const ReportInput& input);
    // The ids that match the pattern as a whole, in order, at most MAX_PROFILE_IDS.
    [[nodiscard]] static std::vector<std::string> profile_ids(const std::vector<std::string>& ids,
                                                              std::string_view pattern);
    [[nodiscard]] static bool is_webp(const std::vector<std::uint8_t>& bytes);
    // One tab per level, keys sorted at every level; the same text on every call.
    [[nodiscard]] static std::string to_json(const Json& report);
    [[nodiscard]] static std::vector<std::string> summary_lines(const Json& report);
    // "I" to "X" for act indices 0 to 9, the decimal act number beyond.
    [[nodiscard]] static std::string act_numeral(int act_index);
};

}  // namespace quennor
