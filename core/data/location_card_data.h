#pragma once
// The cards of a location deck. LocationCardData holds what every card has; each of the six kinds adds its
// own fields and reads them in _read_type_fields. Nested cards (a hidden card's contents, a horror that a
// whisper choice summons) are full cards built by the same rule. Built once from validated documents and
// shared read-only; a saved scene or Pocket finds its cards again by id through the location database.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/effect_data.h"
#include "core/data/location_cost_data.h"
#include "platform/json.h"

namespace quennor {

class RunView;

class LocationCardData {
public:
    enum class Type { CLUE, ITEM, WHISPER, HORROR, HIDDEN, ILLUSION };
    static constexpr const char* TYPE_NAMES[] = {"clue", "item", "whisper", "horror", "hidden", "illusion"};

    std::string id;
    std::string name;
    Type type = Type::CLUE;
    std::string text;
    std::string art_id;
    int copies = 1;

    virtual ~LocationCardData() = default;

    // The record of the kind that "type" names; null after an error line for an unknown type or a non-object.
    [[nodiscard]] static std::shared_ptr<LocationCardData> from_dict(const Json& data);
    // The lower-case JSON name of a type.
    [[nodiscard]] static std::string type_name(Type type);

    // The cards held directly inside this one: a hidden card's contents, the horrors its choices summon.
    [[nodiscard]] virtual std::vector<std::shared_ptr<const LocationCardData>> inner_cards() const { return {}; }
    // Calls `visit` on the card and on every card inside it, at any depth, parents first.
    static void visit_all(const LocationCardData& card, const std::function<void(const LocationCardData&)>& visit);

protected:
    virtual void _read_type_fields(const Json& data) { (void)data; }
};

class LocationClueData : public LocationCardData {
public:
    int skim_clues = 0;
    int study_clues = 0;
    int study_sanity = 0;
    std::string study_text;
    std::string lore_id;

protected:
    void _read_type_fields(const Json& data) override;
};

class LocationHiddenData : public LocationCardData {
public:
    int reveal_clues = 0;
    std::shared_ptr<const LocationCardData> contains;

    [[nodiscard]] std::vector<std::shared_ptr<const LocationCardData>> inner_cards() const override;

protected:
    void _read_type_fields(const Json& data) override;
};

class LocationHorrorData : public LocationCardData {
public:
    std::vector<std::string> enemies;
    LocationCostData horror_damage;
    LocationCostData evade;
    int avoid_clues = 0;
    int survive_turns = 0;  // above 0: endured
    std::string fight_ambience;
    std::vector<std::string> turn_lines;
    std::string survived_text;
    bool summoned = false;  // built as a whisper choice's "summons"

    [[nodiscard]] bool is_endured() const { return survive_turns > 0; }
    // The narration of turn 1, 2, ...; empty below 1 and beyond the list.
    [[nodiscard]] std::string turn_line(int turn) const;

protected:
    void _read_type_fields(const Json& data) override;
};

class LocationIllusionData : public LocationCardData {
public:
    enum class LooksLike { CLUE, HORROR };
    static constexpr const char* LOOKS_LIKE_KEYS[] = {"clue", "horror"};

    LooksLike looks_like = LooksLike::CLUE;
    std::string met_text;
    int skim_clues = 0;
    int study_clues = 0;
    int study_sanity = 0;
    std::string marked_text;
    int face_sanity = 0;
    LocationCostData horror_damage;

    // A clue-like illusion is marked while the run's Sanity is below half its maximum.
    [[nodiscard]] bool marked(const RunView& run) const;

protected:
    void _read_type_fields(const Json& data) override;
};

class LocationItemData : public LocationCardData {
public:
    std::string grant_card_id;
    int grant_gold = 0;
    std::string note_text;
    std::string use_kind;  // empty for an item that grants
    int use_amount = 0;

    // A consumable goes to the Pocket and is used; any other item grants its card and gold when taken.
    [[nodiscard]] bool is_consumable() const { return !use_kind.empty(); }

protected:
    void _read_type_fields(const Json& data) override;
};

class WhisperChoiceData {
public:
    std::string label;
    bool curious = false;
    std::vector<EffectData> effects;
    std::shared_ptr<const LocationHorrorData> summons;
    std::string story_event;
    std::string result;

    [[nodiscard]] static WhisperChoiceData from_dict(const Json& data);
};

class LocationWhisperData : public LocationCardData {
public:
    std::vector<WhisperChoiceData> choices;

    [[nodiscard]] std::vector<std::shared_ptr<const LocationCardData>> inner_cards() const override;

protected:
    void _read_type_fields(const Json& data) override;
};

}  // namespace quennor
