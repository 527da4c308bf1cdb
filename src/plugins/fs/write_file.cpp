#include "plugins/fs/write_file.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "plugins/fs/file_descriptor.hpp"
#include "plugins/fs/folder_handle.hpp"
#include "plugins/fs/part_files.hpp"
#include "plugins/fs/scoped_path.hpp"
#include "text/percent_decoding.hpp"

namespace velmora::plugins {

namespace {

bool flag(const nlohmann::json& object, const char* name, bool fallback) {
  const auto member = object.find(name);
  return member != object.end() && member->is_boolean() ? member->get<bool>() : fallback;
}

std::string headerPath(const Headers& headers) {
  const auto header = headers.find("path");
  if (header == headers.end()) throw CommandFailure("missing file path");
  std::string path = text::percentDecode(header->second);
  if (!text::isValidUtf8(path)) throw CommandFailure("path is not a valid UTF-8");
  return path;
}

}  // namespace

WriteOptions parseWriteOptions(const Headers& headers) {
  const auto header = headers.find("options");
  if (header == headers.end()) return {};
  const nlohmann::json object = nlohmann::json::parse(header->second, nullptr, false);
  if (!object.is_object()) return {};
  const WriteOptions defaults;
  return {.append = flag(object, "append", defaults.append),
          .create = flag(object, "create", defaults.create),
          .createNew = flag(object, "createNew", defaults.createNew),
          .clearLeftovers = flag(object, "clearLeftovers", defaults.clearLeftovers)};
}

Bytes bodyBytes(const platform::CommandPayload& body) {
  if (const auto* raw = std::get_if<platform::RawBody>(&body)) return raw->bytes;
  const auto& json = std::get<nlohmann::json>(body);
  if (!json.is_array()) throw CommandFailure("unexpected invoke body");
  Bytes bytes;
  bytes.reserve(json.size());
  for (const auto& element : json) {
    // Only non-negative whole numbers give a byte; anything else is left out.
    if (element.is_number_unsigned()) {
      bytes.push_back(static_cast<std::uint8_t>(element.get<std::uint64_t>() & 0xFF));
    } else if (element.is_number_integer() && element.get<std::int64_t>() >= 0) {
      bytes.push_back(static_cast<std::uint8_t>(element.get<std::int64_t>() & 0xFF));
    }
  }
  return bytes;
}

namespace {

// The system's text and the error's name, "No space left on device (ENOSPC)": the page tells a
// full disk from a refused name by the name, whatever language the text is in.
std::string errorText(int code) {
  const char* name = ::strerrorname_np(code);
  return systemErrorText(code) + " (" + (name == nullptr ? "E" + std::to_string(code) : name) + ")";
}

[[noreturn]] void failOpen(std::string_view shownPath, int code) {
  throw CommandFailure("failed to open file at path: " + std::string(shownPath) +
                       " with error: " + errorText(code));
}

[[noreturn]] void failWrite(std::string_view shownPath, int code) {
  throw CommandFailure("failed to write bytes to file at path: " + std::string(shownPath) +
                       " with error: " + errorText(code));
}

// Writes all of `content`; 0, or the error of the write that failed.
int writeAll(int fd, const Bytes& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t wrote = ::write(fd, content.data() + done, content.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return 0;
}

// The folder that holds `file`, opened without following any link on the way.
FileDescriptor folderOf(const std::filesystem::path& file, std::string_view shownPath) {
  FolderHandle folder = openFolderWithoutLinks(file.parent_path());
  if (folder.error) failOpen(shownPath, folder.error);
  return std::move(folder.fd);
}

// The entry's own name in its folder; a path that ends in a folder names no file to write.
std::string entryName(const std::filesystem::path& file, std::string_view shownPath) {
  const std::string name = file.filename();
  if (name.empty() || name == "." || name == "..") failOpen(shownPath, EISDIR);
  return name;
}

// Appends to the file itself: never through a link, never to anything but a regular file.
void appendToFile(const std::filesystem::path& file, std::string_view shownPath, const Bytes& content,
                  const WriteOptions& options) {
  const std::string name = entryName(file, shownPath);
  const FileDescriptor folder = folderOf(file, shownPath);
  int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (options.create || options.createNew) flags |= O_CREAT;
  if (options.createNew) flags |= O_EXCL;
  FileDescriptor fd(::openat(folder.get(), name.c_str(), flags, 0666));
  if (!fd.valid()) failOpen(shownPath, errno);
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) failOpen(shownPath, errno);
  if (!S_ISREG(status.st_mode))
    throw CommandFailure("failed to open file at path: " + std::string(shownPath) +
                         " with error: not a regular file");
  if (const int error = writeAll(fd.get(), content)) failWrite(shownPath, error);
  if (const int error = fd.close()) failWrite(shownPath, error);
}

// Renames the part file onto `name`, replacing what held it; 0, or the error.
int renameOnto(int folderFd, const std::string& partName, const std::string& name) {
  return ::renameat(folderFd, partName.c_str(), folderFd, name.c_str()) == 0 ? 0 : errno;
}

// Gives the part file `partName` the name `name` only while no entry holds it (EEXIST else), on
// every file system: a rename that refuses to replace, else a hard link, else (FAT and exFAT
// through FUSE have neither) the name claimed by creating it exclusively and then replaced by the
// part file. On a failure the part file keeps its name, for the caller to remove.
int claimName(int folderFd, const std::string& partName, const std::string& name) {
  if (::renameat2(folderFd, partName.c_str(), folderFd, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  if (::linkat(folderFd, partName.c_str(), folderFd, name.c_str(), 0) == 0) {
    ::unlinkat(folderFd, partName.c_str(), 0);
    return 0;
  }
  if (errno == EEXIST || errno == ENOSPC || errno == EROFS || errno == ENOENT) return errno;
  FileDescriptor claimed(
      ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!claimed.valid()) return errno;
  claimed.close();
  if (::renameat(folderFd, partName.c_str(), folderFd, name.c_str()) == 0) return 0;
  const int error = errno;
  ::unlinkat(folderFd, name.c_str(), 0);
  return error;
}

// Replaces the folder's entry: the bytes go to a new file beside it, which is renamed into place
// once complete, so the entry holds the old bytes or the new ones and a link is replaced, not
// written through. Every step is relative to one handle of the folder.
void replaceFile(const std::filesystem::path& file, std::string_view shownPath, const Bytes& content,
                 const WriteOptions& options) {
  const std::string name = entryName(file, shownPath);
  const FileDescriptor folder = folderOf(file, shownPath);
  struct stat old {};
  const bool exists = ::fstatat(folder.get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) failOpen(shownPath, errno);
  if (exists && options.createNew) failOpen(shownPath, EEXIST);
  if (exists && S_ISDIR(old.st_mode)) failOpen(shownPath, EISDIR);
  if (!exists && !options.create && !options.createNew) failOpen(shownPath, ENOENT);

  const PartFolderLock lock(folder.get(), options.clearLeftovers);
  PartFile part = createPartFile(folder.get());
  if (part.error) failOpen(shownPath, part.error);
  const auto discard = [&](int error) {
    ::unlinkat(folder.get(), part.name.c_str(), 0);
    failWrite(shownPath, error);
  };
  // A replaced file keeps its permissions.
  if (exists && S_ISREG(old.st_mode)) ::fchmod(part.fd.get(), old.st_mode & 07777);
  if (const int error = writeAll(part.fd.get(), content)) discard(error);
  if (::fsync(part.fd.get()) != 0) discard(errno);
  if (const int error = part.fd.close()) discard(error);
  const int error = options.createNew ? claimName(folder.get(), part.name, name)
                                      : renameOnto(folder.get(), part.name, name);
  if (error == 0) return;
  ::unlinkat(folder.get(), part.name.c_str(), 0);
  failOpen(shownPath, error);
}

}  // namespace

void writeFile(const std::filesystem::path& file, std::string_view shownPath, const Bytes& content,
               const WriteOptions& options) {
  if (options.append)
    appendToFile(file, shownPath, content, options);
  else
    replaceFile(file, shownPath, content, options);
}

void writeFileCommand(const platform::CommandPayload& body, const Headers& headers,
                      const app::Scope& fsScope) {
  const std::string text = headerPath(headers);
  // A raw body is written where it lies: a large file is not copied first.
  const auto* raw = std::get_if<platform::RawBody>(&body);
  const Bytes listed = raw == nullptr ? bodyBytes(body) : Bytes();
  writeFile(scopedPath(text, fsScope), text, raw == nullptr ? listed : raw->bytes,
            parseWriteOptions(headers));
}

}  // namespace velmora::plugins
