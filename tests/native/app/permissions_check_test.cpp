/*
 * Runs checkCommandAccess against the built permission table and against small hand-made tables.
 * Each check passes the local origin together with a caller's origin, window and webview labels.
 * Allowed calls return exactly one matching entry. Refusals carry an exact message and no entries,
 * and a denial beats a grant.
 */
#include "app/permissions_check.hpp"

#include <gtest/gtest.h>

#include "app/permissions.hpp"

namespace {

using velmora::app::AccessVerdict;

constexpr std::string_view localOrigin = "velmora://localhost";

// Gives the window label and the webview label the same value. The local origin is always
// localOrigin, whatever `origin` the caller claims.
AccessVerdict check(const velmora::app::CommandPermissions& permissions, const std::string& key,
                    const std::string& origin = std::string(localOrigin),
                    const std::string& window = "main") {
  return velmora::app::checkCommandAccess(permissions, localOrigin, key,
                                          {.origin = origin, .windowLabel = window, .webviewLabel = window});
}

// Built once and shared by every test. Tests that change it work on a copy.
const velmora::app::CommandPermissions table = velmora::app::buildCommandPermissions();

TEST(CheckCommandAccess, GrantsThePageCommandsToTheMainWindow) {
  for (const char* key :
       {"plugin:dialog|open", "plugin:dialog|message", "plugin:fs|read_dir", "plugin:fs|read_file",
        "plugin:fs|write_file", "plugin:path|join", "plugin:opener|open_url"}) {
    const auto verdict = check(table, key);
    EXPECT_FALSE(verdict.refusal.has_value()) << key << ": " << verdict.refusal.value_or("");
    ASSERT_EQ(verdict.entries.size(), 1u);
    // The grant names the window "main" and nothing else.
    EXPECT_EQ(verdict.entries[0].windowPatterns, std::vector<std::string>{"main"});
  }
}

TEST(CheckCommandAccess, RefusesWithTheExactTexts) {
  const std::string local(localOrigin);
  // The refusals cover commands absent from the table, a foreign origin, a host that only starts
  // with "localhost", and window labels that differ by suffix, by case or by being empty. A key
  // without the "plugin:" form gets "not found" instead of "not allowed".
  const struct {
    std::string key, origin, window, message;
  } cases[] = {
      {"plugin:fs|read_text_file", local, "main", "Command plugin:fs|read_text_file not allowed by ACL"},
      {"plugin:fs|write_text_file", local, "main", "Command plugin:fs|write_text_file not allowed by ACL"},
      {"plugin:dialog|confirm", local, "main", "Command plugin:dialog|confirm not allowed by ACL"},
      {"plugin:fs|read_file", "https://example.com", "main",
       "Command plugin:fs|read_file not allowed by ACL"},
      {"plugin:fs|read_file", "velmora://localhost.example", "main",
       "Command plugin:fs|read_file not allowed by ACL"},
      {"plugin:fs|read_file", local, "main2", "Command plugin:fs|read_file not allowed by ACL"},
      {"plugin:path|join", local, "Main", "Command plugin:path|join not allowed by ACL"},
      {"plugin:path|join", local, "", "Command plugin:path|join not allowed by ACL"},
      {"read_file", local, "main", "Command read_file not found"},
  };
  for (const auto& c : cases) {
    const auto verdict = check(table, c.key, c.origin, c.window);
    EXPECT_EQ(verdict.refusal.value_or("<allowed>"), c.message)
        << c.key << " from " << c.origin << " in " << c.window;
    // A refused call carries no matching entries.
    EXPECT_TRUE(verdict.entries.empty());
  }
}

TEST(CheckCommandAccess, DeniedCommandsWinOverGrants) {
  auto permissions = table;
  // A default-constructed entry is enough for the denial to refuse the command.
  permissions.deniedCommands["plugin:fs|read_file"] = {velmora::app::AllowedCommand{}};
  EXPECT_EQ(check(permissions, "plugin:fs|read_file").refusal,
            "Command plugin:fs|read_file not allowed by ACL");
  EXPECT_FALSE(check(permissions, "plugin:fs|read_dir").refusal.has_value());
}

TEST(CheckCommandAccess, RemoteGrantsFollowTheirUrlPattern) {
  // Starts from an empty table so that this remote grant is the only entry.
  velmora::app::CommandPermissions permissions;
  permissions.allowedCommands["plugin:path|join"] = {
      velmora::app::AllowedCommand{.context = {.kind = velmora::app::ExecutionContext::Kind::remote,
                                               .urlPattern = "https://*.example.com"},
                                   .windowPatterns = {},
                                   .webviewPatterns = {"main"},
                                   .scopeId = {}}};
  EXPECT_FALSE(check(permissions, "plugin:path|join", "https://docs.example.com").refusal.has_value());
  EXPECT_TRUE(check(permissions, "plugin:path|join", "https://example.org").refusal.has_value());
  // The local origin is refused because the only grant is for a remote context.
  EXPECT_TRUE(check(permissions, "plugin:path|join", std::string(localOrigin)).refusal.has_value());
}

}  // namespace
