/*
 * Checks z85Encode against the ZeroMQ reference vector, checks its output length, and checks that
 * it refuses input not made of whole four-byte groups.
 */
#include "app/z85.hpp"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace {

TEST(Z85, EncodesTheZeroMqReferenceVector) {
  const std::array<std::uint8_t, 8> hello{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(velmora::z85Encode(hello), "HelloWorld");
}

TEST(Z85, SixteenBytesGiveTwentyCharacters) {
  const std::vector<std::uint8_t> key(16, 0xFF);
  // Each four bytes give five characters: 16 bytes make 4 groups, which give 20 characters.
  EXPECT_EQ(velmora::z85Encode(key), "%nSc0%nSc0%nSc0%nSc0");
  EXPECT_EQ(velmora::z85Encode(std::vector<std::uint8_t>(16, 0)), "00000000000000000000");
}

TEST(Z85, RefusesALengthThatIsNotAMultipleOfFour) {
  const std::array<std::uint8_t, 3> odd{1, 2, 3};
  EXPECT_THROW(velmora::z85Encode(odd), std::invalid_argument);
}

}  // namespace
