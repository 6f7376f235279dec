#pragma once
// The packaged configuration of the self-update: the base address of the update server. An empty address
// switches the update check off.

#include <memory>
#include <string>

#include "core/data/validation_issue.h"

namespace quennor {

class UpdateConfig {
public:
    static constexpr const char* PATH = "data/update/update_config.json";
    static constexpr const char* SCHEMA_PATH = "data/schemas/update_config.schema.json";

    [[nodiscard]] static std::shared_ptr<const UpdateConfig> load_from_file(const std::string& path, Issues& issues);

    // "<base>/update/<channel>/manifest.json" (one trailing "/" of the base removed); empty when the base
    // address or the channel is empty.
    [[nodiscard]] std::string manifest_url(const std::string& channel) const;

    [[nodiscard]] const std::string& base_url() const { return _base_url; }

private:
    std::string _base_url;
};

}  // namespace quennor
