#pragma once
// The service node that posts queued feedback reports or recordings to the relay. Main makes one for reports
// ("ReportSender") and one for recordings ("RecordingSender"). Sending joins with the feedback reports; until
// then nothing is ever queued, so a drain finds nothing and sends nothing.

#include <string>
#include <string_view>
#include <vector>

#include "engine/node.h"

namespace quennor {

class ReportSender : public engine::Node {
public:
    static constexpr int DRAIN_MAX = 5;
    static constexpr std::string_view CHECK_DATA_ARG = "--check-data";

    explicit ReportSender(std::string name = "ReportSender");

    // queue_dir: the folder of the queued items; an empty address sends nothing.
    void setup(std::string address, std::string queue_dir);
    // Printed with the status code when the relay refuses an item; empty: nothing printed.
    std::string refused_line;
    void drain_queue();

    [[nodiscard]] const std::string& address() const { return _address; }
    [[nodiscard]] const std::string& queue_dir() const { return _queue_dir; }
    [[nodiscard]] int drains() const { return _drains; }

    // False in check mode or without an address.
    [[nodiscard]] static bool drains_at_start(const std::vector<std::string>& user_args, const std::string& address);

private:
    std::string _address;
    std::string _queue_dir;
    int _drains = 0;
};

}  // namespace quennor
