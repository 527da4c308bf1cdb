/*
 * Decodes padded standard base64 from 8-bit or UTF-16 text onto the end of a byte vector, using a
 * lookup table built at compile time. Both overloads share one template, and rejected text leaves
 * the vector at its earlier size.
 */
#include "text/base64.hpp"

#include <array>

namespace velmora::text {

namespace {

constexpr std::uint8_t invalid = 0xff;

// Each of the 64 alphabet characters maps to its index, 0 to 63; every other byte keeps 0xff.
constexpr std::array<std::uint8_t, 256> decodingTable() {
  std::array<std::uint8_t, 256> table{};
  table.fill(invalid);
  constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) table[static_cast<unsigned char>(alphabet[i])] = i;
  return table;
}

constexpr std::array<std::uint8_t, 256> table = decodingTable();

// 0xff (two top bits set) for anything outside the alphabet.
template <typename Char>
std::uint8_t valueOf(Char c) {
  const auto code = static_cast<std::make_unsigned_t<Char>>(c);
  // UTF-16 units above 255 are treated as invalid without indexing the table.
  return code < 256 ? table[code] : invalid;
}

template <typename Char>
bool decode(std::basic_string_view<Char> text, std::vector<std::uint8_t>& out) {
  // Text whose length is not a multiple of four, such as unpadded "QQ", is refused.
  if (text.size() % 4 != 0) return false;
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  const std::size_t start = out.size();
  // For "QQ==" the padding is 2, so 4 / 4 * 3 - 2 = 1 byte is added.
  out.resize(start + text.size() / 4 * 3 - padding);
  std::uint8_t* to = out.data() + start;
  const std::size_t whole = padding == 0 ? text.size() : text.size() - 4;
  for (std::size_t at = 0; at < whole; at += 4) {
    const std::uint8_t a = valueOf(text[at]), b = valueOf(text[at + 1]), c = valueOf(text[at + 2]),
                       d = valueOf(text[at + 3]);
    // A single OR tests all four values, because any 0xff value sets bits 0xc0.
    if (((a | b | c | d) & 0xc0) != 0) {
      out.resize(start);
      return false;
    }
    *to++ = static_cast<std::uint8_t>(a << 2 | b >> 4);
    *to++ = static_cast<std::uint8_t>(b << 4 | c >> 2);
    *to++ = static_cast<std::uint8_t>(c << 6 | d);
  }
  // Tracing "QQ==": a = b = 16, b & 0x0f is 0, and the byte is 16 << 2 | 16 >> 4 = 65.
  if (padding > 0) {
    const std::size_t at = whole;
    const std::uint8_t a = valueOf(text[at]), b = valueOf(text[at + 1]);
    const std::uint8_t c = padding == 1 ? valueOf(text[at + 2]) : 0;
    // The bits the padding stands for must be zero, so one text means one body.
    const bool clean = padding == 1 ? (c & 0x03) == 0 : (b & 0x0f) == 0;
    if (((a | b | c) & 0xc0) != 0 || !clean) {
      out.resize(start);
      return false;
    }
    *to++ = static_cast<std::uint8_t>(a << 2 | b >> 4);
    if (padding == 1) *to++ = static_cast<std::uint8_t>(b << 4 | c >> 2);
  }
  return true;
}

}  // namespace

bool appendBase64Decoded(std::string_view text, std::vector<std::uint8_t>& out) { return decode(text, out); }

bool appendBase64Decoded(std::u16string_view text, std::vector<std::uint8_t>& out) {
  return decode(text, out);
}

}  // namespace velmora::text
