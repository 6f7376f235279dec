#pragma once
// The tip notes of the game. The records, their validator and the tracker join with the tips work; until
// then the database is always empty and loading it reads nothing.

namespace quennor {

class TipDatabase {
public:
    static constexpr const char* DEFAULT_DIRECTORY = "pkg://data/tips/";

    [[nodiscard]] int size() const { return 0; }
};

}  // namespace quennor
