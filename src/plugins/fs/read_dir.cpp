#include "plugins/fs/read_dir.hpp"

#include <system_error>

#include "plugins/command.hpp"
#include "plugins/fs/scoped_path.hpp"
#include "text/percent_decoding.hpp"

namespace velmora::plugins {

namespace {

bool unreservedInUrl(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

// A "file:" URL holding the path's own bytes, which a JSON text cannot carry when they are not UTF-8.
std::string fileUrlOf(const std::filesystem::path& path) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  std::string url = "file://";
  for (const char c : (error ? path : absolute).string()) {
    const auto byte = static_cast<unsigned char>(c);
    if (unreservedInUrl(byte)) {
      url.push_back(c);
    } else {
      url.push_back('%');
      url.push_back(hex[byte >> 4]);
      url.push_back(hex[byte & 0xF]);
    }
  }
  return url;
}

// The text the file commands take back for the entry: the joined path, or its "file:" URL.
std::string pathText(const std::filesystem::path& path) {
  std::string text = path.string();
  return text::isValidUtf8(text) ? text : fileUrlOf(path);
}

}  // namespace

std::vector<DirEntry> readDir(const std::filesystem::path& folder, std::string_view shownPath) {
  std::error_code error;
  std::filesystem::directory_iterator items(folder, error);
  if (error) {
    throw CommandFailure("failed to read directory at path: " + std::string(shownPath) +
                         " with error: " + error.message());
  }
  std::vector<DirEntry> entries;
  for (; items != std::filesystem::directory_iterator(); items.increment(error)) {
    if (error) break;
    std::error_code statusError;
    const std::filesystem::file_status status = items->symlink_status(statusError);
    const std::filesystem::path& path = items->path();
    // An item whose kind cannot be learnt is given as a file, so that reading it fails where the
    // page can tell the user, instead of vanishing here.
    const bool link = !statusError && std::filesystem::is_symlink(status);
    const bool folderItem = !statusError && !link && std::filesystem::is_directory(status);
    // Only a regular file is a file: pipes, devices and sockets would never be read to an end.
    const bool file = statusError || std::filesystem::is_regular_file(status);
    entries.push_back({text::toValidUtf8(path.filename().string()), pathText(path), folderItem, file, link});
  }
  return entries;
}

nlohmann::json readDirCommand(const nlohmann::json& args, const app::Scope& fsScope) {
  const std::string text = textArgument(args, "path", "read_dir");
  nlohmann::json answer = nlohmann::json::array();
  for (DirEntry& entry : readDir(scopedPath(text, fsScope), text)) {
    answer.push_back({{"name", std::move(entry.name)},
                      {"path", std::move(entry.path)},
                      {"isDirectory", entry.isDirectory},
                      {"isFile", entry.isFile},
                      {"isSymlink", entry.isSymlink}});
  }
  return answer;
}

}  // namespace velmora::plugins
