#pragma once

#include <string>
#include <string_view>

namespace velmora::text {

// Decodes "%XX" escapes into bytes; a "%" not followed by two hex digits stays as it is.
std::string percentDecode(std::string_view text);

bool isValidUtf8(std::string_view bytes);

// `bytes` with every ill-formed UTF-8 sequence replaced by U+FFFD.
std::string toValidUtf8(std::string_view bytes);

}  // namespace velmora::text
