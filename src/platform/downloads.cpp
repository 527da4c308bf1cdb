#include "platform/downloads.hpp"

#include <QDir>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <memory>
#include <set>

#include "commands/download_target.hpp"

namespace velmora::platform {

namespace {

// The engine keeps an interrupted download's partial file so that it could resume; nothing here
// resumes one, so the download is cancelled and its partial file removed, unless that name held
// a file of someone else's before the download began.
void giveUp(QWebEngineDownloadRequest& download, const std::filesystem::path& target, bool partialWasThere) {
  download.cancel();
  std::error_code ignored;
  if (!partialWasThere) std::filesystem::remove(partialFileOf(target), ignored);
}

}  // namespace

void acceptDownloads(QWebEngineProfile& profile, std::function<void(const DownloadFailure&)> onFailure) {
  // Names handed to downloads that have not finished yet; their files may not exist so far.
  auto pending = std::make_shared<std::set<std::filesystem::path>>();
  QObject::connect(
      &profile, &QWebEngineProfile::downloadRequested, &profile,
      [pending, onFailure = std::move(onFailure)](QWebEngineDownloadRequest* download) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        QDir().mkpath(folder);
        const std::filesystem::path target = downloadTarget(
            folder.toStdString(), download->suggestedFileName().toStdString(),
            [&](const std::filesystem::path& candidate) { return pending->contains(candidate); });
        pending->insert(target);
        std::error_code ignored;
        const bool partialWasThere = std::filesystem::exists(partialFileOf(target), ignored);
        QObject::connect(download, &QWebEngineDownloadRequest::isFinishedChanged, download,
                         [pending, target] { pending->erase(target); });
        QObject::connect(
            download, &QWebEngineDownloadRequest::stateChanged, download,
            [download, target, partialWasThere, onFailure](QWebEngineDownloadRequest::DownloadState state) {
              if (state != QWebEngineDownloadRequest::DownloadInterrupted) return;
              const std::string reason = downloadFailureReason(download->interruptReason());
              giveUp(*download, target, partialWasThere);
              if (!reason.empty()) onFailure({download->suggestedFileName().toStdString(), reason});
            });
        download->setDownloadDirectory(QString::fromStdString(target.parent_path().string()));
        download->setDownloadFileName(QString::fromStdString(target.filename().string()));
        download->accept();
      });
}

}  // namespace velmora::platform
