#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/permissions.hpp"

namespace velmora::plugins {

struct DirEntry {
  std::string name;
  bool isDirectory;  // a folder, not a link
  bool isFile;       // a regular file, not a link
  bool isSymlink;
};

// The folder's items in the order the system enumerates them; links are reported, never followed.
std::vector<DirEntry> readDir(const std::filesystem::path& folder, std::string_view shownPath);

// "plugin:fs|read_dir" with its argument record {path}.
nlohmann::json readDirCommand(const nlohmann::json& args, const app::Scope& fsScope);

}  // namespace velmora::plugins
