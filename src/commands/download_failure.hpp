#pragma once

#include <filesystem>
#include <string>

namespace velmora::platform {

// What the page is told of a download the engine gave up: the name the page gave it (the file may
// have had to take another) and why, as one of "noSpace", "denied", "tooLarge", "nameTooLong" or
// "failed".
struct DownloadFailure {
  std::string fileName;
  std::string reason;
};

// The reason for the engine's interrupt reason code (Chromium's, as Qt passes it on); empty for a
// download the user or the closing program ended, which is no failure to show.
std::string downloadFailureReason(int interruptReason);

// The file the engine writes a download into until every byte is there: "<target>.download".
std::filesystem::path partialFileOf(const std::filesystem::path& target);

}  // namespace velmora::platform
