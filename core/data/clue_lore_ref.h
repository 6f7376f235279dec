#pragma once
// A Clue card that names a lore entry: where it stands, which card, which entry. The location database
// collects them; the lore checks and the lore-found achievement count against them.

#include <string>

namespace quennor {

struct ClueLoreRef {
    std::string file;
    std::string card;
    std::string lore_id;

    bool operator==(const ClueLoreRef&) const = default;
};

}  // namespace quennor
