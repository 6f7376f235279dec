#pragma once
// What the fuzz targets share: a quiet log, the packaged files as seeds, and a loud stop when a reader breaks
// one of its own promises (libFuzzer keeps the input that did it).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quennor::fuzzing {

// Where the source tree's data/ and assets/ lie.
[[nodiscard]] std::filesystem::path source_root();

// Drops every log line: the readers report each fault of the input, and printing them slows a campaign down.
void quiet_log();

// Relative paths ("data/cards/neutral.json") of the ".json" files under `folder` of `root`, sorted.
[[nodiscard]] std::vector<std::string> json_files(const std::filesystem::path& root, std::string_view folder);
[[nodiscard]] std::string read_file(const std::filesystem::path& path);

// When the environment names a folder in QUENNOR_FUZZ_SEED_DIR, writes each (name, contents) there, so the
// campaign starts from inputs built from the packaged files as they are now.
void write_seeds(const std::vector<std::pair<std::string, std::string>>& seeds);

// The input as text.
[[nodiscard]] inline std::string_view text_of(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A broken promise: says which on standard error and aborts.
[[noreturn]] void fail(std::string_view what);

}  // namespace quennor::fuzzing
