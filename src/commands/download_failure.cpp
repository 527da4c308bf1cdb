/*
 * Turns the engine's numeric interrupt reason into a short word for the page, and names the
 * partial file that sits beside a download's target.
 */
#include "commands/download_failure.hpp"

namespace velmora::platform {

namespace {

// Chromium's interrupt reasons (download_interrupt_reason_values.h), which Qt keeps as its own.
constexpr int fileAccessDenied = 2;
constexpr int fileNoSpace = 3;
constexpr int fileNameTooLong = 5;
constexpr int fileTooLarge = 6;
constexpr int userCanceled = 40;
constexpr int userShutdown = 41;

}  // namespace

std::string downloadFailureReason(int interruptReason) {
  switch (interruptReason) {
    case fileNoSpace:
      return "noSpace";
    case fileAccessDenied:
      return "denied";
    case fileTooLarge:
      return "tooLarge";
    case fileNameTooLong:
      return "nameTooLong";
    case userCanceled:
    case userShutdown:
      // The empty text tells the caller there is nothing to show.
      return "";
    default:
      // Every code not listed above, known or not, is reported as "failed".
      return "failed";
  }
}

std::filesystem::path partialFileOf(const std::filesystem::path& target) {
  std::filesystem::path partial = target;
  // The suffix is added to the file name itself, so "dir/a.zip" becomes "dir/a.zip.download".
  partial += ".download";
  return partial;
}

}  // namespace velmora::platform
