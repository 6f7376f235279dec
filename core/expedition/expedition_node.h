#pragma once
// One station of an act's map: where it stands (index, row, slot), what it is, and where its routes lead.

#include <string>
#include <vector>

namespace quennor {

class ExpeditionNode {
public:
    int index = 0;          // position in the map's station list: row 0 first, then by slot
    int row = 0;            // from 0; the boss's row is the last
    int slot = 0;           // position in its row from 0
    std::string kind;       // a kind name of ExpeditionKindRule; "boss" only for the last station
    std::vector<int> next;  // stations of the next row, in the order the routes were made

    bool operator==(const ExpeditionNode&) const = default;
};

}  // namespace quennor
