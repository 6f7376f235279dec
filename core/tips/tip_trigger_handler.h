#pragma once
// The base of every tip trigger kind: one instance per kind serves every tip of that kind and keeps no
// state. `moment` answers null (not now) or the subject the note points at.

#include <string>

#include "core/tips/tip_trigger_context.h"
#include "platform/json.h"

namespace quennor {

class TipTriggerHandler {
public:
    virtual ~TipTriggerHandler() = default;

    std::string kind;  // set by the resolver at registration

    [[nodiscard]] virtual Json moment(const TipTriggerContext& ctx) const {
        (void)ctx;
        return nullptr;
    }

    // {"kind": "row", "index": index}
    [[nodiscard]] static Json row_subject(int index);
    // {"kind": "docked"}
    [[nodiscard]] static Json docked();
};

}  // namespace quennor
