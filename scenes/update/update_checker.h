#pragma once
// The service node that runs the one update check of a process, named "UpdateChecker" under main. Asking
// the update server joins with the self-update; until then a check gives up at once without a result, and
// no page of a new version is ever known.

#include <memory>
#include <string>

#include "core/update/update_check.h"
#include "engine/node.h"
#include "platform/json.h"
#include "platform/signal.h"

namespace quennor {

class Settings;
class UpdateConfig;
class UpdateStore;

class UpdateChecker : public engine::Node {
public:
    UpdateChecker();

    UpdateCheck update;

    // Runs the check once (later calls do nothing).
    void check(std::shared_ptr<UpdateStore> store, std::shared_ptr<const UpdateConfig> config,
               const Settings& settings);
    [[nodiscard]] bool checked() const { return _checked; }
    // The download page of a new version that needs a fresh download, else empty.
    [[nodiscard]] std::string full_page() const { return ""; }

    Signal<const Json&> finished;

private:
    bool _checked = false;
};

// Rewrites the running-copy file while it is in the tree, so a second copy of the game knows; named
// "UpdateHeartbeat" under the tree root. The file joins with the self-update; until then it writes nothing.
class UpdateHeartbeat : public engine::Node {
public:
    static constexpr const char* NAME = "UpdateHeartbeat";
    UpdateHeartbeat();
    // The updates folder.
    std::string dir;
};

}  // namespace quennor
