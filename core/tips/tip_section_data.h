#pragma once
// One section of the how-to-play page: its title and icon. Read-only after loading.

#include <string>

#include "platform/json.h"

namespace quennor {

class TipSectionData {
public:
    std::string id;
    std::string title;
    std::string icon;

    [[nodiscard]] static TipSectionData from_dict(const Json& data);
};

}  // namespace quennor
