/*
 * Provides the "opener" command group, which supplies the opener page script and answers only
 * "open_url" by passing the scope-checked URL to the host.
 */
#include "plugins/opener/opener_group.hpp"

#include "plugins/command.hpp"
#include "plugins/opener/open_url.hpp"
#include "plugins/page_scripts.hpp"

namespace velmora::plugins {

namespace {

class OpenerGroup final : public platform::CommandGroup {
 public:
  std::string_view name() const override { return "opener"; }
  std::string pageScript() const override { return std::string(openerPageScript); }

  platform::CommandResponse handle(const platform::CommandRequest& request,
                                   platform::HostServices& host) override {
    return answer([&]() -> platform::CommandResponse {
      // Any other command comes back as a CommandError value rather than a thrown failure.
      if (request.command != "open_url")
        return platform::CommandError{"Command " + request.command + " not found"};
      const std::string url = openUrlCommand(argumentRecord(request), request.globalScope);
      // A host that cannot open the URL turns the call into a failure; success answers with null.
      if (!host.openUrl(url)) throw CommandFailure("Failed to open url " + url);
      return nullptr;
    });
  }
};

}  // namespace

std::unique_ptr<platform::CommandGroup> makeOpenerGroup() { return std::make_unique<OpenerGroup>(); }

}  // namespace velmora::plugins
