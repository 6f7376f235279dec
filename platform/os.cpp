/*
 * Wraps the platform's process, clock and environment calls, and keeps two pieces of process-wide
 * state without a lock: the user arguments and the quit request. Quitting only records a flag and
 * a status for other code to read. Feature tags follow from the platform macros and the build type
 * name. Opening an address checks its scheme, builds a command and hands it to a launcher, by
 * default start_process.
 */
#include "platform/os.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/log.h"

#ifndef QUENNOR_BUILD_TYPE_NAME
// Without a name from the build, the binary counts as a development one and is_debug_build is
// true.
#define QUENNOR_BUILD_TYPE_NAME "development"
#endif
#ifndef QUENNOR_APP_NAME
#define QUENNOR_APP_NAME "Quennor"
#endif

namespace quennor::os {
namespace {

std::vector<std::string>& args() {
    static std::vector<std::string> instance;
    return instance;
}

struct QuitState {
    bool requested = false;
    int status = 0;
};

QuitState& quit_state() {
    static QuitState instance;
    return instance;
}

constexpr const char* URL_HANDLER = "xdg-open";

// Zero point of both tick counters, taken during static initialisation; the steady clock keeps
// them from jumping when the system time is set.
const std::chrono::steady_clock::time_point START = std::chrono::steady_clock::now();

}  // namespace

void set_user_args(int argc, const char* const* argv) {
    std::vector<std::string> list;
    // Starts at 1 to leave out the program name; an argc of 0 or 1 gives an empty list.
    for (int i = 1; i < argc; ++i) {
        list.emplace_back(argv[i]);
    }
    set_user_args(std::move(list));
}

void set_user_args(std::vector<std::string> list) {
    args() = std::move(list);
}

const std::vector<std::string>& user_args() {
    return args();
}

std::optional<std::string> env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::int64_t process_id() {
    return static_cast<std::int64_t>(::getpid());
}

std::string system_name() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__APPLE__)
    return "macOS";
#elif defined(_WIN32)
    return "Windows";
#else
    return "Linux";
#endif
}

std::string system_version() {
    utsname names{};
    return uname(&names) == 0 ? std::string(names.release) : std::string();
}

std::string device_model() {
    std::ifstream file("/sys/devices/virtual/dmi/id/product_name");
    std::string line;
    // A missing or unreadable file leaves the line empty, which is the "unknown" answer.
    std::getline(file, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

double unix_time() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::int64_t ticks_msec() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now() - START).count();
}

std::int64_t ticks_usec() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now() - START).count();
}

std::int64_t cpu_usec() {
    timespec used{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) != 0) {
        return 0;
    }
    // Widened before multiplying, so the product is 64-bit; 2 s and 345,678,901 ns give 2,345,678.
    return static_cast<std::int64_t>(used.tv_sec) * 1'000'000 + used.tv_nsec / 1'000;
}

void quit(int exit_status) {
    // The last call wins: quit(1) and then quit(0) leaves status 0 with the request still set.
    quit_state().requested = true;
    quit_state().status = exit_status;
}

bool quit_requested() {
    return quit_state().requested;
}

int exit_status() {
    return quit_state().status;
}

void reset_quit() {
    quit_state() = QuitState{};
}

std::string_view build_type() {
    return QUENNOR_BUILD_TYPE_NAME;
}

std::string_view app_name() {
    return QUENNOR_APP_NAME;
}

bool is_debug_build() {
    return build_type() == "development";
}

std::vector<std::string> features() {
    std::vector<std::string> tags;
#if defined(__ANDROID__)
    tags = {"android", "mobile"};
#elif defined(__APPLE__)
    tags = {"macos"};
#elif defined(_WIN32)
    tags = {"windows"};
#else
    tags = {"linux"};
#endif
    // A playtest build on Linux gives linux, template, playtest; a development build has only its
    // platform tags.
    if (build_type() == "playtest") {
        tags.emplace_back("template");
        tags.emplace_back("playtest");
    } else if (build_type() == "release") {
        tags.emplace_back("template");
    }
    return tags;
}

bool has_feature(std::string_view tag) {
    auto tags = features();
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool start_process(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments.front().empty()) {
        return false;
    }
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        // posix_spawnp wants char* but doesn't change the strings; the pointers stay valid because
        // the argument list outlives the call.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv.front(), nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    // Reaped aside so that the program leaves no zombie, however long it runs.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait before the child ends, so EINTR waits again; any other
        // error ends the thread.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

std::vector<std::string> open_url_command(const std::string& address) {
    return {URL_HANDLER, address};
}

bool open_url(const std::string& address, const Launcher& launch) {
    if (!address.starts_with("https://") && !address.starts_with("http://")) {
        log::error("os", "not a web address, not opened: " + address);
        return false;
    }
    // An empty launcher is tested first, since calling an empty std::function throws.
    if (!launch || !launch(open_url_command(address))) {
        log::error("os", std::string("couldn't start ") + URL_HANDLER);
        return false;
    }
    return true;
}

}  // namespace quennor::os
