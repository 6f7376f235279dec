// The game's entry point: hands the arguments to the platform and starts the game, or runs the check mode.

#include "app/check_mode.h"
#include "platform/log.h"
#include "platform/os.h"

int main(int argc, char** argv) {
    quennor::os::set_user_args(argc, argv);
    if (quennor::CheckMode::requested(quennor::os::user_args())) {
        return quennor::CheckMode::run(quennor::os::user_args());
    }
    quennor::log::print(std::string(quennor::os::app_name()) + ": the screens are not built yet.");
    return quennor::os::exit_status();
}
