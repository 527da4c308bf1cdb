#pragma once

#include <string_view>

namespace velmora::app {

struct GlobOptions {
  // When set, "*", "?" and classes never match the separator "/"; only "**" crosses folders.
  bool literalSeparator = false;
};

// Shell-style glob: "*", "**", "?", "[abc]", "[a-z]", "[!abc]"; "[*]" matches a literal "*".
// A pattern without wildcards matches only the identical text.
bool globMatches(std::string_view pattern, std::string_view text, GlobOptions options = {});

}  // namespace velmora::app
