/*
 * Runs native dialogs and URL opening on the GUI thread whichever thread calls, blocking the
 * caller until the work is done, so each method can return the result its lambda wrote.
 */
#include "platform/host_services.hpp"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QThread>
#include <QUrl>

namespace velmora::platform {

namespace {

template <typename Work>
void onGuiThread(Work&& work) {
  // Requires that a QCoreApplication exists.
  QCoreApplication* app = QCoreApplication::instance();
  if (QThread::currentThread() == app->thread()) {
    // Run directly on the GUI thread, because a blocking queued call to the caller's own thread
    // would deadlock.
    work();
  } else {
    // The blocking connection waits for the work to finish, which keeps the locals captured by
    // reference in the callers valid.
    QMetaObject::invokeMethod(app, std::forward<Work>(work), Qt::BlockingQueuedConnection);
  }
}

}  // namespace

std::optional<std::string> QtHostServices::chooseFolder(const std::string&, const std::string& title) {
  std::optional<std::string> chosen;
  onGuiThread([&] {
    const QString folder = QFileDialog::getExistingDirectory(window_, QString::fromStdString(title));
    // An empty string means the dialog was cancelled, and the result stays empty.
    if (!folder.isEmpty()) chosen = folder.toStdString();
  });
  return chosen;
}

void QtHostServices::showMessage(const std::string&, const std::string& title, const std::string& text) {
  onGuiThread([&] {
    QMessageBox::information(window_, QString::fromStdString(title), QString::fromStdString(text));
  });
}

bool QtHostServices::openUrl(const std::string& url) {
  bool opened = false;
  onGuiThread([&] { opened = QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); });
  return opened;
}

}  // namespace velmora::platform
