// The game's entry point: hands the arguments to the platform and starts the game.

#include "platform/log.h"
#include "platform/os.h"

int main(int argc, char** argv) {
    quennor::os::set_user_args(argc, argv);
    quennor::log::print(std::string(quennor::os::app_name()) + ": the screens are not built yet.");
    return quennor::os::exit_status();
}
