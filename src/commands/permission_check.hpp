#pragma once

#include <string>

#include "app/permissions.hpp"
#include "commands/command_dispatch.hpp"

namespace velmora::platform {

// The check every call passes: the permission table decides, and a granted call carries its
// group's global scope to the handler.
CallCheck makePermissionCheck(app::CommandPermissions permissions, std::string localOrigin);

}  // namespace velmora::platform
