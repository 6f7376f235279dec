/*
 * Finds a screen node's hooks by dynamic cast and settles where its unlock notice goes.
 */
#include "scenes/shell/screen_hooks.h"

#include "engine/node.h"
#include "scenes/shell/unlock_notice.h"

namespace quennor {

ScreenHooks* ScreenHooks::of(engine::Node* screen) { return dynamic_cast<ScreenHooks*>(screen); }

const ScreenHooks* ScreenHooks::of(const engine::Node* screen) { return dynamic_cast<const ScreenHooks*>(screen); }

// A screen answering NONE keeps it; only nullopt or a node without hooks takes the fallback.
NoticeSpot ScreenHooks::notice_spot_of(const engine::Node* screen, const engine::Rect2& fallback_rect) {
    if (const ScreenHooks* hooks = of(screen)) {
        if (std::optional<NoticeSpot> spot = hooks->unlock_notice_spot()) {
            return *spot;
        }
    }
    return UnlockNotice::top_spot(fallback_rect);
}

}  // namespace quennor
