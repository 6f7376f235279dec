#include "core/update/update_notice.h"

namespace quennor {

std::string UpdateNotice::text() const {
    switch (state) {
        case State::READY:
            return READY_TEXT;
        case State::FULL_BUILD_NEEDED:
            return FULL_BUILD_TEXT;
        case State::NONE:
            break;
    }
    return "";
}

}  // namespace quennor
