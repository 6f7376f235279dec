/*
 * Writes user documents as sorted JSON text and settles what happens to a file that can't be read
 * or used. Loading goes through read, and a caller that finds the text damaged hands the path to
 * set_aside, which picks a free name and renames the file. Both report through the caller's
 * refusal and touch it only on failure, so one variable can carry the outcome of a whole load.
 */
#include "platform/user_file.h"

#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor {

std::string UserFile::document_text(const Json& document) {
    // nlohmann::json keeps its objects in a std::map, so the copy has every object's keys sorted.
    nlohmann::json sorted(document);
    return sorted.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
}

WriteError UserFile::write_document(std::string_view path, const Json& document) {
    return files::write_whole(path, document_text(document));
}

std::string UserFile::base_of(std::string_view path) {
    auto slash = path.rfind('/');
    auto dot = path.rfind('.');
    // A dot counts only past the first character of the last name: "save.d/run" and "save/.run"
    // come back whole, while "save/run.json" gives "save/run".
    bool has_extension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash + 1);
    return std::string(has_extension ? path.substr(0, dot) : path);
}

std::string UserFile::free_aside_path(std::string_view path, std::string_view word) {
    std::string base = base_of(path) + "." + std::string(word);
    std::string candidate = base + ".json";
    for (int number = 2; files::exists(candidate); ++number) {
        candidate = base + "." + std::to_string(number) + ".json";
    }
    return candidate;
}

std::optional<std::string> UserFile::move_aside(std::string_view path, std::string_view word) {
    std::string target = free_aside_path(path, word);
    if (!files::rename(path, target)) {
        return std::nullopt;
    }
    return target;
}

std::optional<std::string> UserFile::read(std::string_view path, const char* unreadable_line, WriteError& refusal) {
    auto read = files::read_file(path);
    if (read.failure == ReadFailure::CANT_READ) {
        // The file may be whole behind a passing fault: it stays where it is, and nothing is saved over it.
        log::print_error(format(unreadable_line, std::string(path), read.reason));
        refusal = WriteError::CANT_READ;
    }
    return std::move(read.text);
}

void UserFile::set_aside(std::string_view path, const char* moved_line, WriteError& refusal) {
    if (auto moved = move_aside(path, CORRUPT)) {
        log::print_error(format(moved_line, *moved));
    } else {
        refusal = WriteError::CANT_SET_ASIDE;
    }
}

}  // namespace quennor
