/*
 * Stores values of different types by name and reads them back. The store outlives a single test,
 * so it is cleared before and after.
 */
#include "platform/metadata.h"

#include <gtest/gtest.h>

namespace quennor {
namespace {

TEST(MetadataTest, TypedValuesByName) {
    metadata::clear();
    metadata::set("qnr_base_build", std::int64_t{42});
    metadata::set("qnr_update_public_key", std::string("-----BEGIN PUBLIC KEY-----"));
    metadata::set("qnr_second_copy", true);
    EXPECT_EQ(metadata::get_int("qnr_base_build"), 42);
    // Reading an integer as a string gives no value; nothing is converted.
    EXPECT_EQ(metadata::get_string("qnr_base_build"), std::nullopt);
    EXPECT_EQ(metadata::get_bool("qnr_second_copy"), true);
    EXPECT_TRUE(metadata::has("qnr_update_public_key"));
    metadata::remove("qnr_update_public_key");
    EXPECT_FALSE(metadata::has("qnr_update_public_key"));
    EXPECT_FALSE(metadata::get("missing"));
    metadata::clear();
}

}  // namespace
}  // namespace quennor
