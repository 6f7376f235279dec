#pragma once
// One item of the licences page: a font family, the engine, or a credit.

#include <string>

#include "platform/json.h"

namespace quennor {

class LicenceEntryData {
public:
    static constexpr const char* DEFAULT_LICENCE_FILE = "OFL.txt";

    LicenceEntryData() = default;

    [[nodiscard]] static LicenceEntryData from_dict(const Json& data);

    [[nodiscard]] const std::string& name() const { return _name; }
    // The licence's name; for a credit the whole line shown under the name.
    [[nodiscard]] const std::string& licence() const { return _licence; }
    // For a font: the packaged folder of its files and licence file, as a full packaged path.
    [[nodiscard]] const std::string& folder() const { return _folder; }
    [[nodiscard]] const std::string& use() const { return _use; }
    [[nodiscard]] const std::string& licence_file() const { return _licence_file; }
    [[nodiscard]] const std::string& text() const { return _text; }

private:
    std::string _name;
    std::string _licence;
    std::string _folder;
    std::string _use;
    std::string _licence_file = DEFAULT_LICENCE_FILE;
    std::string _text;
};

}  // namespace quennor
