#include "plugins/dialog/dialog_group.hpp"

#include <filesystem>

#include "plugins/command.hpp"
#include "plugins/dialog/dialog_requests.hpp"
#include "plugins/page_scripts.hpp"

namespace velmora::plugins {

namespace {

// The chosen folder with the links on its way resolved: a save refuses every link in its path,
// so a folder reached through one when it was chosen is answered as the folder itself.
std::string withoutLinks(const std::string& folder) {
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(folder, error);
  return error ? folder : real.string();
}

// Folder choice and message boxes. Both run as pool tasks that wait for the window's dialog,
// so the window loop keeps running while the user decides.
class DialogGroup final : public platform::CommandGroup {
 public:
  std::string_view name() const override { return "dialog"; }
  std::string pageScript() const override { return std::string(dialogPageScript); }

  platform::CommandResponse handle(const platform::CommandRequest& request,
                                   platform::HostServices& host) override {
    return answer([&]() -> platform::CommandResponse {
      if (request.command == "open") {
        const OpenDialogRequest open = parseOpenRequest(argumentRecord(request));
        const auto folder = host.chooseFolder(request.windowLabel, open.title);
        return openAnswer(folder ? std::vector{withoutLinks(*folder)} : std::vector<std::string>{},
                          open.multiple);
      }
      if (request.command == "message") {
        const MessageRequest message = parseMessageRequest(argumentRecord(request));
        host.showMessage(request.windowLabel, message.title, message.message);
        return nullptr;
      }
      return platform::CommandError{"Command " + request.command + " not found"};
    });
  }
};

}  // namespace

std::unique_ptr<platform::CommandGroup> makeDialogGroup() { return std::make_unique<DialogGroup>(); }

}  // namespace velmora::plugins
