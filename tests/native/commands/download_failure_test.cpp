#include "commands/download_failure.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using velmora::platform::downloadFailureReason;
using velmora::platform::partialFileOf;

TEST(DownloadFailure, NamesEachReasonThePageTellsApart) {
  const std::vector<std::pair<int, std::string>> cases = {
      {3, "noSpace"},      // FILE_NO_SPACE: a full disk
      {2, "denied"},       // FILE_ACCESS_DENIED: a read-only folder or one without permission
      {6, "tooLarge"},     // FILE_TOO_LARGE: past what the file system holds (4 GiB on FAT32)
      {5, "nameTooLong"},  // FILE_NAME_TOO_LONG
      {1, "failed"},       // FILE_FAILED
      {10, "failed"},      // FILE_TRANSIENT_ERROR
      {20, "failed"},      // NETWORK_FAILED: a blob the engine could not read
      {50, "failed"},      // CRASH
      {40, ""},            // USER_CANCELED: no failure to show
      {41, ""},            // USER_SHUTDOWN: the program is closing
  };
  for (const auto& [code, reason] : cases) EXPECT_EQ(downloadFailureReason(code), reason) << code;
}

TEST(DownloadFailure, ThePartialFileIsTheTargetWithDownloadAdded) {
  EXPECT_EQ(partialFileOf("/home/u/Downloads/quorvane-1.zip"), "/home/u/Downloads/quorvane-1.zip.download");
  EXPECT_EQ(partialFileOf("/d/照片 (1).webp"), "/d/照片 (1).webp.download");
  EXPECT_EQ(partialFileOf("/d/.hidden"), "/d/.hidden.download");
}

}  // namespace
