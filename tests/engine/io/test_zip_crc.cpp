// The CRC-32 that checks archive entries agrees with zlib's for every
// length and every alignment, on both sides of the folding's 64 bytes.
#include "../../../engine/src/io/crc32.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{

// Compares the archive code's CRC-32 with zlib's over pseudo-random bytes, then with a fixed value
// and over a long run of zeros. The lengths sit just below, on and above multiples of 16 and 64,
// and each is tried from 16 neighbouring start addresses.
TEST(ZipCrc32, AgreesWithZlibAtEveryLengthAndAlignment)
{
    // The longest run from the last offset ends at 15 + 69000 = 69015, inside the buffer.
    std::vector<std::uint8_t> bytes(70000);
    // A fixed seed makes a failure repeat with the same bytes.
    std::mt19937 random(9);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    const std::uint32_t lengths[] = {0,  1,   15,  16,  17,   63,   64,    65,    79,
                                     80, 127, 128, 129, 1000, 4096, 65535, 65536, 69000};
    for (const std::uint32_t length : lengths)
        for (std::uint32_t offset = 0; offset < 16; ++offset)
        {
            const std::uint8_t* start = bytes.data() + offset;
            EXPECT_EQ(irr::io::zipCrc32(start, length),
                      static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), start, length)))
                << length << " bytes at " << offset;
        }
}

TEST(ZipCrc32, KnownValues)
{
    const std::uint8_t nine[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(irr::io::zipCrc32(nine, 9), 0xCBF43926u);
    const std::vector<std::uint8_t> zeros(1 << 20, 0);
    EXPECT_EQ(irr::io::zipCrc32(zeros.data(), static_cast<std::uint32_t>(zeros.size())),
              static_cast<std::uint32_t>(crc32(0, zeros.data(), static_cast<uInt>(zeros.size()))));
}

} // namespace
