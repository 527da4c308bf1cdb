#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/context.hpp"
#include "commands/command_dispatch.hpp"
#include "commands/command_group.hpp"

namespace velmora::platform {

// The engine and Qt read the process's arguments; main hands them over first.
void setProcessArguments(int argc, char** argv);

class Application {
 public:
  Application(app::AppContext context, std::string invokeKey,
              std::vector<std::unique_ptr<CommandGroup>> groups, CallCheck check);
  Application(Application&&) noexcept;
  ~Application();

  // Creates the windows and runs the window loop until the last window closes; the
  // result is the exit code. A failing set-up step ends the process with code 101.
  int run();

 private:
  app::AppContext context_;
  std::string invokeKey_;
  std::vector<std::unique_ptr<CommandGroup>> groups_;
  CallCheck check_;
};

}  // namespace velmora::platform
