#include "plugins/fs/read_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "plugins/fs/file_descriptor.hpp"
#include "plugins/fs/scoped_path.hpp"

namespace velmora::plugins {

namespace {

// What a path names when it is not a regular file; empty for a regular file.
std::string_view kindOtherThanFile(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "an item of another kind";
}

}  // namespace

Bytes readFile(const std::filesystem::path& file, std::string_view shownPath) {
  const auto fail = [&](std::string_view what, std::string_view error) {
    throw CommandFailure(std::string(what) + std::string(shownPath) + " with error: " + std::string(error));
  };
  // Without blocking, so a named pipe cannot hold the call before the check below refuses it.
  const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) fail("failed to open file at path: ", systemErrorText(errno));
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) fail("failed to open file at path: ", systemErrorText(errno));
  if (S_ISDIR(status.st_mode)) fail("failed to read file as text at path: ", systemErrorText(EISDIR));
  // Devices, pipes and sockets never end or never answer; only regular files are read.
  if (const std::string_view kind = kindOtherThanFile(status.st_mode); !kind.empty())
    fail("failed to open file at path: ", std::string("not a regular file but ") + std::string(kind));
  const std::string tooLarge =
      "the file is larger than the " + std::to_string(maxReadBytes >> 30) + " GiB a read may take";
  if (static_cast<std::uint64_t>(status.st_size) > maxReadBytes)
    fail("failed to read file as text at path: ", tooLarge);
  Bytes content;
  content.reserve(static_cast<std::size_t>(status.st_size));
  std::uint8_t chunk[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      fail("failed to read file as text at path: ", systemErrorText(errno));
    }
    // A file that grows while it is read is held to the same bound.
    if (content.size() + static_cast<std::size_t>(got) > maxReadBytes)
      fail("failed to read file as text at path: ", tooLarge);
    content.insert(content.end(), chunk, chunk + got);
  }
  return content;
}

Bytes readFileCommand(const nlohmann::json& args, const app::Scope& fsScope) {
  const std::string text = textArgument(args, "path", "read_file");
  return readFile(scopedPath(text, fsScope), text);
}

}  // namespace velmora::plugins
