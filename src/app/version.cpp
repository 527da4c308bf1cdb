/*
 * Parses semantic-version text into Version and absolute URL text into Url, throwing LocatedError
 * with the whole input quoted on any malformed text. parseVersion first cuts build metadata at the
 * first '+'. It then cuts pre-release at the first '-' of what remains, and finally splits the
 * core at its first two dots, handing each number to numberPart. parseUrl splits at "://", takes
 * the path from the first '/', and takes the port from the authority's last ':'.
 */
#include "app/version.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "app/located_error.hpp"

namespace velmora::app {

namespace {

// Accepts only a non-empty run of decimal digits that fits in 64 bits and has no leading zero. "0"
// passes, while "01", "+1", "1a" and anything above 2^64-1 throw.
std::uint64_t numberPart(std::string_view part, std::string_view what, std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  // "0" alone is allowed, but "007" is refused even though from_chars reads it fine.
  const bool leadingZero = part.size() > 1 && part.front() == '0';
  if (part.empty() || error != std::errc{} || end != part.data() + part.size() || leadingZero)
    throw LocatedError("invalid " + std::string(what) + " version number in \"" + std::string(text) + "\"");
  return value;
}

// True when `s` is one or more dot-separated identifiers, each non-empty and made of std::isalnum
// characters or '-'. "rc.1" passes; "", "a..b" and "a." fail.
bool validIdentifiers(std::string_view s) {
  if (s.empty()) return false;
  std::size_t start = 0;
  // The `<=` makes the loop test the identifier after a trailing dot, which is empty and so fails.
  // After the last identifier, start becomes size+1 and the loop ends.
  while (start <= s.size()) {
    const std::size_t end = std::min(s.find('.', start), s.size());
    const std::string_view id = s.substr(start, end - start);
    // The cast keeps std::isalnum defined for bytes above 127.
    if (id.empty() || !std::all_of(id.begin(), id.end(), [](char c) {
          return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
        }))
      return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

Version parseVersion(std::string_view text) {
  std::string_view rest = text;
  Version version;
  // '+' is cut first so that a '-' inside build metadata stays there. For example,
  // "1.2.3-rc-1+b-5" gives build "b-5", then pre-release "rc-1", then core "1.2.3".
  if (const std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
    version.buildMetadata = rest.substr(plus + 1);
    if (!validIdentifiers(version.buildMetadata))
      throw LocatedError("invalid build metadata in \"" + std::string(text) + "\"");
    rest = rest.substr(0, plus);
  }
  if (const std::size_t dash = rest.find('-'); dash != std::string_view::npos) {
    version.preRelease = rest.substr(dash + 1);
    if (!validIdentifiers(version.preRelease))
      throw LocatedError("invalid pre-release in \"" + std::string(text) + "\"");
    rest = rest.substr(0, dash);
  }
  const std::size_t first = rest.find('.');
  // Without a first dot, `second` stays npos and the text is refused.
  const std::size_t second = first == std::string_view::npos ? first : rest.find('.', first + 1);
  if (second == std::string_view::npos)
    throw LocatedError("expected major.minor.patch in \"" + std::string(text) + "\"");
  version.major = numberPart(rest.substr(0, first), "major", text);
  version.minor = numberPart(rest.substr(first + 1, second - first - 1), "minor", text);
  version.patch = numberPart(rest.substr(second + 1), "patch", text);
  return version;
}

Url parseUrl(std::string_view text) {
  const std::size_t separator = text.find("://");
  // A separator at 0 means an empty scheme.
  if (separator == std::string_view::npos || separator == 0)
    throw LocatedError("relative URL without a base: \"" + std::string(text) + "\"");
  Url url;
  url.scheme = text.substr(0, separator);
  std::string_view rest = text.substr(separator + 3);
  const std::size_t slash = std::min(rest.find('/'), rest.size());
  // The path keeps its leading '/'; a URL with no path gets "/".
  url.path = slash < rest.size() ? std::string(rest.substr(slash)) : "/";
  std::string_view authority = rest.substr(0, slash);
  if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    const std::string_view port = authority.substr(colon + 1);
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), url.port);
    if (port.empty() || error != std::errc{} || end != port.data() + port.size())
      throw LocatedError("invalid port number in \"" + std::string(text) + "\"");
    authority = authority.substr(0, colon);
  }
  if (authority.empty()) throw LocatedError("empty host in \"" + std::string(text) + "\"");
  url.host = authority;
  return url;
}

}  // namespace velmora::app
