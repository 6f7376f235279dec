#pragma once
// The playtest recording consent rules: who is asked, who may record, and the install id that ties one
// installation's recordings together. Playtest builds ask once and record with an "agreed" answer; development
// builds never ask and record only while local recording is switched on; release builds never record. Static
// only; the callers save the settings they change.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/version/game_version.h"

namespace quennor {

class Settings;

class RecordingConsent {
public:
    static constexpr const char* UNASKED = "unasked";
    static constexpr const char* AGREED = "agreed";
    static constexpr const char* DECLINED = "declined";
    static constexpr std::array<const char*, 3> ANSWERS{UNASKED, AGREED, DECLINED};
    // An install id is this many secure random bytes, written as lower-case hexadecimal.
    static constexpr std::size_t INSTALL_ID_BYTES = 16;
    static constexpr std::size_t INSTALL_ID_LENGTH = 2 * INSTALL_ID_BYTES;

    [[nodiscard]] static bool is_answer(std::string_view text);
    // Exactly INSTALL_ID_LENGTH characters, each one of 0-9 and a-f.
    [[nodiscard]] static bool is_install_id(std::string_view text);

    // Playtest builds ask and record by the answer.
    [[nodiscard]] static bool applies(GameVersion::BuildType build_type);
    // Development builds keep their recordings on this machine.
    [[nodiscard]] static bool keeps_locally(GameVersion::BuildType build_type);
    [[nodiscard]] static bool must_ask(const Settings& settings, GameVersion::BuildType build_type);
    [[nodiscard]] static bool may_record(const Settings& settings, GameVersion::BuildType build_type);
    // An "agreed" answer without a valid id.
    [[nodiscard]] static bool needs_install_id(const Settings& settings);
    // Gives the settings a new id when needs_install_id; true when it did.
    static bool repair_install_id(Settings& settings);

    // "agreed", with a new id unless the present one is valid.
    static void agree(Settings& settings);
    // "declined"; the id stays.
    static void decline(Settings& settings);
    // Turning it on makes a new id unless the present one is valid.
    static void record_locally(Settings& settings, bool on);

    // A fresh id from the secure random source; empty (with an error line) when the source fails, which no
    // id test accepts, so nothing records under it.
    [[nodiscard]] static std::string new_install_id();

    RecordingConsent() = delete;

private:
    static void ensure_install_id(Settings& settings);
};

}  // namespace quennor
