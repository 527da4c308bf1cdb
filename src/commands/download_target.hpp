#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace velmora::platform {

// Where a download named `suggestedName` by the page goes inside `folder`: the name without any
// folder part, and, when that name is taken, "name (1).ext", "name (2).ext", ... instead. A name is
// taken when a file of that name exists or `reserved` says so (a download still in progress).
std::filesystem::path downloadTarget(
    const std::filesystem::path& folder, std::string_view suggestedName,
    const std::function<bool(const std::filesystem::path&)>& reserved = [](const std::filesystem::path&) {
      return false;
    });

}  // namespace velmora::platform
