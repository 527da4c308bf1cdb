#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora::text {

// Appends the bytes of standard base64 text with its padding (as the page's btoa writes it) to
// `out`; false, with `out` as it was, when `text` is not such text.
bool appendBase64Decoded(std::string_view text, std::vector<std::uint8_t>& out);
bool appendBase64Decoded(std::u16string_view text, std::vector<std::uint8_t>& out);

}  // namespace velmora::text
