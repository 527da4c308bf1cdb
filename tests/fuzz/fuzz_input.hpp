#pragma once

// Splits a fuzzer's input into texts at NUL bytes, so one input can carry several arguments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::fuzz {

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

inline std::vector<std::string> partsOf(std::string_view text, std::size_t most) {
  std::vector<std::string> parts;
  while (parts.size() + 1 < most) {
    const std::size_t nul = text.find('\0');
    if (nul == std::string_view::npos) break;
    parts.emplace_back(text.substr(0, nul));
    text.remove_prefix(nul + 1);
  }
  parts.emplace_back(text);
  return parts;
}

// Stops the run with the fuzzer's crash report when an invariant does not hold.
inline void require(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace velmora::fuzz
