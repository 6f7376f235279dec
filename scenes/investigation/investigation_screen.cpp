#include "scenes/investigation/investigation_screen.h"

#include "platform/os.h"

namespace quennor {

std::int64_t InvestigationScreen::new_seed() {
    auto millis = static_cast<std::int64_t>(os::unix_time() * 1000.0);
    return (millis ^ os::ticks_usec()) & 0x7FFFFFFF;
}

}  // namespace quennor
