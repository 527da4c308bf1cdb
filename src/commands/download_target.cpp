/*
 * Picks a free path for a download. Any folder part is stripped from the suggested name. The bare
 * name is used when nothing on disk has it and reserved does not claim it; otherwise numbered
 * names are tried, with the number placed before the extension.
 */
#include "commands/download_target.hpp"

#include <string>

namespace velmora::platform {

namespace {

std::string plainName(std::string_view suggested) {
  // Both separators are cut on any platform, so "../x\\y.txt" gives "y.txt".
  const std::size_t cut = suggested.find_last_of("/\\");
  std::string name(cut == std::string_view::npos ? suggested : suggested.substr(cut + 1));
  // A name like "dir/" leaves nothing after the cut, so it becomes "download".
  if (name.empty() || name == "." || name == "..") return "download";
  return name;
}

}  // namespace

std::filesystem::path downloadTarget(const std::filesystem::path& folder, std::string_view suggestedName,
                                     const std::function<bool(const std::filesystem::path&)>& reserved) {
  const std::string name = plainName(suggestedName);
  const auto free = [&](const std::filesystem::path& candidate) {
    std::error_code ignored;
    // symlink_status does not follow links, so a dangling symlink still counts as taken.
    return !std::filesystem::exists(std::filesystem::symlink_status(candidate, ignored)) &&
           !reserved(candidate);
  };
  if (free(folder / name)) return folder / name;
  // A leading dot starts a hidden name, not an extension.
  const std::size_t dot = name.rfind('.');
  // "archive.tar.gz" splits into "archive.tar" and ".gz", giving "archive.tar (1).gz"; ".bashrc"
  // has its dot at 0, so it becomes ".bashrc (1)".
  const bool hasExtension = dot != std::string::npos && dot > 0;
  const std::string stem = hasExtension ? name.substr(0, dot) : name;
  const std::string extension = hasExtension ? name.substr(dot) : "";
  // The loop has no upper bound and only returns once a candidate is free.
  for (int n = 1;; ++n) {
    const std::filesystem::path candidate = folder / (stem + " (" + std::to_string(n) + ")" + extension);
    if (free(candidate)) return candidate;
  }
}

}  // namespace velmora::platform
