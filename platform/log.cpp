#include "platform/log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace quennor::log {
namespace {

struct State {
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

}  // namespace

void write(Stream stream, std::string_view line) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::string text(line);
    if (s.sink) {
        s.sink(stream, text);
    } else {
        console(stream, text);
    }
    for (auto& [id, hook] : s.hooks) {
        hook(stream, text);
    }
}

void print(std::string_view line) {
    write(Stream::OUT, line);
}

void print_error(std::string_view line) {
    write(Stream::ERR, line);
}

void error(std::string_view owner, std::string_view message) {
    std::string line(owner);
    line += ": ";
    line += message;
    write(Stream::ERR, line);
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
    _previous = set_sink([this](Stream stream, const std::string& text) { _lines.push_back({stream, text}); });
}

Capture::~Capture() {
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
