/*
 * Copies a window definition onto a widget: its UTF-8 title, its size, optional limits and
 * position, and an icon built from a fixed-size RGBA buffer.
 */
#include "platform/window.hpp"

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace velmora::platform {

void applyWindowDefinition(QWidget& window, const app::WindowDefinition& definition,
                           std::span<const std::uint8_t, app::windowIconBytes> icon) {
  window.setWindowTitle(
      QString::fromUtf8(definition.title.data(), static_cast<qsizetype>(definition.title.size())));
  window.resize(definition.width, definition.height);
  // A limit is applied only when both of its sides are given; a lone minimum width is ignored.
  if (definition.minWidth && definition.minHeight)
    window.setMinimumSize(*definition.minWidth, *definition.minHeight);
  if (definition.maxWidth && definition.maxHeight)
    window.setMaximumSize(*definition.maxWidth, *definition.maxHeight);
  // The window is moved only when both coordinates are set; otherwise its placement is left to the
  // platform.
  if (definition.x && definition.y) window.move(*definition.x, *definition.y);
  // The pixels are straight RGBA; QImage reads them in place without copying.
  const QImage image(icon.data(), static_cast<int>(app::windowIconSize),
                     static_cast<int>(app::windowIconSize), QImage::Format_RGBA8888);
  // fromImage converts the pixels into the pixmap, so the image wrapping the icon buffer need only
  // live through this call.
  window.setWindowIcon(QIcon(QPixmap::fromImage(image)));
}

}  // namespace velmora::platform
