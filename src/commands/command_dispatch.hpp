#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_key.hpp"
#include "commands/command_group.hpp"

namespace velmora::platform {

// One page-to-shell call as the bridge receives it.
struct IncomingCall {
  std::string invokeKey;       // the key the call carries
  app::CommandKey commandKey;  // e.g. "plugin:fs|read_file", read once where the call entered
  std::string windowLabel;
  std::string webviewLabel;
  std::string origin;
  CommandPayload payload;
  std::map<std::string, std::string> headers = {};
  // Set when the call's text could not be read as sent (e.g. a lone UTF-16 surrogate): the
  // error answered once the key matches, since no command can serve what it cannot read.
  std::optional<std::string> unreadable = {};
};

// What the call check decided: the refusal's text, or none and the group's global scope.
struct CallDecision {
  std::optional<std::string> refusal;
  app::Scope globalScope = {};
};

// Decides whether a call may run.
using CallCheck = std::function<CallDecision(const IncomingCall&)>;
// Runs a task on the worker pool.
using TaskRunner = std::function<void(std::function<void()>)>;
// Completes the page's call; may be called from a worker thread.
using Reply = std::function<void(CommandResponse)>;

class CommandDispatcher {
 public:
  CommandDispatcher(std::string invokeKey, std::vector<std::unique_ptr<CommandGroup>> groups,
                    HostServices& host, TaskRunner runTask, CallCheck check);

  // On the main thread. A call with another key is dropped: `reply` is never called
  // and one line goes to the error stream.
  void dispatch(IncomingCall call, Reply reply);

  // Whether `key` is the launch's key. When not, one line naming `what` ("a call to …") and the
  // key received goes to the error stream, and the caller drops what came with it.
  bool acceptsKey(const std::string& key, const std::string& what) const;

  // The groups' page scripts in registration order.
  std::vector<std::string> pageScripts() const;

 private:
  std::string invokeKey_;
  std::vector<std::shared_ptr<CommandGroup>> groups_;
  HostServices& host_;
  TaskRunner runTask_;
  CallCheck check_;
};

}  // namespace velmora::platform
