#include "plugins/fs/folder_handle.hpp"

#include <fcntl.h>
#include <sys/stat.h>

namespace velmora::plugins {

FolderHandle openFolderWithoutLinks(const std::filesystem::path& folder) {
  // O_PATH: walking needs no read permission on the folders passed through.
  FolderHandle handle{
      FileDescriptor(::open(folder.is_absolute() ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC))};
  if (!handle.fd.valid()) return {FileDescriptor(-1), errno};
  for (const std::filesystem::path& name : folder.relative_path()) {
    if (name.empty() || name == ".") continue;
    // Without O_DIRECTORY, so a link is opened as itself and named for what it is.
    FileDescriptor next(::openat(handle.fd.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!next.valid()) return {FileDescriptor(-1), errno};
    struct stat status {};
    if (::fstat(next.get(), &status) != 0) return {FileDescriptor(-1), errno};
    if (S_ISLNK(status.st_mode)) return {FileDescriptor(-1), ELOOP};
    if (!S_ISDIR(status.st_mode)) return {FileDescriptor(-1), ENOTDIR};
    handle.fd = std::move(next);
  }
  return handle;
}

}  // namespace velmora::plugins
