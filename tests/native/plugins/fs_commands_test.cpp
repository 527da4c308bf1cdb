/*
 * Tests the fs plugin's read_dir, read_file and write_file commands against real files in
 * temporary folders, all under the "fs" scope from the app's own permission set. failureOf turns a
 * thrown CommandFailure into its text, or an empty string when nothing was thrown, so most checks
 * compare exact error messages. Writes take a body of raw bytes or a JSON list, with the path
 * percent-encoded in a header and the options as JSON text. The cases cover names that are not
 * UTF-8, special files that must neither block a read nor be written through, the create,
 * createNew and append options, and, with root only, a full tmpfs on which a failed save must
 * leave the old file untouched.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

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
using velmora::testing::encoded;
using velmora::testing::namesIn;
using velmora::testing::readText;
using velmora::testing::TempFolder;
using velmora::testing::writeText;

// at() throws if the permission set has no "fs" scope, and since this runs during static
// initialisation, that ends the whole test binary before any test starts.
const velmora::app::Scope fsScope = velmora::app::buildCommandPermissions().globalScopes.at("fs");

// Only CommandFailure is caught; any other exception leaves failureOf and fails the test that
// called it.
template <typename Run>
std::string failureOf(Run run) {
  try {
    run();
  } catch (const CommandFailure& error) {
    return error.what();
  }
  return "";
}

// Every write goes through the same scope as the reads.
void write(const velmora::platform::CommandPayload& body, const velmora::plugins::Headers& headers) {
  velmora::plugins::writeFileCommand(body, headers, fsScope);
}

// Wraps bytes as a raw body; other tests pass a JSON value instead, so a payload takes either
// form.
velmora::platform::RawBody raw(Bytes bytes) { return {std::move(bytes)}; }

TEST(ReadDir, ReportsFoldersFilesAndLinksWithoutFollowingLinks) {
  const TempFolder folder;
  std::filesystem::create_directory(folder.path() / "sub");
  writeText(folder.path() / "sub" / "inside.png", "x");
  writeText(folder.path() / "photo 1.jpg", "jpeg");
  // Links to a folder and to a file must be listed as links only, with isDirectory and isFile both
  // false.
  std::filesystem::create_directory_symlink(folder.path() / "sub", folder.path() / "link");
  std::filesystem::create_symlink(folder.path() / "photo 1.jpg", folder.path() / "file-link");

  const std::string root = folder.path().string();
  json listing = velmora::plugins::readDirCommand({{"path", root}}, fsScope);
  // Sorted by name, since the order of directory entries is not fixed.
  std::sort(listing.begin(), listing.end(),
            [](const json& a, const json& b) { return a["name"] < b["name"]; });
  const auto entry = [&](const char* name, bool isDirectory, bool isFile, bool isSymlink) {
    return json{{"name", name},
                {"path", (folder.path() / name).string()},
                {"isDirectory", isDirectory},
                {"isFile", isFile},
                {"isSymlink", isSymlink}};
  };
  const json expected = {entry("file-link", false, false, true), entry("link", false, false, true),
                         entry("photo 1.jpg", false, true, false), entry("sub", true, false, false)};
  EXPECT_EQ(listing, expected);
  // Given as the path itself, the folder link is followed: its listing holds the one entry of
  // "sub".
  EXPECT_EQ(velmora::plugins::readDirCommand({{"path", (folder.path() / "link").string()}}, fsScope).size(),
            1u);
}

// Latin-1 names, as old cameras and Windows archives leave them: shown with U+FFFD, yet listed
// and read by their own bytes, also inside a folder whose own name is not UTF-8.
TEST(ReadDir, NamesThatAreNotUtf8AreShownReplacedAndReadByTheirBytes) {
  const TempFolder folder;
  const std::string fffd = "\xEF\xBF\xBD";
  // Each byte that is not valid UTF-8 becomes one U+FFFD in the shown name, so this folder shows
  // as "d", U+FFFD, "j", U+FFFD.
  const std::string oddFolder = "d\xE9j\xE0";
  std::filesystem::create_directory(folder.path() / oddFolder);
  writeText(folder.path() / "caf\xE9.jpg", "latin-1 name");
  writeText(folder.path() / oddFolder / "x%41 #?.png", "inside");
  writeText(folder.path() / oddFolder / "ol\xE9\xFF.png", "both");

  json listing = velmora::plugins::readDirCommand({{"path", folder.path().string()}}, fsScope);
  std::sort(listing.begin(), listing.end(),
            [](const json& a, const json& b) { return a["name"] < b["name"]; });
  ASSERT_EQ(listing.size(), 2u);
  EXPECT_EQ(listing[0]["name"], "caf" + fffd + ".jpg");
  EXPECT_EQ(listing[1]["name"], "d" + fffd + "j" + fffd);
  EXPECT_TRUE(listing[1]["isDirectory"]);
  const auto read = [&](const json& entry) {
    // The entry's path keeps the name's own bytes, so reading by it finds the file even though the
    // shown name differs.
    const Bytes bytes = velmora::plugins::readFileCommand({{"path", entry["path"]}}, fsScope);
    return std::string(bytes.begin(), bytes.end());
  };
  EXPECT_EQ(read(listing[0]), "latin-1 name");

  json inside = velmora::plugins::readDirCommand({{"path", listing[1]["path"]}}, fsScope);
  std::sort(inside.begin(), inside.end(), [](const json& a, const json& b) { return a["name"] < b["name"]; });
  ASSERT_EQ(inside.size(), 2u);
  // Two invalid bytes in a row give two replacement characters.
  EXPECT_EQ(inside[0]["name"], "ol" + fffd + fffd + ".png");
  // "%41" and "#?" stay literal: paths passed to read_dir are not percent-decoded.
  EXPECT_EQ(inside[1]["name"], "x%41 #?.png");
  EXPECT_EQ(read(inside[0]), "both");
  EXPECT_EQ(read(inside[1]), "inside");
  // The answer is sent as JSON text, which must be valid UTF-8.
  EXPECT_NO_THROW((void)listing.dump());
  EXPECT_NO_THROW((void)inside.dump());
}

TEST(ReadDir, FailsOnMissingAndUnreadableFolders) {
  const TempFolder folder;
  const std::string missing = (folder.path() / "missing").string();
  EXPECT_EQ(failureOf([&] {
              velmora::plugins::readDirCommand({{"path", missing}}, fsScope);
            }),
            "failed to read directory at path: " + missing + " with error: No such file or directory");
  // Root ignores permission bits, so the locked folder would still be read and the check is
  // skipped.
  if (::geteuid() != 0) {
    const auto locked = folder.path() / "locked";
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    EXPECT_EQ(failureOf([&] {
                velmora::plugins::readDirCommand({{"path", locked.string()}}, fsScope);
              }),
              "failed to read directory at path: " + locked.string() + " with error: Permission denied");
    // Rights are restored so TempFolder can delete the folder afterwards.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  }
  EXPECT_EQ(failureOf([&] {
              // A path that is not text fails before any file system call, with the command's
              // argument error.
              velmora::plugins::readDirCommand({{"path", 7}}, fsScope);
            }),
            "invalid args `path` for command `read_dir`: expected a text");
}

TEST(ReadFile, AnswersEveryByteAndFailsWithTheOpenOrReadText) {
  const TempFolder folder;
  // NUL, 0xFF and a CR LF pair check that the bytes come back without being cut or translated.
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
  // The options "{}" give the default behaviour, which creates a missing file and replaces an
  // existing one.
  const velmora::plugins::Headers headers{{"path", encoded(target)}, {"options", "{}"}};
  write(raw({'l', 'o', 'n', 'g', 'e', 'r'}), headers);
  EXPECT_EQ(readText(target), "longer");
  // A shorter body leaves no tail from the longer one, and a missing options header gives the same
  // defaults.
  write(raw({'a', 'b'}), {{"path", encoded(target)}});
  EXPECT_EQ(readText(target), "ab");
  // Options that are not JSON do not stop the write, and an empty body leaves an empty file.
  write(raw({}), {{"path", encoded(target)}, {"options", "not json"}});
  EXPECT_EQ(readText(target), "");

  const auto nowhere = folder.path() / "no-such-folder" / "a.png";
  EXPECT_EQ(
      failureOf([&] {
        write(raw({1}), {{"path", encoded(nowhere)}});
      }),
      "failed to open file at path: " + nowhere.string() + " with error: No such file or directory (ENOENT)");
  // A missing parent folder makes the open fail; it is never created.
  EXPECT_FALSE(std::filesystem::exists(nowhere.parent_path()));
}

TEST(WriteFile, HonoursExplicitOptions) {
  const TempFolder folder;
  const auto target = folder.path() / "log.bin";
  const std::string path = encoded(target);
  // With create false, a file that does not exist yet is not made; only that some failure occurs
  // is checked.
  EXPECT_NE(failureOf([&] { write(raw({'x'}), {{"path", path}, {"options", R"({"create": false})"}}); }), "");
  EXPECT_FALSE(std::filesystem::exists(target));
  write(raw({'a'}), {{"path", path}, {"options", R"({"createNew": true})"}});
  // Append adds after what createNew wrote, giving "ab".
  write(raw({'b'}), {{"path", path}, {"options", R"({"append": true})"}});
  EXPECT_EQ(readText(target), "ab");
  EXPECT_EQ(failureOf([&] {
              // A second createNew on the now existing file fails with EEXIST.
              write(raw({'c'}), {{"path", path}, {"options", R"({"createNew": true})"}});
            }),
            "failed to open file at path: " + target.string() + " with error: File exists (EEXIST)");
}

TEST(WriteFile, AWriteThatMustNotReplaceLeavesEveryKindOfEntryAsItWas) {
  const TempFolder folder;
  writeText(folder.path() / "edited.webp", "the user's edit");
  std::filesystem::create_directory(folder.path() / "folder.webp");
  std::filesystem::create_symlink(folder.path() / "nowhere", folder.path() / "dangling.webp");
  // createNew refuses a regular file, a folder and a dangling link alike, and does not follow the
  // link to make its target.
  for (const char* name : {"edited.webp", "folder.webp", "dangling.webp"}) {
    const auto path = folder.path() / name;
    EXPECT_EQ(failureOf([&] {
                write(raw({'n'}), {{"path", encoded(path)}, {"options", R"({"createNew": true})"}});
              }),
              "failed to open file at path: " + path.string() + " with error: File exists (EEXIST)")
        << name;
  }
  write(raw({'n', 'e', 'w'}),
        {{"path", encoded(folder.path() / "new.webp")}, {"options", R"({"createNew": true})"}});
  EXPECT_EQ(readText(folder.path() / "edited.webp"), "the user's edit");
  EXPECT_EQ(readText(folder.path() / "new.webp"), "new");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "nowhere"));
  // No part file stays behind.
  EXPECT_EQ(namesIn(folder.path()),
            (std::vector<std::string>{"dangling.webp", "edited.webp", "folder.webp", "new.webp"}));
}

TEST(WriteFile, TakesAListOfNumbersAndRefusesOtherBodies) {
  const TempFolder folder;
  const auto target = folder.path() / "list.bin";
  // Tracing the list: 65 and 66 give "A" and "B", 256 and 323 wrap to 0 and 67, while -1, 1.5, "x"
  // and null add no byte, and 67 gives a second "C", five bytes in all.
  write(json::parse(R"([65, 66, 256, 323, -1, 1.5, "x", null, 67])"), {{"path", encoded(target)}});
  EXPECT_EQ(readText(target), std::string("AB\x00"
                                          "CC",
                                          5));
  // An object, a text, null and a bare number are all refused, and the file keeps the five bytes
  // written before.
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
  // An empty header map has no path at all.
  EXPECT_EQ(failureOf([&] { write(raw({1}), {}); }), "missing file path");
  EXPECT_EQ(failureOf([&] {
              // %FF%FE decodes to bytes that are never valid UTF-8; %C0%AF below is an overlong
              // encoding, refused as well.
              write(raw({1}), {{"path", encoded(folder.path()) + "/%FF%FE.png"}});
            }),
            "path is not a valid UTF-8");
  EXPECT_EQ(failureOf([&] {
              write(raw({1}), {{"path", encoded(folder.path()) + "/%C0%AF.png"}});
            }),
            "path is not a valid UTF-8");
  EXPECT_EQ(failureOf([&] {
              // The ".." is percent-encoded, so the traversal check runs on the decoded path, and
              // nothing is written above the folder.
              write(raw({1}), {{"path", encoded(folder.path()) + "/%2E%2E/escape.png"}});
            }),
            "cannot traverse directory, rewrite the path without the use of `../`");
  EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "escape.png"));
}

// A listening Unix socket's file at `path`; closed with the fixture.
struct SocketFile {
  // The socket is created as the member is initialised, before the constructor body binds it.
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  explicit SocketFile(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // snprintf cuts a path longer than sun_path, so the bound file would land elsewhere;
    // TempFolder paths are short enough.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    // bind creates the socket file that the tests then read or list.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ADD_FAILURE() << "bind";
  }
  ~SocketFile() { ::close(fd); }
};

TEST(ReadFile, RefusesEverythingButRegularFilesWithoutBlocking) {
  const TempFolder folder;
  const auto pipe = folder.path() / "pipe.jpg";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  // The link is followed and refused as the pipe it points to.
  std::filesystem::create_symlink(pipe, folder.path() / "link-to-pipe.jpg");
  const SocketFile socket(folder.path() / "socket.png");
  const std::string notAFile = " with error: not a regular file but ";
  const std::pair<std::string, std::string> cases[] = {
      {pipe.string(), notAFile + "a named pipe"},
      {(folder.path() / "link-to-pipe.jpg").string(), notAFile + "a named pipe"},
      {"/dev/zero", notAFile + "a character device"},
      {"/dev/null", notAFile + "a character device"},
      {(folder.path() / "socket.png").string(), " with error: No such device or address"},
  };
  for (const auto& [path, error] : cases) {
    EXPECT_EQ(failureOf([&] {
                velmora::plugins::readFileCommand({{"path", path}}, fsScope);
              }),
              "failed to open file at path: " + path + error);
  }
}

// A sparse file stands for a large one without taking the disk's room.
TEST(ReadFile, RefusesAFileOverTheReadLimitBeforeReadingIt) {
  const TempFolder folder;
  const auto big = folder.path() / "big.png";
  writeText(big, "");
  // maxReadBytes + 1 makes the file exactly one byte too large, so the size check must come before
  // any read.
  std::filesystem::resize_file(big, velmora::plugins::maxReadBytes + 1);
  EXPECT_EQ(failureOf([&] {
              velmora::plugins::readFileCommand({{"path", big.string()}}, fsScope);
            }),
            "failed to read file as text at path: " + big.string() +
                " with error: the file is larger than the 4 GiB a read may take");
}

TEST(ReadDir, CallsOnlyRegularFilesFiles) {
  const TempFolder folder;
  writeText(folder.path() / "photo.jpg", "jpeg");
  ASSERT_EQ(::mkfifo((folder.path() / "pipe.jpg").c_str(), 0644), 0);
  const SocketFile socket(folder.path() / "socket.png");
  json listing = velmora::plugins::readDirCommand({{"path", folder.path().string()}}, fsScope);
  std::sort(listing.begin(), listing.end(),
            [](const json& a, const json& b) { return a["name"] < b["name"]; });
  // Paths are dropped so only the names and the three flags are compared.
  for (json& entry : listing) entry.erase("path");
  // A pipe and a socket are neither files nor folders, and not links either.
  EXPECT_EQ(listing, json::parse(R"([
    {"name": "photo.jpg", "isDirectory": false, "isFile": true, "isSymlink": false},
    {"name": "pipe.jpg", "isDirectory": false, "isFile": false, "isSymlink": false},
    {"name": "socket.png", "isDirectory": false, "isFile": false, "isSymlink": false}
  ])"));
}

// Whatever entry holds the name, a save replaces that entry and touches nothing it points at.
TEST(WriteFile, ReplacesTheEntryNeverWritingThroughIt) {
  const TempFolder root;
  const auto folder = root.path() / "chosen";
  const auto outside = root.path() / "outside";
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(outside);
  writeText(outside / "important.txt", "keep me");
  // Relative link targets are resolved from "chosen", so both point into "outside".
  std::filesystem::create_symlink("../outside/important.txt", folder / "c.png");
  std::filesystem::create_symlink("../outside/created.txt", folder / "dangling.png");
  ASSERT_EQ(::mkfifo((folder / "pipe.png").c_str(), 0644), 0);
  writeText(folder / "kept-mode.png", "old");
  std::filesystem::permissions(folder / "kept-mode.png", std::filesystem::perms(0640));

  // Each save turns the entry into a regular file holding "new", the pipe included, without
  // blocking on it.
  for (const char* name : {"c.png", "dangling.png", "pipe.png", "kept-mode.png"}) {
    write(raw({'n', 'e', 'w'}), {{"path", encoded(folder / name)}});
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(folder / name))) << name;
    EXPECT_EQ(readText(folder / name), "new") << name;
  }
  EXPECT_EQ(readText(outside / "important.txt"), "keep me");
  // Replacing the dangling link did not create its target "created.txt".
  EXPECT_EQ(namesIn(outside), std::vector<std::string>{"important.txt"});
  // The replaced regular file keeps its earlier 0640 mode.
  EXPECT_EQ(std::filesystem::status(folder / "kept-mode.png").permissions(), std::filesystem::perms(0640));
  EXPECT_EQ(namesIn(folder),
            (std::vector<std::string>{"c.png", "dangling.png", "kept-mode.png", "pipe.png"}));
}

TEST(WriteFile, AppendsOnlyToARegularFileItself) {
  const TempFolder folder;
  writeText(folder.path() / "target.txt", "keep");
  std::filesystem::create_symlink(folder.path() / "target.txt", folder.path() / "link.txt");
  ASSERT_EQ(::mkfifo((folder.path() / "pipe.txt").c_str(), 0644), 0);
  // Append cannot replace the entry, so a link is refused with ELOOP rather than followed to
  // "target.txt".
  const std::pair<std::string, std::string> cases[] = {
      {"link.txt", "Too many levels of symbolic links (ELOOP)"},
      {"pipe.txt", "No such device or address (ENXIO)"},  // no reader: refused instead of waiting for one
  };
  for (const auto& [name, error] : cases) {
    const auto path = folder.path() / name;
    EXPECT_EQ(failureOf([&] {
                write(raw({'x'}), {{"path", encoded(path)}, {"options", R"({"append": true})"}});
              }),
              "failed to open file at path: " + path.string() + " with error: " + error);
  }
  EXPECT_EQ(readText(folder.path() / "target.txt"), "keep");
}

// A tmpfs of a few pages mounted over a fresh folder; needs root, else the test is skipped.
class SmallDisk {
 public:
  // mount fails without root, which leaves mounted_ false, and the test then skips.
  SmallDisk() { mounted_ = ::mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, "size=512k") == 0; }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk() {
    // MNT_DETACH unmounts even if the mount is still busy; this runs before folder_ is destroyed,
    // so the folder is empty again when TempFolder removes it.
    if (mounted_) ::umount2(folder_.path().c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::filesystem::path& path() const { return folder_.path(); }

  // Fills what is left of the disk with one file.
  void fill() const {
    std::ofstream filler(path() / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    // Writes and flushes 4 KiB blocks until one fails, which leaves no free room.
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }

 private:
  TempFolder folder_;
  bool mounted_ = false;
};

TEST(WriteFile, AFailedWriteLeavesTheOldFileAsItWas) {
  const SmallDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
  const auto big = disk.path() / "big.png";
  const std::string old(100 * 1024, 'o');
  writeText(big, old);
  disk.fill();
  // A body larger than the old 100 KiB and one smaller both fail with ENOSPC; the old content and
  // the list of names stay unchanged after each.
  for (const std::size_t size : {std::size_t{200 * 1024}, std::size_t{8 * 1024}}) {
    EXPECT_EQ(failureOf([&] {
                write(raw(Bytes(size, 'n')), {{"path", encoded(big)}});
              }),
              "failed to write bytes to file at path: " + big.string() +
                  " with error: No space left on device (ENOSPC)");
    EXPECT_EQ(readText(big), old);
    EXPECT_EQ(namesIn(disk.path()), (std::vector<std::string>{"big.png", "filler"}));
  }
  // Removing the filler frees room, so the same 200 KiB save now succeeds and replaces the old
  // content.
  std::filesystem::remove(disk.path() / "filler");
  write(raw(Bytes(200 * 1024, 'n')), {{"path", encoded(big)}});
  EXPECT_EQ(readText(big), std::string(200 * 1024, 'n'));
}

}  // namespace
