#pragma once
// The service node that posts feedback reports or recordings to the relay. Main makes one for reports
// ("ReportSender") and one for recordings ("RecordingSender"), each over its own queue folder. A send from
// the report form and a drain of the queue may run at once; only one drain runs at a time.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/feedback/report_send.h"
#include "engine/node.h"
#include "platform/json.h"
#include "platform/signal.h"

namespace quennor {

class ReportQueue;
class ReportTransport;

class ReportSender : public engine::Node {
public:
    static constexpr std::string_view CHECK_DATA_ARG = "--check-data";

    explicit ReportSender(std::string name = "ReportSender");

    // A null transport becomes the HTTPS one under this node; an empty address sends nothing.
    void setup(std::string url, std::shared_ptr<ReportTransport> transport, std::shared_ptr<ReportQueue> queue);
    // Printed with the status code when the relay refuses an item; empty: nothing printed.
    std::string refused_line;
    // After each send_now.
    Signal<ReportSend::Outcome> finished;

    // Sends a fresh item; `done` (optional) gets the outcome.
    void send_now(Json item, std::function<void(ReportSend::Outcome)> done = {});
    // Starts a drain of at most ReportSend::DRAIN_MAX items unless one runs already.
    void drain_queue();

    [[nodiscard]] const std::string& address() const { return _address; }
    [[nodiscard]] const std::shared_ptr<ReportTransport>& transport() const { return _transport; }
    [[nodiscard]] const std::shared_ptr<ReportQueue>& queue() const { return _queue; }
    [[nodiscard]] bool is_draining() const { return _draining; }
    // Drains started.
    [[nodiscard]] int drains() const { return _drains; }

    // False in check mode or without an address.
    [[nodiscard]] static bool drains_at_start(const std::vector<std::string>& user_args, const std::string& address);

private:
    [[nodiscard]] ReportSend::Refused refused_callback() const;

    std::string _address;
    std::shared_ptr<ReportTransport> _transport;
    std::shared_ptr<ReportQueue> _queue;
    bool _draining = false;
    int _drains = 0;
};

}  // namespace quennor
