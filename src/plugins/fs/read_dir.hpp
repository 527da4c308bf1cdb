#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/permissions.hpp"

namespace velmora::plugins {

struct DirEntry {
  std::string name;  // shown: each ill-formed UTF-8 sequence replaced by U+FFFD
  std::string path;  // the folder joined with the name; a "file:" URL of its bytes when not UTF-8
  bool isDirectory;  // a folder, not a link
  bool isFile;       // a regular file, not a link
  bool isSymlink;
};

// The folder's items in the order the system enumerates them; links are reported, never followed,
// and an item whose name is not UTF-8 is given a path that names its own bytes.
std::vector<DirEntry> readDir(const std::filesystem::path& folder, std::string_view shownPath);

// "plugin:fs|read_dir" with its argument record {path}.
nlohmann::json readDirCommand(const nlohmann::json& args, const app::Scope& fsScope);

}  // namespace velmora::plugins
