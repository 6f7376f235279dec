#pragma once
// A folder of items waiting to be sent, one JSON file each (tab-indented, keys sorted), named so that the
// names sort oldest first. Pruning by count, total size and age happens only when the pending list is taken.
// The recording queue replaces the marked steps.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"

namespace quennor {

class ReportQueue {
public:
    static constexpr const char* DEFAULT_DIR = "user://reports";
    static constexpr int MAX_REPORTS = 20;
    static constexpr std::int64_t MAX_BYTES = 15'000'000;
    static constexpr int MAX_AGE_DAYS = 30;
    static constexpr std::int64_t SECONDS_PER_DAY = 86'400;
    static constexpr const char* EXTENSION = ".json";
    static constexpr double TEMP_STALE_SECONDS = 60.0;
    // An item file longer than the queue's byte limit, dropped unread.
    static constexpr const char* OVERSIZED_LINE = "queue: %s is %d bytes, over the limit of %d; dropped unread";

    explicit ReportQueue(std::string dir = DEFAULT_DIR, int max_reports = MAX_REPORTS,
                         std::int64_t max_bytes = MAX_BYTES, int max_age_days = MAX_AGE_DAYS);
    virtual ~ReportQueue() = default;

    // The path of the written file, or "" when the item has no valid name or the write failed.
    [[nodiscard]] virtual std::string enqueue(const Json& item);
    // The waiting items' paths, oldest first, after pruning; `now` in Unix seconds, negative for the clock.
    [[nodiscard]] std::vector<std::string> pending(double now = -1) const;
    // The item, or an empty object (the file is then deleted). Paths outside the folder, and anything there
    // that is not a regular file (a link, a FIFO), give an empty object and stay unread.
    [[nodiscard]] Json read(const std::string& path) const;
    // Deletes an item file of this folder; any other path is left alone.
    void remove(const std::string& path) const;
    // The text that is posted.
    [[nodiscard]] virtual std::string body(const Json& item) const;

    [[nodiscard]] const std::string& folder() const { return _folder; }
    [[nodiscard]] int max_reports() const { return _max_reports; }
    [[nodiscard]] std::int64_t max_bytes() const { return _max_bytes; }
    [[nodiscard]] int max_age_days() const { return _max_age_days; }

    // "2026-01-31T09:05:00Z": exactly that shape, a real date and time.
    [[nodiscard]] static bool is_time_stamp(std::string_view text);
    // 32 lower-case hexadecimal digits.
    [[nodiscard]] static bool is_item_id(std::string_view text);
    // Unix seconds of the first 19 characters ("2026-01-31T09:05:00") taken as UTC; nullopt when they don't read.
    [[nodiscard]] static std::optional<std::int64_t> unix_of_stamp(std::string_view text);
    // A file's modification time in Unix seconds; nullopt when it cannot be read.
    [[nodiscard]] static std::optional<double> modified_unix(const std::string& path);

protected:
    // "" when the item cannot be named safely.
    [[nodiscard]] virtual std::string _file_name(const Json& item) const;
    [[nodiscard]] virtual bool _is_whole(const Json& item) const;
    [[nodiscard]] virtual double _created_unix(const std::string& path) const;
    // The text of an item file: a regular file, not followed through a link, within the byte limit.
    [[nodiscard]] std::optional<std::string> _read_item(const std::string& path) const;
    // A direct child of the folder with a safe file name.
    [[nodiscard]] bool _is_own(const std::string& path) const;

    std::string _folder;

private:
    int _max_reports;
    std::int64_t _max_bytes;
    int _max_age_days;
};

}  // namespace quennor
