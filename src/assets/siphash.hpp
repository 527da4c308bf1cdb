#pragma once

#include <cstdint>
#include <span>

namespace velmora::assets {

struct Hash128 {
  std::uint64_t h1;
  std::uint64_t h2;
};

// SipHash-1-3 with 128-bit output, keyed with the two 64-bit words (k0, k1).
Hash128 sipHash13x128(std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> message);

// The same function with 2 compression and 4 finalisation rounds; the designers'
// published vectors exist for this variant.
Hash128 sipHash24x128(std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> message);

}  // namespace velmora::assets
