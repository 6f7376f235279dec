#pragma once
// The one sink for console lines and "ClassName: message" error lines. Tests replace the sink to assert
// exact lines; hooks (the report log) see every line and may be fed from any thread.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quennor::log {

enum class Stream { OUT, ERR };

// Where an error line was raised, for the hooks that keep errors apart from other lines. The texts live as
// long as the hook call.
struct ErrorSite {
    std::string_view function;
    std::string_view file;  // relative to the source tree when it lies in it
    int line = 0;
    std::string_view code;       // the owner
    std::string_view rationale;  // the whole line, "Owner: message"
};

// The call site of error(), taken where the default argument is evaluated: in the caller. (Our own, from the
// builtins g++ and clang both have; clang 14 cannot build std::source_location over this standard library.)
struct CallSite {
    const char* file = "";
    const char* function = "";
    int line = 0;

    static constexpr CallSite current(const char* file = __builtin_FILE(), const char* function = __builtin_FUNCTION(),
                                      int line = __builtin_LINE()) {
        return {file, function, line};
    }
};

using Sink = std::function<void(Stream, const std::string&)>;
// Sees every line; `site` is set for the lines of error() and null for every other line.
using Hook = std::function<void(Stream, const std::string& line, const ErrorSite* site)>;

// A console line on standard output / standard error.
void print(std::string_view line);
void print_error(std::string_view line);
// A programming error: "Owner: message" on standard error; the hooks also learn where it was raised.
void error(std::string_view owner, std::string_view message, CallSite where = CallSite::current());
// Any thread may call this; the sink and hooks are called under one lock.
void write(Stream stream, std::string_view line);

// Replaces the sink (standard output/error by default); returns the previous one. An empty sink restores it.
Sink set_sink(Sink sink);
int add_hook(Hook hook);
void remove_hook(int id);

// Captures every line while it lives (for tests); lines still reach the hooks.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    [[nodiscard]] std::vector<std::string> lines() const;  // both streams, in order
    [[nodiscard]] std::vector<std::string> out() const;
    [[nodiscard]] std::vector<std::string> err() const;
    void clear();

private:
    struct Line {
        Stream stream;
        std::string text;
    };
    std::vector<Line> _lines;
    Sink _previous;
};

}  // namespace quennor::log
