#pragma once
// The on-disk queue of finished run recordings: the report queue with its own limits, one file per run
// (named from the queuing time and the run id, so a later recording of the same run replaces the earlier),
// its own wholeness test, ages by the files' modification times, and a compact body.

#include <cstdint>
#include <string>

#include "core/feedback/report_queue.h"
#include "platform/json.h"

namespace quennor {

class RecordingQueue : public ReportQueue {
public:
    static constexpr int MAX_RECORDINGS = 50;
    static constexpr std::int64_t MAX_RECORDING_BYTES = 20'000'000;
    static constexpr int MAX_RECORDING_AGE_DAYS = 60;

    explicit RecordingQueue(std::string dir, int max_recordings = MAX_RECORDINGS,
                            std::int64_t max_bytes = MAX_RECORDING_BYTES, int max_age_days = MAX_RECORDING_AGE_DAYS);

    // "" unless the header's run id is a valid id; after the write, every other file of the same run goes.
    [[nodiscard]] std::string enqueue(const Json& recording) override;
    // Compact JSON with sorted keys.
    [[nodiscard]] std::string body(const Json& item) const override;

    // The header's "run_id" as text; "" without a header object.
    [[nodiscard]] static std::string run_id(const Json& recording);

protected:
    // "<UTC time of queuing, ':' as '-'>Z-<run id>.json"; "" for an invalid run id.
    [[nodiscard]] std::string _file_name(const Json& item) const override;
    [[nodiscard]] bool _is_whole(const Json& item) const override;
    [[nodiscard]] double _created_unix(const std::string& path) const override;
};

}  // namespace quennor
