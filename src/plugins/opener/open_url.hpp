#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "app/permissions.hpp"

namespace velmora::plugins {

// "plugin:opener|open_url" with its argument record {url}: the URL to hand to the system's
// handler, once it is within the "opener" scope.
std::string openUrlCommand(const nlohmann::json& args, const app::Scope& openerScope);

}  // namespace velmora::plugins
