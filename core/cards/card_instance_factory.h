#pragma once
// Makes the run's card copies with ids counted from 1 per run. The run state owns one; a restored run's
// factory continues from the saved next id.

#include <string>
#include <vector>

#include "core/cards/card_instance.h"
#include "platform/json.h"

namespace quennor {

class CardDatabase;

class CardInstanceFactory {
public:
    static constexpr const char* UNKNOWN_CARD = "unknown card id \"%s\"";

    explicit CardInstanceFactory(const CardDatabase& db, int next_id = 1) : _db(&db), _next_id(next_id) {}

    [[nodiscard]] int next_id() const { return _next_id; }
    [[nodiscard]] const CardDatabase& db() const { return *_db; }

    // Null (and no id used up) for an unknown card id.
    [[nodiscard]] CardRef create(const std::string& card_id, bool upgraded = false);
    // Unknown ids are skipped.
    [[nodiscard]] std::vector<CardRef> create_many(const std::vector<std::string>& card_ids);
    // A copy with the saved id, card and flag; the next id is left alone. Null after an error line when the
    // fragment is not {"id": whole number, "card": text, "upgraded": bool}.
    [[nodiscard]] CardRef restore(const Json& saved) const;

private:
    const CardDatabase* _db;
    int _next_id;
};

}  // namespace quennor
