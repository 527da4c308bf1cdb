#pragma once

#include <QTimer>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <filesystem>
#include <memory>

#include "app/context.hpp"
#include "platform/bridge.hpp"

namespace velmora::platform {

// The scheme, host and port of `url`: the page's origin.
QUrl originOf(const QUrl& url);

// The page the window opens: "index.html" of the app's origin, or the development server.
QUrl startUrlFor(const app::AppContext& context);

// The web view's data folder: "EBWebView" inside <local data>/<identifier>.
std::filesystem::path webViewDataFolder(std::string_view identifier);

// A page that stays on its own origin. It opens no further windows: nothing handles
// newWindowRequested, so the engine drops such requests.
class ShellPage final : public QWebEnginePage {
 public:
  ShellPage(QWebEngineProfile* profile, QUrl origin, QObject* parent);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {
  }

 private:
  QUrl origin_;
};

// The profile, page, channel and view of the one window, destroyed page first so the
// profile can write its storage to disk.
class WebView {
 public:
  WebView(const app::AppContext& context, CommandDispatcher& dispatcher, const std::string& invokeKey,
          const std::string& windowLabel);
  ~WebView();
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  QWebEngineView& view() { return *view_; }
  void load();

 private:
  QUrl startUrl_;
  // Outlives the profile's scheme handler and the bridge, which both use it.
  ByteTransfers transfers_;
  std::unique_ptr<QWebEngineProfile> profile_;
  std::unique_ptr<QWebEngineView> view_;
  std::unique_ptr<ShellPage> page_;
  std::unique_ptr<QWebChannel> channel_;
  std::unique_ptr<Bridge> bridge_;
  std::unique_ptr<QTimer> sweep_;
};

}  // namespace velmora::platform
