/*
 * Decodes percent escapes into raw bytes and checks or repairs UTF-8. The decoder scans once and
 * keeps any malformed escape as literal text. validSequence measures one UTF-8 sequence under the
 * standard's well-formed byte ranges and reports how far an ill-formed one reached. isValidUtf8
 * stops at the first bad sequence. toValidUtf8 swaps each bad run for one replacement character.
 */
#include "text/percent_decoding.hpp"

namespace velmora::text {

namespace {

// Accepts both letter cases; -1 marks a non-hex character.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the valid UTF-8 sequence at `i`, or 0 with `invalid` set to the length of
// the maximal ill-formed prefix, which becomes one replacement character.
std::size_t validSequence(std::string_view s, std::size_t i, std::size_t& invalid) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  // A bad lead byte or a bad first continuation byte still consumes one byte.
  invalid = 1;
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // Narrowed second-byte ranges reject overlong forms (E0, F0), surrogates (ED) and code points
    // above U+10FFFF (F4).
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    // A sequence cut off by the end of input is ill-formed, and `invalid` keeps the bytes read so
    // far.
    if (i + k >= s.size()) return 0;
    const unsigned char c = byte(i + k);
    if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return 0;
    // For example, E2 82 'A' fails at k=2 with invalid=2, so two bytes become one U+FFFD and 'A'
    // is read next.
    invalid = k + 1;
  }
  return length;
}

}  // namespace

std::string percentDecode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "%4" at the very end leaves too few characters, so the '%' is copied literally.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hexValue(text[i + 1]);
      const int lo = hexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        bytes.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    bytes.push_back(text[i]);
  }
  return bytes;
}

bool isValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t invalid = 0;
    const std::size_t length = validSequence(bytes, i, invalid);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string toValidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t invalid = 0;
    const std::size_t length = validSequence(bytes, i, invalid);
    if (length > 0) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      // U+FFFD encoded in UTF-8.
      out.append("\xEF\xBF\xBD");
      i += invalid;
    }
  }
  return out;
}

}  // namespace velmora::text
