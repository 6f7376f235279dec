/*
 * Turns one JSON object into a licence entry; a value that is not an object is logged and yields a
 * blank entry instead of a failure.
 */
#include "core/data/licence_entry_data.h"

#include "platform/log.h"

namespace quennor {

LicenceEntryData LicenceEntryData::from_dict(const Json& data) {
    LicenceEntryData entry;
    if (!data.is_object()) {
        log::error("LicenceEntryData", "a licence entry must be an object");
        return entry;
    }
    entry._name = json::string_or(data, "name");
    entry._licence = json::string_or(data, "licence");
    entry._folder = json::string_or(data, "folder");
    entry._use = json::string_or(data, "use");
    // An entry that omits this key gets OFL.txt, the same name the member starts with.
    entry._licence_file = json::string_or(data, "licence_file", DEFAULT_LICENCE_FILE);
    entry._text = json::string_or(data, "text");
    return entry;
}

}  // namespace quennor
