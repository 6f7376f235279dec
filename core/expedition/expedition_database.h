#pragma once
// The Expedition's own data. The records, their validator and the Expedition rules join with the Expedition
// work; until then the database is always empty and loading it reads nothing.

namespace quennor {

class ExpeditionDatabase {
public:
    static constexpr const char* DEFAULT_DIRECTORY = "pkg://data/expeditions";

    [[nodiscard]] int size() const { return 0; }
};

}  // namespace quennor
