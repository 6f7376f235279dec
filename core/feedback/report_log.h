#pragma once
// The process's one capture of recent log lines, which feedback reports carry. Hooked into the log once, it
// receives every printed line, possibly from other threads, cleans it, scrubs the player's folders and user
// name out of it and keeps the last MAX_LINES in memory; nothing is written to disk.

#include <array>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quennor {

class ReportLog {
public:
    static constexpr int MAX_LINES = 100;
    static constexpr int MAX_LINE = 300;
    static constexpr int MIN_NAME_LENGTH = 3;
    static constexpr int SHORT_NAME_CHARS = 6;
    static constexpr const char* APPLICATION_ID = "org.quennor.game";
    static constexpr std::array<const char*, 2> ANDROID_FILES = {"/data/user/0/org.quennor.game/files",
                                                                 "/data/data/org.quennor.game/files"};
    // One forward slash or one backslash.
    static constexpr const char* SEP = "[/\\\\]";
    static constexpr const char* USER_DATA_MARK = "<user data>";
    static constexpr const char* HOME_MARK = "<home>";
    static constexpr const char* NAME_MARK = "<name>";
    static constexpr const char* USER_MARK = "<user>";
    static constexpr const char* ERROR_LINE = "ERROR: %s (%s:%d)";

    // Made on the first call with the scrub values of this process's environment.
    [[nodiscard]] static ReportLog& shared();
    // Hooks the shared instance into the log, once per process. `register` is a keyword.
    static void register_();
    [[nodiscard]] static bool registered();

    // A capture with its own scrub values (tests).
    ReportLog(std::string home, std::string user_dir, std::string user_name);

    [[nodiscard]] std::vector<std::string> lines() const;
    // Both hooks end here; any thread may call them.
    void add_message(std::string_view message);
    void add_error(std::string_view function, std::string_view file, int line, std::string_view code,
                   std::string_view rationale);

    // The text with the scrub steps of those values applied; "" when the steps cannot be built or a step
    // fails, so that nothing unscrubbed is kept.
    [[nodiscard]] static std::string scrub(std::string_view text, const std::string& home, const std::string& user_dir,
                                           const std::string& user_name);

private:
    mutable std::recursive_mutex _lock;
    std::set<std::thread::id> _busy;
    std::vector<std::string> _lines;
    std::string _home;
    std::string _user_dir;
    std::string _user_name;
};

}  // namespace quennor
