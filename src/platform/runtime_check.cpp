/*
 * Looks for the two pieces the web engine needs at runtime, its helper executable and its resource
 * pack, in the places the engine itself searches, and reports the first one missing by its path.
 * The helper is checked before the pack, so a missing helper hides a missing pack. The dialog
 * function shares no state with the check and only tells the user.
 */
#include "platform/runtime_check.hpp"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>

namespace velmora::platform {

namespace {

// The engine's own override variables decide where it looks, so the check follows them.
QString enginePath(const char* variable, const QString& fallback) {
  // A variable that is set but empty counts as unset, so the fallback is used.
  const QByteArray overridden = qgetenv(variable);
  return overridden.isEmpty() ? fallback : QString::fromLocal8Bit(overridden);
}

// Lookup order is the override variable, then an executable beside the program, then Qt's library
// executables folder; the last path is returned even when nothing is there, so the caller's test
// reports it.
QString helperProcessPath() {
  const QByteArray overridden = qgetenv("QTWEBENGINE_PROCESS_PATH");
  if (!overridden.isEmpty()) return QString::fromLocal8Bit(overridden);
  const QString besideProgram = QCoreApplication::applicationDirPath() + "/QtWebEngineProcess";
  if (QFileInfo(besideProgram).isExecutable()) return besideProgram;
  return QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + "/QtWebEngineProcess";
}

}  // namespace

std::optional<QString> missingWebEngineRuntime() {
  const QFileInfo helper(helperProcessPath());
  // Both tests are needed: a folder with the execute bit passes isExecutable but fails isFile.
  if (!helper.isFile() || !helper.isExecutable()) return helper.filePath();
  const QString resources =
      enginePath("QTWEBENGINE_RESOURCES_PATH", QLibraryInfo::path(QLibraryInfo::DataPath) + "/resources");
  const QFileInfo pak(resources + "/qtwebengine_resources.pak");
  // Only the pack's existence as a file is tested, not whether it can be read.
  if (!pak.isFile()) return pak.filePath();
  // Empty only when both the helper and the pack were found.
  return std::nullopt;
}

void showMissingRuntimeDialog() {
  const QString link = QStringLiteral("https://doc.qt.io/qt-6/qtwebengine-deploying.html");
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"),
                  QStringLiteral("<p>Could not find the Qt WebEngine runtime.</p>"
                                 "<p>Make sure it is installed or download it from <a href=\"%1\">%1</a></p>"
                                 "<p>You may have it installed in another location, but it is not available "
                                 "to this program.</p>")
                      .arg(link),
                  QMessageBox::Ok);
  // Rich text makes the anchor render as a link instead of showing its markup.
  box.setTextFormat(Qt::RichText);
  // The link opens in the system's browser and the dialog stays open.
  box.setTextInteractionFlags(Qt::TextBrowserInteraction);
  // Escape is mapped to Ok, so it dismisses the box like the button does.
  box.setEscapeButton(QMessageBox::Ok);
  // exec runs a local event loop and blocks until the box is closed.
  box.exec();
}

}  // namespace velmora::platform
