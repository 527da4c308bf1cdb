/*
 * Decides from the permission table alone whether a call may run. Keys without the "plugin:"
 * prefix are refused as unknown; then any deny entry whose context accepts the caller refuses the
 * call; otherwise the allow entries that accept both the caller's context and one of its labels
 * are returned, and an empty set is a refusal.
 */
#include "app/permissions_check.hpp"

#include <algorithm>

#include "app/permissions_glob.hpp"

namespace velmora::app {

namespace {

bool contextAccepts(const ExecutionContext& context, bool local, std::string_view origin) {
  // A local entry accepts only local calls; a remote one only non-local calls whose origin matches
  // its URL glob.
  if (context.kind == ExecutionContext::Kind::local) return local;
  return !local && globMatches(context.urlPattern, origin);
}

bool anyMatches(const std::vector<std::string>& patterns, std::string_view label) {
  return std::ranges::any_of(patterns,
                             [&](const std::string& pattern) { return globMatches(pattern, label); });
}

}  // namespace

AccessVerdict checkCommandAccess(const CommandPermissions& permissions, std::string_view localOrigin,
                                 const CommandKey& key, const CallSource& source) {
  const std::string& commandKey = key.text;
  // A call is local only when its origin equals the shell's own origin exactly.
  const bool local = source.origin == localOrigin;
  // The program defines no command of its own; only group commands exist.
  if (!key.plugin) return {"Command " + commandKey + " not found", {}};

  const std::string notAllowed = "Command " + commandKey + " not allowed by ACL";
  if (const auto denied = permissions.deniedCommands.find(commandKey);
      denied != permissions.deniedCommands.end()) {
    // Deny entries are tested by context only, not by labels, and win over any allow entry.
    const bool hit = std::ranges::any_of(denied->second, [&](const AllowedCommand& entry) {
      return contextAccepts(entry.context, local, source.origin);
    });
    if (hit) return {notAllowed, {}};
  }

  std::vector<AllowedCommand> kept;
  if (const auto allowed = permissions.allowedCommands.find(commandKey);
      allowed != permissions.allowedCommands.end()) {
    for (const AllowedCommand& entry : allowed->second) {
      // Either label list may match; an entry with both lists empty never matches. The built-in
      // grant (local, windows {"main"}) keeps a call from the local origin in window "main" and
      // refuses the same call from window "other".
      const bool labelMatches = anyMatches(entry.webviewPatterns, source.webviewLabel) ||
                                anyMatches(entry.windowPatterns, source.windowLabel);
      if (contextAccepts(entry.context, local, source.origin) && labelMatches) kept.push_back(entry);
    }
  }
  if (kept.empty()) return {notAllowed, {}};
  // The matching grants go back to the dispatcher, which checks them further.
  return {std::nullopt, std::move(kept)};
}

}  // namespace velmora::app
