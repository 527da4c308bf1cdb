/*
 * Tests downloadTarget, which picks the path in a folder where a name given by a page is saved. It
 * keeps only the last component after any slash or backslash, falls back to "download" for an
 * empty name or "..", and while a name is taken it adds " (n)" before the last extension, counting
 * up past existing files, dangling links and paths the optional predicate reports as in progress.
 */
#include "commands/download_target.hpp"

#include <gtest/gtest.h>

#include "temp_folder.hpp"

namespace {

using velmora::platform::downloadTarget;
using velmora::testing::TempFolder;
using velmora::testing::writeText;

TEST(DownloadTarget, KeepsThePageNameWhileItIsFree) {
  const TempFolder folder;
  EXPECT_EQ(downloadTarget(folder.path(), "照片 1.webp"), folder.path() / "照片 1.webp");
  EXPECT_EQ(downloadTarget(folder.path(), "../../etc/evil.png"), folder.path() / "evil.png");
  EXPECT_EQ(downloadTarget(folder.path(), "a\\b\\c.ico"), folder.path() / "c.ico");
  EXPECT_EQ(downloadTarget(folder.path(), ""), folder.path() / "download");
  EXPECT_EQ(downloadTarget(folder.path(), ".."), folder.path() / "download");
}

TEST(DownloadTarget, NeverNamesAnExistingFile) {
  const TempFolder folder;
  writeText(folder.path() / "results.zip", "old");
  writeText(folder.path() / "results (1).zip", "older");
  writeText(folder.path() / ".hidden", "x");
  writeText(folder.path() / "archive.tar.gz", "x");
  std::filesystem::create_directory_symlink(folder.path() / "nowhere", folder.path() / "dangling.png");
  EXPECT_EQ(downloadTarget(folder.path(), "results.zip"), folder.path() / "results (2).zip");
  EXPECT_EQ(downloadTarget(folder.path(), ".hidden"), folder.path() / ".hidden (1)");
  EXPECT_EQ(downloadTarget(folder.path(), "archive.tar.gz"), folder.path() / "archive.tar (1).gz");
  // A dangling link counts as taken even though nothing exists at its target.
  EXPECT_EQ(downloadTarget(folder.path(), "dangling.png"), folder.path() / "dangling (1).png");
  const auto inProgress = [&](const std::filesystem::path& p) {
    return p == folder.path() / "results (2).zip";
  };
  // "results (2).zip" is free on disk, but the predicate claims it, so the count goes on to (3).
  EXPECT_EQ(downloadTarget(folder.path(), "results.zip", inProgress), folder.path() / "results (3).zip");
}

}  // namespace
