/*
 * Turns a write outcome into words for the player: text gives the reason alone, and save_failed
 * sets it into the full sentence.
 */
#include "platform/write_error.h"

#include "platform/format.h"

namespace quennor::write_error {

std::string text(WriteError code) {
    switch (code) {
        case WriteError::OK:
            return "no error";
        case WriteError::CANT_CREATE_FOLDER:
            return "can't create the folder";
        case WriteError::CANT_OPEN:
            return "can't open the file";
        case WriteError::CANT_WRITE:
            return "can't write the file";
        case WriteError::CANT_RENAME:
            return "can't replace the file";
        case WriteError::UNAVAILABLE:
            return "the file is from a newer version of the game";
        case WriteError::CANT_READ:
            return "the file there can't be read";
        case WriteError::CANT_SET_ASIDE:
            return "the damaged file there can't be moved aside";
        case WriteError::CANT_CHECK:
            return "the file there can't be checked";
    }
    // The switch has no default, so compilers that warn about unhandled enumerators can point out
    // a new one; a value outside the enum ends up here.
    return "unknown error";
}

std::string save_failed(WriteError code) {
    return format(SAVE_FAILED, text(code));
}

}  // namespace quennor::write_error
