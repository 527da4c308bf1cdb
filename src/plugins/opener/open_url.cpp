/*
 * Checks an open_url argument against the "opener" scope and returns it unchanged when some allow
 * entry matches it and no deny entry does.
 */
#include "plugins/opener/open_url.hpp"

#include <algorithm>

#include "app/permissions_glob.hpp"
#include "plugins/command.hpp"

namespace velmora::plugins {

namespace {

bool entryMatches(const nlohmann::json& entry, const std::string& url) {
  // Unlike the fs scope, only object entries with a string "url" glob count; a bare text entry
  // never matches.
  if (!entry.is_object()) return false;
  const auto pattern = entry.find("url");
  return pattern != entry.end() && pattern->is_string() && app::globMatches(pattern->get<std::string>(), url);
}

bool anyEntryMatches(const std::vector<nlohmann::json>& entries, const std::string& url) {
  return std::ranges::any_of(entries, [&](const nlohmann::json& entry) { return entryMatches(entry, url); });
}

}  // namespace

std::string openUrlCommand(const nlohmann::json& args, const app::Scope& openerScope) {
  std::string url = textArgument(args, "url", "open_url");
  if (!anyEntryMatches(openerScope.allow, url) || anyEntryMatches(openerScope.deny, url)) {
    throw CommandFailure("Not allowed to open url " + url);
  }
  return url;
}

}  // namespace velmora::plugins
