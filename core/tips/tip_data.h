#pragma once
// One tip: an entry of the how-to-play page, and, when it is a note, also a first-time note shown once during
// a story run at the moment its trigger names. Read-only after loading.

#include <memory>
#include <string>

#include "platform/json.h"

namespace quennor {

class TipData {
public:
    std::string id;
    std::string section;
    std::string title;
    std::string text;  // with placeholders, filled by TipText
    std::string icon;
    std::string trigger_kind;
    bool note = false;
    std::string subject;  // what the note points at; empty when the file names nothing

    [[nodiscard]] static TipData from_dict(const Json& data);

    // The "trigger" object as the file gave it (a null value when there was none).
    [[nodiscard]] const Json& trigger() const;

private:
    std::shared_ptr<const Json> _trigger;
};

}  // namespace quennor
