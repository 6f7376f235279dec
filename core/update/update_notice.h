#pragma once
// What the title screen says about updates: nothing, that a downloaded update waits for a restart, or that
// a newer version needs a fresh download of the whole game (with the address of its download page).

#include <string>

#include "platform/json.h"

namespace quennor {

class UpdateNotice {
public:
    enum class State { NONE, READY, FULL_BUILD_NEEDED };

    static constexpr const char* READY_TEXT = "An update is ready. Restart to use it.";
    static constexpr const char* FULL_BUILD_TEXT = "A new version needs a fresh download.";
    static constexpr const char* DOWNLOAD_PAGE_BUTTON = "Open the download page";

    // A new notice has nothing to say.
    State state = State::NONE;
    // The full build's download page; empty unless the state is FULL_BUILD_NEEDED.
    std::string page;

    // Nothing where updates don't apply; a fresh download when an https page is given; else a build ready for the
    // next start when the store's state is "pending" with a pending build.
    [[nodiscard]] static UpdateNotice of(bool updates_apply, const Json& store_state, const std::string& page);

    [[nodiscard]] std::string text() const;
    [[nodiscard]] bool offers_page() const { return state == State::FULL_BUILD_NEEDED && !page.empty(); }
};

}  // namespace quennor
