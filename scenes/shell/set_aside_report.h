#pragma once
// Moving a damaged save aside as the title and the archive do: the file goes to its set-aside name, and the
// error lines say where it went (or that it stays where it was) and list what was wrong with it. A file that
// could not be read at all may be whole: it stays where it is, and the lines say why it couldn't be read.

#include <string>

#include "core/save/save_manager.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor {

// set_aside_line takes the new path, failed_line the save's own path when the move failed.
inline void set_aside_and_report(const std::string& path, const SaveLoadResult& result, const char* set_aside_line,
                                 const char* failed_line) {
    if (result.unreadable) {
        log::print_error(format(SaveManager::UNREADABLE_LINE, path));
    } else {
        std::string moved_to = SaveManager::set_aside(path);
        // A failed move leaves the file where it was; say so rather than name a file that doesn't exist.
        log::print_error(moved_to.empty() ? format(failed_line, path) : format(set_aside_line, moved_to));
    }
    for (const ValidationIssue& issue : result.issues) {
        log::print_error("  " + issue.describe());
    }
}

}  // namespace quennor
