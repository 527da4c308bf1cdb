// The program's groups behind the dispatcher and the permission check, as the shell wires them.
#include <gtest/gtest.h>

#include "app/permissions.hpp"
#include "commands/command_dispatch.hpp"
#include "commands/permission_check.hpp"
#include "plugins/dialog/dialog_group.hpp"
#include "plugins/fs/fs_group.hpp"
#include "plugins/opener/opener_group.hpp"
#include "plugins/path/path_group.hpp"
#include "temp_folder.hpp"

namespace {

using namespace velmora::platform;
using nlohmann::json;

// Wires the four plugin groups, the app's command permissions and the dispatcher together. A
// scripted host records each folder, message and open-url request and answers with a folder the
// test sets. Shell gathers the work the dispatcher posts into a pool instead of running it
// elsewhere. That lets call tell whether an answer came inside dispatch or only once the pool ran.
// The tests cover commands answered both ways, each kind of refusal, and paths rejected before any
// file is touched.
class ScriptedHost final : public HostServices {
 public:
  std::optional<std::string> folder;
  std::vector<std::string> seen;
  std::optional<std::string> chooseFolder(const std::string& window, const std::string& title) override {
    seen.push_back("choose " + window + " " + title);
    return folder;
  }
  void showMessage(const std::string& window, const std::string&, const std::string& text) override {
    seen.push_back("message " + window + " " + text);
  }
  bool openUrl(const std::string& url) override {
    seen.push_back("open " + url);
    return true;
  }
};

struct Shell {
  ScriptedHost host;
  std::vector<std::function<void()>> pool;
  // Declared after host and pool, which its constructor takes, so both exist first.
  CommandDispatcher dispatcher;

  // The invoke key given here matches the one call sends with every request.
  Shell()
      : dispatcher(
            "KEY", groups(), host, [this](std::function<void()> task) { pool.push_back(std::move(task)); },
            makePermissionCheck(velmora::app::buildCommandPermissions(), "velmora://localhost")) {}

  static std::vector<std::unique_ptr<CommandGroup>> groups() {
    std::vector<std::unique_ptr<CommandGroup>> list;
    list.push_back(velmora::plugins::makePathGroup());
    list.push_back(velmora::plugins::makeDialogGroup());
    list.push_back(velmora::plugins::makeFsGroup());
    list.push_back(velmora::plugins::makeOpenerGroup());
    return list;
  }

  // The answer, and whether it came before any pool task ran.
  std::pair<std::optional<CommandResponse>, bool> call(const std::string& key, CommandPayload payload,
                                                       std::map<std::string, std::string> headers = {}) {
    std::optional<CommandResponse> answer;
    // The answer lambda captures answer by reference; it may run inside dispatch or later from a
    // pool task, and either way before call returns.
    dispatcher.dispatch(
        {"KEY", key, "main", "main", "velmora://localhost", std::move(payload), std::move(headers)},
        [&](CommandResponse r) { answer = std::move(r); });
    const bool direct = answer.has_value();
    // Posted tasks run in order on this thread, then the pool is emptied for the next call.
    for (auto& task : pool) task();
    pool.clear();
    return {std::move(answer), direct};
  }
};

// Renders any answer as one string so expectations can compare errors, JSON and bytes alike.
std::string textOf(const std::optional<CommandResponse>& response) {
  if (!response) return "<no answer>";
  if (const auto* error = std::get_if<CommandError>(&*response)) return "error: " + error->message;
  if (const auto* value = std::get_if<json>(&*response)) return value->dump();
  const auto& bytes = std::get<Bytes>(*response);
  return "bytes: " + std::string(bytes.begin(), bytes.end());
}

TEST(CommandChain, ThePageCommandsAnswerOnTheirThreads) {
  const velmora::testing::TempFolder folder;
  velmora::testing::writeText(folder.path() / "a.png", "PNG");
  Shell shell;
  shell.host.folder = folder.path().string();
  const std::string dir = folder.path().string();

  const auto [chosen, chosenDirect] =
      shell.call("plugin:dialog|open",
                 json{{"options", {{"directory", true}, {"multiple", false}, {"title", "选择保存位置"}}}});
  EXPECT_EQ(textOf(chosen), json(dir).dump());
  // The folder dialog answers only after the pool runs, while path join answers inside dispatch;
  // the non-ASCII title reaches the host unchanged.
  EXPECT_FALSE(chosenDirect);
  EXPECT_EQ(shell.host.seen.back(), "choose main 选择保存位置");

  const auto [joined, joinedDirect] = shell.call("plugin:path|join", json{{"paths", {dir, "b.png"}}});
  EXPECT_EQ(textOf(joined), json(dir + "/b.png").dump());
  EXPECT_TRUE(joinedDirect);

  EXPECT_EQ(textOf(shell.call("plugin:fs|read_file", json{{"path", dir + "/a.png"}}).first), "bytes: PNG");
  // write_file takes its bytes from a raw body or from a JSON array of byte values, and its path
  // from the path header.
  EXPECT_EQ(
      textOf(shell.call("plugin:fs|write_file", RawBody{{'N', 'E', 'W'}}, {{"path", dir + "/b.png"}}).first),
      "null");
  EXPECT_EQ(velmora::testing::readText(folder.path() / "b.png"), "NEW");
  EXPECT_EQ(
      textOf(shell.call("plugin:fs|write_file", json::array({79, 75}), {{"path", dir + "/c.png"}}).first),
      "null");
  EXPECT_EQ(velmora::testing::readText(folder.path() / "c.png"), "OK");
  const auto [listing, listingDirect] = shell.call("plugin:fs|read_dir", json{{"path", dir}});
  // a.png and the two files just written.
  EXPECT_EQ(std::get<json>(*listing).size(), 3u);
  EXPECT_FALSE(listingDirect);

  shell.host.folder.reset();
  // With no folder set the host returns none, which comes back as null.
  EXPECT_EQ(textOf(shell.call("plugin:dialog|open", json{{"options", {{"directory", true}}}}).first), "null");
  EXPECT_EQ(textOf(shell.call("plugin:dialog|message", json{{"message", "hi"}}).first), "null");
  EXPECT_EQ(shell.host.seen.back(), "message main hi");
  EXPECT_EQ(textOf(shell.call("plugin:opener|open_url", json{{"url", "https://example.com"}}).first), "null");
  EXPECT_EQ(shell.host.seen.back(), "open https://example.com");
}

TEST(CommandChain, RefusalsAndCommandsNoGroupServes) {
  Shell shell;
  const std::pair<std::string, std::string> cases[] = {
      {"plugin:fs|read_text_file", "error: Command plugin:fs|read_text_file not allowed by ACL"},
      {"plugin:dialog|confirm", "error: Command plugin:dialog|confirm not allowed by ACL"},
      {"plugin:app|version", "error: plugin app not found"},
      {"plugin:window|title", "error: plugin window not found"},
      {"plugin:fs|exists", "error: Command exists not found"},
      {"plugin:dialog|save", "error: Command save not found"},
      {"plugin:opener|reveal_item_in_dir", "error: Command reveal_item_in_dir not found"},
      {"plugin:path|basename", "error: Command basename not found"},
      {"plugin:opener|open_url", "error: Not allowed to open url file:///etc/passwd"},
      {"plugin:fs|read_dir", "error: cannot traverse directory, rewrite the path without the use of `../`"},
  };
  for (const auto& [key, expected] : cases) {
    // Every key gets the same payload, holding both a file: url and a path with ../. The answer
    // therefore shows which check each command meets: the ACL, a missing group or command, the
    // opener's url check, or the traversal check.
    EXPECT_EQ(textOf(shell.call(key, json{{"url", "file:///etc/passwd"}, {"path", "/tmp/../tmp"}}).first),
              expected)
        << key;
  }
  // No refused call reached the host.
  EXPECT_EQ(shell.host.seen, std::vector<std::string>{});
}

// Paths that the system cannot make absolute or open as written: every command answers an error.
TEST(CommandChain, HostilePathsGetAnErrorAnswer) {
  Shell shell;
  const std::pair<std::string, std::string> paths[] = {
      {"", "invalid path: the path is empty"},
      {"file:", "invalid path: the path is empty"},
      {"file:?q", "invalid path: the path is empty"},
      {"file:#f", "invalid path: the path is empty"},
      {"file://localhost", "forbidden path: file://localhost"},
      {std::string("/tmp/secret.txt\0.png", 20), "invalid path: the path contains a NUL character"},
      {"file:///tmp/secret.txt%00.png", "invalid path: the path contains a NUL character"},
  };
  // Each bad path is tried on both read commands. A file: url with only a query or fragment leaves
  // an empty path, and one with a host is forbidden. A NUL fails whether it is literal (kept by
  // the explicit length) or written as %00.
  for (const auto& [path, expected] : paths) {
    for (const char* key : {"plugin:fs|read_file", "plugin:fs|read_dir"}) {
      EXPECT_EQ(textOf(shell.call(key, json{{"path", path}}).first), "error: " + expected)
          << key << " " << path;
    }
  }
  EXPECT_EQ(textOf(shell.call("plugin:fs|write_file", RawBody{{'x'}}, {{"path", ""}}).first),
            "error: invalid path: the path is empty");
  // The path header is percent-decoded before use, so file:%3Fq is read like file:?q.
  EXPECT_EQ(textOf(shell.call("plugin:fs|write_file", RawBody{{'x'}}, {{"path", "file:%3Fq"}}).first),
            "error: invalid path: the path is empty");
  const velmora::testing::TempFolder folder;
  const std::string cut = folder.path().string() + "/a";
  EXPECT_EQ(textOf(shell.call("plugin:fs|write_file", RawBody{{'x'}}, {{"path", cut + "%00b.png"}}).first),
            "error: invalid path: the path contains a NUL character");
  // The NUL would cut the path at a, yet no file named a was made.
  EXPECT_FALSE(std::filesystem::exists(cut));
}

}  // namespace
