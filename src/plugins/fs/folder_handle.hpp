#pragma once

#include <filesystem>

#include "plugins/fs/file_descriptor.hpp"

namespace velmora::plugins {

// A folder opened as a handle for the calls relative to it, or the system error that stopped it.
struct FolderHandle {
  FileDescriptor fd{-1};
  int error = 0;
};

// Opens `folder` one name at a time from the root (or the current folder), never through a link:
// a folder swapped for a link after it was chosen is refused with ELOOP instead of followed.
FolderHandle openFolderWithoutLinks(const std::filesystem::path& folder);

}  // namespace velmora::plugins
