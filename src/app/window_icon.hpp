#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmora::app {

inline constexpr std::size_t windowIconSize = 32;
inline constexpr std::size_t windowIconBytes = windowIconSize * windowIconSize * 4;

// The window's icon: 32 x 32 straight RGBA, rows top to bottom; the pixels of the
// icon group's 32 x 32 image. Written by scripts/make-icons.mjs.
extern const std::array<std::uint8_t, windowIconBytes> defaultWindowIcon;

}  // namespace velmora::app
