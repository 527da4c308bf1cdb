#pragma once

#include <filesystem>
#include <string_view>

#include "app/permissions.hpp"

namespace velmora::plugins {

// Turns a file-system command's path argument (a path or a "file:" URL) into a path, refusing
// any ".." component and anything outside the "fs" scope.
std::filesystem::path scopedPath(std::string_view text, const app::Scope& fsScope);

}  // namespace velmora::plugins
