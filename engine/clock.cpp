#include "engine/clock.h"

#include "platform/os.h"

namespace quennor::engine {

std::int64_t SystemClock::now_usec() const {
    return os::ticks_usec();
}

}  // namespace quennor::engine
