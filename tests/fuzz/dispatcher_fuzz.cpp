// One request text through the bridge's record reading, the permission check and the groups
// that touch neither files nor the desktop: every call is answered once or, with another key, never.
#include "app/permissions.hpp"
#include "commands/call_record.hpp"
#include "commands/command_dispatch.hpp"
#include "commands/permission_check.hpp"
#include "fuzz_input.hpp"
#include "plugins/dialog/dialog_group.hpp"
#include "plugins/opener/opener_group.hpp"
#include "plugins/path/path_group.hpp"

using namespace velmora;

namespace {

class NoHost final : public platform::HostServices {
 public:
  std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return {}; }
  void showMessage(const std::string&, const std::string&, const std::string&) override {}
  bool openUrl(const std::string&) override { return false; }
};

std::vector<std::unique_ptr<platform::CommandGroup>> groups() {
  std::vector<std::unique_ptr<platform::CommandGroup>> list;
  list.push_back(plugins::makePathGroup());
  list.push_back(plugins::makeDialogGroup());
  list.push_back(plugins::makeOpenerGroup());
  list.push_back(platform::makeGroupWithoutCommands("fs"));  // the real one would touch files
  return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static NoHost host;
  static platform::CommandDispatcher dispatcher(
      "KEY", groups(), host, [](std::function<void()> task) { task(); },
      platform::makePermissionCheck(app::buildCommandPermissions(), "velmora://localhost"));
  std::optional<platform::CallRecord> record =
      platform::parseCallRecord(std::string(fuzz::textOf(data, size)), true, "main", "velmora://localhost");
  if (!record) return 0;
  const bool rightKey = record->call.invokeKey == "KEY";
  int answers = 0;
  dispatcher.dispatch(std::move(record->call), [&answers](platform::CommandResponse response) {
    ++answers;
    // The bridge sends every answer as JSON text; that must never fail.
    if (const auto* value = std::get_if<nlohmann::json>(&response))
      (void)value->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  });
  fuzz::require(answers == (rightKey ? 1 : 0));
  return 0;
}
