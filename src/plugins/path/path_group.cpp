#include "plugins/path/path_group.hpp"

#include "plugins/command.hpp"
#include "plugins/path/join.hpp"

namespace velmora::plugins {

namespace {

// The platform's core path group; of its commands the program serves joining, on the main thread.
class PathGroup final : public platform::CommandGroup {
 public:
  std::string_view name() const override { return "path"; }
  bool runsOnMainThread(std::string_view command) const override { return command == "join"; }

  platform::CommandResponse handle(const platform::CommandRequest& request,
                                   platform::HostServices&) override {
    return answer([&]() -> platform::CommandResponse {
      if (request.command == "join") return joinCommand(argumentRecord(request));
      return platform::CommandError{"Command " + request.command + " not found"};
    });
  }
};

}  // namespace

std::unique_ptr<platform::CommandGroup> makePathGroup() { return std::make_unique<PathGroup>(); }

}  // namespace velmora::plugins
