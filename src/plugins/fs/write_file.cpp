#include "plugins/fs/write_file.hpp"

#include <fcntl.h>
#include <unistd.h>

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

void writeFile(const std::filesystem::path& file, std::string_view shownPath, const Bytes& content,
               const WriteOptions& options) {
  int flags = O_WRONLY | O_CLOEXEC;
  if (options.append)
    flags |= O_APPEND;
  else
    flags |= O_TRUNC;
  if (options.create || options.createNew) flags |= O_CREAT;
  if (options.createNew) flags |= O_EXCL;
  const FileDescriptor fd(::open(file.c_str(), flags, 0666));
  if (!fd.valid()) {
    throw CommandFailure("failed to open file at path: " + std::string(shownPath) +
                         " with error: " + systemErrorText(errno));
  }
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t wrote = ::write(fd.get(), content.data() + done, content.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      throw CommandFailure("failed to write bytes to file at path: " + std::string(shownPath) +
                           " with error: " + systemErrorText(errno));
    }
    done += static_cast<std::size_t>(wrote);
  }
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
