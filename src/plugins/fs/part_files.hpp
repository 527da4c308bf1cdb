#pragma once

#include <string>
#include <string_view>

#include "plugins/fs/file_descriptor.hpp"

namespace velmora::plugins {

// A save writes its bytes to a hidden part file beside the target and renames it into place.
// Each save holds a shared lock on the folder while its part file exists, so a save that takes
// the folder's lock alone knows every part file there was left by a save that was killed.

// ".velmora-" + eight lower-case hex digits + ".part": the only names a save creates or removes.
bool isPartFileName(std::string_view name);

// A new, empty part file in the folder `folderFd`, or the error of the last attempt.
struct PartFile {
  FileDescriptor fd{-1};
  std::string name;
  int error = 0;
};
PartFile createPartFile(int folderFd);

// Held from before a save creates its part file until the part file is renamed or removed.
class PartFolderLock {
 public:
  // Removes the leftover part files first when `clearLeftovers` and no other save holds the
  // folder; a save clears them at its first write, as the listing costs more the fuller the folder.
  PartFolderLock(int folderFd, bool clearLeftovers);

 private:
  FileDescriptor fd_;
};

// Removes the folder's regular files of the part files' naming that this user owns; nothing else.
void removeLeftoverParts(int folderFd);

}  // namespace velmora::plugins
