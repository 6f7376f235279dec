/*
 * Keeps named values in one process-wide map, built on first use and read and changed here without
 * a lock. The get_int, get_string and get_bool readers go through typed, which looks the name up
 * and checks the kind of the stored value.
 */
#include "platform/metadata.h"

#include <map>

namespace quennor::metadata {
namespace {

std::map<std::string, Value, std::less<>>& store() {
    static std::map<std::string, Value, std::less<>> instance;
    return instance;
}

template <typename T>
std::optional<T> typed(std::string_view name) {
    auto it = store().find(name);
    // Nothing is converted: a bool stored under a name reads as nullopt through get_int.
    if (it == store().end() || !std::holds_alternative<T>(it->second)) {
        return std::nullopt;
    }
    return std::get<T>(it->second);
}

}  // namespace

void set(std::string_view name, Value value) {
    store().insert_or_assign(std::string(name), std::move(value));
}

bool has(std::string_view name) {
    return store().contains(name);
}

std::optional<Value> get(std::string_view name) {
    auto it = store().find(name);
    return it == store().end() ? std::nullopt : std::optional<Value>(it->second);
}

void remove(std::string_view name) {
    // Looked up first because std::map's erase by key takes no string_view before C++23.
    auto it = store().find(name);
    if (it != store().end()) {
        store().erase(it);
    }
}

void clear() {
    store().clear();
}

std::optional<std::int64_t> get_int(std::string_view name) {
    return typed<std::int64_t>(name);
}

std::optional<std::string> get_string(std::string_view name) {
    return typed<std::string>(name);
}

std::optional<bool> get_bool(std::string_view name) {
    return typed<bool>(name);
}

}  // namespace quennor::metadata
