/*
 * Checks appendBase64Decoded on both narrow and UTF-16 input. Valid padded text is decoded and
 * appended to the output. Anything non-canonical is refused, and the output is left unchanged.
 */
#include "text/base64.hpp"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using velmora::text::appendBase64Decoded;

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64, DecodesWhatBtoaWrites) {
  std::vector<std::uint8_t> everyByte(256);
  std::iota(everyByte.begin(), everyByte.end(), 0);
  // The last case is every byte value from 0 to 255, in order.
  const std::pair<std::string, std::vector<std::uint8_t>> cases[] = {
      {"", {}},
      {"Zg==", bytesOf("f")},
      {"Zm8=", bytesOf("fo")},
      {"Zm9v", bytesOf("foo")},
      {"Zm9vYg==", bytesOf("foob")},
      {"Zm9vYmE=", bytesOf("fooba")},
      {"Zm9vYmFy", bytesOf("foobar")},
      {"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+"
       "P0BBQkNERUZHSElKS0xNT"
       "k9QUVJTVFVWV1hZWltcXV5fYGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9fn+"
       "AgYKDhIWGh4iJiouMjY6PkJGSk5SVlpeYmZqbnJ2"
       "en6ChoqOkpaanqKmqq6ytrq+wsbKztLW2t7i5uru8vb6/wMHCw8TFxsfIycrLzM3Oz9DR0tPU1dbX2Nna29zd3t/"
       "g4eLj5OXm5+jp6uvs"
       "7e7v8PHy8/T19vf4+fr7/P3+/w==",
       everyByte},
  };
  for (const auto& [text, bytes] : cases) {
    // The output starts non-empty to show that decoding appends after what is already there.
    std::vector<std::uint8_t> out = bytesOf("kept");
    ASSERT_TRUE(appendBase64Decoded(text, out)) << text;
    EXPECT_EQ(out, [&] {
      auto expected = bytesOf("kept");
      expected.insert(expected.end(), bytes.begin(), bytes.end());
      return expected;
    }()) << text;
    // Each character widened to one UTF-16 unit must decode to the same bytes.
    const std::u16string wide(text.begin(), text.end());
    std::vector<std::uint8_t> fromWide;
    ASSERT_TRUE(appendBase64Decoded(wide, fromWide)) << text;
    EXPECT_EQ(fromWide, bytes) << text;
  }
}

TEST(Base64, RefusesAnythingElseAndLeavesTheOutputAsItWas) {
  // Refused inputs: wrong length or padding, padding alone or in mid-text, non-zero leftover bits
  // (the h in Zh== and the 9 in Zm9=), whitespace, the URL-safe letters, non-ASCII bytes and a
  // NUL.
  const std::vector<std::string> texts = {"Zg=",
                                          "Zg",
                                          "Z===",
                                          "====",
                                          "Zh==",
                                          "Zm9=",
                                          "Zm9v\n",
                                          "Zm 9",
                                          "Zm-_",
                                          "Zm\xc3\xa9",
                                          "Zm9v=Zm9",
                                          "Zg==Zm9v",
                                          std::string("Zm9\0", 4)};
  for (const std::string& text : texts) {
    std::vector<std::uint8_t> out = bytesOf("kept");
    EXPECT_FALSE(appendBase64Decoded(text, out)) << text;
    EXPECT_EQ(out, bytesOf("kept")) << text;
  }
  // A UTF-16 unit past Latin-1 whose low byte is a base64 letter.
  std::vector<std::uint8_t> out;
  // U+0176 has the low byte 0x76, the letter v, so reading only the low byte would wrongly accept
  // this text as Zm9v.
  EXPECT_FALSE(appendBase64Decoded(std::u16string(u"Zm9\u0176"), out));
}

}  // namespace
