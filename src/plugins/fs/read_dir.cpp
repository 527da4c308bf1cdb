#include "plugins/fs/read_dir.hpp"

#include <system_error>

#include "plugins/command.hpp"
#include "plugins/fs/scoped_path.hpp"
#include "text/percent_decoding.hpp"

namespace velmora::plugins {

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
    std::string name = items->path().filename().string();
    // Unreadable items and names that are not Unicode are left out.
    if (statusError || !text::isValidUtf8(name)) continue;
    const bool link = std::filesystem::is_symlink(status);
    const bool folderItem = !link && std::filesystem::is_directory(status);
    // Only a regular file is a file: pipes, devices and sockets would never be read to an end.
    entries.push_back({std::move(name), folderItem, std::filesystem::is_regular_file(status), link});
  }
  return entries;
}

nlohmann::json readDirCommand(const nlohmann::json& args, const app::Scope& fsScope) {
  const std::string text = textArgument(args, "path", "read_dir");
  nlohmann::json answer = nlohmann::json::array();
  for (const DirEntry& entry : readDir(scopedPath(text, fsScope), text)) {
    answer.push_back({{"name", entry.name},
                      {"isDirectory", entry.isDirectory},
                      {"isFile", entry.isFile},
                      {"isSymlink", entry.isSymlink}});
  }
  return answer;
}

}  // namespace velmora::plugins
