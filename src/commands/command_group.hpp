#pragma once

// How the page's native commands reach the code that answers them.
//
// The page calls "plugin:<group>|<command>" through the bridge. The dispatcher
// (command_dispatch.hpp) checks the launch key, asks the call check (the permission
// table) and hands the call to the registered group of that name. A group is plain
// C++ with no Qt: it gets the command name, the calling window's label, the page's
// origin and either a JSON argument record or a raw body with its headers, and
// answers JSON, raw bytes or one error text. Commands a group does not know answer
// CommandError{"Command <command> not found"}.
//
// Groups run on the platform's worker pool unless runsOnMainThread() says otherwise;
// handle() may therefore be called from several threads at once. Native UI (dialogs,
// opening URLs) goes through HostServices, which the platform implements and which
// may be called from any thread.

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/permissions.hpp"

namespace velmora::platform {

using Bytes = std::vector<std::uint8_t>;

// A raw request body; its headers travel with the call (CommandRequest::headers).
struct RawBody {
  Bytes bytes;
};

using CommandPayload = std::variant<nlohmann::json, RawBody>;

struct CommandRequest {
  std::string command;       // the part after "|", e.g. "read_file"
  std::string windowLabel;   // label of the window that hosts the calling web view
  std::string webviewLabel;  // label of the calling web view
  std::string origin;        // origin of the calling page, e.g. "velmora://localhost"
  CommandPayload payload;
  std::map<std::string, std::string> headers = {};  // the call's headers, whatever its body
  app::Scope globalScope = {};                      // the group's scope in the permission table
};

struct CommandError {
  std::string message;
};

using CommandResponse = std::variant<nlohmann::json, Bytes, CommandError>;

// Native facilities the platform lends to command groups.
class HostServices {
 public:
  virtual ~HostServices() = default;
  // The system's folder-choice dialog, modal to the window `windowLabel`; none when cancelled.
  virtual std::optional<std::string> chooseFolder(const std::string& windowLabel,
                                                  const std::string& title) = 0;
  // A native message box with one OK button, modal to the window `windowLabel`.
  virtual void showMessage(const std::string& windowLabel, const std::string& title,
                           const std::string& text) = 0;
  // Opens `url` with the system's default handler; false when that failed.
  virtual bool openUrl(const std::string& url) = 0;
};

class CommandGroup {
 public:
  virtual ~CommandGroup() = default;
  // The group's name in command keys, e.g. "fs".
  virtual std::string_view name() const = 0;
  // Script injected into every page after the bridge; empty for none.
  virtual std::string pageScript() const { return {}; }
  // Whether `command` is answered right away on the main thread instead of the worker pool.
  virtual bool runsOnMainThread(std::string_view /*command*/) const { return false; }
  virtual CommandResponse handle(const CommandRequest& request, HostServices& host) = 0;
};

// A registered group whose commands are not served yet: every command is unknown.
std::unique_ptr<CommandGroup> makeGroupWithoutCommands(std::string name);

}  // namespace velmora::platform
