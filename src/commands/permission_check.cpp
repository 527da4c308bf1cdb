/*
 * Builds the CallCheck closure. The permission table is held in a shared_ptr to const, so every
 * copy of the check reads one shared, unchanging table.
 */
#include "commands/permission_check.hpp"

#include <memory>

#include "app/permissions_check.hpp"

namespace velmora::platform {

CallCheck makePermissionCheck(app::CommandPermissions permissions, std::string localOrigin) {
  const auto table = std::make_shared<const app::CommandPermissions>(std::move(permissions));
  return [table, localOrigin = std::move(localOrigin)](const IncomingCall& call) -> CallDecision {
    auto verdict = app::checkCommandAccess(*table, localOrigin, call.commandKey,
                                           {call.origin, call.windowLabel, call.webviewLabel});
    // A refused call carries a default, empty scope.
    if (verdict.refusal) return {std::move(verdict.refusal)};
    const auto scope = table->globalScopes.find(call.commandKey.group);
    // A group with no entry in globalScopes is granted with an empty Scope.
    return {std::nullopt, scope == table->globalScopes.end() ? app::Scope{} : scope->second};
  };
}

}  // namespace velmora::platform
