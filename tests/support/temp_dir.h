#pragma once
// A temporary folder for one test, removed with everything in it when the test ends.

#include <filesystem>
#include <string>
#include <string_view>

namespace quennor::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return _path; }
    // The path of a file inside, as a string the file layer accepts.
    [[nodiscard]] std::string file(std::string_view relative) const;
    // Writes a file inside (folders made as needed) and returns its path.
    std::string write(std::string_view relative, std::string_view contents) const;

private:
    std::filesystem::path _path;
};

// Where the committed fixture trees lie.
[[nodiscard]] std::string fixture(std::string_view relative);

// The source tree: its packaged data/ and assets/, the golden pictures.
[[nodiscard]] std::string source_root();

}  // namespace quennor::testing
