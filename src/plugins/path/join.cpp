#include "plugins/path/join.hpp"

#include <cctype>
#include <string_view>

#include "plugins/command.hpp"

namespace velmora::plugins {

namespace {

bool isSeparator(char c, PathStyle style) { return c == '/' || (style == PathStyle::windows && c == '\\'); }

// The leading "C:" or "\\server\share" of a Windows path; empty otherwise.
std::size_t prefixLength(std::string_view path, PathStyle style) {
  if (style != PathStyle::windows) return 0;
  if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') return 2;
  if (path.size() >= 2 && isSeparator(path[0], style) && isSeparator(path[1], style)) {
    std::size_t end = 2;
    for (int part = 0; part < 2; ++part) {
      while (end < path.size() && !isSeparator(path[end], style)) ++end;
      if (part == 0 && end < path.size()) ++end;
    }
    return end;
  }
  return 0;
}

std::string normalise(std::string_view path, PathStyle style) {
  const char separator = style == PathStyle::windows ? '\\' : '/';
  const std::size_t prefixEnd = prefixLength(path, style);
  const bool share = prefixEnd > 2 || (prefixEnd == 2 && path[1] != ':');
  std::string prefix(path.substr(0, prefixEnd));
  if (style == PathStyle::windows) {
    for (char& c : prefix) c = c == '/' ? '\\' : c;
  }
  const bool rooted = share || (prefixEnd < path.size() && isSeparator(path[prefixEnd], style));

  std::vector<std::string_view> names;
  std::size_t at = prefixEnd;
  while (at < path.size()) {
    std::size_t end = at;
    while (end < path.size() && !isSeparator(path[end], style)) ++end;
    const std::string_view name = path.substr(at, end - at);
    if (name == "..") {
      if (!names.empty() && names.back() != "..")
        names.pop_back();
      else if (!rooted)
        names.push_back(name);
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    at = end + 1;
  }

  std::string result = prefix;
  // A share prefix may end in its own separator ("\\\\"); a second one would grow at each join.
  if (rooted && (prefix.empty() || !isSeparator(prefix.back(), style))) result += separator;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) result += separator;
    result += names[i];
  }
  return result;
}

}  // namespace

std::string joinPaths(const std::vector<std::string>& parts, PathStyle style) {
  const char separator = style == PathStyle::windows ? '\\' : '/';
  std::string joined;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    joined += part;
    if (part.back() != '/' && part.back() != '\\') joined += separator;
  }
  const std::string result = normalise(joined, style);
  return result.empty() ? "." : result;
}

std::string joinCommand(const nlohmann::json& args) {
  if (!args.is_object() || !args.contains("paths") || !args["paths"].is_array()) {
    throw CommandFailure("invalid args `paths` for command `join`: expected a list of texts");
  }
  std::vector<std::string> parts;
  for (const auto& part : args["paths"]) {
    if (!part.is_string())
      throw CommandFailure("invalid args `paths` for command `join`: expected a list of texts");
    parts.push_back(part.get<std::string>());
  }
  return joinPaths(parts);
}

}  // namespace velmora::plugins
