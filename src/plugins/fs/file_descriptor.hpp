#pragma once

#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace velmora::plugins {

// Owns one open file descriptor and closes it.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

inline std::string systemErrorText(int code) { return std::generic_category().message(code); }

}  // namespace velmora::plugins
