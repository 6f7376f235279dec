/*
 * Builds the subject objects that trigger handlers can return and TipTracker reads by their
 * "kind".
 */
#include "core/tips/tip_trigger_handler.h"

#include <nlohmann/json.hpp>

namespace quennor {

Json TipTriggerHandler::row_subject(int index) {
    return Json{{"kind", "row"}, {"index", index}};
}

Json TipTriggerHandler::docked() {
    return Json{{"kind", "docked"}};
}

}  // namespace quennor
