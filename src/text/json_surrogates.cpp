#include "text/json_surrogates.hpp"

#include <string_view>

namespace velmora::text {

namespace {

constexpr std::string_view replacement = "\\ufffd";

// The code unit of the "\uXXXX" escape at `at`, or -1 when there is none.
long escapedUnit(const std::string& json, std::size_t at) {
  if (at + 6 > json.size() || json[at] != '\\' || json[at + 1] != 'u') return -1;
  long unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const char c = json[i];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

bool isHigh(long unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLow(long unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

bool replaceLoneSurrogateEscapes(std::string& json) {
  bool found = false;
  // In JSON a backslash only opens an escape inside a text, so every escape is met in turn.
  for (std::size_t at = json.find('\\'); at != std::string::npos; at = json.find('\\', at)) {
    const long unit = escapedUnit(json, at);
    if (isHigh(unit) && isLow(escapedUnit(json, at + 6))) {
      at += 12;
    } else if (isHigh(unit) || isLow(unit)) {
      json.replace(at, 6, replacement);
      at += replacement.size();
      found = true;
    } else {
      at += 2;
    }
  }
  return found;
}

}  // namespace velmora::text
