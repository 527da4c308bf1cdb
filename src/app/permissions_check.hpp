#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/permissions.hpp"

namespace velmora::app {

// Where a call comes from.
struct CallSource {
  std::string origin;
  std::string windowLabel;
  std::string webviewLabel;
};

struct AccessVerdict {
  std::optional<std::string> refusal;   // the call's error text when it may not run
  std::vector<AllowedCommand> entries;  // the grants that let it run
};

// Whether the page at `source` may call `commandKey`, by the table alone. The launch key and
// the groups that serve the command are the dispatcher's to check.
AccessVerdict checkCommandAccess(const CommandPermissions& permissions, std::string_view localOrigin,
                                 std::string_view commandKey, const CallSource& source);

}  // namespace velmora::app
