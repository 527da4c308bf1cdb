#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velmora::assets {

// The whole decompressed stream, or none when it is not a complete, valid Brotli stream.
std::optional<std::vector<std::uint8_t>> brotliDecompress(std::span<const std::uint8_t> compressed);

}  // namespace velmora::assets
