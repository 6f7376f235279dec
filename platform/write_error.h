#pragma once
// What every writer of a user data file answers (the profile, the settings, the run saves): success, the
// first step of the atomic write that failed, or why the file there must not be written over: a newer
// version of the game wrote it, it can't be read, it is damaged and couldn't be moved aside, or it can't be
// checked. Screens show a failure as SAVE_FAILED.

#include <string>

namespace quennor {

enum class WriteError {
    OK,
    CANT_CREATE_FOLDER,  // the folder of the file could not be made
    CANT_OPEN,           // the temporary file could not be opened for writing
    CANT_WRITE,          // writing or closing the temporary file failed
    CANT_RENAME,         // the temporary file could not replace the file
    UNAVAILABLE,         // the file belongs to a newer version of the game
    CANT_READ,           // the file there could not be read, so it is kept as it is
    CANT_SET_ASIDE,      // the file there is damaged and could not be moved aside
    CANT_CHECK,          // the file there could not be checked (the game's schema of it is unreadable)
};

namespace write_error {

inline constexpr const char* SAVE_FAILED = "Couldn't save the game (%s).";

// The code's own words, as they fill SAVE_FAILED ("can't open the file").
[[nodiscard]] std::string text(WriteError code);
// SAVE_FAILED filled with the code's text.
[[nodiscard]] std::string save_failed(WriteError code);

}  // namespace write_error
}  // namespace quennor
