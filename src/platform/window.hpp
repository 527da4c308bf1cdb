#pragma once

#include <QWidget>
#include <cstdint>
#include <span>

#include "app/shell_config.hpp"
#include "app/window_icon.hpp"

namespace velmora::platform {

// Applies a window definition to a top-level widget: title, size, limits, icon.
void applyWindowDefinition(QWidget& window, const app::WindowDefinition& definition,
                           std::span<const std::uint8_t, app::windowIconBytes> icon);

}  // namespace velmora::platform
