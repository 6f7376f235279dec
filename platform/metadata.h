#pragma once
// The process-wide store of named values that start-up sets and later code reads ("qnr_base_build", ...).
// Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quennor::metadata {

using Value = std::variant<bool, std::int64_t, double, std::string>;

void set(std::string_view name, Value value);
[[nodiscard]] bool has(std::string_view name);
[[nodiscard]] std::optional<Value> get(std::string_view name);
void remove(std::string_view name);
void clear();

// Typed reads: nullopt when absent or of another kind.
[[nodiscard]] std::optional<std::int64_t> get_int(std::string_view name);
[[nodiscard]] std::optional<std::string> get_string(std::string_view name);
[[nodiscard]] std::optional<bool> get_bool(std::string_view name);

}  // namespace quennor::metadata
