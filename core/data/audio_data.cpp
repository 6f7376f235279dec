/*
 * Loads the four ambience ids through the shared single-file loader, which also runs the optional
 * sound check. The record is filled only once the loader has returned a document.
 */
#include "core/data/audio_data.h"

#include "core/data/single_file_loader.h"
#include "core/data/sound_manifest.h"

namespace quennor {

std::shared_ptr<const AudioData> AudioData::load_from_file(const std::string& path, Issues& issues,
                                                           const SoundManifest* sounds, bool /*strict*/) {
    SingleFileLoader::Checks checks;
    // Without a manifest the function object stays empty and the loader gets no extra check.
    if (sounds) {
        // The lambda borrows the path and the manifest by reference, so it must not be called
        // after this method returns.
        checks = [&](const Json& document, Issues& own) {
            for (const char* key : KEYS) {
                auto it = document.find(key);
                // An absent key is passed over, so this check raises no issue for it.
                if (it == document.end()) {
                    continue;
                }
                if (auto issue = sounds->check(*it, path, "", key)) {
                    own.push_back(std::move(*issue));
                }
            }
        };
    }
    auto document = SingleFileLoader::load(path, SCHEMA_PATH, issues, checks);
    if (!document) {
        return nullptr;
    }
    auto record = std::make_shared<AudioData>();
    record->_start_screen = json::string_or(*document, "start_screen");
    record->_journal = json::string_or(*document, "journal");
    record->_combat = json::string_or(*document, "combat");
    record->_rest = json::string_or(*document, "rest");
    return record;
}

}  // namespace quennor
