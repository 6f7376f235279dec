#pragma once
// What one feedback report is built from. The feedback overlay fills it when the form opens, the form sets
// the kind, the words, the screenshot, the time and the id before each preview; the builder reads it. The
// static helpers (ids, the UTC stamp, platform ids) also serve the recording header.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json.h"

namespace quennor {

class GameData;
class StoryRunner;

struct ReportInput {
    std::string kind = "bug";
    std::string description;
    std::string screen_id;
    std::string screen_detail;
    std::string platform;
    std::string os_version;
    std::string model;
    std::string renderer;
    std::string gpu;
    std::pair<int, int> screen_size{0, 0};
    std::pair<int, int> window_size{0, 0};
    bool touch = false;
    std::vector<std::string> log_lines;
    std::vector<std::uint8_t> screenshot;
    const StoryRunner* runner = nullptr;
    std::shared_ptr<const GameData> data;
    std::string created;
    std::string id;
    std::vector<std::string> achievements;
    std::vector<std::string> lore;
    // Negative: counted from the content at build time.
    int achievements_total = -1;
    int lore_total = -1;
    // A prepared game section; empty: made at build time.
    Json game = Json::object();

    // 16 bytes of the secure random source as 32 lower-case hexadecimal digits; "" when it gives none.
    [[nodiscard]] static std::string new_id();
    // The current UTC time as "2026-01-31T09:05:00Z".
    [[nodiscard]] static std::string now_utc();
    // The stamp of a Unix time in seconds.
    [[nodiscard]] static std::string utc_stamp(std::int64_t unix_seconds);
    // "windows", "android", "linux", "macos", "ios", "web" or "other" for an operating system's name.
    [[nodiscard]] static std::string platform_id(std::string_view os_name);
};

}  // namespace quennor
