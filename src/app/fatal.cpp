/*
 * Keeps a name for each thread for fatal-error reports and prints those reports. reportFatal only
 * writes and flushes, so the caller may go on; fatal then ends with std::_Exit, which runs no
 * destructors or atexit handlers.
 */
#include "app/fatal.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>

namespace velmora::app {

namespace {
// Each thread starts as "<unnamed>" until it calls setThreadName.
thread_local std::string currentName = "<unnamed>";
}

void setThreadName(const std::string& name) {
  currentName = name;
  // The system keeps at most 15 characters.
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

const std::string& threadName() { return currentName; }

void reportFatal(std::string_view message, const std::source_location& where) {
  // "%.*s" with the size prints the view even when it has no terminating null.
  std::fprintf(stderr, "thread '%s' panicked at %s:%u:%u:\n%.*s\n", currentName.c_str(), where.file_name(),
               static_cast<unsigned>(where.line()), static_cast<unsigned>(where.column()),
               static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
}

void fatal(std::string_view message, const std::source_location& where) {
  reportFatal(message, where);
  std::_Exit(fatalExitCode);
}

}  // namespace velmora::app
