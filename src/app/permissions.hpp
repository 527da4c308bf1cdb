#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velmora::app {

// Where a call must come from: the shell's own origin, or a remote origin accepted by a URL glob.
struct ExecutionContext {
  enum class Kind { local, remote };
  Kind kind = Kind::local;
  std::string urlPattern;
};

// One grant of one command.
struct AllowedCommand {
  ExecutionContext context;
  std::vector<std::string> windowPatterns;
  std::vector<std::string> webviewPatterns;
  std::optional<std::uint64_t> scopeId;
};

// Allow and deny entries, as the command group reads them (objects with a "path" or "url" member).
struct Scope {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};

using CommandGrants = std::map<std::string, std::vector<AllowedCommand>, std::less<>>;
using GlobalScopes = std::map<std::string, Scope, std::less<>>;

struct CommandPermissions {
  CommandGrants allowedCommands;
  CommandGrants deniedCommands;
  std::map<std::uint64_t, Scope> commandScopes;
  GlobalScopes globalScopes;
};

// The program's fixed grant: built once while the application context is built.
CommandPermissions buildCommandPermissions();

}  // namespace velmora::app
