/*
 * Runs the context build on a thread of its own, named and with an 8 MiB stack, and folds every
 * way it can end into one variant. The Job lives on the caller's stack and is shared by pointer;
 * the caller reads `result` only after the join, when the thread's write is finished. A
 * LocatedError or std::exception thrown by the task is reported on that thread and leaves `result`
 * empty, which becomes ContextBuildFailed.
 */
#include "app/context_thread.hpp"

#include <pthread.h>

#include <optional>

#include "app/fatal.hpp"
#include "app/located_error.hpp"

namespace velmora::app {

namespace {

struct Job {
  // A reference to the caller's function; it stays valid because the caller waits for the thread.
  const std::function<AppContext()>& task;
  std::optional<AppContext> result;
};

void* runJob(void* argument) {
  Job& job = *static_cast<Job*>(argument);
  setThreadName(contextThreadName);
  try {
    job.result = job.task();
  } catch (const LocatedError& error) {
    reportFatal(error.what(), error.where());
  } catch (const std::exception& error) {
    reportFatal(error.what(), std::source_location::current());
  }
  return nullptr;
}

}  // namespace

ContextOutcome buildContextOnThread(const std::function<AppContext()>& task) {
  Job job{task, std::nullopt};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, contextThreadStackSize);
  pthread_t thread;
  const int started = pthread_create(&thread, &attributes, &runJob, &job);
  // The attributes are only needed by pthread_create, so they are destroyed whether or not it
  // succeeded.
  pthread_attr_destroy(&attributes);
  if (started != 0) return ThreadStartFailed{started};
  if (const int joined = pthread_join(thread, nullptr); joined != 0) return ThreadJoinFailed{joined};
  if (!job.result) return ContextBuildFailed{};
  return std::move(*job.result);
}

}  // namespace velmora::app
