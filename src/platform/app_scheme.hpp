#pragma once

#include <QWebEngineUrlSchemeHandler>

#include "assets/asset_table.hpp"

namespace velmora::platform {

// The shell's own URL scheme; the page lives at the fixed origin velmora://localhost.
inline constexpr const char* appScheme = "velmora";
inline constexpr const char* appHost = "localhost";

// Must run before the QApplication exists.
void registerAppScheme();

// Answers every request of the app's origin from the embedded asset table.
class AppSchemeHandler final : public QWebEngineUrlSchemeHandler {
 public:
  AppSchemeHandler(const assets::EmbeddedAssetTable& table, QObject* parent);
  void requestStarted(QWebEngineUrlRequestJob* job) override;

 private:
  const assets::EmbeddedAssetTable& table_;
};

}  // namespace velmora::platform
