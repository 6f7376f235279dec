/*
 * Sends each line first to one sink, or to the C streams when none is set, and then to the hooks.
 * The public writers end in write_line, and only error passes an ErrorSite along. Sink, hooks and
 * next hook id share one State and one mutex, which also guards the lines a Capture collects.
 */
#include "platform/log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace quennor::log {
namespace {

struct State {
    // Recursive because the sink and hooks run with the lock held, so one that calls back into
    // this code on the same thread must be able to take it again.
    std::recursive_mutex mutex;
    Sink sink;
    std::map<int, Hook> hooks;
    int next_hook = 1;
};

State& state() {
    static State instance;
    return instance;
}

void console(Stream stream, const std::string& line) {
    std::FILE* file = stream == Stream::ERR ? stderr : stdout;
    std::fputs(line.c_str(), file);
    std::fputc('\n', file);
    std::fflush(file);
}

void write_line(Stream stream, std::string_view line, const ErrorSite* site) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::string text(line);
    if (s.sink) {
        s.sink(stream, text);
    } else {
        console(stream, text);
    }
    // Ids only grow, so the map's key order calls the hooks in the order they were added.
    for (auto& [id, hook] : s.hooks) {
        hook(stream, text, site);
    }
}

// The source file's path from the top of the source tree: whatever the compiler was given before this very
// file's "platform/log.cpp" is the tree's prefix for every file.
std::string_view in_tree(std::string_view file) {
    // Worked out once: if the compiler was given "/src/q/platform/log.cpp", the prefix is
    // "/src/q/" and "/src/q/game/a.cpp" becomes "game/a.cpp". A path without that prefix comes
    // back whole.
    static const std::string_view prefix = [] {
        std::string_view self = CallSite::current().file;
        constexpr std::string_view OWN = "platform/log.cpp";
        return self.ends_with(OWN) ? self.substr(0, self.size() - OWN.size()) : std::string_view();
    }();
    return !prefix.empty() && file.starts_with(prefix) ? file.substr(prefix.size()) : file;
}

}  // namespace

void write(Stream stream, std::string_view line) {
    write_line(stream, line, nullptr);
}

void print(std::string_view line) {
    write(Stream::OUT, line);
}

void print_error(std::string_view line) {
    write(Stream::ERR, line);
}

void error(std::string_view owner, std::string_view message, CallSite where) {
    std::string line(owner);
    line += ": ";
    line += message;
    // The site only views the caller's texts and the local line, so a hook that keeps any of them
    // past its call must copy.
    ErrorSite site{where.function, in_tree(where.file), where.line, owner, line};
    write_line(Stream::ERR, line, &site);
}

Sink set_sink(Sink sink) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    Sink previous = std::move(s.sink);
    s.sink = std::move(sink);
    return previous;
}

int add_hook(Hook hook) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.next_hook++;
    s.hooks.emplace(id, std::move(hook));
    return id;
}

void remove_hook(int id) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.hooks.erase(id);
}

Capture::Capture() {
    // write_line calls this with the lock held, so the push needs no lock of its own.
    _previous = set_sink([this](Stream stream, const std::string& text) { _lines.push_back({stream, text}); });
}

Capture::~Capture() {
    // Puts back whatever sink was there before, so nested captures must end in reverse order.
    set_sink(std::move(_previous));
}

std::vector<std::string> Capture::lines() const {
    std::lock_guard lock(state().mutex);
    std::vector<std::string> result;
    for (const auto& line : _lines) {
        result.push_back(line.text);
    }
    return result;
}

std::vector<std::string> Capture::out() const {
    std::lock_guard lock(state().mutex);
    std::vector<std::string> result;
    for (const auto& line : _lines) {
        if (line.stream == Stream::OUT) {
            result.push_back(line.text);
        }
    }
    return result;
}

std::vector<std::string> Capture::err() const {
    std::lock_guard lock(state().mutex);
    std::vector<std::string> result;
    for (const auto& line : _lines) {
        if (line.stream == Stream::ERR) {
            result.push_back(line.text);
        }
    }
    return result;
}

void Capture::clear() {
    std::lock_guard lock(state().mutex);
    _lines.clear();
}

}  // namespace quennor::log
