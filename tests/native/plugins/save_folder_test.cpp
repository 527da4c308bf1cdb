// Saves into a folder that changes under them: a folder swapped for a link, and the part files
// that a save killed halfway leaves behind.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "app/permissions.hpp"
#include "plugins/command.hpp"
#include "plugins/fs/part_files.hpp"
#include "plugins/fs/write_file.hpp"
#include "temp_folder.hpp"

namespace {

using velmora::plugins::Bytes;
using velmora::testing::encoded;
using velmora::testing::namesIn;
using velmora::testing::readText;
using velmora::testing::TempFolder;
using velmora::testing::writeText;
namespace fs = std::filesystem;

// Every save below is checked against the app's own global "fs" scope, so these tests run under
// the same permission rules as the real commands.
const velmora::app::Scope fsScope = velmora::app::buildCommandPermissions().globalScopes.at("fs");

// The page's save of one file: raw bytes, the URL-encoded path header, no options.
void save(const fs::path& file, const Bytes& bytes) {
  // Goes through the same command entry point the page calls. With no options header, the save
  // also clears leftover part files, which the killed-save test relies on.
  velmora::plugins::writeFileCommand(velmora::platform::RawBody{bytes}, {{"path", encoded(file)}}, fsScope);
}

// Returns the CommandFailure message from a save of "new", or an empty string if the save
// succeeds. Any other exception escapes to the test.
std::string failureOfSave(const fs::path& file) {
  try {
    save(file, {'n', 'e', 'w'});
  } catch (const velmora::plugins::CommandFailure& error) {
    return error.what();
  }
  return "";
}

TEST(SaveFolder, RefusesAChosenFolderSwappedForALink) {
  const TempFolder root;
  const fs::path chosen = root.path() / "chosen";
  const fs::path elsewhere = root.path() / "elsewhere";
  fs::create_directories(chosen / "sub");
  fs::create_directories(elsewhere / "sub");
  // This file is written before the swap, so the moved folder can later show that its old content
  // was left untouched.
  save(chosen / "a.png", {'o', 'l', 'd'});

  // After the choice the folder is moved away and a link to another folder takes its name.
  fs::rename(chosen, root.path() / "moved");
  fs::create_directory_symlink(elsewhere, chosen);
  // The expected message shows that the refusal surfaces as ELOOP. This holds for a file directly
  // in the link and for one in a subfolder below it.
  const std::string refused = " with error: Too many levels of symbolic links (ELOOP)";
  for (const fs::path& file : {chosen / "a.png", chosen / "sub" / "b.png"}) {
    EXPECT_EQ(failureOfSave(file), "failed to open file at path: " + file.string() + refused);
  }
  // A link further up the path is refused the same way.
  fs::create_directory_symlink(root.path() / "moved", root.path() / "link");
  EXPECT_EQ(failureOfSave(root.path() / "link" / "sub" / "c.png"),
            "failed to open file at path: " + (root.path() / "link" / "sub" / "c.png").string() + refused);

  // Neither the link's target nor the moved original gained a file, and a.png still holds its
  // first content.
  EXPECT_EQ(namesIn(elsewhere), std::vector<std::string>{"sub"});
  EXPECT_TRUE(fs::is_empty(elsewhere / "sub"));
  EXPECT_EQ(readText(root.path() / "moved" / "a.png"), "old");
  EXPECT_TRUE(fs::is_empty(root.path() / "moved" / "sub"));
}

// A save of `size` bytes to `file` in a child process, returned once its part file exists.
pid_t saveInChild(const fs::path& file, std::size_t size) {
  // The watch is set before the fork so that the part file's creation cannot happen unseen.
  const int watch = ::inotify_init1(IN_CLOEXEC);
  EXPECT_GE(::inotify_add_watch(watch, file.parent_path().c_str(), IN_CREATE), 0);
  const Bytes bytes(size, 'b');
  const pid_t child = ::fork();
  // The child leaves through _exit, with status 0 on success and 1 on any exception, so the forked
  // copy never runs the test framework's exit path.
  if (child == 0) {
    try {
      save(file, bytes);
      ::_exit(0);
    } catch (...) {
      ::_exit(1);
    }
  }
  alignas(inotify_event) char events[4096];
  bool created = false;
  pollfd ready{.fd = watch, .events = POLLIN, .revents = 0};
  // Each poll waits up to 10 seconds. A timeout ends the loop with created still false, which
  // fails the expectation below, but the child is still returned.
  while (!created && ::poll(&ready, 1, 10000) == 1) {
    const ssize_t got = ::read(watch, events, sizeof events);
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if (event->len > 0 && velmora::plugins::isPartFileName(event->name)) created = true;
      // Records vary in length: the fixed header plus len name bytes, so the next record starts
      // that far along.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  ::close(watch);
  EXPECT_TRUE(created) << "the child's part file";
  // The parent returns while the child is still writing, since it waited only for the part file's
  // creation.
  return child;
}

std::vector<std::string> partFilesIn(const fs::path& folder) {
  std::vector<std::string> names = namesIn(folder);
  std::erase_if(names, [](const std::string& name) { return !velmora::plugins::isPartFileName(name); });
  return names;
}

TEST(SaveFolder, TheNextSaveRemovesThePartFileOfAKilledSaveAndNothingElse) {
  const TempFolder root;
  const fs::path folder = root.path() / "chosen";
  fs::create_directories(folder);
  writeText(root.path() / "outside.txt", "outside");
  writeText(folder / "big.png", "old");

  // 64 << 20 is 67,108,864 bytes (64 MiB), so the child is caught partway through the write.
  const pid_t child = saveInChild(folder / "big.png", std::size_t{64} << 20);
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Confirms the child died from the signal rather than finishing its save.
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(partFilesIn(folder).size(), 1u) << "the killed save's part file";
  // A later write of the same save leaves the clearing to the save's first write.
  velmora::plugins::writeFileCommand(
      velmora::platform::RawBody{{'l'}},
      {{"path", encoded(folder / "later.png")}, {"options", R"({"clearLeftovers": false})"}}, fsScope);
  EXPECT_EQ(partFilesIn(folder).size(), 1u) << "kept by a save's later write";
  fs::remove(folder / "later.png");

  // Names close to the part files' own, and entries of their naming that are not regular files.
  const std::vector<std::string> planted = {".velmora-0123abcd.part.keep", ".velmora-0123ABCD.part",
                                            ".velmora-0123abc.part",       "velmora-0123abcd.part",
                                            ".velmora-0123abcde.part",     ".velmora-.part"};
  // The planted names differ from the part-file naming in suffix, letter case, digit count,
  // leading dot or an empty middle. All of them must survive.
  for (const std::string& name : planted) writeText(folder / name, "keep");
  // A link and a folder that carry the part-file naming must also survive. The link's target
  // outside the chosen folder must keep its text.
  fs::create_symlink(root.path() / "outside.txt", folder / ".velmora-11111111.part");
  fs::create_directory(folder / ".velmora-22222222.part");

  save(folder / "next.png", {'n'});
  // The expected listing lacks only the killed save's part file. big.png keeps "old" because the
  // killed save never completed.
  std::vector<std::string> expected = planted;
  expected.insert(expected.end(),
                  {".velmora-11111111.part", ".velmora-22222222.part", "big.png", "next.png"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesIn(folder), expected);
  EXPECT_EQ(readText(folder / "big.png"), "old");
  EXPECT_EQ(readText(root.path() / "outside.txt"), "outside");
  EXPECT_EQ(readText(folder / ".velmora-0123ABCD.part"), "keep");
}

TEST(SaveFolder, ASaveStillWritingKeepsItsPartFileWhileAnotherSaveRuns) {
  const TempFolder root;
  const fs::path folder = root.path() / "chosen";
  fs::create_directories(folder);
  const std::size_t size = std::size_t{64} << 20;

  const pid_t child = saveInChild(folder / "slow.png", size);
  // SIGSTOP freezes the child mid-write, so the quick save runs while the slow one is unfinished.
  ASSERT_EQ(::kill(child, SIGSTOP), 0);
  const std::vector<std::string> writing = partFilesIn(folder);
  ASSERT_EQ(writing.size(), 1u);
  save(folder / "quick.png", {'q'});
  // The same part file, by name, is still there after the quick save.
  EXPECT_EQ(partFilesIn(folder), writing);

  ASSERT_EQ(::kill(child, SIGCONT), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Once continued, the slow save must finish normally, with all 64 MiB written and no part file
  // left behind.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(fs::file_size(folder / "slow.png"), size);
  EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"quick.png", "slow.png"}));
}

}  // namespace
