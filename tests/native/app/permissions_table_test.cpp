/*
 * Pins the shape of the generated command permission table. It checks the count of granted
 * commands in each plugin group and requires that every grant is one local entry for the "main"
 * window with no webview pattern or scope. It checks which page commands are present or absent,
 * and what the fs and opener global scopes allow.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/permissions.hpp"

namespace {

using velmora::app::buildCommandPermissions;

TEST(CommandPermissionsTable, GrantsExactly104CommandsByGroup) {
  const auto permissions = buildCommandPermissions();
  std::map<std::string, int> perGroup;
  for (const auto& [key, entries] : permissions.allowedCommands) {
    ASSERT_TRUE(key.starts_with("plugin:")) << key;
    // Offset 7 skips "plugin:". For example, "plugin:fs|read_dir" has '|' at 9, so the group is
    // substr(7, 2), which is "fs".
    perGroup[key.substr(7, key.find('|') - 7)]++;
  }
  // The group counts below add up to this: 8+3+4+7+5+22+2+8+1+12+4+28 = 104.
  EXPECT_EQ(permissions.allowedCommands.size(), 104u);
  const std::map<std::string, int> expected{{"app", 8},       {"dialog", 3}, {"event", 4},   {"fs", 7},
                                            {"image", 5},     {"menu", 22},  {"opener", 2},  {"path", 8},
                                            {"resources", 1}, {"tray", 12},  {"webview", 4}, {"window", 28}};
  EXPECT_EQ(perGroup, expected);
}

TEST(CommandPermissionsTable, EveryGrantIsTheLocalMainWindowOnly) {
  const auto permissions = buildCommandPermissions();
  for (const auto& [key, entries] : permissions.allowedCommands) {
    ASSERT_EQ(entries.size(), 1u) << key;
    const auto& entry = entries.front();
    EXPECT_EQ(entry.context.kind, velmora::app::ExecutionContext::Kind::local) << key;
    EXPECT_EQ(entry.windowPatterns, std::vector<std::string>{"main"}) << key;
    EXPECT_TRUE(entry.webviewPatterns.empty()) << key;
    EXPECT_FALSE(entry.scopeId.has_value()) << key;
  }
  EXPECT_TRUE(permissions.deniedCommands.empty());
  EXPECT_TRUE(permissions.commandScopes.empty());
}

TEST(CommandPermissionsTable, HoldsThePageCommandsAndNotTheTextOnes) {
  const auto permissions = buildCommandPermissions();
  for (const char* key :
       {"plugin:dialog|open", "plugin:dialog|message", "plugin:fs|read_dir", "plugin:fs|read_file",
        "plugin:fs|write_file", "plugin:path|join", "plugin:opener|open_url"}) {
    EXPECT_TRUE(permissions.allowedCommands.contains(key)) << key;
  }
  for (const char* key : {"plugin:dialog|confirm", "plugin:fs|read_text_file", "plugin:fs|write_text_file"}) {
    EXPECT_FALSE(permissions.allowedCommands.contains(key)) << key;
  }
}

TEST(CommandPermissionsTable, GlobalScopesOfFsAndOpener) {
  const auto permissions = buildCommandPermissions();
  ASSERT_EQ(permissions.globalScopes.size(), 2u);
  const auto& fs = permissions.globalScopes.at("fs");
  ASSERT_EQ(fs.allow.size(), 1u);
  // A single "**" path pattern allows any path.
  EXPECT_EQ(fs.allow[0], nlohmann::json({{"path", "**"}}));
  EXPECT_TRUE(fs.deny.empty());
  const auto& opener = permissions.globalScopes.at("opener");
  std::vector<std::string> urls;
  for (const auto& entry : opener.allow) urls.push_back(entry.at("url").get<std::string>());
  // The vector comparison also fixes the order of the opener URL patterns.
  EXPECT_EQ(urls, (std::vector<std::string>{"mailto:*", "tel:*", "http://*", "https://*"}));
  EXPECT_TRUE(opener.deny.empty());
}

}  // namespace
