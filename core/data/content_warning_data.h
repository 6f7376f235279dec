/*
 * Holds three page texts that load_from_file fills once and returns behind a shared pointer to
 * const.
 */
#pragma once
// The texts of the first-start content warning page.

#include <memory>
#include <string>

#include "core/data/validation_issue.h"

namespace quennor {

class ContentWarningData {
public:
    static constexpr const char* PATH = "data/content_warning.json";
    static constexpr const char* SCHEMA_PATH = "data/schemas/content_warning.schema.json";

    // Returns null when the loader yields no document, so test the pointer before reading a text.
    [[nodiscard]] static std::shared_ptr<const ContentWarningData> load_from_file(const std::string& path,
                                                                                  Issues& issues);

    // The references point into the record; keep its shared pointer while using them.
    [[nodiscard]] const std::string& title() const { return _title; }
    [[nodiscard]] const std::string& body() const { return _body; }
    [[nodiscard]] const std::string& button() const { return _button; }

private:
    std::string _title;
    std::string _body;
    std::string _button;
};

}  // namespace quennor
