#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_key.hpp"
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

// Whether the page at `source` may call `key`, by the table alone. The launch key and
// the groups that serve the command are the dispatcher's to check.
AccessVerdict checkCommandAccess(const CommandPermissions& permissions, std::string_view localOrigin,
                                 const CommandKey& key, const CallSource& source);

}  // namespace velmora::app
