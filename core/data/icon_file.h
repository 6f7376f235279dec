#pragma once
// Whether an icon that content names by its bare name ("tip_clue") has its SVG file in an icon folder.

#include <string>
#include <string_view>

#include "platform/files.h"

namespace quennor {

// Only a plain file name may become part of the path: anything else names no icon.
[[nodiscard]] inline bool has_icon_file(std::string_view folder, const std::string& name) {
    return files::is_safe_file_name(name) && files::is_file(files::join(folder, name + ".svg"));
}

}  // namespace quennor
