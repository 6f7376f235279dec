/*
 * Turns a JSON item into a file of the queue's folder and back, keeping no list in memory: the
 * folder is the state, so each call looks at the disk afresh. enqueue names and writes a file,
 * pending clears out what is stale or over the limits and hands out paths, and those paths come
 * back through read and remove, which first check that they lie in this folder. Naming, the
 * wholeness test, the creation time and the posted text are virtual, so a subclass can change them
 * while the pruning order stays the same.
 */
#include "core/feedback/report_queue.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "core/feedback/report_builder.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/os.h"

namespace quennor {

namespace {

// Signs and spaces fail, and so does a text that ends too early. After a failure `value` holds
// only the digits read so far.
bool digits(std::string_view text, std::size_t from, std::size_t count, int& value) {
    value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// The remains of an interrupted write of an item: the writer's own temporary name for a ".json" file
// ("<name>.json.<pid>-<n>.tmp"), or the plain "<name>.json.tmp" of earlier versions.
bool is_item_temp(std::string_view name) {
    const std::string ending = std::string(ReportQueue::EXTENSION) + std::string(files::TEMP_SUFFIX);
    if (name.ends_with(ending)) {
        return true;
    }
    if (!files::temp_writer(name)) {
        return false;
    }
    // "a.json.412-7.tmp" loses ".tmp", then everything from its last dot, which leaves "a.json".
    std::string_view written = name.substr(0, name.size() - files::TEMP_SUFFIX.size());
    written = written.substr(0, written.rfind('.'));
    return written.ends_with(ReportQueue::EXTENSION);
}

}  // namespace

ReportQueue::ReportQueue(std::string dir, int max_reports, std::int64_t max_bytes, int max_age_days)
    : _folder(std::move(dir)), _max_reports(max_reports), _max_bytes(max_bytes), _max_age_days(max_age_days) {}

std::optional<std::int64_t> ReportQueue::unix_of_stamp(std::string_view text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The length test comes first, which keeps the fixed indexes inside the text. Whatever follows
    // the 19th character is ignored here.
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || !digits(text, 0, 4, year) || !digits(text, 5, 2, month) || !digits(text, 8, 2, day) ||
        !digits(text, 11, 2, hour) || !digits(text, 14, 2, minute) || !digits(text, 17, 2, second)) {
        return std::nullopt;
    }
    using namespace std::chrono;
    year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                        std::chrono::day(static_cast<unsigned>(day))};
    // ok() refuses dates such as 30 February. A leap second (60) is refused too.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    // Days count from 1970-01-01, so "1970-01-02T01:01:01" gives 1 * 86400 + 3600 + 60 + 1 =
    // 90061.
    std::int64_t days = sys_days(date).time_since_epoch().count();
    return days * SECONDS_PER_DAY + hour * 3600 + minute * 60 + second;
}

bool ReportQueue::is_time_stamp(std::string_view text) {
    // unix_of_stamp alone would accept any ending, so the length and the 'Z' are fixed here.
    return text.size() == 20 && text[19] == 'Z' && unix_of_stamp(text).has_value();
}

bool ReportQueue::is_item_id(std::string_view text) {
    return text.size() == 32 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::optional<double> ReportQueue::modified_unix(const std::string& path) {
    auto os_path = files::to_os_path(path);
    if (!os_path) {
        return std::nullopt;
    }
    std::error_code error;
    auto time = std::filesystem::last_write_time(*os_path, error);
    if (error) {
        return std::nullopt;
    }
    // The file clock's epoch depends on the platform; only after conversion to the system clock
    // does the count mean Unix seconds.
    auto system = std::chrono::file_clock::to_sys(time);
    return std::chrono::duration<double>(system.time_since_epoch()).count();
}

std::string ReportQueue::_file_name(const Json& item) const {
    std::string created = json::string_or(item, "created");
    std::string id = json::string_or(item, "id");
    // Both go into a path: only a real stamp and a hexadecimal id can name a file.
    if (!is_time_stamp(created) || !is_item_id(id)) {
        return "";
    }
    // Windows allows no colon in a file name. The fields have fixed widths with the largest unit
    // first, so sorting names as text sorts them by time; items of the same second fall in id
    // order.
    std::replace(created.begin(), created.end(), ':', '-');
    return created + "-" + id + EXTENSION;
}

bool ReportQueue::_is_whole(const Json& item) const {
    auto it = item.find("id");
    return it != item.end() && it->is_string() && !it->get_ref<const std::string&>().empty();
}

// The stamp inside the file wins over the modification time, which a copy of the file could
// change. When neither can be had, 0 dates the item to 1970, so pending drops it as too old under
// the default age limit and the real clock.
double ReportQueue::_created_unix(const std::string& path) const {
    if (auto text = _read_item(path)) {
        if (auto document = json::parse(*text); document && document->is_object()) {
            auto created = document->find("created");
            if (created != document->end() && created->is_string()) {
                if (auto unix = unix_of_stamp(created->get_ref<const std::string&>()); unix && *unix > 0) {
                    return static_cast<double>(*unix);
                }
            }
        }
    }
    return modified_unix(path).value_or(0.0);
}

bool ReportQueue::_is_own(const std::string& path) const {
    std::string name = files::file_name(path);
    // The path is rebuilt and compared as text, so a subfolder, a ".." or another spelling of the
    // same folder does not match.
    return files::is_safe_file_name(name) && path == files::join(_folder, name);
}

std::string ReportQueue::enqueue(const Json& item) {
    if (!item.is_object()) {
        return "";
    }
    std::string name = _file_name(item);
    // The name is settled before the folder is made, so an item that cannot be named leaves
    // nothing on disk. The same stamp and id give the same name, hence the same target file.
    if (name.empty() || !files::is_safe_file_name(name) || !files::make_dirs(_folder)) {
        return "";
    }
    std::string target = files::join(_folder, name);
    // Always the stored form, whatever this queue posts; a failed write leaves no temporary file of its own.
    if (files::write_whole(target, ReportBuilder::to_json(item)) != WriteError::OK) {
        return "";
    }
    return target;
}

// Although const, this deletes files: first stale temporary ones, then items too big or too old,
// and last the oldest ones beyond the count and total limits.
std::vector<std::string> ReportQueue::pending(double now) const {
    std::vector<std::string> kept;
    if (!files::is_dir(_folder)) {
        return kept;
    }
    if (now < 0) {
        now = os::unix_time();
    }
    std::vector<std::string> names;
    for (const std::string& name : files::list_files(_folder)) {
        std::string path = files::join(_folder, name);
        if (!files::placed_size(path)) {
            continue;  // a link, or anything else that is not a regular file, is never an item
        }
        if (is_item_temp(name)) {
            auto modified = modified_unix(path);
            // A younger temporary file may belong to a write still under way. One whose time
            // cannot be read stays as well.
            if (modified && now - *modified > TEMP_STALE_SECONDS) {
                (void)files::remove(path);
            }
        } else if (name.ends_with(EXTENSION)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    std::vector<std::int64_t> sizes;
    double max_age = static_cast<double>(_max_age_days) * static_cast<double>(SECONDS_PER_DAY);
    for (const std::string& name : names) {
        std::string path = files::join(_folder, name);
        // The size is asked again because the file may have gone since the listing; `sizes` must
        // also match `kept` index for index.
        auto size = files::placed_size(path);
        if (!size) {
            continue;
        }
        // One item over the whole queue's limit could never be kept: it goes unread.
        if (*size > _max_bytes) {
            log::print(format(OVERSIZED_LINE, name, *size, _max_bytes));
            (void)files::remove_entry(path);
            continue;
        }
        // Only more than the limit counts: at 30 days, an item aged exactly 2,592,000 seconds
        // stays.
        if (now - _created_unix(path) > max_age) {
            (void)files::remove(path);
            continue;
        }
        kept.push_back(path);
        sizes.push_back(*size);
    }
    std::int64_t total = 0;
    for (std::int64_t size : sizes) {
        total += size;
    }
    // Drops from the oldest end until both limits hold. With three items of 6,000,000 bytes and a
    // limit of 15,000,000, the total of 18,000,000 costs the first one and 12,000,000 remain. A
    // count limit of 0 empties the queue.
    std::size_t first = 0;
    while (first < kept.size() &&
           (static_cast<std::int64_t>(kept.size() - first) > _max_reports || total > _max_bytes)) {
        (void)files::remove(kept[first]);
        total -= sizes[first];
        ++first;
    }
    // Erased once, after the loop, so that `first` indexes both lists alike while it runs.
    kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(first));
    return kept;
}

Json ReportQueue::read(const std::string& path) const {
    if (!_is_own(path)) {
        return Json::object();
    }
    // The byte limit is applied again, since the file may have changed after pending listed it.
    files::PlacedFile file = files::read_placed(path, _max_bytes);
    if (file.status == files::PlacedRead::NOT_REGULAR) {
        return Json::object();  // not an item of this queue: left as it is, never read
    }
    if (file.status == files::PlacedRead::OK) {
        // Text that does not parse, is no object or fails _is_whole falls through to the deletion
        // below, so a broken item cannot come up again in each drain.
        if (auto document = json::parse(file.text); document && document->is_object() && _is_whole(*document)) {
            return *document;
        }
    }
    if (file.status == files::PlacedRead::TOO_BIG) {
        log::print(format(OVERSIZED_LINE, files::file_name(path), file.size, _max_bytes));
    }
    (void)files::remove_entry(path);
    return Json::object();
}

std::optional<std::string> ReportQueue::_read_item(const std::string& path) const {
    files::PlacedFile file = files::read_placed(path, _max_bytes);
    // Unlike read, this deletes nothing on failure; _created_unix then falls back to the
    // modification time.
    if (file.status != files::PlacedRead::OK) {
        return std::nullopt;
    }
    return std::move(file.text);
}

void ReportQueue::remove(const std::string& path) const {
    if (_is_own(path)) {
        (void)files::remove(path);
    }
}

std::string ReportQueue::body(const Json& item) const {
    // The same text that enqueue stores. An override changes what is posted, not what is written
    // to disk.
    return ReportBuilder::to_json(item);
}

}  // namespace quennor
