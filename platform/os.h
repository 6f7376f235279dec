#pragma once
// Operating-system services: user arguments, environment, process id, clocks, quitting, the debug flag and
// the feature tags of this build.

#include <cstdint>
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

[[nodiscard]] double unix_time();  // seconds since 1970, with fractions
[[nodiscard]] std::int64_t ticks_msec();  // monotonic, since start
[[nodiscard]] std::int64_t ticks_usec();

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

}  // namespace quennor::os
