#pragma once
// The replaceable POST under every report and recording send. The answer comes later, through the callback;
// code 0 means no answer. This base answers code 0 at once, so a sender without a network sends nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quennor {

struct ReportAnswer {
    int code = 0;
    std::vector<std::uint8_t> body;
};

class ReportTransport {
public:
    using Done = std::function<void(ReportAnswer)>;

    virtual ~ReportTransport() = default;
    // `done` is called exactly once, now or on a later frame, unless the transport is destroyed first.
    virtual void post(const std::string& url, std::vector<std::uint8_t> body, double timeout_s, Done done);
};

}  // namespace quennor
