#include "commands/command_group.hpp"

namespace velmora::platform {

namespace {

class GroupWithoutCommands final : public CommandGroup {
 public:
  explicit GroupWithoutCommands(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }
  CommandResponse handle(const CommandRequest& request, HostServices&) override {
    // runsOnMainThread is not overridden, so this answer is still produced on the worker pool.
    return CommandError{"Command " + request.command + " not found"};
  }

 private:
  std::string name_;
};

}  // namespace

std::unique_ptr<CommandGroup> makeGroupWithoutCommands(std::string name) {
  return std::make_unique<GroupWithoutCommands>(std::move(name));
}

}  // namespace velmora::platform
