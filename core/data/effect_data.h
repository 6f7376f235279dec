#pragma once
// One effect operation of a card, a whisper choice or a location item: what it does, how much, to whom.
// Built only from a validated effect object; read-only afterwards.

#include <string>
#include <vector>

#include "platform/json.h"

namespace quennor {

class EffectData {
public:
    enum class Op {
        DAMAGE,
        BLOCK,
        RESOLVE,
        HEAL,
        DRAW,
        GAIN_ENERGY,
        GAIN_SANITY,
        LOSE_SANITY,
        GAIN_CLUES,
        APPLY_STATUS,
        ADD_CARD,
        REVEAL,
        TRANSFORM,
    };
    // UNSPECIFIED and SELF both mean the player; ENEMY is the enemy chosen when the card was played.
    enum class Target { UNSPECIFIED, SELF, ENEMY, ALL_ENEMIES, RANDOM_ENEMY };
    // UNSPECIFIED puts an added card on the discard pile.
    enum class Pile { UNSPECIFIED, DRAW, HAND, DISCARD };

    static constexpr int NO_INTENT = -1;
    // The intent type strings in the member order of the intent record's type enum; "if_intent" stores the
    // index of its string here, which is that enum member's value.
    static constexpr const char* INTENT_TYPES[] = {"attack", "horror", "block", "apply_status", "add_card", "summon"};

    EffectData() = default;

    // Reads one effect object; anything but an object is a programming error and gives the default effect.
    [[nodiscard]] static EffectData from_dict(const Json& data);
    // Each element of an array, in order; a non-array gives an empty list.
    [[nodiscard]] static std::vector<EffectData> list_from_array(const Json& values);

    // The lower-case JSON name of an operation ("gain_energy"), and back; an unknown name gives false.
    [[nodiscard]] static std::string op_name(Op op);
    [[nodiscard]] static bool op_from_name(const std::string& name, Op& op);
    // The index of an intent type string in INTENT_TYPES, or NO_INTENT.
    [[nodiscard]] static int intent_type_from_name(const std::string& name);

    [[nodiscard]] Op op() const { return _op; }
    [[nodiscard]] int amount() const { return _amount; }
    [[nodiscard]] Target target() const { return _target; }
    [[nodiscard]] const std::string& status() const { return _status; }
    [[nodiscard]] const std::string& card_id() const { return _card_id; }
    [[nodiscard]] Pile pile() const { return _pile; }
    [[nodiscard]] int if_intent() const { return _if_intent; }

    bool operator==(const EffectData&) const = default;

private:
    Op _op = Op::DAMAGE;
    int _amount = 0;
    Target _target = Target::UNSPECIFIED;
    std::string _status;
    std::string _card_id;
    Pile _pile = Pile::UNSPECIFIED;
    int _if_intent = NO_INTENT;
};

}  // namespace quennor
