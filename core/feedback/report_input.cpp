/*
 * Makes the id, time stamp and platform id for a report without touching any ReportInput. now_utc
 * formats the clock through utc_stamp, so both give the same form.
 */
#include "core/feedback/report_input.h"

#include <cmath>
#include <ctime>

#include "platform/crypto.h"
#include "platform/os.h"

namespace quennor {

namespace {
constexpr std::size_t ID_BYTES = 16;
}  // namespace

std::string ReportInput::new_id() {
    auto bytes = crypto::random_bytes(ID_BYTES);
    return bytes ? crypto::to_hex(*bytes) : "";
}

std::string ReportInput::now_utc() {
    return utc_stamp(static_cast<std::int64_t>(std::floor(os::unix_time())));
}

std::string ReportInput::utc_stamp(std::int64_t unix_seconds) {
    std::time_t time = static_cast<std::time_t>(unix_seconds);
    // A null result means the year does not fit std::tm; the epoch then stands in, so callers
    // still get a complete stamp.
    std::tm parts{};
    if (gmtime_r(&time, &parts) == nullptr) {
        return "1970-01-01T00:00:00Z";
    }
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

std::string ReportInput::platform_id(std::string_view os_name) {
    if (os_name == "Windows") {
        return "windows";
    }
    if (os_name == "Android") {
        return "android";
    }
    if (os_name == "macOS") {
        return "macos";
    }
    if (os_name == "iOS") {
        return "ios";
    }
    if (os_name == "Web") {
        return "web";
    }
    // The BSD names share the "linux" id. Names outside this chain, or in another letter case,
    // give "other".
    if (os_name == "Linux" || os_name == "FreeBSD" || os_name == "NetBSD" || os_name == "OpenBSD" ||
        os_name == "BSD") {
        return "linux";
    }
    return "other";
}

}  // namespace quennor
