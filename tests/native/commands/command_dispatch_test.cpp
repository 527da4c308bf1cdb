/*
 * Tests the command dispatcher, built with three groups, a host that does nothing, a pool that
 * only collects tasks into a vector, and a call check whose answer each test sets. Fixture::call
 * dispatches one request, then runs and clears every collected task, so commands answered on the
 * pool have replied by the time it returns. The tests cover the error texts for unknown groups and
 * commands, which thread a command runs on, calls with the wrong key, a refusing call check, and
 * exceptions from a group or from the reply callback, which must become error answers or log lines
 * and never escape.
 */
#include "commands/command_dispatch.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

using namespace velmora::platform;

// Every host service answers with nothing or false, so these tests pass only if no group needs the
// host.
class NoHost final : public HostServices {
 public:
  std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return {}; }
  void showMessage(const std::string&, const std::string&, const std::string&) override {}
  bool openUrl(const std::string&) override { return false; }
};

// Answers "echo" on the main thread and "slow" on the pool.
class EchoGroup final : public CommandGroup {
 public:
  std::string_view name() const override { return "echo"; }
  // Only "echo" is answered inside dispatch; "slow" goes through the pool, which lets one test
  // tell the two paths apart.
  bool runsOnMainThread(std::string_view command) const override { return command == "echo"; }
  CommandResponse handle(const CommandRequest& request, HostServices&) override {
    if (request.command == "echo" || request.command == "slow")
      return nlohmann::json{{"command", request.command}, {"window", request.windowLabel}};
    // Any other command gets the same "not found" text the dispatcher uses, so "plugin:echo|other"
    // is answered by the group itself.
    return CommandError{"Command " + request.command + " not found"};
  }
};

// Throws what its command names, on the main thread ("*-main") or on the pool.
class ThrowingGroup final : public CommandGroup {
 public:
  std::string_view name() const override { return "throw"; }
  // The "-main" suffix picks the main thread, so each kind of throw is tried on both paths.
  bool runsOnMainThread(std::string_view command) const override { return command.ends_with("-main"); }
  CommandResponse handle(const CommandRequest& request, HostServices&) override {
    if (request.command.starts_with("runtime")) throw std::runtime_error("broken");
    if (request.command.starts_with("alloc")) throw std::bad_alloc();
    if (request.command.starts_with("filesystem"))
      throw std::filesystem::filesystem_error("cannot make absolute",
                                              std::make_error_code(std::errc::invalid_argument));
    // An int is not a std::exception, so this case checks that a throw with no message still
    // becomes an answer, one ending in just " failed".
    throw 7;
  }
};

// Members are built in declaration order, so host, queued and refusal already exist when the
// dispatcher's constructor receives them and its lambdas capture this.
struct Fixture {
  NoHost host;
  std::vector<std::function<void()>> queued;
  std::optional<std::string> refusal;
  CommandDispatcher dispatcher;

  // The pool lambda only appends tasks to queued, and the call check returns whatever refusal
  // holds, which is empty unless a test sets it.
  Fixture()
      : dispatcher(
            "KEY", groups(), host, [this](std::function<void()> task) { queued.push_back(std::move(task)); },
            [this](const IncomingCall&) { return CallDecision{refusal}; }) {}

  // The "fs" group has no commands, so "plugin:fs|read_file" is answered "Command read_file not
  // found" rather than the "plugin ... not found" text.
  static std::vector<std::unique_ptr<CommandGroup>> groups() {
    std::vector<std::unique_ptr<CommandGroup>> list;
    list.push_back(std::make_unique<EchoGroup>());
    list.push_back(makeGroupWithoutCommands("fs"));
    list.push_back(std::make_unique<ThrowingGroup>());
    return list;
  }

  // The answer stays empty when the dispatcher never replies, as with a wrong key.
  std::optional<CommandResponse> call(const std::string& command, const std::string& key = "KEY") {
    std::optional<CommandResponse> answer;
    dispatcher.dispatch({key, command, "main", "main", "velmora://localhost", nlohmann::json::object()},
                        [&answer](CommandResponse r) { answer = std::move(r); });
    // Tasks run in the order they were queued; clearing afterwards keeps the next call from
    // running them again.
    for (auto& task : queued) task();
    queued.clear();
    return answer;
  }
};

// A missing answer or a JSON answer gives "<no error>", so a failing EXPECT_EQ shows readable text
// instead of crashing on std::get.
std::string errorOf(const std::optional<CommandResponse>& response) {
  if (!response || !std::holds_alternative<CommandError>(*response)) return "<no error>";
  return std::get<CommandError>(*response).message;
}

TEST(CommandDispatch, UnknownGroupsCommandsAndKeysAnswerWithTheirTexts) {
  Fixture f;
  EXPECT_EQ(errorOf(f.call("plugin:fs|read_file")), "Command read_file not found");
  // An unknown group name yields "plugin nope not found", while a command without a "plugin:"
  // prefix (the last case) yields "Command do_something not found".
  EXPECT_EQ(errorOf(f.call("plugin:nope|x")), "plugin nope not found");
  EXPECT_EQ(errorOf(f.call("plugin:echo|other")), "Command other not found");
  EXPECT_EQ(errorOf(f.call("do_something")), "Command do_something not found");
}

TEST(CommandDispatch, AnswersOnTheMainThreadOrThroughThePool) {
  Fixture f;
  std::optional<CommandResponse> direct;
  f.dispatcher.dispatch({"KEY", "plugin:echo|echo", "main", "main", "o", nlohmann::json::object()},
                        [&](CommandResponse r) { direct = std::move(r); });
  // No pool task has run yet, so this answer came from inside dispatch itself.
  ASSERT_TRUE(direct.has_value());  // answered before any pool task ran
  EXPECT_TRUE(f.queued.empty());
  EXPECT_EQ(std::get<nlohmann::json>(*direct)["window"], "main");

  std::optional<CommandResponse> pooled;
  f.dispatcher.dispatch({"KEY", "plugin:echo|slow", "main", "main", "o", nlohmann::json::object()},
                        [&](CommandResponse r) { pooled = std::move(r); });
  // The reply waits in the queued task until the test runs it by hand.
  EXPECT_FALSE(pooled.has_value());
  ASSERT_EQ(f.queued.size(), 1u);
  f.queued.front()();
  EXPECT_EQ(std::get<nlohmann::json>(*pooled)["command"], "slow");
}

TEST(CommandDispatch, ACallWithAnotherKeyIsNeverAnswered) {
  Fixture f;
  ::testing::internal::CaptureStderr();
  // A wrong key gets no answer at all; the only trace is the stderr log, which must name the key
  // it was given.
  EXPECT_FALSE(f.call("plugin:echo|echo", "WRONG").has_value());
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("WRONG"), std::string::npos) << log;
}

TEST(CommandDispatch, TheCallCheckRefusesBeforeAnyGroupRuns) {
  Fixture f;
  f.refusal = "Command plugin:echo|echo not allowed by ACL";
  EXPECT_EQ(errorOf(f.call("plugin:echo|echo")), "Command plugin:echo|echo not allowed by ACL");
}

TEST(CommandDispatch, WhateverAGroupThrowsBecomesAnErrorAnswer) {
  Fixture f;
  const std::pair<std::string, std::string> cases[] = {
      {"runtime", " failed: broken"},
      {"alloc", " failed: std::bad_alloc"},
      {"filesystem", " failed: filesystem error: cannot make absolute: Invalid argument"},
      {"other", " failed"},
  };
  for (const auto& [command, detail] : cases) {
    for (const std::string suffix : {"", "-main"}) {
      std::optional<CommandResponse> answer;
      // Four kinds times two suffixes make eight calls, and each message is "Command " plus the
      // command after the bar plus the detail, e.g. "Command runtime-main failed: broken".
      EXPECT_NO_THROW(answer = f.call("plugin:throw|" + command + suffix)) << command << suffix;
      EXPECT_EQ(errorOf(answer), "Command " + command + suffix + detail);
    }
  }
}

TEST(CommandDispatch, AnAnswerThatCannotBeDeliveredLeavesThePoolTaskQuietly) {
  Fixture f;
  ::testing::internal::CaptureStderr();
  f.dispatcher.dispatch({"KEY", "plugin:echo|slow", "main", "main", "o", nlohmann::json::object()},
                        [](CommandResponse) { throw std::runtime_error("the page is gone"); });
  ASSERT_EQ(f.queued.size(), 1u);
  // The reply callback throws inside the pool task; the task must catch it and log the text
  // instead of letting it out.
  EXPECT_NO_THROW(f.queued.front()());
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("the page is gone"), std::string::npos);
}

}  // namespace
