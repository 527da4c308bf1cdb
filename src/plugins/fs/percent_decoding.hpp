#pragma once

#include <string>
#include <string_view>

namespace velmora::plugins {

// Decodes "%XX" escapes into bytes; a "%" not followed by two hex digits stays as it is.
std::string percentDecode(std::string_view text);

bool isValidUtf8(std::string_view bytes);

}  // namespace velmora::plugins
