#pragma once
// What every writer of a user data file answers (the profile, the settings, the run saves): success, the
// first step of the atomic write that failed, or UNAVAILABLE for a file that a newer version of the game
// wrote and that this version must not write over. Screens show a failure as SAVE_FAILED.

#include <string>

namespace quennor {

enum class WriteError {
    OK,
    CANT_CREATE_FOLDER,  // the folder of the file could not be made
    CANT_OPEN,           // "<file>.tmp" could not be opened for writing
    CANT_WRITE,          // writing or closing "<file>.tmp" failed
    CANT_RENAME,         // "<file>.tmp" could not replace the file
    UNAVAILABLE,         // the file belongs to a newer version of the game
};

namespace write_error {

inline constexpr const char* SAVE_FAILED = "Couldn't save the game (%s).";

// The code's own words, as they fill SAVE_FAILED ("can't open the file").
[[nodiscard]] std::string text(WriteError code);
// SAVE_FAILED filled with the code's text.
[[nodiscard]] std::string save_failed(WriteError code);

}  // namespace write_error
}  // namespace quennor
