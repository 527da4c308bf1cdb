#include "plugins/fs/part_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace velmora::plugins {

namespace {

constexpr std::string_view partPrefix = ".velmora-";
constexpr std::string_view partSuffix = ".part";
constexpr std::size_t partDigits = 8;

// Waits a little for a folder another save is clearing; past that the save goes on unlocked
// rather than hang on a lock that someone else may hold for good.
bool lockShared(int fd) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

bool isPartFileName(std::string_view name) {
  if (name.size() != partPrefix.size() + partDigits + partSuffix.size()) return false;
  if (!name.starts_with(partPrefix) || !name.ends_with(partSuffix)) return false;
  const std::string_view digits = name.substr(partPrefix.size(), partDigits);
  return digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

PartFile createPartFile(int folderFd) {
  std::random_device random;
  PartFile part;
  for (int attempt = 0; attempt < 64; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, ".velmora-%08x.part", static_cast<unsigned>(random()));
    part.fd =
        FileDescriptor(::openat(folderFd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (part.fd.valid()) {
      part.name = name;
      part.error = 0;
      return part;
    }
    part.error = errno;
    if (part.error != EEXIST) return part;
  }
  return part;
}

PartFolderLock::PartFolderLock(int folderFd, bool clearLeftovers)
    : fd_(::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  // A folder that cannot be opened for listing, or locked, is written to without the clearing.
  if (!fd_.valid()) return;
  if (clearLeftovers && ::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0) removeLeftoverParts(fd_.get());
  lockShared(fd_.get());
}

void removeLeftoverParts(int folderFd) {
  // The listing gets its own descriptor: closedir closes the one it was given.
  const int listed = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  const std::unique_ptr<DIR, int (*)(DIR*)> folder(::fdopendir(listed), &::closedir);
  if (!folder) {
    ::close(listed);
    return;
  }
  std::vector<std::string> leftovers;
  while (const dirent* entry = ::readdir(folder.get())) {
    if (isPartFileName(entry->d_name)) leftovers.emplace_back(entry->d_name);
  }
  for (const std::string& name : leftovers) {
    struct stat status {};
    if (::fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) continue;
    ::unlinkat(folderFd, name.c_str(), 0);
  }
}

}  // namespace velmora::plugins
