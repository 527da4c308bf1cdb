#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/permissions.hpp"
#include "plugins/command.hpp"

namespace velmora::plugins {

Bytes readFile(const std::filesystem::path& file, std::string_view shownPath);

// "plugin:fs|read_file" with its argument record {path}; the answer is raw bytes.
Bytes readFileCommand(const nlohmann::json& args, const app::Scope& fsScope);

}  // namespace velmora::plugins
