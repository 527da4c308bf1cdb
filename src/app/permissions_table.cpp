/*
 * Holds the fixed grant table and expands it into CommandPermissions: every command of every
 * listed group gets the key "plugin:<group>|<command>" with one grant for the local page of window
 * "main", and the fs and opener groups get global scopes. No deny entries and no per-command
 * scopes are created.
 */
#include <array>
#include <string_view>

#include "app/permissions.hpp"

namespace velmora::app {

namespace {

struct GroupGrant {
  std::string_view group;
  std::initializer_list<std::string_view> commands;
};

// Every command the page may reach, by group; each one is granted to the local page of window "main".
// Built on first use, so that tables built during static initialisation see it complete.
const std::array<GroupGrant, 12>& grantedCommands() {
  // A function-local static is initialised once, on the first call, and concurrent first calls
  // wait for it. The size must match the entries listed: with fewer, the extra entries are empty
  // and add no keys; with more, it does not compile.
  static const std::array<GroupGrant, 12> groups{{
      {"app",
       {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
        "supports_multiple_windows", "version", "platform_version"}},
      {"dialog", {"message", "open", "save"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"fs", {"exists", "mkdir", "open", "read_dir", "read_file", "write", "write_file"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu",
       {"append",
        "create_default",
        "get",
        "insert",
        "is_checked",
        "is_enabled",
        "items",
        "new",
        "popup",
        "prepend",
        "remove",
        "remove_at",
        "set_accelerator",
        "set_as_app_menu",
        "set_as_help_menu_for_nsapp",
        "set_as_window_menu",
        "set_as_windows_menu_for_nsapp",
        "set_checked",
        "set_enabled",
        "set_icon",
        "set_text",
        "text"}},
      {"opener", {"open_url", "reveal_item_in_dir"}},
      {"path",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
        "resolve_directory"}},
      {"resources", {"close"}},
      {"tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template",
        "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
        "set_visible"}},
      {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"window", {"activity_name",      "available_monitors", "current_monitor", "cursor_position",
                  "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
                  "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
                  "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
                  "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
                  "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
                  "scale_factor",       "scene_identifier",   "theme",           "title"}},
  }};
  return groups;
}

AllowedCommand mainWindowGrant() {
  // The default context is local with no URL pattern, and with no webview patterns only the window
  // label "main" can match.
  return AllowedCommand{.context = {}, .windowPatterns = {"main"}, .webviewPatterns = {}, .scopeId = {}};
}

// One allow entry whose path glob "**" matches any text, with or without literalSeparator.
Scope fsScope() { return Scope{.allow = {nlohmann::json::object({{"path", "**"}})}, .deny = {}}; }

Scope openerScope() {
  Scope scope;
  for (const auto* url : {"mailto:*", "tel:*", "http://*", "https://*"}) {
    scope.allow.push_back(nlohmann::json::object({{"url", url}}));
  }
  return scope;
}

}  // namespace

CommandPermissions buildCommandPermissions() {
  CommandPermissions permissions;
  for (const auto& [group, commands] : grantedCommands()) {
    for (const auto command : commands) {
      // For "fs" and "read_file" the key is "plugin:fs|read_file". The same command name in
      // different groups, such as "new", gives different keys; a command repeated within one group
      // would keep only the first grant, since emplace does not replace.
      permissions.allowedCommands.emplace("plugin:" + std::string(group) + "|" + std::string(command),
                                          std::vector{mainWindowGrant()});
    }
  }
  // Global scopes are keyed by bare group name, not by command key.
  permissions.globalScopes.emplace("fs", fsScope());
  permissions.globalScopes.emplace("opener", openerScope());
  return permissions;
}

}  // namespace velmora::app
