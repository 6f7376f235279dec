// The entry point `quennor`: the check mode runs here, in a process that loads no window, audio or SVG
// library; anything else starts the game itself, the executable GAME_EXECUTABLE beside this one, with the
// same arguments.

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/check_mode.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/os.h"

namespace {

constexpr const char* GAME_EXECUTABLE = "quennor-game";
constexpr const char* GAME_NOT_STARTED = "the game could not be started (%s: %s)";

}  // namespace

int main(int argc, char** argv) {
    using namespace quennor;
    os::set_user_args(argc, argv);
    if (CheckMode::requested(os::user_args())) {
        return CheckMode::run(os::user_args());
    }
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path game = (ec ? std::filesystem::path(".") : self.parent_path()) / GAME_EXECUTABLE;
    ::execv(game.c_str(), argv);
    log::print_error(format(GAME_NOT_STARTED, game.string(), std::system_category().message(errno)));
    return 1;
}
