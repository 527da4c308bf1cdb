#pragma once

#include <QWebEngineUrlSchemeHandler>

#include "assets/asset_table.hpp"
#include "commands/byte_transfers.hpp"

namespace velmora::platform {

// The shell's own URL scheme; the page lives at the fixed origin velmora://localhost.
inline constexpr const char* appScheme = "velmora";
inline constexpr const char* appHost = "localhost";
inline constexpr const char* appOrigin = "velmora://localhost";

// Must run before the QApplication exists.
void registerAppScheme();

// Answers every request of the app's origin from the embedded asset table, and the page's
// own reads of an answer's bytes from `transfers`.
class AppSchemeHandler final : public QWebEngineUrlSchemeHandler {
 public:
  AppSchemeHandler(const assets::EmbeddedAssetTable& table, ByteTransfers& transfers, QObject* parent);
  void requestStarted(QWebEngineUrlRequestJob* job) override;

 private:
  const assets::EmbeddedAssetTable& table_;
  ByteTransfers& transfers_;
};

}  // namespace velmora::platform
