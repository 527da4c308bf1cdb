#include "plugins/fs/write_file.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "plugins/fs/file_descriptor.hpp"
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
          .createNew = flag(object, "createNew", defaults.createNew)};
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

[[noreturn]] void failOpen(std::string_view shownPath, int code) {
  throw CommandFailure("failed to open file at path: " + std::string(shownPath) +
                       " with error: " + systemErrorText(code));
}

[[noreturn]] void failWrite(std::string_view shownPath, int code) {
  throw CommandFailure("failed to write bytes to file at path: " + std::string(shownPath) +
                       " with error: " + systemErrorText(code));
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

// A new empty file with a fresh hidden name in `folder`, created with the usual permissions.
std::pair<FileDescriptor, std::filesystem::path> createBeside(const std::filesystem::path& folder,
                                                              std::string_view shownPath) {
  std::random_device random;
  for (int attempt = 0; attempt < 64; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, ".velmora-%08x.part", static_cast<unsigned>(random()));
    std::filesystem::path path = folder / name;
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.valid()) return {std::move(fd), std::move(path)};
    if (errno != EEXIST) failOpen(shownPath, errno);
  }
  failOpen(shownPath, EEXIST);
}

// Appends to the file itself: never through a link, never to anything but a regular file.
void appendToFile(const std::filesystem::path& file, std::string_view shownPath, const Bytes& content,
                  const WriteOptions& options) {
  int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (options.create || options.createNew) flags |= O_CREAT;
  if (options.createNew) flags |= O_EXCL;
  FileDescriptor fd(::open(file.c_str(), flags, 0666));
  if (!fd.valid()) failOpen(shownPath, errno);
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) failOpen(shownPath, errno);
  if (!S_ISREG(status.st_mode))
    throw CommandFailure("failed to open file at path: " + std::string(shownPath) +
                         " with error: not a regular file");
  if (const int error = writeAll(fd.get(), content)) failWrite(shownPath, error);
  if (const int error = fd.close()) failWrite(shownPath, error);
}

// Replaces the folder's entry: the bytes go to a new file beside it, which is renamed into place
// once complete, so the entry holds the old bytes or the new ones and a link is replaced, not
// written through.
void replaceFile(const std::filesystem::path& file, std::string_view shownPath, const Bytes& content,
                 const WriteOptions& options) {
  struct stat old {};
  const bool exists = ::lstat(file.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) failOpen(shownPath, errno);
  if (exists && options.createNew) failOpen(shownPath, EEXIST);
  if (exists && S_ISDIR(old.st_mode)) failOpen(shownPath, EISDIR);
  if (!exists && !options.create && !options.createNew) failOpen(shownPath, ENOENT);

  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  auto beside = createBeside(folder, shownPath);
  FileDescriptor& fd = beside.first;
  const std::filesystem::path& part = beside.second;
  const auto discard = [&part](std::string_view shown, int error) {
    ::unlink(part.c_str());
    failWrite(shown, error);
  };
  // A replaced file keeps its permissions.
  if (exists && S_ISREG(old.st_mode)) ::fchmod(fd.get(), old.st_mode & 07777);
  if (const int error = writeAll(fd.get(), content)) discard(shownPath, error);
  if (::fsync(fd.get()) != 0) discard(shownPath, errno);
  if (const int error = fd.close()) discard(shownPath, error);
  const unsigned noReplace = options.createNew ? RENAME_NOREPLACE : 0;
  if (::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, file.c_str(), noReplace) == 0) return;
  int error = errno;
  // Where the file system cannot rename without replacing, a hard link claims the name as safely.
  if (error == EINVAL && noReplace) error = ::link(part.c_str(), file.c_str()) == 0 ? 0 : errno;
  ::unlink(part.c_str());
  if (error) failOpen(shownPath, error);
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
