/*
 * Reads time from the platform's os functions and leaves the actual waiting to the caller's
 * function.
 */
#include "engine/clock.h"

#include "platform/os.h"

namespace quennor::engine {

std::int64_t SystemClock::now_usec() const {
    return os::ticks_usec();
}

double SystemClock::unix_time() const {
    return os::unix_time();
}

std::int64_t SystemClock::cpu_usec() const {
    return os::cpu_usec();
}

void SystemClock::wait_usec(std::int64_t usec, const std::function<void(std::int64_t)>& block) {
    // A zero or negative wait returns at once.
    if (usec > 0 && block) {
        block(usec);
    }
}

}  // namespace quennor::engine
