/*
 * Checks the invoke key and the thread that builds the context. Keys must be fresh Z85 text on
 * every call. The build runs on a thread named "context-build" with at least
 * contextThreadStackSize of stack, and a failing build reports a message with its source position
 * on stderr.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <set>
#include <string>

#include "app/context_thread.hpp"
#include "app/invoke_key.hpp"
#include "app/located_error.hpp"

namespace {

using namespace velmora::app;

TEST(InvokeKey, TwentyZ85CharactersFreshEachTime) {
  // The 85 Z85 characters. Twenty of them encode sixteen bytes.
  const std::string alphabet =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
  std::set<std::string> keys;
  for (int i = 0; i < 16; ++i) {
    const std::string key = makeInvokeKey();
    EXPECT_EQ(key.size(), 20u);
    EXPECT_EQ(key.find_first_not_of(alphabet), std::string::npos) << key;
    keys.insert(key);
  }
  // All sixteen keys are distinct.
  EXPECT_EQ(keys.size(), 16u);
}

TEST(ContextThread, BuildsOnANamedThreadWithAnEightMebibyteStack) {
  std::size_t stack = 0;
  std::string name;
  const ContextOutcome outcome = buildContextOnThread([&] {
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &stack);
    pthread_attr_destroy(&attributes);
    // Thread names are read into a 16-byte buffer: 15 characters plus the terminating NUL.
    char buffer[16] = {};
    pthread_getname_np(pthread_self(), buffer, sizeof buffer);
    name = buffer;
    return buildContext(shellConfig, {});
  });
  ASSERT_TRUE(std::holds_alternative<AppContext>(outcome));
  // Only a lower bound is checked, because the reported stack size can be larger than the size
  // requested.
  EXPECT_GE(stack, contextThreadStackSize);
  EXPECT_EQ(name, "context-build");
}

TEST(ContextThread, AFailingBuildIsReportedByTheThreadWithItsSourcePosition) {
  ::testing::internal::CaptureStderr();
  ShellConfig config = shellConfig;
  config.version = "0.2";
  const ContextOutcome outcome = buildContextOnThread([&] { return buildContext(config, {}); });
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(std::holds_alternative<ContextBuildFailed>(outcome));
  // rfind with start position 0 returns 0 only when the report begins with this prefix.
  EXPECT_EQ(report.rfind("thread 'context-build' panicked at src/app/version.cpp:", 0), 0u) << report;
  EXPECT_NE(report.find("expected major.minor.patch in \"0.2\""), std::string::npos) << report;
}

}  // namespace
