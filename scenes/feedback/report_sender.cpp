/*
 * Hands single reports and queue drains to ReportSend, using the address, transport and queue that
 * setup stored, so setup has to come first. Both paths finish in callbacks that may outlive the
 * node, so these hold a handle and touch the node only while it still resolves. _draining is
 * raised when a drain starts and lowered by its end callback, which keeps a second drain out
 * meanwhile.
 */
#include "scenes/feedback/report_sender.h"

#include <algorithm>

#include "core/feedback/report_queue.h"
#include "engine/scene_tree.h"
#include "platform/format.h"
#include "platform/log.h"
#include "scenes/feedback/report_http_transport.h"

namespace quennor {

ReportSender::ReportSender(std::string name) : engine::Node(std::move(name)) {}

void ReportSender::setup(std::string url, std::shared_ptr<ReportTransport> transport,
                         std::shared_ptr<ReportQueue> queue) {
    _address = std::move(url);
    _transport = transport ? std::move(transport) : std::make_shared<ReportHttpTransport>(this);
    _queue = std::move(queue);
}

ReportSend::Refused ReportSender::refused_callback() const {
    // Copied, so the callback does not depend on the node's lifetime; a later change to
    // refused_line reaches only later sends and drains.
    std::string line = refused_line;
    return [line](int code) {
        if (!line.empty()) {
            log::print(format(line, code));
        }
    };
}

void ReportSender::send_now(Json item, std::function<void(ReportSend::Outcome)> done) {
    auto alive = handle();
    ReportSend::send(std::move(item), _address, _transport, _queue, "", refused_callback(),
                     [alive, done = std::move(done)](ReportSend::Outcome outcome) {
                         if (auto* self = static_cast<ReportSender*>(alive.get())) {
                             self->finished.emit(outcome);
                         }
                         // Runs even when the node is gone; otherwise after finished has been
                         // emitted.
                         if (done) {
                             done(outcome);
                         }
                     });
}

void ReportSender::drain_queue() {
    if (_draining || _address.empty() || !_queue) {
        return;
    }
    // Raised before the call, so that a drain which ends at once can still lower it.
    _draining = true;
    ++_drains;
    auto alive = handle();
    // The items' ages by the tree's wall clock, as the report form stamps them.
    const double now = is_inside_tree() ? tree()->clock().unix_time() : -1.0;
    ReportSend::drain(
        _address, _transport, _queue, ReportSend::DRAIN_MAX, refused_callback(),
        [alive](int) {
            if (auto* self = static_cast<ReportSender*>(alive.get())) {
                self->_draining = false;
            }
        },
        now);
}

bool ReportSender::drains_at_start(const std::vector<std::string>& user_args, const std::string& address) {
    return !address.empty() && std::find(user_args.begin(), user_args.end(), CHECK_DATA_ARG) == user_args.end();
}

}  // namespace quennor
