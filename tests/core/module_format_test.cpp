// The big-endian reader that every number of the module goes through, and the magic test.
#include "replay/module_format.h"

#include <gtest/gtest.h>

#include <array>

#include "test_tune.h"

using namespace zantor;

namespace {

TEST(ModuleFormat, ReadBigEndianTakesTheMostSignificantByteFirst) {
    const std::array<std::uint8_t, 6> bytes = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xFF};
    struct ReadCase {
        std::uint64_t offset;
        int width;
        std::uint32_t value;
    };
    const ReadCase cases[] = {
        {0, 1, 0x12},       {0, 2, 0x1234},
        {0, 4, 0x12345678}, {2, 4, 0x56789AFF},
        {5, 1, 0xFF},       {1, 3, 0x345678},            // widths as the file holds them
        {4, 4, 0x9AFF0000}, {5, 2, 0xFF00},              // bytes past the end read as 0
        {6, 4, 0},          {0xFFFFFFFFFFFFFFF0, 4, 0},  // wholly outside, even near the top
    };
    for (const ReadCase& c : cases) {
        EXPECT_EQ(fc14::ReadBigEndian(bytes, c.offset, c.width), c.value)
            << "offset " << c.offset << ", width " << c.width;
    }
}

TEST(ModuleFormat, MagicMustBeWholeAndExact) {
    const std::array<std::uint8_t, 6> bytes = {'F', 'C', '1', '4', 'S', 'S'};
    EXPECT_TRUE(fc14::HasMagic(bytes, 0, fc14::kModuleMagic));
    EXPECT_FALSE(fc14::HasMagic(bytes, 1, fc14::kModuleMagic));
    EXPECT_FALSE(fc14::HasMagic(bytes, 4, fc14::kPackMagic));  // cut off by the end
    EXPECT_FALSE(
        fc14::HasMagic(std::span<const std::uint8_t>(bytes).first(3), 0, fc14::kModuleMagic));
}

}  // namespace
