#pragma once

#include <QWebEngineProfile>
#include <functional>

#include "commands/download_failure.hpp"

namespace velmora::platform {

// Accepts every download of the profile's pages into the user's download folder under the
// page's file name, never replacing an existing file. A download the engine gives up (a full or
// read-only disk) leaves no partial file behind and is passed to `onFailure`.
void acceptDownloads(QWebEngineProfile& profile, std::function<void(const DownloadFailure&)> onFailure);

}  // namespace velmora::platform
