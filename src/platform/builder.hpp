#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/context.hpp"
#include "commands/command_dispatch.hpp"
#include "commands/command_group.hpp"
#include "platform/application.hpp"

namespace velmora::platform {

// Collects the command groups before the application exists.
class Builder {
 public:
  // Default settings with a fresh invoke key for this launch.
  static Builder withDefaults();

  Builder& registerGroup(std::unique_ptr<CommandGroup> group);
  // The check every call passes before its group runs (the permission table).
  Builder& setCallCheck(CallCheck check);

  // The application for `context`; throws on a configuration it cannot run.
  Application build(app::AppContext context) &&;

 private:
  explicit Builder(std::string invokeKey) : invokeKey_(std::move(invokeKey)) {}
  std::string invokeKey_;
  std::vector<std::unique_ptr<CommandGroup>> groups_;
  CallCheck check_;
};

}  // namespace velmora::platform
