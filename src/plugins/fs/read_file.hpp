#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/permissions.hpp"
#include "plugins/command.hpp"

namespace velmora::plugins {

// The largest file a read answers, the same bound as a body the page sends: the whole file is
// held in memory, so a larger one is refused before anything is read.
inline constexpr std::uint64_t maxReadBytes = std::uint64_t{4} << 30;

Bytes readFile(const std::filesystem::path& file, std::string_view shownPath);

// "plugin:fs|read_file" with its argument record {path}; the answer is raw bytes.
Bytes readFileCommand(const nlohmann::json& args, const app::Scope& fsScope);

}  // namespace velmora::plugins
