#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::app {

// A Semantic Versioning version.
struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string preRelease;
  std::string buildMetadata;

  bool operator==(const Version&) const = default;
};

// Throws LocatedError on a malformed text.
Version parseVersion(std::string_view text);

// An absolute "scheme://host[:port][/path]" address.
struct Url {
  std::string scheme;
  std::string host;
  std::uint16_t port = 0;
  std::string path;

  bool operator==(const Url&) const = default;
};

// Throws LocatedError on a malformed text.
Url parseUrl(std::string_view text);

}  // namespace velmora::app
