/*
 * Turns a command's path text or "file:" URL into a path the "fs" scope allows. The decoded text
 * is refused when empty, when it holds a NUL or when it has a ".." component. Its absolute,
 * lexically normalised, slash-separated form must match an allow entry and no deny entry. The
 * decoded path is returned, not that absolute form.
 */
#include "plugins/fs/scoped_path.hpp"

#include <algorithm>
#include <string>

#include "app/permissions_glob.hpp"
#include "plugins/command.hpp"
#include "text/percent_decoding.hpp"

namespace velmora::plugins {

namespace {

constexpr std::string_view fileScheme = "file:";

// "file:///a/b%20c" and "file://localhost/a/b" stand for "/a/b c" and "/a/b".
std::string pathOfFileUrl(std::string_view url) {
  std::string_view rest = url.substr(fileScheme.size());
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    if (slash == std::string_view::npos || (!host.empty() && host != "localhost")) {
      throw CommandFailure("forbidden path: " + std::string(url));
    }
    rest.remove_prefix(slash);
  }
  // The query or fragment is cut before decoding, so an escaped "%3F" stays part of the name.
  const std::size_t query = rest.find_first_of("?#");
  return text::percentDecode(rest.substr(0, query));
}

// An entry is either a glob text or an object whose "path" member is one; anything else matches
// nothing.
bool entryMatches(const nlohmann::json& entry, const std::string& path) {
  const nlohmann::json* pattern = &entry;
  if (entry.is_object()) {
    const auto member = entry.find("path");
    if (member == entry.end()) return false;
    pattern = &*member;
  }
  return pattern->is_string() &&
         app::globMatches(pattern->get<std::string>(), path, {.literalSeparator = true});
}

bool anyEntryMatches(const std::vector<nlohmann::json>& entries, const std::string& path) {
  return std::ranges::any_of(entries, [&](const nlohmann::json& entry) { return entryMatches(entry, path); });
}

}  // namespace

std::filesystem::path scopedPath(std::string_view text, const app::Scope& fsScope) {
  const std::string decoded = text.starts_with(fileScheme) ? pathOfFileUrl(text) : std::string(text);
  // For example, "file:" decodes to an empty text and is refused here.
  if (decoded.empty()) throw CommandFailure("invalid path: the path is empty");
  // The system would open the path cut at its first NUL, not the path checked here.
  if (decoded.find('\0') != std::string::npos)
    throw CommandFailure("invalid path: the path contains a NUL character");
  const std::filesystem::path path = decoded;
  if (std::ranges::any_of(path, [](const std::filesystem::path& part) { return part == ".."; })) {
    throw CommandFailure("cannot traverse directory, rewrite the path without the use of `../`");
  }
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) throw CommandFailure("invalid path: " + std::string(text) + ": " + error.message());
  const std::string full = absolute.lexically_normal().generic_string();
  // An empty allow list refuses every path, and a deny match wins over any allow match.
  if (!anyEntryMatches(fsScope.allow, full) || anyEntryMatches(fsScope.deny, full)) {
    throw CommandFailure("forbidden path: " + std::string(text));
  }
  return path;
}

}  // namespace velmora::plugins
