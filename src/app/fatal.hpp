#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace velmora::app {

inline constexpr int fatalExitCode = 101;

// Names the calling thread, for the system and for fatal-error reports.
void setThreadName(const std::string& name);
const std::string& threadName();

// Writes "thread '<name>' panicked at <file>:<line>:<column>:" and the message to the error stream.
void reportFatal(std::string_view message, const std::source_location& where);

// Reports and ends the process at once with exit code 101.
[[noreturn]] void fatal(std::string_view message,
                        const std::source_location& where = std::source_location::current());

}  // namespace velmora::app
