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
  };
  for (const auto& c : cases) EXPECT_EQ(joinPaths(c.parts, PathStyle::windows), c.joined) << c.joined;
}

TEST(JoinCommand, UsesThisSystemsSeparatorAndChecksItsArguments) {
  EXPECT_EQ(velmora::plugins::joinCommand({{"paths", {"/tmp/out", "b.webp"}}}), "/tmp/out/b.webp");
  EXPECT_THROW(velmora::plugins::joinCommand({{"paths", "/tmp"}}), velmora::plugins::CommandFailure);
  EXPECT_THROW(velmora::plugins::joinCommand({{"paths", {"/tmp", 3}}}), velmora::plugins::CommandFailure);
}

}  // namespace
