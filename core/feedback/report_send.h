#pragma once
// The sending rule shared by reports and recordings: an HTTP status becomes an outcome, one item is sent
// (queued when it cannot be delivered now), and a queue drains oldest first. Static; never instantiated.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/json.h"

namespace quennor {

class ReportQueue;
class ReportTransport;

class ReportSend {
public:
    enum class Outcome { SENT, REFUSED, KEPT, LOST };

    static constexpr double TIMEOUT_S = 20.0;
    static constexpr std::array<int, 3> REFUSED_CODES = {400, 413, 422};
    static constexpr int DRAIN_MAX = 5;

    using Refused = std::function<void(int code)>;

    ReportSend() = delete;

    [[nodiscard]] static Outcome outcome(int code);
    // Sends one item. `queued_path` is the item's queue file, "" for a fresh item (queued when KEPT; LOST when
    // that fails). `done` gets the outcome, now or on a later frame.
    static void send(Json item, const std::string& url, std::shared_ptr<ReportTransport> transport,
                     std::shared_ptr<ReportQueue> queue, const std::string& queued_path, Refused refused,
                     std::function<void(Outcome)> done);
    // Sends waiting items oldest first, at most `max`, stopping at the first one that stays; `done` gets the
    // number sent. `now` (Unix seconds, negative for the system clock) ages the queue's items.
    static void drain(const std::string& url, std::shared_ptr<ReportTransport> transport,
                      std::shared_ptr<ReportQueue> queue, int max, Refused refused, std::function<void(int)> done,
                      double now = -1);
};

}  // namespace quennor
