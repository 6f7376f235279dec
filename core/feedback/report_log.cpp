/*
 * Keeps the latest log lines in memory, with known folders and the user name replaced by marks
 * before a line is stored. register_ hooks the shared capture into the log, and both messages and
 * errors end up in add_message, which splits, cleans, scrubs and cuts them. scrub runs an ordered
 * list of compiled patterns, cached for each combination of home, user folder and user name. The
 * stored lines are guarded by the capture's own lock, the pattern cache by a separate one.
 */
#include "core/feedback/report_log.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <optional>

#include "core/feedback/report_builder.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/os.h"
#include "platform/regex.h"

namespace quennor {
namespace {

std::atomic<bool>& registered_flag() {
    static std::atomic<bool> flag = false;
    return flag;
}

// One replacement. The text may refer to a group of the pattern, as "$1" does for the folders of
// other users.
struct Step {
    Regex pattern;
    std::string replacement;
};

// Nullopt: a pattern did not compile, and every line is dropped.
using Steps = std::optional<std::vector<Step>>;

// Guarded by the lock of the capture that fills it; `scrub` called on its own takes this one.
std::recursive_mutex& cache_lock() {
    static std::recursive_mutex lock;
    return lock;
}

// Entries stay for the life of the process. The shared pointer lets scrub go on using a list after
// the lock is released.
std::map<std::string, std::shared_ptr<const Steps>>& step_cache() {
    static std::map<std::string, std::shared_ptr<const Steps>> cache;
    return cache;
}

// Keeps a folder from matching the start of a longer name: "/home/abc" must not match inside
// "/home/abcd".
constexpr const char* NOT_FOLLOWED = "(?![\\p{L}\\p{N}_-])";
// An optional drive, separators, "Users" or "home", separators (kept), then the folder name (replaced).
constexpr const char* OTHER_USERS = R"((?i)((?:[a-z]:)?[/\\]+(?:Users|home)[/\\]+)[^/\\\s:*?"<>|]+)";
constexpr const char* OTHER_USERS_REPLACEMENT = "$1<name>";

// Makes a folder or user name match literally: "a+b" becomes "a\+b". Unescaped, such a name would
// match other text or fail to compile, which drops every line.
std::string escaped(std::string_view segment) {
    static constexpr std::string_view SPECIAL = "\\^$.|?*+()[]{}";
    std::string out;
    for (char c : segment) {
        if (SPECIAL.find(c) != std::string_view::npos) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

std::vector<std::string> segments_of(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::size_t end = slash == std::string::npos ? path.size() : slash;
        // Skips the empty pieces that leading, trailing and doubled separators leave, so
        // "/home//abc/" gives "home" and "abc".
        if (end > start) {
            segments.push_back(path.substr(start, end - start));
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return segments;
}

// The folder as a case-insensitive pattern of its segments joined by any run of separators, without the
// closing condition; "" for a path without segments.
std::string path_body(const std::string& path) {
    std::vector<std::string> segments = segments_of(path);
    if (segments.empty()) {
        return "";
    }
    std::string sep_run = std::string(ReportLog::SEP) + "+";
    std::string body = "(?i)";
    // An absolute path keeps one separator in front, so "/home/abc" does not match in "xhome/abc".
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) {
        body += ReportLog::SEP;
    }
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (i > 0) {
            body += sep_run;
        }
        body += escaped(segments[i]);
    }
    return body;
}

// The part of a Windows short folder name before the "~". Spaces, the listed signs and non-ASCII
// bytes are dropped and letters raised, so "a.b c" gives "ABC". May be "", and build_steps then
// adds no short-name pattern.
std::string short_name(const std::string& segment) {
    static constexpr std::string_view SKIPPED = " .+,;=[]";
    std::string name;
    for (char c : segment) {
        auto code = static_cast<unsigned char>(c);
        if (code >= 128 || SKIPPED.find(c) != std::string_view::npos) {
            continue;
        }
        name += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (static_cast<int>(name.size()) == ReportLog::SHORT_NAME_CHARS) {
            break;
        }
    }
    return name;
}

// The order matters, as each step sees the result of the one before. The user data folder often
// lies inside the home folder and must go first, and the user name comes last, because replacing
// it earlier would break up the paths the other patterns look for.
std::shared_ptr<const Steps> build_steps(const std::string& home, const std::string& user_dir,
                                         const std::string& user_name) {
    std::vector<std::pair<std::string, std::string>> patterns;
    auto add_path = [&](const std::string& path, const char* mark) {
        if (std::string body = path_body(path); !body.empty()) {
            patterns.emplace_back(body + NOT_FOLLOWED, mark);
        }
    };
    add_path(user_dir, ReportLog::USER_DATA_MARK);
    for (const char* android : ReportLog::ANDROID_FILES) {
        add_path(android, ReportLog::USER_DATA_MARK);
    }
    add_path(home, ReportLog::HOME_MARK);
    std::vector<std::string> segments = segments_of(home);
    // A short name is matched only below its parent folder, so the home path needs at least two
    // segments.
    if (segments.size() >= 2) {
        std::string name = short_name(segments.back());
        segments.pop_back();
        std::string parent;
        if (home[0] == '/' || home[0] == '\\') {
            parent = "/";
        }
        for (std::size_t i = 0; i < segments.size(); ++i) {
            parent += (i > 0 ? "/" : "") + segments[i];
        }
        std::string body = path_body(parent);
        if (!name.empty() && !body.empty()) {
            // The "~" and digits are the numbered end of a short name, as in "~1".
            patterns.emplace_back(body + ReportLog::SEP + "+" + escaped(name) + "~\\d+" + NOT_FOLLOWED,
                                  ReportLog::HOME_MARK);
        }
    }
    patterns.emplace_back(OTHER_USERS, OTHER_USERS_REPLACEMENT);
    // A very short name would match too much ordinary text, so it is left alone.
    if (static_cast<int>(json::text_length(user_name)) >= ReportLog::MIN_NAME_LENGTH) {
        patterns.emplace_back("(?<![\\p{L}\\p{N}_])" + escaped(user_name) + "(?![\\p{L}\\p{N}_])",
                              ReportLog::USER_MARK);
    }
    std::vector<Step> steps;
    for (auto& [pattern, mark] : patterns) {
        auto regex = Regex::compile(pattern);
        if (!regex) {
            // One bad pattern voids the whole list, so that no line is stored half scrubbed. This
            // outcome is cached too.
            return std::make_shared<const Steps>(std::nullopt);
        }
        steps.push_back(Step{std::move(*regex), std::move(mark)});
    }
    return std::make_shared<const Steps>(std::move(steps));
}

std::shared_ptr<const Steps> steps_for(const std::string& home, const std::string& user_dir,
                                       const std::string& user_name) {
    // Held while building as well, so threads asking for the same list don't compile it twice.
    std::lock_guard lock(cache_lock());
    std::string key = home + "|" + user_dir + "|" + user_name;
    auto& cached = step_cache()[key];
    if (!cached) {
        cached = build_steps(home, user_dir, user_name);
    }
    return cached;
}

std::string env_or(const char* first, const char* second) {
    std::string value = os::env(first).value_or("");
    // A variable that is set but empty counts as missing, and the second one is asked.
    return value.empty() ? os::env(second).value_or("") : value;
}

std::string user_dir_of_process() {
    std::error_code error;
    auto absolute = std::filesystem::absolute(files::user_root(), error);
    return error ? files::user_root().string() : absolute.lexically_normal().string();
}

}  // namespace

// The names get the same UTF-8 repair as the text in scrub; without it, a folder with invalid
// bytes would never match its repaired form in a line.
ReportLog::ReportLog(std::string home, std::string user_dir, std::string user_name)
    : _home(ReportBuilder::valid_utf8(home)),
      _user_dir(ReportBuilder::valid_utf8(user_dir)),
      _user_name(ReportBuilder::valid_utf8(user_name)) {}

ReportLog& ReportLog::shared() {
    static ReportLog instance(env_or("USERPROFILE", "HOME"), user_dir_of_process(), env_or("USERNAME", "USER"));
    return instance;
}

void ReportLog::register_() {
    // exchange sets the flag and returns its old value in one step, so even with two threads at
    // once only one adds the hook.
    if (registered_flag().exchange(true)) {
        return;
    }
    // The hook may hold this reference because the shared capture is a static object.
    ReportLog& capture = shared();
    (void)log::add_hook([&capture](log::Stream, const std::string& line, const log::ErrorSite* site) {
        if (site != nullptr) {
            capture.add_error(site->function, site->file, site->line, site->code, site->rationale);
        } else {
            capture.add_message(line);
        }
    });
}

bool ReportLog::registered() {
    return registered_flag();
}

// Returns a copy made under the lock, so the caller can read it while other threads add lines.
std::vector<std::string> ReportLog::lines() const {
    std::lock_guard lock(_lock);
    return _lines;
}

void ReportLog::add_message(std::string_view message) {
    std::thread::id thread = std::this_thread::get_id();
    std::lock_guard lock(_lock);
    // A line logged by this very thread while it is adding one (an error of the scrubbing itself) is dropped.
    if (!_busy.insert(thread).second) {
        return;
    }
    std::size_t start = 0;
    while (start <= message.size()) {
        std::size_t feed = message.find('\n', start);
        std::size_t end = feed == std::string_view::npos ? message.size() : feed;
        std::string piece(message.substr(start, end - start));
        piece.erase(std::remove(piece.begin(), piece.end(), '\r'), piece.end());
        if (!piece.empty()) {
            // Cleaning comes before scrubbing, since an escape sequence inside a path would hide
            // it from the patterns. The cut comes after, since it could leave part of a path that
            // no longer matches.
            std::string line = scrub(ReportBuilder::clean_text(piece), _home, _user_dir, _user_name);
            if (!line.empty()) {
                _lines.push_back(ReportBuilder::cut(line, MAX_LINE));
            }
        }
        if (feed == std::string_view::npos) {
            break;
        }
        start = feed + 1;
    }
    if (_lines.size() > static_cast<std::size_t>(MAX_LINES)) {
        // Drops the oldest lines once the whole message is in, so a long message can push out all
        // earlier ones.
        _lines.erase(_lines.begin(), _lines.end() - MAX_LINES);
    }
    _busy.erase(thread);
}

void ReportLog::add_error(std::string_view /*function*/, std::string_view file, int line, std::string_view code,
                          std::string_view rationale) {
    // The code stands in for an empty rationale. Going through add_message scrubs the file path as
    // well.
    add_message(format(ERROR_LINE, rationale.empty() ? code : rationale, file, line));
}

std::string ReportLog::scrub(std::string_view text, const std::string& home, const std::string& user_dir,
                             const std::string& user_name) {
    std::shared_ptr<const Steps> steps = steps_for(home, user_dir, user_name);
    if (!*steps) {
        return "";
    }
    std::string out = ReportBuilder::valid_utf8(text);
    for (const Step& step : **steps) {
        auto replaced = step.pattern.replace_all(out, step.replacement);
        // A failed replacement gives up the text instead of returning it partly scrubbed;
        // add_message then stores nothing for it.
        if (!replaced) {
            return "";
        }
        out = std::move(*replaced);
    }
    return out;
}

}  // namespace quennor
