#include "core/feedback/report_log.h"

namespace quennor {
namespace {
bool& registered_flag() {
    static bool flag = false;
    return flag;
}
}  // namespace

void ReportLog::register_() {
    registered_flag() = true;
}

bool ReportLog::registered() {
    return registered_flag();
}

}  // namespace quennor
