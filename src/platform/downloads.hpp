#pragma once

#include <QWebEngineProfile>

namespace velmora::platform {

// Accepts every download of the profile's pages into the user's download folder under the
// page's file name, never replacing an existing file.
void acceptDownloads(QWebEngineProfile& profile);

}  // namespace velmora::platform
