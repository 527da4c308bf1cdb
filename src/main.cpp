// The process main: prepares the platform, builds the context on its own thread and
// runs the window loop. Every failure before the loop ends the process with code 101.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/context_thread.hpp"
#include "app/fatal.hpp"
#include "app/malloc_tunables.hpp"
#include "assets/embedded_table.hpp"
#include "platform/builder.hpp"
#include "plugins/dialog/dialog_group.hpp"
#include "plugins/fs/fs_group.hpp"
#include "plugins/opener/opener_group.hpp"
#include "plugins/path/path_group.hpp"

namespace velmora {

[[noreturn]] void startApplication() {
  using namespace velmora::app;
  auto builder = [] {
    try {
      return platform::Builder::withDefaults();
    } catch (const std::exception& error) {
      fatal(error.what());
    }
  }();
  // Every command group the page may call, the core path group first.
  builder.registerGroup(plugins::makePathGroup());
  builder.registerGroup(plugins::makeDialogGroup());
  builder.registerGroup(plugins::makeFsGroup());
  builder.registerGroup(plugins::makeOpenerGroup());

  ContextOutcome outcome =
      buildContextOnThread([] { return buildGeneratedContext(generated::embeddedAssetTable()); });
  if (const auto* failed = std::get_if<ThreadStartFailed>(&outcome))
    fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(failed->error));
  if (const auto* failed = std::get_if<ThreadJoinFailed>(&outcome))
    fatal(std::string("failed to join the context thread: ") + std::strerror(failed->error));
  if (std::holds_alternative<ContextBuildFailed>(outcome)) {
    std::fputs("the generated context failed during creation\n", stderr);
    std::fflush(stderr);
    std::_Exit(fatalExitCode);
  }

  platform::Application application = [&] {
    try {
      return std::move(builder).build(std::move(std::get<AppContext>(outcome)));
    } catch (const std::exception& error) {
      fatal(std::string("error while running application: ") + error.what());
    }
  }();
  std::exit(application.run());
}

}  // namespace velmora

int main(int argc, char** argv) {
  velmora::app::setThreadName("main");
  // Before the web engine starts any of its processes.
  velmora::app::askHugePagesForEngineProcesses();
  velmora::platform::setProcessArguments(argc, argv);
  velmora::startApplication();
}
