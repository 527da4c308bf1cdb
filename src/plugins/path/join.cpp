#include "plugins/path/join.hpp"

#include <cctype>
#include <string_view>

#include "plugins/command.hpp"

namespace velmora::plugins {

namespace {

bool isSeparator(char c, PathStyle style) { return c == '/' || (style == PathStyle::windows && c == '\\'); }

bool isDriveLetter(std::string_view text) {
  return text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
}

bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// What stands before a path's names, written in its normal form, so that the normal form of a
// path parses back to the same root.
struct Root {
  std::string prefix;   // "C:", "\\server\share", "\\?\UNC\server\share"; empty otherwise
  bool rooted = false;  // names hang from a root separator
  std::string bare;     // the whole path when no name is left
  std::size_t namesFrom = 0;
};

std::size_t skip(std::string_view path, std::size_t at, PathStyle style, bool separators) {
  while (at < path.size() && isSeparator(path[at], style) == separators) ++at;
  return at;
}

// "\\server\share", and the device forms "\\?\C:" and "\\?\UNC\server\share": the leading names
// after two separators belong to the root, so ".." never climbs above them.
Root shareRoot(std::string_view path) {
  constexpr PathStyle style = PathStyle::windows;
  // Two separators and no server: the names follow a third separator ("\\\name").
  if (path.size() == 2 || isSeparator(path[2], style))
    return {.prefix = "\\\\", .rooted = true, .bare = "\\\\", .namesFrom = 2};
  std::string prefix(1, '\\');
  std::string_view server;
  std::size_t wanted = 2;
  std::size_t found = 0;
  std::size_t at = 2;
  while (found < wanted && at < path.size()) {
    const std::size_t end = skip(path, at, style, false);
    const std::string_view name = path.substr(at, end - at);
    (prefix += '\\').append(name);
    if (++found == 1) server = name;
    if (found == 2 && (server == "?" || server == ".") && sameLetters(name, "UNC")) wanted = 4;
    at = skip(path, end, style, true);
  }
  std::string bare = prefix + '\\';
  return {.prefix = std::move(prefix), .rooted = true, .bare = std::move(bare), .namesFrom = at};
}

Root rootOf(std::string_view path, PathStyle style) {
  const char separator = style == PathStyle::windows ? '\\' : '/';
  if (style == PathStyle::windows) {
    if (path.size() >= 2 && isSeparator(path[0], style) && isSeparator(path[1], style))
      return shareRoot(path);
    if (isDriveLetter(path)) {
      const bool rooted = path.size() > 2 && isSeparator(path[2], style);
      // "C:." is the current folder of drive C; a bare "C:" would become "C:\" when joined again.
      return {.prefix = std::string(path.substr(0, 2)),
              .rooted = rooted,
              .bare = std::string(path.substr(0, 2)) + (rooted ? "\\" : "."),
              .namesFrom = 2};
    }
  }
  if (!path.empty() && isSeparator(path[0], style))
    return {.prefix = {}, .rooted = true, .bare = std::string(1, separator), .namesFrom = 0};
  return {};
}

std::string normalise(std::string_view path, PathStyle style) {
  const char separator = style == PathStyle::windows ? '\\' : '/';
  const Root root = rootOf(path, style);

  std::vector<std::string_view> names;
  std::size_t at = root.namesFrom;
  while (at < path.size()) {
    std::size_t end = at;
    while (end < path.size() && !isSeparator(path[end], style)) ++end;
    const std::string_view name = path.substr(at, end - at);
    if (name == "..") {
      if (!names.empty() && names.back() != "..")
        names.pop_back();
      else if (!root.rooted)
        names.push_back(name);
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    at = end + 1;
  }
  if (names.empty()) return root.bare;

  std::string result = root.prefix;
  if (root.rooted) result += separator;
  // A relative path whose first name looks like a drive ("C:") would read as one when joined again.
  if (style == PathStyle::windows && root.prefix.empty() && !root.rooted && isDriveLetter(names.front()))
    result += ".\\";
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
