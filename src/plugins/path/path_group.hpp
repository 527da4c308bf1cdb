/*
 * Declares the factory that gives each caller its own path command group.
 */
#pragma once

#include <memory>

#include "commands/command_group.hpp"

namespace velmora::plugins {

std::unique_ptr<platform::CommandGroup> makePathGroup();

}  // namespace velmora::plugins
