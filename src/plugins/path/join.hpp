#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace velmora::plugins {

enum class PathStyle { posix, windows };

#ifdef _WIN32
inline constexpr PathStyle systemPathStyle = PathStyle::windows;
#else
inline constexpr PathStyle systemPathStyle = PathStyle::posix;
#endif

// Joins the non-empty texts with the style's separator and normalises the result:
// "." dropped, ".." removing the name before it, no doubled or trailing separator, "" -> ".".
std::string joinPaths(const std::vector<std::string>& parts, PathStyle style = systemPathStyle);

// "plugin:path|join" with its argument record {paths}.
std::string joinCommand(const nlohmann::json& args);

}  // namespace velmora::plugins
