#include "platform/web_view.hpp"

#include <QPointer>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include "platform/app_scheme.hpp"
#include "platform/downloads.hpp"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace velmora::platform {

namespace {

// How often bodies and answers left without progress are looked for.
constexpr int transferSweepMs = 5000;

std::string randomToken() {
  static constexpr char digits[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 32; ++i) token += digits[QRandomGenerator::system()->bounded(16)];
  return token;
}

// Freed transfer bytes sit in the allocator's heap until it is trimmed; a left transfer
// should give its memory back to the system, not only to this process.
void returnFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

}  // namespace

QUrl originOf(const QUrl& url) {
  // A blob URL belongs to the origin written inside it.
  if (url.scheme() == QLatin1String("blob")) return originOf(QUrl(url.path()));
  QUrl origin;
  origin.setScheme(url.scheme());
  origin.setHost(url.host());
  origin.setPort(url.port());
  return origin;
}

QUrl startUrlFor(const app::AppContext& context) {
#ifdef VELMORA_DEV_SERVER
  QUrl url;
  url.setScheme(QString::fromStdString(context.devUrl.scheme));
  url.setHost(QString::fromStdString(context.devUrl.host));
  url.setPort(context.devUrl.port);
  url.setPath(QString::fromStdString(context.devUrl.path));
  return url;
#else
  QUrl url;
  url.setScheme(appScheme);
  url.setHost(appHost);
  url.setPath("/" + QString::fromUtf8(context.config.windows[0].url.data(),
                                      static_cast<qsizetype>(context.config.windows[0].url.size())));
  return url;
#endif
}

std::filesystem::path webViewDataFolder(std::string_view identifier) {
  const std::filesystem::path localData =
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
  return localData / identifier / "EBWebView";
}

ShellPage::ShellPage(QWebEngineProfile* profile, QUrl origin, QObject* parent)
    : QWebEnginePage(profile, parent), origin_(std::move(origin)) {}

bool ShellPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
  return !isMainFrame || originOf(url) == origin_;
}

WebView::WebView(const app::AppContext& context, CommandDispatcher& dispatcher, const std::string& invokeKey,
                 const std::string& windowLabel)
    : startUrl_(startUrlFor(context)), transfers_(randomToken) {
  const std::filesystem::path data = webViewDataFolder(context.config.identifier);
  // A named profile keeps its storage on disk between runs.
  profile_ = std::make_unique<QWebEngineProfile>(QStringLiteral("EBWebView"));
  profile_->setPersistentStoragePath(QString::fromStdString(data.string()));
  profile_->setCachePath(QString::fromStdString((data / "Cache").string()));
  profile_->installUrlSchemeHandler(appScheme,
                                    new AppSchemeHandler(context.assets, transfers_, profile_.get()));

  QWebEngineSettings* settings = profile_->settings();
  // Dropped files go to the page's drop handling instead of replacing the page.
  settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
  settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, true);
  // No file:// content for the page: every file it reads comes through the bridge's checks.
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);

  QWebEngineScript script;
  script.setName(QStringLiteral("velmora-bridge"));
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(false);
  script.setSourceCode(bridgeScript(invokeKey, dispatcher.pageScripts()));
  profile_->scripts()->insert(script);

  view_ = std::make_unique<QWebEngineView>();
  page_ = std::make_unique<ShellPage>(profile_.get(), originOf(startUrl_), nullptr);
  bridge_ = std::make_unique<Bridge>(dispatcher, transfers_, windowLabel, nullptr);
  // The profile goes last, so a download may end after the bridge is gone.
  acceptDownloads(*profile_, [bridge = QPointer<Bridge>(bridge_.get())](const DownloadFailure& failure) {
    if (bridge) bridge->reportDownloadFailure(failure);
  });
  // Calls carry the origin of the page that is shown when they arrive.
  QObject::connect(page_.get(), &QWebEnginePage::urlChanged, bridge_.get(),
                   [bridge = bridge_.get()](const QUrl& url) {
                     bridge->setOrigin(originOf(url).toString(QUrl::FullyEncoded).toStdString());
                   });
  // A new page cannot finish a body or read an answer that the page before it began.
  QObject::connect(page_.get(), &QWebEnginePage::loadStarted, bridge_.get(), [this] {
    transfers_.clear();
    returnFreedMemory();
  });
  sweep_ = std::make_unique<QTimer>();
  QObject::connect(sweep_.get(), &QTimer::timeout, [this] {
    if (transfers_.dropIdle()) returnFreedMemory();
  });
  sweep_->start(transferSweepMs);
  channel_ = std::make_unique<QWebChannel>();
  channel_->registerObject(QStringLiteral("velmoraBridge"), bridge_.get());
  page_->setWebChannel(channel_.get());
  view_->setPage(page_.get());
}

WebView::~WebView() {
  view_->setPage(nullptr);
  page_.reset();
  view_.reset();
}

void WebView::load() { page_->load(startUrl_); }

}  // namespace velmora::platform
