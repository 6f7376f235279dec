#pragma once
// The shape shared by the user data files (profile, settings, run saves): JSON text with sorted keys and one
// tab of indentation per level, written whole and atomically, and a file that cannot be used moved aside
// under a free name beside it instead of being deleted.

#include <optional>
#include <string>
#include <string_view>

#include "platform/json.h"
#include "platform/write_error.h"

namespace quennor {

class UserFile {
public:
    // Words of a moved-aside name: "<base>.corrupt.json", "<base>.retired.json".
    static constexpr const char* CORRUPT = "corrupt";
    static constexpr const char* RETIRED = "retired";

    // Keys of every object sorted, one tab per level; text that is not valid UTF-8 is replaced, never thrown on.
    [[nodiscard]] static std::string document_text(const Json& document);
    // document_text written through files::write_whole.
    [[nodiscard]] static WriteError write_document(std::string_view path, const Json& document);

    // The path less its extension ("user://save/run.json" -> "user://save/run").
    [[nodiscard]] static std::string base_of(std::string_view path);
    // The first free name of "<base>.<word>.json", "<base>.<word>.2.json", "<base>.<word>.3.json" and on.
    [[nodiscard]] static std::string free_aside_path(std::string_view path, std::string_view word);
    // Moves the file to free_aside_path; the new path, or nullopt when the file could not be moved.
    [[nodiscard]] static std::optional<std::string> move_aside(std::string_view path, std::string_view word);

    // A reader's two cases of a file that must then never be written over, answered as the reason its saves
    // are refused with. read: the text; nullopt for a missing file (refusal untouched) and for one that can't
    // be read, which stays as it is: `unreadable_line` (path, reason) is printed and refusal becomes CANT_READ.
    [[nodiscard]] static std::optional<std::string> read(std::string_view path, const char* unreadable_line,
                                                         WriteError& refusal);
    // set_aside: a damaged file moved aside as CORRUPT, `moved_line` printed with its new path; one that can't
    // be moved would be lost to the next save, so refusal becomes CANT_SET_ASIDE.
    static void set_aside(std::string_view path, const char* moved_line, WriteError& refusal);
};

}  // namespace quennor
