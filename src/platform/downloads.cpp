#include "platform/downloads.hpp"

#include <QDir>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <memory>
#include <set>

#include "commands/download_target.hpp"

namespace velmora::platform {

void acceptDownloads(QWebEngineProfile& profile) {
  // Names handed to downloads that have not finished yet; their files may not exist so far.
  auto pending = std::make_shared<std::set<std::filesystem::path>>();
  QObject::connect(
      &profile, &QWebEngineProfile::downloadRequested, &profile,
      [pending](QWebEngineDownloadRequest* download) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        QDir().mkpath(folder);
        const std::filesystem::path target = downloadTarget(
            folder.toStdString(), download->suggestedFileName().toStdString(),
            [&](const std::filesystem::path& candidate) { return pending->contains(candidate); });
        pending->insert(target);
        QObject::connect(download, &QWebEngineDownloadRequest::isFinishedChanged, download,
                         [pending, target] { pending->erase(target); });
        download->setDownloadDirectory(QString::fromStdString(target.parent_path().string()));
        download->setDownloadFileName(QString::fromStdString(target.filename().string()));
        download->accept();
      });
}

}  // namespace velmora::platform
