/*
 * Serves a changed token document by writing it to a temporary directory and laying that over the
 * packaged files. The shared tokens are reset on entry and exit, so neither state leaks into the
 * other.
 */
#include "tests/scenes/common/kit_fixture.h"

#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "scenes/common/theme_tokens.h"
#include "tests/support/temp_dir.h"

namespace quennor::testing {

struct KitTokens::State {
    TempDir dir;
};

Json KitTokens::packaged_document() {
    auto text = files::read_text(ThemeTokens::DEFAULT_PATH);
    // A missing or unparsable document gives an empty object.
    return text ? json::parse(*text).value_or(Json::object()) : Json::object();
}

KitTokens::KitTokens(const std::function<void(Json&)>& change) : _state(std::make_unique<State>()) {
    Json document = packaged_document();
    change(document);
    _state->dir.write("data/theme_tokens.json", json::print_compact(document));
    // Only the token document is shadowed; fonts, icons and textures stay packaged.
    files::set_overlay_root(_state->dir.path());
    ThemeTokens::reset_shared();
}

KitTokens::~KitTokens() {
    // The overlay goes before the reset, and the directory is deleted only after this body, when
    // _state is destroyed.
    files::set_overlay_root(std::nullopt);
    ThemeTokens::reset_shared();
}

}  // namespace quennor::testing
