#pragma once
// The words about a location card, all made here from its content record when asked (nothing is kept):
// the type word, the face summary and value box, the details page, the action buttons, an item's use line
// and target hint, the marker words and their explanations. Also the look decisions for player cards shown
// beside the row (eldritch, grey). All static.

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/data/location_card_data.h"
#include "scenes/common/card_art.h"

namespace quennor {

class CardData;
class CardDatabase;
class EnemyDatabase;
class HorrorStudyData;
struct LocationAction;
class LocationCostData;
class RunView;

class LocationCardText {
public:
    // By shown type: CLUE, ITEM, WHISPER, HORROR, HIDDEN.
    static constexpr std::array<std::string_view, 5> TYPE_NAMES{"Clue", "Item", "Whisper", "Horror", "Hidden"};
    static constexpr std::string_view NOTE_LABEL = "Take it, and leave a note";
    static constexpr std::string_view SUMMONED_LINE = "Summoned: it can't be avoided.";
    static constexpr std::string_view SILENCED_LINE = "%s falls silent for the rest of this scene.";
    static constexpr std::string_view COLD_MARK = "Next deal";
    static constexpr std::string_view COLD_LINE =
        "The trail is going cold. If it is still here when new cards are dealt, it is lost.";
    static constexpr std::string_view KEY_LINE = "Key card: you can't leave until you have seen it.";
    static constexpr std::string_view SUMMONED_MARK = "Summoned";
    static constexpr std::string_view STUDIED_MARK = "Studied";
    static constexpr std::string_view TARGET_MARK = "Use it here";
    // Use kind to use line; "%d" is the item's use amount.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> USE_LINES{{
        {"restore_sanity", "Use: restore %d Sanity"},
        {"reveal_hidden", "Use: reveal a Hidden card"},
        {"evade_horror", "Use: evade a Horror at no cost"},
        {"silence_madness", "Use: silence a Madness card"},
    }};
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> TARGET_HINTS{{
        {"reveal_hidden", "Tap the Hidden card to reveal."},
        {"evade_horror", "Tap the Horror to evade."},
        {"silence_madness", "Tap a Madness card to silence it."},
    }};
    static constexpr std::string_view ANY_TARGET_HINT = "Choose a target.";

    // One row of the face's value box: an icon name and a number.
    using ValueRow = std::pair<std::string, int>;

    [[nodiscard]] static std::string type_name(const LocationCardData& card);
    // The type a card is worded and drawn as; never ILLUSION.
    [[nodiscard]] static LocationCardData::Type shown_type(const LocationCardData& card);
    [[nodiscard]] static CardArt::Shape shape(const LocationCardData& card);

    [[nodiscard]] static std::string clues(int amount);
    [[nodiscard]] static std::string cost(const LocationCostData& value);
    // The cost with U+2212 before every part.
    [[nodiscard]] static std::string loss(const LocationCostData& value);

    [[nodiscard]] static std::string summary(const LocationCardData& card, const CardDatabase& cards);
    // A negative avoid price falls back to the horror's own avoid_clues.
    [[nodiscard]] static std::string details(const LocationCardData& card, const CardDatabase& cards,
                                             const EnemyDatabase* enemies = nullptr,
                                             const HorrorStudyData* study = nullptr, int avoid_price = -1);
    [[nodiscard]] static std::string study_line(const HorrorStudyData& study);
    [[nodiscard]] static std::string studied_line(const HorrorStudyData* study);
    [[nodiscard]] static std::vector<ValueRow> value_rows(const LocationCardData& card);
    [[nodiscard]] static std::string enemy_names(const LocationHorrorData& horror, const EnemyDatabase* enemies);
    [[nodiscard]] static std::string action_label(const LocationCardData& card, const LocationAction& action,
                                                  int avoid_price = -1);
    [[nodiscard]] static std::string use_line(const LocationItemData& item);
    [[nodiscard]] static std::string target_hint(const LocationItemData& item);
    [[nodiscard]] static std::string marked_text(const LocationCardData& card, const RunView& run);
    [[nodiscard]] static const CardData* granted_card(const LocationCardData& card, const CardDatabase& cards);

    // A Madness card or one of forbidden knowledge: such a player card is drawn with the accent edge.
    [[nodiscard]] static bool is_eldritch(const CardData* card);
    [[nodiscard]] static bool is_grey(const CardData* card);
};

}  // namespace quennor
