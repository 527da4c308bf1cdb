/*
 * Holds the context, key, groups and call check until run, which sets Qt up in the order it needs.
 * The scheme is registered and the attribute set before the QApplication is made. Then the runtime
 * is checked, and a dispatcher is built that uses the global thread pool as its task runner. One
 * WebView is made per window definition marked create. After the event loop ends, the pool gets a
 * bounded wait before the views are destroyed.
 */
#include "platform/application.hpp"

#include <QApplication>
#include <QThreadPool>
#include <cstdio>
#include <cstdlib>

#include "app/fatal.hpp"
#include "platform/app_scheme.hpp"
#include "platform/host_services.hpp"
#include "platform/runtime_check.hpp"
#include "platform/web_view.hpp"
#include "platform/window.hpp"

namespace velmora::platform {

namespace {

// QApplication keeps a reference to argc, so these must be set by setProcessArguments before run
// and live as long as the process.
int processArgc = 0;
char** processArgv = nullptr;

constexpr int missingRuntimeExitCode = 1;
// How long the closed program waits for commands still running.
constexpr int settleMilliseconds = 3000;

}  // namespace

void setProcessArguments(int argc, char** argv) {
  processArgc = argc;
  processArgv = argv;
}

Application::Application(app::AppContext context, std::string invokeKey,
                         std::vector<std::unique_ptr<CommandGroup>> groups, CallCheck check)
    : context_(std::move(context)),
      invokeKey_(std::move(invokeKey)),
      groups_(std::move(groups)),
      check_(std::move(check)) {}

Application::Application(Application&&) noexcept = default;
Application::~Application() = default;

int Application::run() {
  registerAppScheme();
  // This attribute only takes effect when set before the QApplication is constructed.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication qt(processArgc, processArgv);
  // The name is built from data and size, so it needs no terminating zero.
  QApplication::setApplicationName(QString::fromUtf8(
      context_.config.productName.data(), static_cast<qsizetype>(context_.config.productName.size())));
  // For example, version 1.4.0 becomes "1.4.0".
  QApplication::setApplicationVersion(QString::fromStdString(std::to_string(context_.version.major) + "." +
                                                             std::to_string(context_.version.minor) + "." +
                                                             std::to_string(context_.version.patch)));

  if (missingWebEngineRuntime()) {
    showMissingRuntimeDialog();
    return missingRuntimeExitCode;
  }

  QtHostServices host;
  // groups_ is moved into this local dispatcher; the dispatcher and host live on this frame and
  // must outlive the views and pool tasks that use them.
  CommandDispatcher dispatcher(
      invokeKey_, std::move(groups_), host,
      [](std::function<void()> task) { QThreadPool::globalInstance()->start(std::move(task)); }, check_);

  std::vector<std::unique_ptr<WebView>> views;
  try {
    for (const app::WindowDefinition& definition : context_.config.windows) {
      // Definitions without create get no view at all.
      if (!definition.create) continue;
      auto view = std::make_unique<WebView>(context_, dispatcher, invokeKey_, std::string(definition.label));
      applyWindowDefinition(view->view(), definition, context_.windowIcon);
      host.setWindow(&view->view());
      view->load();
      if (definition.visible) view->view().show();
      views.push_back(std::move(view));
    }
  } catch (const std::exception& error) {
    app::fatal(std::string("Failed to setup app: ") + error.what());
  }
  const int code = QApplication::exec();
  // Pool tasks may still answer into the bridge; let them finish first, but not for ever: a
  // command held by the system (a file system that never answers) cannot be stopped.
  const bool settled = QThreadPool::globalInstance()->waitForDone(settleMilliseconds);
  // The views are destroyed only after the wait, so tasks that finished could still answer into
  // them.
  views.clear();  // the views' storage reaches disk here
  if (!settled) {
    std::fputs("ended with a command still running\n", stderr);
    // _Exit flushes nothing, so every stream is flushed here by hand.
    std::fflush(nullptr);
    // _Exit skips destructors, so a task still running never touches the dispatcher or host after
    // they are gone.
    std::_Exit(code);
  }
  return code;
}

}  // namespace velmora::platform
