/*
 * Picks the one update notice that applies and its text: a full build's page outranks a pack
 * waiting in the store, and both give way when updates don't apply.
 */
#include "core/update/update_notice.h"

#include <nlohmann/json.hpp>

#include "core/update/update_manifest.h"

namespace quennor {

UpdateNotice UpdateNotice::of(bool updates_apply, const Json& store_state, const std::string& page) {
    UpdateNotice notice;
    if (!updates_apply) {
        return notice;
    }
    // Only a secure page is ever offered to the system's browser.
    if (page.starts_with(UpdateManifest::URL_PREFIX)) {
        notice.state = State::FULL_BUILD_NEEDED;
        notice.page = page;
        return notice;
    }
    // A missing "state" reads as a null value, which differs from "pending", so an incomplete
    // store state leaves the notice at NONE.
    if (store_state.is_object() && store_state.value("state", Json()) == "pending") {
        auto build = store_state.find("pending_build");
        if (build != store_state.end() && build->is_number() && build->get<double>() > 0) {
            notice.state = State::READY;
        }
    }
    return notice;
}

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
