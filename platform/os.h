#pragma once
// Operating-system services: user arguments, environment, process id, clocks, quitting, the debug flag,
// the feature tags of this build, and starting other programs (the web browser).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quennor::os {

// The arguments after the program name (main hands them over once).
void set_user_args(int argc, const char* const* argv);
void set_user_args(std::vector<std::string> args);
[[nodiscard]] const std::vector<std::string>& user_args();

[[nodiscard]] std::optional<std::string> env(const char* name);
[[nodiscard]] std::int64_t process_id();
[[nodiscard]] std::string system_name();  // "Linux", "Windows", "macOS", ...
// The operating system's version as it gives it (on Linux the kernel release), "" when it does not say.
[[nodiscard]] std::string system_version();
// The machine's model name as the system gives it (on Linux the firmware's product name), "" when unknown.
[[nodiscard]] std::string device_model();

[[nodiscard]] double unix_time();  // seconds since 1970, with fractions
[[nodiscard]] std::int64_t ticks_msec();  // monotonic, since start
[[nodiscard]] std::int64_t ticks_usec();
// The processor time all of this process's threads have used, in microseconds (0 where the system does not say).
[[nodiscard]] std::int64_t cpu_usec();

// Asks the frame loop to end with this exit status; code without a frame loop reads it back.
void quit(int exit_status);
[[nodiscard]] bool quit_requested();
[[nodiscard]] int exit_status();
void reset_quit();  // for tests

[[nodiscard]] bool is_debug_build();
// "linux", "template", "playtest", ... ("editor" is never set).
[[nodiscard]] bool has_feature(std::string_view tag);
[[nodiscard]] std::vector<std::string> features();
// The game build type the binary was configured with: "development", "playtest" or "release".
[[nodiscard]] std::string_view build_type();
[[nodiscard]] std::string_view app_name();

// Starts a program from an argument list (the program first, found on PATH) without a shell and without
// waiting for it; true when it started.
[[nodiscard]] bool start_process(const std::vector<std::string>& arguments);
using Launcher = std::function<bool(const std::vector<std::string>&)>;
// The system's handler for web addresses with the address as its one argument, or nothing when the address
// is not an http or https address (so no option or local file reaches the handler); true when started.
bool open_url(const std::string& address, const Launcher& launch = start_process);
// The argument list open_url starts: {"xdg-open", address}.
[[nodiscard]] std::vector<std::string> open_url_command(const std::string& address);

}  // namespace quennor::os
