#include "scenes/feedback/report_sender.h"

#include <algorithm>

namespace quennor {

ReportSender::ReportSender(std::string name) : engine::Node(std::move(name)) {}

void ReportSender::setup(std::string address, std::string queue_dir) {
    _address = std::move(address);
    _queue_dir = std::move(queue_dir);
}

void ReportSender::drain_queue() {
    if (_address.empty() || _queue_dir.empty()) {
        return;
    }
    ++_drains;
}

bool ReportSender::drains_at_start(const std::vector<std::string>& user_args, const std::string& address) {
    return !address.empty() && std::find(user_args.begin(), user_args.end(), CHECK_DATA_ARG) == user_args.end();
}

}  // namespace quennor
