#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "app/permissions.hpp"
#include "plugins/command.hpp"
#include "plugins/fs/read_dir.hpp"
#include "plugins/fs/read_file.hpp"
#include "plugins/fs/write_file.hpp"
#include "temp_folder.hpp"

namespace {

using nlohmann::json;
using velmora::plugins::Bytes;
using velmora::plugins::CommandFailure;
using velmora::testing::readText;
using velmora::testing::TempFolder;
using velmora::testing::writeText;

const velmora::app::Scope fsScope = velmora::app::buildCommandPermissions().globalScopes.at("fs");

template <typename Run>
std::string failureOf(Run run) {
  try {
    run();
  } catch (const CommandFailure& error) {
    return error.what();
  }
  return "";
}

std::string encoded(const std::filesystem::path& path) {
  std::string text;
  for (const unsigned char c : path.string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_') {
      text += static_cast<char>(c);
    } else {
      constexpr char hex[] = "0123456789ABCDEF";
      text += {'%', hex[c >> 4], hex[c & 15]};
    }
  }
  return text;
}

void write(const velmora::platform::CommandPayload& body, const velmora::plugins::Headers& headers) {
  velmora::plugins::writeFileCommand(body, headers, fsScope);
}

velmora::platform::RawBody raw(Bytes bytes) { return {std::move(bytes), {}}; }

TEST(ReadDir, ReportsFoldersFilesAndLinksWithoutFollowingLinks) {
  const TempFolder folder;
  std::filesystem::create_directory(folder.path() / "sub");
  writeText(folder.path() / "sub" / "inside.png", "x");
  writeText(folder.path() / "photo 1.jpg", "jpeg");
  std::filesystem::create_directory_symlink(folder.path() / "sub", folder.path() / "link");
  std::filesystem::create_symlink(folder.path() / "photo 1.jpg", folder.path() / "file-link");
  writeText(folder.path() / std::string("bad\xFFname.png"), "not unicode");

  json listing = velmora::plugins::readDirCommand({{"path", folder.path().string()}}, fsScope);
  std::sort(listing.begin(), listing.end(),
            [](const json& a, const json& b) { return a["name"] < b["name"]; });
  const json expected = json::parse(R"([
    {"name": "file-link", "isDirectory": false, "isFile": false, "isSymlink": true},
    {"name": "link", "isDirectory": false, "isFile": false, "isSymlink": true},
    {"name": "photo 1.jpg", "isDirectory": false, "isFile": true, "isSymlink": false},
    {"name": "sub", "isDirectory": true, "isFile": false, "isSymlink": false}
  ])");
  EXPECT_EQ(listing, expected);
  EXPECT_EQ(velmora::plugins::readDirCommand({{"path", (folder.path() / "link").string()}}, fsScope).size(),
            1u);
}

TEST(ReadDir, FailsOnMissingAndUnreadableFolders) {
  const TempFolder folder;
  const std::string missing = (folder.path() / "missing").string();
  EXPECT_EQ(failureOf([&] {
              velmora::plugins::readDirCommand({{"path", missing}}, fsScope);
            }),
            "failed to read directory at path: " + missing + " with error: No such file or directory");
  if (::geteuid() != 0) {
    const auto locked = folder.path() / "locked";
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    EXPECT_EQ(failureOf([&] {
                velmora::plugins::readDirCommand({{"path", locked.string()}}, fsScope);
              }),
              "failed to read directory at path: " + locked.string() + " with error: Permission denied");
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  }
  EXPECT_EQ(failureOf([&] {
              velmora::plugins::readDirCommand({{"path", 7}}, fsScope);
            }),
            "invalid args `path` for command `read_dir`: expected a text");
}

TEST(ReadFile, AnswersEveryByteAndFailsWithTheOpenOrReadText) {
  const TempFolder folder;
  const Bytes content{0x89, 'P', 'N', 'G', 0x00, 0xFF, 0x0D, 0x0A};
  const auto file = folder.path() / "raw.png";
  writeText(file, std::string(content.begin(), content.end()));
  EXPECT_EQ(velmora::plugins::readFileCommand({{"path", file.string()}}, fsScope), content);

  const std::string missing = (folder.path() / "missing.png").string();
  EXPECT_EQ(failureOf([&] {
              velmora::plugins::readFileCommand({{"path", missing}}, fsScope);
            }),
            "failed to open file at path: " + missing + " with error: No such file or directory");
  EXPECT_EQ(failureOf([&] {
              velmora::plugins::readFileCommand({{"path", folder.path().string()}}, fsScope);
            }),
            "failed to read file as text at path: " + folder.path().string() + " with error: Is a directory");
}

TEST(WriteFile, CreatesReplacesAndNeverMakesAFolder) {
  const TempFolder folder;
  const auto target = folder.path() / "名字 with space#1.webp";
  const velmora::plugins::Headers headers{{"path", encoded(target)}, {"options", "{}"}};
  write(raw({'l', 'o', 'n', 'g', 'e', 'r'}), headers);
  EXPECT_EQ(readText(target), "longer");
  write(raw({'a', 'b'}), {{"path", encoded(target)}});
  EXPECT_EQ(readText(target), "ab");
  write(raw({}), {{"path", encoded(target)}, {"options", "not json"}});
  EXPECT_EQ(readText(target), "");

  const auto nowhere = folder.path() / "no-such-folder" / "a.png";
  EXPECT_EQ(failureOf([&] {
              write(raw({1}), {{"path", encoded(nowhere)}});
            }),
            "failed to open file at path: " + nowhere.string() + " with error: No such file or directory");
  EXPECT_FALSE(std::filesystem::exists(nowhere.parent_path()));
}

TEST(WriteFile, HonoursExplicitOptions) {
  const TempFolder folder;
  const auto target = folder.path() / "log.bin";
  const std::string path = encoded(target);
  EXPECT_NE(failureOf([&] { write(raw({'x'}), {{"path", path}, {"options", R"({"create": false})"}}); }), "");
  EXPECT_FALSE(std::filesystem::exists(target));
  write(raw({'a'}), {{"path", path}, {"options", R"({"createNew": true})"}});
  write(raw({'b'}), {{"path", path}, {"options", R"({"append": true})"}});
  EXPECT_EQ(readText(target), "ab");
  EXPECT_EQ(failureOf([&] {
              write(raw({'c'}), {{"path", path}, {"options", R"({"createNew": true})"}});
            }),
            "failed to open file at path: " + target.string() + " with error: File exists");
}

TEST(WriteFile, TakesAListOfNumbersAndRefusesOtherBodies) {
  const TempFolder folder;
  const auto target = folder.path() / "list.bin";
  write(json::parse(R"([65, 66, 256, 323, -1, 1.5, "x", null, 67])"), {{"path", encoded(target)}});
  EXPECT_EQ(readText(target), std::string("AB\x00"
                                          "CC",
                                          5));
  for (const char* body : {R"({"bytes": [1]})", R"("AAE=")", "null", "3"}) {
    EXPECT_EQ(failureOf([&] {
                write(json::parse(body), {{"path", encoded(target)}});
              }),
              "unexpected invoke body")
        << body;
  }
  EXPECT_EQ(readText(target), std::string("AB\x00"
                                          "CC",
                                          5));
}

TEST(WriteFile, RefusesBadPathHeaders) {
  const TempFolder folder;
  EXPECT_EQ(failureOf([&] { write(raw({1}), {}); }), "missing file path");
  EXPECT_EQ(failureOf([&] {
              write(raw({1}), {{"path", encoded(folder.path()) + "/%FF%FE.png"}});
            }),
            "path is not a valid UTF-8");
  EXPECT_EQ(failureOf([&] {
              write(raw({1}), {{"path", encoded(folder.path()) + "/%C0%AF.png"}});
            }),
            "path is not a valid UTF-8");
  EXPECT_EQ(failureOf([&] {
              write(raw({1}), {{"path", encoded(folder.path()) + "/%2E%2E/escape.png"}});
            }),
            "cannot traverse directory, rewrite the path without the use of `../`");
  EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "escape.png"));
}

}  // namespace
