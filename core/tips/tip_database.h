#pragma once
// The tips of the one packaged tips file: the how-to-play page's sections, the tips in file order (also
// the order in which the tip tracker asks their triggers) and the interface words the screens around tips
// look up. Filled once at start-up by load_directory; empty after an error or without a tips file;
// read-only afterwards.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/data/validation_issue.h"
#include "core/tips/tip_data.h"
#include "core/tips/tip_section_data.h"

namespace quennor {

class TipValidator;

class TipDatabase {
public:
    static constexpr const char* DEFAULT_DIRECTORY = "pkg://data/tips/";

    // Replaces everything held before. A folder without a JSON file gives no tips and no issue; a null
    // validator means a fresh one with the packaged schema, token file and icon folder.
    [[nodiscard]] Issues load_directory(const std::string& dir_path = DEFAULT_DIRECTORY,
                                        const TipValidator* validator = nullptr);

    [[nodiscard]] const TipData* get_tip(const std::string& id) const;
    [[nodiscard]] bool has_tip(const std::string& id) const { return get_tip(id) != nullptr; }
    [[nodiscard]] std::vector<const TipData*> get_all() const;
    [[nodiscard]] std::vector<const TipSectionData*> sections() const;
    [[nodiscard]] std::vector<const TipData*> in_section(const std::string& section_id) const;
    // The text under that key of the file's "words"; empty when absent.
    [[nodiscard]] std::string words(const std::string& key) const;
    [[nodiscard]] int size() const { return static_cast<int>(_tips.size()); }

private:
    std::vector<std::shared_ptr<const TipData>> _tips;
    std::map<std::string, std::shared_ptr<const TipData>> _by_id;
    std::vector<std::shared_ptr<const TipSectionData>> _sections;
    std::map<std::string, std::string> _words;
};

}  // namespace quennor
