/*
 * Routes each page call to a command group. A call must pass, in order, the key check, the
 * unreadable check, the optional call check and a lookup of the group by name. Then the group's
 * handle runs, either inline on the main thread or as a task given to runTask_. Groups are held as
 * shared_ptr so that a queued task keeps its group alive. An exception from handle becomes a
 * CommandError answer, and one thrown while delivering an answer is only logged.
 */
#include "commands/command_dispatch.hpp"

#include <cstdio>
#include <exception>

namespace velmora::platform {

namespace {

// No exception leaves a command: whatever a group throws becomes the call's error answer.
CommandResponse handleGuarded(CommandGroup& group, const CommandRequest& request, HostServices& host) {
  try {
    return group.handle(request, host);
  } catch (const std::exception& error) {
    // For example, read_file throwing runtime_error("x") answers "Command read_file failed: x".
    return CommandError{"Command " + request.command + " failed: " + error.what()};
  } catch (...) {
    return CommandError{"Command " + request.command + " failed"};
  }
}

// An answer that cannot be delivered is logged; it never ends the worker that carries it.
void replyGuarded(const Reply& reply, CommandResponse response) {
  try {
    reply(std::move(response));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "failed to deliver an answer: %s\n", error.what());
  } catch (...) {
    std::fputs("failed to deliver an answer\n", stderr);
  }
}

}  // namespace

CommandDispatcher::CommandDispatcher(std::string invokeKey, std::vector<std::unique_ptr<CommandGroup>> groups,
                                     HostServices& host, TaskRunner runTask, CallCheck check)
    : invokeKey_(std::move(invokeKey)), host_(host), runTask_(std::move(runTask)), check_(std::move(check)) {
  // Each unique_ptr becomes a shared_ptr, so worker tasks can share ownership with the dispatcher.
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

bool CommandDispatcher::acceptsKey(const std::string& key, const std::string& what) const {
  if (key == invokeKey_) return true;
  std::fprintf(stderr, "dropped %s with the wrong invoke key: %s\n", what.c_str(), key.c_str());
  return false;
}

void CommandDispatcher::dispatch(IncomingCall call, Reply reply) {
  if (!acceptsKey(call.invokeKey, "a call to " + call.commandKey.text)) return;
  // This is answered after the key check but before the call check, so the check never sees an
  // unreadable call.
  if (call.unreadable) {
    reply(CommandError{std::move(*call.unreadable)});
    return;
  }
  CallDecision decision;
  if (check_) {
    // Only std::exception is turned into a refusal; any other throw leaves dispatch.
    try {
      decision = check_(call);
    } catch (const std::exception& error) {
      decision.refusal = "Command " + call.commandKey.text + " refused: " + error.what();
    }
    if (decision.refusal) {
      reply(CommandError{std::move(*decision.refusal)});
      return;
    }
  }
  const app::CommandKey& key = call.commandKey;
  // A key whose split flag is false answers "not found" with its whole text.
  if (!key.split) {
    reply(CommandError{"Command " + key.text + " not found"});
    return;
  }
  std::shared_ptr<CommandGroup> group;
  // The loop does not stop at the first match, so if two groups share a name, the one registered
  // later serves the call.
  for (const auto& candidate : groups_) {
    if (candidate->name() == key.group) group = candidate;
  }
  if (!group) {
    reply(CommandError{"plugin " + key.group + " not found"});
    return;
  }
  // Moving out of call is allowed because dispatch took it by value.
  CommandRequest request{key.command,
                         std::move(call.windowLabel),
                         std::move(call.webviewLabel),
                         std::move(call.origin),
                         std::move(call.payload),
                         std::move(call.headers),
                         std::move(decision.globalScope)};
  if (group->runsOnMainThread(request.command)) {
    replyGuarded(reply, handleGuarded(*group, request, host_));
    return;
  }
  // host is captured by reference, so the HostServices object must outlive every task started
  // here.
  runTask_([group, request = std::move(request), reply = std::move(reply), &host = host_]() {
    replyGuarded(reply, handleGuarded(*group, request, host));
  });
}

}  // namespace velmora::platform
