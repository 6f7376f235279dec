/*
 * Adapts the report queue to run recordings through its own file names, wholeness test, file age
 * and body. enqueue checks the run id, lets the base class write the file and only then deletes
 * the other files of the same run, so a failed write leaves the earlier recording in place.
 */
#include "core/playtest/recording_queue.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/feedback/report_input.h"
#include "core/playtest/recording_consent.h"
#include "platform/files.h"

namespace quennor {

RecordingQueue::RecordingQueue(std::string dir, int max_recordings, std::int64_t max_bytes, int max_age_days)
    : ReportQueue(std::move(dir), max_recordings, max_bytes, max_age_days) {}

std::string RecordingQueue::run_id(const Json& recording) {
    if (!recording.is_object()) {
        return "";
    }
    auto header = recording.find("header");
    return header != recording.end() ? json::string_or(*header, "run_id") : "";
}

std::string RecordingQueue::enqueue(const Json& recording) {
    const std::string id = run_id(recording);
    if (!RecordingConsent::is_install_id(id)) {
        return "";
    }
    std::string path = ReportQueue::enqueue(recording);
    if (path.empty()) {
        return "";
    }
    const std::string ending = "-" + id + EXTENSION;
    const std::string written = files::file_name(path);
    for (const std::string& name : files::list_files(_folder)) {
        // The new file has the same ending, so without the comparison with its name the loop would
        // delete it too.
        if (name != written && name.ends_with(ending)) {
            (void)files::remove(files::join(_folder, name));
        }
    }
    return path;
}

std::string RecordingQueue::body(const Json& item) const {
    return json::print_sorted_compact(item);
}

std::string RecordingQueue::_file_name(const Json& item) const {
    const std::string id = run_id(item);
    if (!RecordingConsent::is_install_id(id)) {
        return "";
    }
    std::string stamp = ReportInput::now_utc();
    // Windows does not allow colons in file names; a time of 12:30:05 becomes 12-30-05.
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    return stamp + "-" + id + EXTENSION;
}

// Both parts must have the right type and the run id must be valid; an empty events array still
// passes.
bool RecordingQueue::_is_whole(const Json& item) const {
    if (!item.is_object()) {
        return false;
    }
    auto header = item.find("header");
    auto events = item.find("events");
    return header != item.end() && header->is_object() && events != item.end() && events->is_array() &&
           RecordingConsent::is_install_id(run_id(item));
}

double RecordingQueue::_created_unix(const std::string& path) const {
    // A file whose time cannot be read counts as made at 0, the start of Unix time, and so looks
    // very old.
    return modified_unix(path).value_or(0.0);
}

}  // namespace quennor
