/*
 * Writes packs and reads them back, then damages them byte by byte to see that read() refuses the
 * whole pack and not just the bad entry. UpdatePack::write applies the path rules itself, so the
 * bad packs are built by a helper that skips them.
 */
#include "core/update/update_pack.h"

#include <gtest/gtest.h>

#include "tests/support/update_kit.h"

namespace quennor {
namespace {

TEST(UpdatePackTest, APackReadsBackItsFilesInOrder) {
    // The length of 4 keeps the leading zero byte, at which a plain literal would end. The empty
    // third file shows that a length of 0 is valid.
    auto bytes =
        UpdatePack::write({{"data/a.json", "{}"}, {"assets/art/b.png", std::string("\0png", 4)}, {"data/e", ""}});
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->starts_with(UpdatePack::MAGIC));
    auto entries = UpdatePack::read(*bytes);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ((*entries)[1].path, "assets/art/b.png");
    EXPECT_EQ(bytes->substr((*entries)[0].offset, (*entries)[0].length), "{}");
    EXPECT_EQ(bytes->substr((*entries)[1].offset, (*entries)[1].length), std::string("\0png", 4));
    EXPECT_EQ((*entries)[2].length, 0u);
}

TEST(UpdatePackTest, OnlyPathsConfinedToDataAndAssetsAreAllowed) {
    // Dots are refused only as a whole path segment, so "a..b" and ".hidden" pass.
    for (const char* allowed : {"data/x", "assets/fonts/a.ttf", "data/.hidden", "data/a..b"}) {
        EXPECT_TRUE(UpdatePack::is_allowed_path(allowed)) << allowed;
    }
    for (const char* refused : {"../x", "/x", "data/../x", "bin/x", "data", "data/", "data//x", "./data/x", "data/./x",
                                "data\\x", "data/x\ny", "data/\x7f", "Data/x", "", "assets/.."}) {
        EXPECT_FALSE(UpdatePack::is_allowed_path(refused)) << refused;
    }
    std::string error;
    EXPECT_FALSE(UpdatePack::write({{"data/x", "1"}, {"data/x", "2"}}, &error));
    EXPECT_EQ(error, "listed twice: data/x");
}

// Builds a pack without the checks of write(), which would refuse these entries before read() ever
// saw them.
std::string raw_pack(const std::vector<std::pair<std::string, std::string>>& files) {
    return testing::UpdateKit::unchecked_pack(files);
}

TEST(UpdatePackTest, AnyBadEntryOrAMalformedIndexRefusesTheWholePack) {
    for (const char* path : {"../x", "/x", "data/../x", "bin/x"}) {
        std::string error;
        EXPECT_FALSE(UpdatePack::read(raw_pack({{"data/ok", "1"}, {path, "2"}}), &error)) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    EXPECT_FALSE(UpdatePack::read(raw_pack({{"data/x", "1"}, {"data/x", "2"}})));
    std::string good = raw_pack({{"data/x", "abc"}});
    EXPECT_TRUE(UpdatePack::read(good));
    EXPECT_FALSE(UpdatePack::read(good + "z")) << "bytes after the data";
    EXPECT_FALSE(UpdatePack::read(good.substr(0, good.size() - 1))) << "data cut short";
    // 14 bytes are the 8 of the magic, 4 of the count and 2 of the path's length, so the index
    // ends just where the path should begin.
    EXPECT_FALSE(UpdatePack::read(good.substr(0, 14))) << "index cut short";
    EXPECT_FALSE(UpdatePack::read("QNRPCK02" + good.substr(8)));
    EXPECT_FALSE(UpdatePack::read(""));
    // A count or a length far beyond the pack is refused without allocating for it.
    std::string huge_count = good;
    // Bytes 8 to 11 hold the number of entries, right after the magic.
    huge_count[8] = huge_count[9] = huge_count[10] = huge_count[11] = '\xff';
    EXPECT_FALSE(UpdatePack::read(huge_count));
    std::string huge_length = good;
    for (int i = 0; i < 8; ++i) {
        // Offset 20 is the magic (8), the count (4), the path's length (2) and the 6 characters of
        // "data/x". The 8 bytes from there on are the entry's length.
        huge_length[8 + 4 + 2 + 6 + i] = '\xff';
    }
    EXPECT_FALSE(UpdatePack::read(huge_length));
}

}  // namespace
}  // namespace quennor
