#pragma once

#include <functional>
#include <string>
#include <variant>

#include "app/context.hpp"

namespace velmora::app {

inline constexpr std::size_t contextThreadStackSize = 8 * 1024 * 1024;
inline constexpr const char* contextThreadName = "context-build";

struct ThreadStartFailed {
  int error;
};
struct ThreadJoinFailed {
  int error;
};
// The build raised an error; the thread has already reported it.
struct ContextBuildFailed {};

using ContextOutcome = std::variant<AppContext, ThreadStartFailed, ThreadJoinFailed, ContextBuildFailed>;

// Runs `task` on a thread of its own with an 8 MiB stack and waits for it.
ContextOutcome buildContextOnThread(const std::function<AppContext()>& task);

}  // namespace velmora::app
