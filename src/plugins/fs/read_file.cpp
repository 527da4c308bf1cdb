#include "plugins/fs/read_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include "plugins/fs/file_descriptor.hpp"
#include "plugins/fs/scoped_path.hpp"

namespace velmora::plugins {

Bytes readFile(const std::filesystem::path& file, std::string_view shownPath) {
  const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) {
    throw CommandFailure("failed to open file at path: " + std::string(shownPath) +
                         " with error: " + systemErrorText(errno));
  }
  Bytes content;
  std::uint8_t chunk[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      throw CommandFailure("failed to read file as text at path: " + std::string(shownPath) +
                           " with error: " + systemErrorText(errno));
    }
    content.insert(content.end(), chunk, chunk + got);
  }
  return content;
}

Bytes readFileCommand(const nlohmann::json& args, const app::Scope& fsScope) {
  const std::string text = textArgument(args, "path", "read_file");
  return readFile(scopedPath(text, fsScope), text);
}

}  // namespace velmora::plugins
