#pragma once
// Cards for the kit's card tests, loaded through the real validator from a file of their own, so that the
// packaged tree (tokens, icons, art, manifest) stays the real one while they are in use.

#include <memory>
#include <string>

#include "core/data/card_data.h"
#include "core/data/card_database.h"

namespace quennor::testing {

// "strike" (an attack on an enemy), "guard" (with an upgrade), "pure" and "fading", whose corrupted
// variants are "tainted" and "ashen" ("ashen" also grey), and "m_one" (Madness). Kept for the process.
[[nodiscard]] const CardDatabase& kit_cards();
[[nodiscard]] std::shared_ptr<const CardData> kit_card(const std::string& id);
// A card of card_json's defaults with the given fields (a JSON object text), outside any database.
[[nodiscard]] std::shared_ptr<const CardData> loose_card(const std::string& fields);

}  // namespace quennor::testing
