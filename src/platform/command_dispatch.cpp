/*
 * Routes each incoming call to the command group its key names. A call first needs the launch's
 * invoke key, then passes the optional check, which may refuse it or give a global scope; its key
 * must have the form "plugin:<group>|<command>". The group's handler then runs inline when it asks
 * for the main thread, otherwise through runTask_, and the reply callback receives the result
 * either way.
 */
#include "platform/command_dispatch.hpp"

#include <cstdio>

namespace velmora::platform {

CommandDispatcher::CommandDispatcher(std::string invokeKey, std::vector<std::unique_ptr<CommandGroup>> groups,
                                     HostServices& host, TaskRunner runTask, CallCheck check)
    : invokeKey_(std::move(invokeKey)), host_(host), runTask_(std::move(runTask)), check_(std::move(check)) {
  // Each group is moved into a shared pointer, so a handler queued on a worker keeps its group
  // alive.
  for (auto& group : groups) groups_.push_back(std::move(group));
}

std::vector<std::string> CommandDispatcher::pageScripts() const {
  std::vector<std::string> scripts;
  for (const auto& group : groups_) {
    std::string script = group->pageScript();
    if (!script.empty()) scripts.push_back(std::move(script));
  }
  return scripts;
}

void CommandDispatcher::dispatch(IncomingCall call, Reply reply) {
  // A wrong key is dropped without any reply.
  if (call.invokeKey != invokeKey_) {
    std::fprintf(stderr, "dropped a call to %s with the wrong invoke key: %s\n", call.commandKey.c_str(),
                 call.invokeKey.c_str());
    return;
  }
  CallDecision decision;
  if (check_) {
    decision = check_(call);
    if (decision.refusal) {
      reply(CommandError{std::move(*decision.refusal)});
      return;
    }
  }
  constexpr std::string_view prefix = "plugin:";
  const std::string_view key = call.commandKey;
  // For "plugin:fs|read_dir" the bar is at 9, so the group name is "fs" and the command
  // "read_dir".
  const std::size_t bar = key.find('|');
  if (!key.starts_with(prefix) || bar == std::string_view::npos) {
    reply(CommandError{"Command " + call.commandKey + " not found"});
    return;
  }
  const std::string_view groupName = key.substr(prefix.size(), bar - prefix.size());
  std::shared_ptr<CommandGroup> group;
  for (const auto& candidate : groups_) {
    // The loop does not stop at a match, so when several groups share a name the last registered
    // one handles the call.
    if (candidate->name() == groupName) group = candidate;
  }
  if (!group) {
    reply(CommandError{"plugin " + std::string(groupName) + " not found"});
    return;
  }
  CommandRequest request{std::string(key.substr(bar + 1)), std::move(call.windowLabel),
                         std::move(call.webviewLabel),           std::move(call.origin),
                         std::move(call.payload),                std::move(call.headers),
                         std::move(decision.globalScope)};
  if (group->runsOnMainThread(request.command)) {
    // Runs on the calling thread and replies before dispatch returns.
    reply(group->handle(request, host_));
    return;
  }
  // The request, reply and group are moved or copied into the task; host is captured by reference,
  // so the host services must outlive every queued task.
  runTask_([group, request = std::move(request), reply = std::move(reply), &host = host_]() {
    reply(group->handle(request, host));
  });
}

}  // namespace velmora::platform
