/*
 * Calls back before post returns, with a default answer that ReportSend counts as KEPT.
 */
#include "core/feedback/report_transport.h"

namespace quennor {

void ReportTransport::post(const std::string& /*url*/, std::vector<std::uint8_t> /*body*/, double /*timeout_s*/,
                           Done done) {
    if (done) {
        done(ReportAnswer{});
    }
}

}  // namespace quennor
