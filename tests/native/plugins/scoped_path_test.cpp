/*
 * Checks how scopedPath turns a plain path or a file URL into a path, and when it throws
 * CommandFailure instead. Parent components are refused, including percent-encoded ones. File URLs
 * are decoded and a localhost host is dropped. The scope's allow and deny globs then decide.
 */
#include "plugins/fs/scoped_path.hpp"

#include <gtest/gtest.h>

#include "app/permissions.hpp"
#include "plugins/command.hpp"
#include "temp_folder.hpp"

namespace {

using velmora::plugins::CommandFailure;
using velmora::plugins::scopedPath;

const velmora::app::Scope everywhere = velmora::app::buildCommandPermissions().globalScopes.at("fs");

// Returns the failure message, or an empty string when the path is accepted.
std::string refusalOf(const std::string& text, const velmora::app::Scope& scope = everywhere) {
  try {
    scopedPath(text, scope);
  } catch (const CommandFailure& error) {
    return error.what();
  }
  return "";
}

TEST(ScopedPath, RefusesParentComponentsEvenWhenTheFolderExists) {
  const velmora::testing::TempFolder folder;
  std::filesystem::create_directory(folder.path() / "inner");
  const std::string traversal = "cannot traverse directory, rewrite the path without the use of `../`";
  for (const std::string& text :
       {(folder.path() / "inner" / "..").string(), (folder.path() / "inner" / ".." / "inner").string(),
        std::string("../etc/passwd"), std::string(".."),
        "file://" + (folder.path() / "inner" / "%2E%2E").string()}) {
    // The "%2E%2E" in the file URL is decoded before the check, so the encoded form is refused
    // like a literal one.
    EXPECT_EQ(refusalOf(text), traversal) << text;
  }
}

TEST(ScopedPath, AcceptsPathsAndFileUrlsWithinTheScope) {
  const velmora::testing::TempFolder folder;
  // Dots inside a name are not a parent component, so "a b..c" passes. The %20 in the URL below
  // decodes to its space.
  const std::string inner = (folder.path() / "a b..c").string();
  EXPECT_EQ(scopedPath(inner, everywhere), inner);
  EXPECT_EQ(scopedPath("file://" + (folder.path() / "a%20b..c").string(), everywhere), inner);
  EXPECT_EQ(scopedPath("file://localhost" + (folder.path() / "x.png").string(), everywhere),
            folder.path() / "x.png");
  // The web view's own data folder is as reachable as any other.
  EXPECT_EQ(refusalOf("/home/user/.local/share/com.quorvane.app/EBWebView/Default"), "");
}

TEST(ScopedPath, RefusesWhatTheScopeDoesNotAllow) {
  // A path under /photos/private matches both globs and is refused, so deny outranks allow. An
  // empty Scope allows nothing.
  const velmora::app::Scope photosOnly{.allow = {{{"path", "/photos/**"}}},
                                       .deny = {{{"path", "/photos/private/**"}}}};
  EXPECT_EQ(refusalOf("/photos/a/b.png", photosOnly), "");
  EXPECT_EQ(refusalOf("/etc/passwd", photosOnly), "forbidden path: /etc/passwd");
  EXPECT_EQ(refusalOf("/photos/private/x.png", photosOnly), "forbidden path: /photos/private/x.png");
  EXPECT_EQ(refusalOf("file://otherhost/photos/a.png", photosOnly),
            "forbidden path: file://otherhost/photos/a.png");
  EXPECT_EQ(refusalOf("/photos/a.png", velmora::app::Scope{}), "forbidden path: /photos/a.png");
}

}  // namespace
