#include "scenes/update/update_checker.h"

namespace quennor {

UpdateChecker::UpdateChecker() : engine::Node("UpdateChecker") {}

void UpdateChecker::check(std::shared_ptr<UpdateStore> /*store*/, std::shared_ptr<const UpdateConfig> /*config*/,
                          const Settings& /*settings*/) {
    _checked = true;
}

UpdateHeartbeat::UpdateHeartbeat() : engine::Node(NAME) {}

}  // namespace quennor
