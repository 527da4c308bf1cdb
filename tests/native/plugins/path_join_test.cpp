#include <gtest/gtest.h>

#include "plugins/command.hpp"
#include "plugins/path/join.hpp"

namespace {

using velmora::plugins::joinPaths;
using velmora::plugins::PathStyle;

TEST(JoinPaths, PosixCases) {
  const struct {
    std::vector<std::string> parts;
    std::string joined;
  } cases[] = {
      {{"/home/u/photos", "a.png"}, "/home/u/photos/a.png"},
      {{"/home/u/photos/", "a.png"}, "/home/u/photos/a.png"},
      {{"/home/u/photos//", "/a.png"}, "/home/u/photos/a.png"},
      {{"/home/u/photos", ""}, "/home/u/photos"},
      {{"/home/u/./photos/", "sub/"}, "/home/u/photos/sub"},
      {{"/home/u/photos", "../x.png"}, "/home/u/x.png"},
      {{"/", ".."}, "/"},
      {{"rel", "../../x"}, "../x"},
      {{"/"}, "/"},
      {{"", ""}, "."},
      {{}, "."},
      {{".", "./"}, "."},
  };
  for (const auto& c : cases) EXPECT_EQ(joinPaths(c.parts, PathStyle::posix), c.joined) << c.joined;
}

TEST(JoinPaths, WindowsCases) {
  const struct {
    std::vector<std::string> parts;
    std::string joined;
  } cases[] = {
      {{"D:\\photos", "a.png"}, "D:\\photos\\a.png"},
      {{"D:\\photos\\", "a.png"}, "D:\\photos\\a.png"},
      {{"C:\\", "a.png"}, "C:\\a.png"},
      {{"C:/Users/me", "a.png"}, "C:\\Users\\me\\a.png"},
      {{"C:\\", ".."}, "C:\\"},
      {{"\\\\server\\share", "a.png"}, "\\\\server\\share\\a.png"},
      {{"\\\\"}, "\\\\"},  // a bare share prefix stays as it is, joined again or not
      {{"", ""}, "."},
      // drive letters: rooted, relative to the drive's current folder, ".." at the root
      {{"c:", "a.png"}, "c:\\a.png"},
      {{"C:a", "b.png"}, "C:a\\b.png"},
      {{"C:a\\..", ""}, "C:."},
      {{"C:.."}, "C:.."},
      {{"C:\\a\\..\\..\\b"}, "C:\\b"},
      // shares: the server and share names belong to the root
      {{"\\\\server\\share\\", ".."}, "\\\\server\\share\\"},
      {{"\\\\server\\share"}, "\\\\server\\share\\"},
      {{"\\\\server"}, "\\\\server\\"},
      {{"//server//share//a//"}, "\\\\server\\share\\a"},
      {{"\\\\a\\\\b"}, "\\\\a\\b\\"},
      // two separators and no server name: the names follow a third one
      {{"\\\\\\x"}, "\\\\\\x"},
      {{"\\\\\\\\\x0f", ""}, "\\\\\\\x0f"},
      // device paths: "\\?\C:", "\\.\COM1" and "\\?\UNC\server\share" are roots
      {{"\\\\?\\C:\\photos", "..", ".."}, "\\\\?\\C:\\"},
      {{"\\\\.\\COM1"}, "\\\\.\\COM1\\"},
      {{"\\\\?\\unc\\srv\\share\\a", "..\\..\\b"}, "\\\\?\\unc\\srv\\share\\b"},
      {{"\\\\?\\UNC\\srv"}, "\\\\?\\UNC\\srv\\"},
      // a root without a drive, mixed and trailing separators
      {{"\\photos/", "/a.png"}, "\\photos\\a.png"},
      {{"/"}, "\\"},
      {{"photos\\\\/", "sub\\"}, "photos\\sub"},
      // a relative name that looks like a drive stays a name
      {{"x", "..", "C:"}, ".\\C:"},
      {{".\\C:x"}, ".\\C:x"},
  };
  for (const auto& c : cases) EXPECT_EQ(joinPaths(c.parts, PathStyle::windows), c.joined) << c.joined;
}

// A joined path is normal: joined again, alone, it stays as it is, whatever form it has.
TEST(JoinPaths, AJoinedPathIsStableInEveryForm) {
  const std::vector<std::string> inputs = {
      "\\\\\\\\\x0f",
      "\\\\a\\\\b",
      "\\\\",
      "\\\\\\",
      "\\\\server",
      "\\\\server\\",
      "\\\\server\\share\\..",
      "\\\\?\\",
      "\\\\?\\UNC",
      "\\\\?\\UNC\\s\\h\\..\\..",
      "\\\\.\\pipe\\x",
      "C:",
      "C:a\\..",
      "c:/",
      "C:\\..",
      "\\",
      "/",
      "//",
      "///a",
      "a:",
      "x/../C:",
      "x\\..\\C:\\..\\D:y",
      "..\\..",
      "./.",
      "a/b\\c/",
      "\\\\//\\/a//\\b",
  };
  for (const PathStyle style : {PathStyle::posix, PathStyle::windows}) {
    for (const std::string& input : inputs) {
      const std::string joined = joinPaths({input}, style);
      EXPECT_EQ(joinPaths({joined}, style), joined) << input << " gave " << joined;
    }
  }
}

TEST(JoinCommand, UsesThisSystemsSeparatorAndChecksItsArguments) {
  EXPECT_EQ(velmora::plugins::joinCommand({{"paths", {"/tmp/out", "b.webp"}}}), "/tmp/out/b.webp");
  EXPECT_THROW(velmora::plugins::joinCommand({{"paths", "/tmp"}}), velmora::plugins::CommandFailure);
  EXPECT_THROW(velmora::plugins::joinCommand({{"paths", {"/tmp", 3}}}), velmora::plugins::CommandFailure);
}

}  // namespace
